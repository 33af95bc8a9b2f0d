/*
 * Gives part, position, paint, rim and tire enums their text names and answers questions about
 * groups and left/right pairs of part types. NameOf supplies the fixed name, and the PartTypeUtils
 * string methods use it both as the translation key and as the text shown when no translation
 * exists. The group tests mix named types with numeric ranges, so they depend on the enum's
 * numbering as well as its names. The functions keep no state, and apart from translation and an
 * error log they only compute from their arguments.
 */
#include "data/part_type.h"

#include "data/car_define.h"
#include "data/data_services.h"
#include "engine/base/log.h"

namespace cs {
namespace {

std::string Localised(const std::string& category, const std::string& name) {
  // The key is the category joined to the enum name, such as "PartType/Hood". Changing a NameOf
  // text therefore also changes which translation is found.
  std::string text = Services().Translate(category + name);
  return text.empty() ? name : text;
}

}  // namespace

// The switch has no default, which lets compilers warn when a new enumerator is not handled. A
// value without a name, possible when a number is cast to the enum, falls through to its decimal
// text.
std::string NameOf(PartType type) {
  switch (type) {
    case PartType::Unknown:
      return "Unknown";
    case PartType::Head_Light:
      return "Head_Light";
    case PartType::Tail_Light:
      return "Tail_Light";
    case PartType::Front_Face:
      return "Front_Face";
    case PartType::Front_Bumper:
      return "Front_Bumper";
    case PartType::Rear_Bumper:
      return "Rear_Bumper";
    case PartType::Hood:
      return "Hood";
    case PartType::Spoiler:
      return "Spoiler";
    case PartType::Mirror:
      return "Mirror";
    case PartType::FL_Fender:
      return "FL_Fender";
    case PartType::FR_Fender:
      return "FR_Fender";
    case PartType::RL_Fender:
      return "RL_Fender";
    case PartType::RR_Fender:
      return "RR_Fender";
    case PartType::L_Skirt:
      return "L_Skirt";
    case PartType::R_Skirt:
      return "R_Skirt";
    case PartType::Roof:
      return "Roof";
    case PartType::Exhaust:
      return "Exhaust";
    case PartType::RollCage:
      return "RollCage";
    case PartType::RoofSpoiler:
      return "RoofSpoiler";
    case PartType::Trunk_Light:
      return "Trunk_Light";
    case PartType::BodyMain:
      return "BodyMain";
    case PartType::TrunkDoor:
      return "TrunkDoor";
    case PartType::Trunk_Replace:
      return "Trunk_Replace";
    case PartType::Universal_SP:
      return "Universal_SP";
    case PartType::Omamori:
      return "Omamori";
    case PartType::SteeringWheel:
      return "SteeringWheel";
    case PartType::Speedometer:
      return "Speedometer";
    case PartType::Shifter:
      return "Shifter";
    case PartType::Handbrake:
      return "Handbrake";
    case PartType::Gauge:
      return "Gauge";
    case PartType::Seat:
      return "Seat";
    case PartType::Harness:
      return "Harness";
    case PartType::Lug:
      return "Lug";
    case PartType::Damper:
      return "Damper";
    case PartType::Brake:
      return "Brake";
    case PartType::Rim:
      return "Rim";
    case PartType::Plugin:
      return "Plugin";
    case PartType::PluginMaxSynID:
      return "PluginMaxSynID";
    case PartType::Engine:
      return "Engine";
    case PartType::IntakeKit:
      return "IntakeKit";
  }
  return std::to_string(static_cast<int>(type));
}

std::string NameOf(PositionType position) {
  switch (position) {
    case PositionType::NA:
      return "NA";
    case PositionType::FL:
      return "FL";
    case PositionType::FR:
      return "FR";
    case PositionType::RL:
      return "RL";
    case PositionType::RR:
      return "RR";
    case PositionType::Tow1:
      return "Tow1";
    case PositionType::Tow2:
      return "Tow2";
    case PositionType::Tow3:
      return "Tow3";
    case PositionType::Tow4:
      return "Tow4";
    case PositionType::Mount5:
      return "Mount5";
    case PositionType::Mount6:
      return "Mount6";
    case PositionType::Mount3:
      return "Mount3";
    case PositionType::Mount4:
      return "Mount4";
    case PositionType::Mount1:
      return "Mount1";
    case PositionType::Mount2:
      return "Mount2";
  }
  return std::to_string(static_cast<int>(position));
}

std::string NameOf(PaintPosition position) {
  switch (position) {
    case PaintPosition::NA:
      return "NA";
    case PaintPosition::BODY:
      return "BODY";
    case PaintPosition::Engine_Hose:
      return "Engine_Hose";
    case PaintPosition::Roll_Cage:
      return "Roll_Cage";
  }
  return std::to_string(static_cast<int>(position));
}

// RimData::Hash includes this text, so changing a name changes the hash of every rim of that size.
std::string NameOf(RimSize size) {
  switch (size) {
    case RimSize::Small:
      return "Small";
    case RimSize::Medium:
      return "Medium";
    case RimSize::Big:
      return "Big";
  }
  return std::to_string(static_cast<int>(size));
}

std::string NameOf(RimET et) {
  switch (et) {
    case RimET::ET0:
      return "ET0";
    case RimET::ET1:
      return "ET1";
    case RimET::ET2:
      return "ET2";
    case RimET::ET3:
      return "ET3";
  }
  return std::to_string(static_cast<int>(et));
}

// This text becomes part of TireData::Hash, directly after the tire name.
std::string NameOf(TireSide side) {
  switch (side) {
    case TireSide::S:
      return "S";
    case TireSide::N:
      return "N";
    case TireSide::W:
      return "W";
  }
  return std::to_string(static_cast<int>(side));
}

std::string PartTypeUtils::GetTypeString(PartType type) {
  return Localised("PartType/", NameOf(type));
}
std::string PartTypeUtils::GetPositionString(PositionType position) {
  return Localised("PositionType/", NameOf(position));
}
std::string PartTypeUtils::GetPositionString(PaintPosition position) {
  return Localised("PaintPosition/", NameOf(position));
}

std::vector<PartType> PartTypeUtils::AllTakedownParts() {
  using enum PartType;
  // The list is the same for every car and says nothing about a particular one; IsCanTakedown asks
  // the car itself. Trunk_Replace is in it, TrunkDoor is not.
  return {FL_Fender,   FR_Fender,  Front_Bumper, Front_Face, Head_Light, Hood,    L_Skirt,     Mirror,       R_Skirt,
          Rear_Bumper, Tail_Light, RL_Fender,    Roof,       RR_Fender,  Spoiler, RoofSpoiler, Trunk_Replace};
}

bool PartTypeUtils::IsCanTakedown(PartType type, const CarDefine& car) {
  return car.IsCanTakedown(type);
}

// PartData::IsDroped relies on this, so only these three types count as dropped when their health
// is below 1. Adding a type here also gives it a tap repair price.
bool PartTypeUtils::IsDropable(PartType type) {
  return type == PartType::Front_Bumper || type == PartType::Rear_Bumper || type == PartType::Spoiler;
}

bool PartTypeUtils::IsInterior(PartType type) {
  const auto value = static_cast<std::int32_t>(type);
  // Both ends belong to the range: 30 and 39 are interior, 29 and 40 are not. A new interior type
  // needs a number inside it to be recognised.
  return value >= 30 && value <= 39;
}

// Swaps left and right on the same axle, so applying it twice gives the starting position.
// Positions other than the four corners have no partner; they log an error and give NA.
PositionType PartTypeUtils::GetPairPosition(PositionType position) {
  switch (position) {
    case PositionType::FL:
      return PositionType::FR;
    case PositionType::FR:
      return PositionType::FL;
    case PositionType::RL:
      return PositionType::RR;
    case PositionType::RR:
      return PositionType::RL;
    default:
      Log::Error("No pair for {}", NameOf(position));
      return PositionType::NA;
  }
}

// Unlike GetPairPosition, a type without a partner is not logged, so callers must check for
// Unknown. Rim also ends up there although IsPairAvailiable accepts it; a true answer there does
// not promise a pair type.
PartType PartTypeUtils::GetPairType(PartType type) {
  switch (type) {
    case PartType::FL_Fender:
      return PartType::FR_Fender;
    case PartType::FR_Fender:
      return PartType::FL_Fender;
    case PartType::RL_Fender:
      return PartType::RR_Fender;
    case PartType::RR_Fender:
      return PartType::RL_Fender;
    case PartType::L_Skirt:
      return PartType::R_Skirt;
    case PartType::R_Skirt:
      return PartType::L_Skirt;
    default:
      return PartType::Unknown;
  }
}

bool PartTypeUtils::IsPairAvailiable(PartType type) {
  const auto value = static_cast<std::int32_t>(type);
  // The test uses the enum's numbers, 9 and 14 included, so renumbering the types would change the
  // answer without a compile error. Rim is added by name.
  return (value >= 9 && value <= 14) || type == PartType::Rim;
}

bool PartTypeUtils::IsSuitAvailiable(PartType type) {
  // Checked first, so that Rim is accepted whatever the later tests would say about its number.
  if (type == PartType::Rim) return true;
  if (IsInterior(type)) return false;
  // Whatever is not excluded is accepted, so a new type outside the interior range is available
  // for suits until it is named here.
  return type != PartType::BodyMain && type != PartType::Lug && type != PartType::Damper && type != PartType::Brake;
}

}  // namespace cs
