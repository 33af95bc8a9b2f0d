#pragma once
// The kinds of car parts and the places they sit, with the rules every garage and car screen applies to them.
#include <cstdint>
#include <string>
#include <vector>

namespace cs {

class CarDefine;

/// Part kinds. The numbers are stored in saves and replays, so they never change.
enum class PartType : std::int32_t {
  Unknown = 0,
  Head_Light = 1,
  Tail_Light = 2,
  Front_Face = 3,
  Front_Bumper = 4,
  Rear_Bumper = 5,
  Hood = 6,
  Spoiler = 7,
  Mirror = 8,
  FL_Fender = 9,
  FR_Fender = 10,
  RL_Fender = 11,
  RR_Fender = 12,
  L_Skirt = 13,
  R_Skirt = 14,
  Roof = 15,
  Exhaust = 16,
  RollCage = 17,
  RoofSpoiler = 18,
  Trunk_Light = 19,
  BodyMain = 25,
  TrunkDoor = 26,
  Trunk_Replace = 27,
  Universal_SP = 29,
  Omamori = 30,
  SteeringWheel = 31,
  Speedometer = 32,
  Shifter = 33,
  Handbrake = 34,
  Gauge = 35,
  Seat = 36,
  Harness = 37,
  Lug = 40,
  Damper = 50,
  Brake = 60,
  Rim = 100,
  Plugin = 110,
  PluginMaxSynID = 199,
  Engine = 200,
  IntakeKit = 210,
};

/// Where a part sits. The mount points are numbered out of order (9 and 10 are Mount5 and Mount6).
enum class PositionType : std::int32_t {
  NA = 0,
  FL = 1,
  FR = 2,
  RL = 3,
  RR = 4,
  Tow1 = 5,
  Tow2 = 6,
  Tow3 = 7,
  Tow4 = 8,
  Mount5 = 9,
  Mount6 = 10,
  Mount3 = 11,
  Mount4 = 12,
  Mount1 = 13,
  Mount2 = 14,
};

enum class PaintPosition : std::int32_t { NA = 0, BODY = 1, Engine_Hose = 2, Roll_Cage = 3 };
enum class RimSize : std::int32_t { Small = 0, Medium = 1, Big = 2 };
enum class RimET : std::int32_t { ET0 = 0, ET1 = 1, ET2 = 2, ET3 = 3 };
/// How the garage fits an item: alone, with its left/right twin, or as a whole body kit.
enum class InstallMethod : std::int32_t { Single = 0, Pair = 1, Suit = 2 };
/// Tire width.
enum class TireSide : std::int32_t { S = 0, N = 1, W = 2 };

/// Enum names as the code spells them; the number in decimal for a value without a name.
std::string NameOf(PartType type);
std::string NameOf(PositionType position);
std::string NameOf(PaintPosition position);
std::string NameOf(RimSize size);
std::string NameOf(RimET et);
std::string NameOf(TireSide side);

/// Rules on part kinds shared by the garage, the car model and the owned items.
class PartTypeUtils {
 public:
  /// The localised "PartType/<name>" term; the bare name when it has no translation.
  static std::string GetTypeString(PartType type);
  static std::string GetPositionString(PositionType position);
  static std::string GetPositionString(PaintPosition position);

  /// The 17 kinds the garage may take off, in its order.
  static std::vector<PartType> AllTakedownParts();
  static bool IsCanTakedown(PartType type, const CarDefine& car);
  /// Bumpers and spoilers: the parts that fall off a damaged car.
  static bool IsDropable(PartType type);
  static bool IsInterior(PartType type);
  static PositionType GetPairPosition(PositionType position);
  static PartType GetPairType(PartType type);
  static bool IsPairAvailiable(PartType type);
  static bool IsSuitAvailiable(PartType type);
};

}  // namespace cs
