#pragma once
// What the drift judging reads of a car in one late pass.
#include "engine/scene/ref.h"
#include "events/course/judged_car.h"

#include <string>

namespace cs {

class DriftCarV4;
class RoadwayChecker;

/// One car as the scorer sees it: the course judges' view plus the few figures only the scoring reads. The race
/// that owns the scorer refreshes it from the car controller after the car's step (`Read`), or scripts it.
struct ScoredCar {
  JudgedCar judged;
  float deltaAngleDrift = 0;  // degrees over the car's last step
  float BounceForceRotation = 0;
  float brake = 0;  // the brake pedal, 0 … 1
  std::string racerName;
  /// The road-edge check on the car; none on a car built without one.
  Ref<RoadwayChecker> roadwayChecker;

  /// Copies the controller's live state.
  void Read(const DriftCarV4& car);

 private:
  void ReadBody(const DriftCarV4& car);
};

}  // namespace cs
