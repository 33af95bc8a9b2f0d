/*
 * Fills the AI movement model's curve set from JSON text. LoadShipped picks a path, reads the file
 * and hands the text to FromJson, which walks one table of names and member pointers so that each
 * key lands in its own curve. Failures come back as a Status whose message starts with the source
 * name.
 */
#include "events/ai/movement_data_ai.h"

#include "engine/base/files.h"
#include "engine/base/json_value.h"

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

namespace cs {

namespace {

using CurveField = std::pair<const char*, Curve MovementDataAI::*>;

// Ties each JSON key to the member it fills. The size is written out, so a new curve needs both a
// row and a higher count; a count above the number of rows would leave a null name for FromJson to
// look up.
constexpr std::array<CurveField, 23> kCurves{{
    {"GripAngleFric", &MovementDataAI::GripAngleFric},
    {"GripSpeedFric", &MovementDataAI::GripSpeedFric},
    {"GripSpeedAcl", &MovementDataAI::GripSpeedAcl},
    {"GripAngleAcl", &MovementDataAI::GripAngleAcl},
    {"GripSpeedSteer", &MovementDataAI::GripSpeedSteer},
    {"DriftAngleAcl", &MovementDataAI::DriftAngleAcl},
    {"DriftSpeedAcl", &MovementDataAI::DriftSpeedAcl},
    {"DriftAngleAclNoThrottle", &MovementDataAI::DriftAngleAclNoThrottle},
    {"DriftAngleReturnStraight", &MovementDataAI::DriftAngleReturnStraight},
    {"DriftSpeedReturnStraight", &MovementDataAI::DriftSpeedReturnStraight},
    {"DriftSpeedFric", &MovementDataAI::DriftSpeedFric},
    {"DriftAngleFric", &MovementDataAI::DriftAngleFric},
    {"DriftSpeedSteer", &MovementDataAI::DriftSpeedSteer},
    {"DriftAngleSteer", &MovementDataAI::DriftAngleSteer},
    {"DriftAngleStraightVelocity", &MovementDataAI::DriftAngleStraightVelocity},
    {"DriftSpeedStraightVelocity", &MovementDataAI::DriftSpeedStraightVelocity},
    {"DriftSpeedRotate", &MovementDataAI::DriftSpeedRotate},
    {"SpeedBrake", &MovementDataAI::SpeedBrake},
    {"InputGravitySteerCurve", &MovementDataAI::InputGravitySteerCurve},
    {"RPM_ExhaustViberCurve", &MovementDataAI::RPM_ExhaustViberCurve},
    {"GForeUnderRate", &MovementDataAI::GForeUnderRate},
    {"WheelAngleToSteerAngle", &MovementDataAI::WheelAngleToSteerAngle},
    {"SpeedHandBrake", &MovementDataAI::SpeedHandBrake},
}};

constexpr const char* kShippedFile = "data/movement_ai_data.json";

// Looks from the program's own folder up to the root, then in the working directory. A program at
// /opt/game/bin/run tries the assets folder in /opt/game/bin, /opt/game, /opt and / in turn. Where
// /proc/self/exe cannot be read, only the working directory is left.
std::filesystem::path FindShipped() {
  std::error_code error;
  std::vector<std::filesystem::path> candidates;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      candidates.push_back(dir / "assets" / kShippedFile);
      // The root is its own parent, so the empty test alone would never end the climb.
      if (dir == dir.parent_path()) break;
    }
  }
  candidates.push_back(std::filesystem::current_path(error) / "assets" / kShippedFile);
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate, error)) return candidate;
  }
  // Nothing was found; this path still gives LoadShipped a name for its error.
  return std::filesystem::path("assets") / kShippedFile;
}

}  // namespace

Status MovementDataAI::FromJson(std::string_view text, const std::string& source, MovementDataAI& out) {
  JsonValue root;
  if (Status parsed = JsonValue::Parse(text, root); !parsed) return Status::Failure(source + ": " + parsed.Message());
  if (!root.IsObject()) return Status::Failure(source + ": expected an object of curves");
  // Curves go into a local set first, so a bad one leaves `out` untouched. Keys outside the table
  // are ignored.
  MovementDataAI read;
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

Status MovementDataAI::LoadShipped(MovementDataAI& out) {
  const std::string path = FindShipped().string();
  const auto text = ReadAllText(path);
  if (!text)
    return Status::Failure(path + ": cannot read the AI movement curves; is the assets folder beside the game?");
  return FromJson(*text, path, out);
}

}  // namespace cs
