// Handling of the reference car on flat ground: acceleration, top speed and braking distance.
#include "bench.h"
#include "car/dynamics/handling_rig.h"

namespace cs::bench {

namespace {

using test::DriveScript;
using test::HandlingRig;

/// Seconds from rest to 100 km/h with the throttle held; the top speed after a minute.
void MeasureAcceleration(Report& report, float power, const std::string& prefix) {
  HandlingRig rig({.power = power});
  rig.Launch(0, DriveScript{.throttle = {{}}});
  float to100 = -1;
  while (rig.time < 60) {
    rig.Step();
    if (to100 < 0 && rig.Kmh() >= 100) to100 = rig.time;
  }
  report.Add(prefix + "to100", to100, "s");
  report.Add(prefix + "top", rig.Kmh(), "km/h");
}

/// Metres from 100 km/h to rest with the brake held.
void MeasureBraking(Report& report) {
  HandlingRig rig;
  rig.Launch(100, DriveScript{.brake = {{}}});
  const Vec3 start = rig.Position();
  do {
    rig.Step();
  } while (rig.time < 20 && rig.car->speed > 0);
  const Vec3 end = rig.Position();
  report.Add("handling.braking", glm::length(Vec3(end.x - start.x, 0, end.z - start.z)), "m");
}

}  // namespace

void AddHandlingGroups(std::vector<Group>& groups) {
  groups.push_back({"handling", [](Report& report) {
                      MeasureAcceleration(report, 200, "handling.");
                      MeasureBraking(report);
                      MeasureAcceleration(report, 600, "handling.power600.");
                    }});
}

}  // namespace cs::bench
