#pragma once
// Owned parts, rims and tire sets: a key to the definition and what changes (health, damage, size, colour).
// Records have identity: they are shared and move between cars and inventories.
#include "core/price.h"
#include "data/part_define.h"
#include "engine/base/fields.h"
#include "wire/damage_data.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

class PartData {
 public:
  /// The definition's resource path.
  std::string path;
  /// 0 … 100; 100 is undamaged.
  float health = 100;
  /// Damage records by vertex-region index; absent when undamaged.
  std::optional<std::vector<DamageData>> deforms;
  PositionType equipedPosition = PositionType::NA;
  /// Health or damage changed since the replay recorder last took a damage key frame. It travels with the car on
  /// the wire and in replays, but is not saved.
  bool IsDataChanged = true;
  bool equiped = false;

  void Fields(FieldVisitor& v) {
    v("path", path);
    v("health", health);
    v("deforms", deforms);
    v("equipedPosition", equipedPosition);
    v.NotSaved("IsDataChanged", IsDataChanged);
  }

  const PartDefine* def() const;
  /// The stored type, else the definition's (then stored); 29 with an error when there is no definition.
  PartType type();
  void SetType(PartType type) { _type = type; }
  bool IsValid() { return !path.empty() && type() != PartType::Unknown; }
  bool NeedRepair() const { return health < 100; }
  bool IsDroped() { return health < 1 && PartTypeUtils::IsDropable(type()); }

  static std::shared_ptr<PartData> Create(const PartDefine& def);
  bool IsSuitForModel(const std::string& modelName) const;
  bool IsSuitForPlug(PositionType position) const;
  void Repair();
  void ClearDeforms();
  void TapRepair();
  void SetDeform(const DamageData& record, int index);
  const DamageData* GetDeform(int index) const;

  Price GetBuyPrice() const;
  Price GetSellPrice() const;
  Price GetRepairPrice() const;
  Price GetTapRepairPrice();

 private:
  PartType _type = PartType::Unknown;
};

class RimData {
 public:
  std::string path;
  RimSize size = RimSize::Small;
  RimET ET = RimET::ET0;
  std::int32_t colorIndex = 0;
  bool equiped = false;
  PositionType equipedPosition = PositionType::NA;
  /// How many identical rims a garage list entry stands for.
  std::int32_t viewCount = 0;

  void Fields(FieldVisitor& v) {
    v("path", path);
    v("size", size);
    v("ET", ET);
    v("colorIndex", colorIndex);
  }

  const RimDefine* def() const;
  Color32 outsideColor() const;
  Color32 spokeColor() const;
  Color32 add0Color() const;
  Color32 add1Color() const;
  bool IsValid() const { return !path.empty(); }
  std::string Hash() const;
  std::string SpecString() const;
  std::string GetPathColorKey() const;
  bool CompareRim(const RimData* other) const;
  std::shared_ptr<RimData> Clone() const;
  static std::shared_ptr<RimData> Create(const RimDefine* def, RimSize size, RimET et, std::int32_t colorIndex);

  void ClearPositions() { positions.reset(); }
  void AddPosotion(PositionType position);
  bool IsInPosition(PositionType position) const;
  std::optional<std::vector<PositionType>> GetOtherPositions() const;

  Price GetBuyPrice() const;
  Price GetSellPrice() const;

 private:
  /// The definition's colour entry, or none when the index is outside the list (negative included).
  const RimColorDefine* ColorEntry() const;
  std::optional<std::set<PositionType>> positions;
};

class TireData {
 public:
  std::string tireName;
  TireSide side = TireSide::N;
  /// Remaining life in hit points.
  std::int32_t health = 100;
  float smokeRate = 0, smokeSize = 0, smokeLife = 0;
  std::int32_t needLowerRPM = 0;
  bool equiped = false;
  std::int32_t viewCount = 0;

  void Fields(FieldVisitor& v) {
    v("tireName", tireName);
    v("side", side);
    v("health", health);
  }

  const TireDefine* def() const;
  static std::shared_ptr<TireData> Create(const TireDefine& def, TireSide side);
  /// The definition's hit points, cached; 100 without a definition.
  float MaxHealth();
  std::string Title();
  std::string PercentTitle();
  void setSmokeRate();
  std::string Hash() const;
  bool CompareTire(const TireData* other) const;

  Price GetBuyPrice() const;
  Price GetSellPrice() const;

 private:
  float max_health = 0;
};

/// Extra properties of a part; none yet.
struct PartExtraProperties {};

}  // namespace cs
