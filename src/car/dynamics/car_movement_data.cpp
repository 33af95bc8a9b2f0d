/*
 * Fills the set of movement curves from a JSON object, one curve for each entry of a table that
 * pairs names with members. LoadShipped locates the file, reads it whole and hands the text to
 * FromJson, which parses it and looks up the table entries in turn. Each failure comes back as a
 * Status whose message starts with the source of the text, and the caller's set then stays as it
 * was.
 */
#include "car/dynamics/car_movement_data.h"

#include "engine/base/files.h"
#include "engine/base/json_value.h"

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

namespace cs {

namespace {

using CurveField = std::pair<const char*, Curve CarMovementData::*>;

// The name is the JSON key and the pointer says which member receives the curve. A curve absent
// from this table would be neither read nor reported missing, so a new member of CarMovementData
// needs an entry here and a larger array size.
constexpr std::array<CurveField, 31> kCurves{{
    {"GripAngleFric", &CarMovementData::GripAngleFric},
    {"GripSpeedFric", &CarMovementData::GripSpeedFric},
    {"GripSpeedAcl", &CarMovementData::GripSpeedAcl},
    {"GripAngleAcl", &CarMovementData::GripAngleAcl},
    {"GripSpeedSteer", &CarMovementData::GripSpeedSteer},
    {"DriftAngleAcl", &CarMovementData::DriftAngleAcl},
    {"DriftAngleAclNoThrottle", &CarMovementData::DriftAngleAclNoThrottle},
    {"DriftAngleReturnStraight", &CarMovementData::DriftAngleReturnStraight},
    {"DriftAngleReturnStraight2", &CarMovementData::DriftAngleReturnStraight2},
    {"DriftSpeedReturnStraight", &CarMovementData::DriftSpeedReturnStraight},
    {"DriftAngleFric", &CarMovementData::DriftAngleFric},
    {"DriftAngleSpeedFric", &CarMovementData::DriftAngleSpeedFric},
    {"DriftSpeedSteer", &CarMovementData::DriftSpeedSteer},
    {"DriftAngleSteer", &CarMovementData::DriftAngleSteer},
    {"DriftAngleSteerNoThrottle", &CarMovementData::DriftAngleSteerNoThrottle},
    {"DriftAngleSteerLowSpeed", &CarMovementData::DriftAngleSteerLowSpeed},
    {"DriftAngleSteerHighToLowRATE", &CarMovementData::DriftAngleSteerHighToLowRATE},
    {"DriftAngleStraightVelocity", &CarMovementData::DriftAngleStraightVelocity},
    {"DriftSpeedStraightVelocity", &CarMovementData::DriftSpeedStraightVelocity},
    {"DriftSpeedRotate", &CarMovementData::DriftSpeedRotate},
    {"SpeedBrake", &CarMovementData::SpeedBrake},
    {"InputGravitySteerCurve", &CarMovementData::InputGravitySteerCurve},
    {"RPM_ExhaustViberCurve", &CarMovementData::RPM_ExhaustViberCurve},
    {"GForeUnderRate", &CarMovementData::GForeUnderRate},
    {"WheelAngleToSteerAngle", &CarMovementData::WheelAngleToSteerAngle},
    {"SpeedHandBrake", &CarMovementData::SpeedHandBrake},
    {"SliprateToStraight", &CarMovementData::SliprateToStraight},
    {"DriftSpeedInertia", &CarMovementData::DriftSpeedInertia},
    {"SpeedIntialInertia", &CarMovementData::SpeedIntialInertia},
    {"SpeedSteerLimit", &CarMovementData::SpeedSteerLimit},
    {"HorsepowerToAcceleration", &CarMovementData::HorsepowerToAcceleration},
}};

constexpr const char* kShippedFile = "data/movement 2.json";

// Tries the program's own folder, then each folder above it, then the working directory; the first
// existing file wins. A program at /opt/game/bin/run looks for assets in /opt/game/bin, /opt/game,
// /opt and /.
std::filesystem::path FindShipped() {
  std::error_code error;
  std::vector<std::filesystem::path> candidates;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      candidates.push_back(dir / "assets" / kShippedFile);
      // The parent of the root is the root itself, so without this break the loop would not end.
      if (dir == dir.parent_path()) break;
    }
  }
  candidates.push_back(std::filesystem::current_path(error) / "assets" / kShippedFile);
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate, error)) return candidate;
  }
  // Nothing was found. The relative path is still returned, so LoadShipped has a path to name when
  // reading it fails.
  return std::filesystem::path("assets") / kShippedFile;
}

}  // namespace

Status CarMovementData::FromJson(std::string_view text, const std::string& source, CarMovementData& out) {
  JsonValue root;
  if (Status parsed = JsonValue::Parse(text, root); !parsed) return Status::Failure(source + ": " + parsed.Message());
  if (!root.IsObject()) return Status::Failure(source + ": expected an object of curves");
  // Curves go into a local set first, so a failure halfway leaves `out` unchanged rather than a
  // mix of old and new curves.
  CarMovementData read;
  for (const auto& [name, field] : kCurves) {
    const JsonValue* keys = root.Find(name);
    if (!keys) return Status::Failure(source + ": curve \"" + name + "\" is missing; every curve of the set is needed");
    if (Status curve = Curve::FromJson(*keys, read.*field); !curve) {
      return Status::Failure(source + ": curve \"" + name + "\": " + curve.Message());
    }
  }
  out = std::move(read);
  return Status::Success();
}

Status CarMovementData::LoadShipped(CarMovementData& out) {
  const std::string path = FindShipped().string();
  const auto text = ReadAllText(path);
  if (!text) return Status::Failure(path + ": cannot read the movement curves; is the assets folder beside the game?");
  return FromJson(*text, path, out);
}

}  // namespace cs
