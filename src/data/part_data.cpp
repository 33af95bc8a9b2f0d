/*
 * Turns owned parts, rims and tires into usable values by looking up the database definition from
 * the record's path or name whenever it is needed. The record holds only its own state, such as
 * health, damage or size, and prices, colours and limits come from combining that state with the
 * definition. Without a database or a matching entry the lookups give null, and the callers fall
 * back to a zero price, a default colour or false. Changes made to a part through these methods
 * raise IsDataChanged; only the part type and a tire's maximum health are cached.
 */
#include "data/part_data.h"

#include "core/math_utils.h"
#include "core/string_utils.h"
#include "data/data_manager.h"
#include "engine/base/log.h"

#include <cmath>

namespace cs {
namespace {

// Shown for all four rim colours when the definition, its colour list or the indexed entry is
// missing.
const Color32 kOpaqueBlack{0, 0, 0, 255};

}  // namespace

const PartDefine* PartData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetPartDefine(path) : nullptr;
}

// The fallback type is stored too, so the error is logged once per record and later calls keep
// returning Universal_SP, even if a definition can be found by then.
PartType PartData::type() {
  if (_type != PartType::Unknown) return _type;
  if (const PartDefine* define = def()) {
    _type = define->type;
  } else {
    _type = PartType::Universal_SP;
    Log::Error("Unknow type of def {}", path);
  }
  return _type;
}

std::shared_ptr<PartData> PartData::Create(const PartDefine& def) {
  auto part = std::make_shared<PartData>();
  part->path = def.path;
  part->health = 100;
  part->IsDataChanged = true;
  return part;
}

bool PartData::IsSuitForModel(const std::string& modelName) const {
  const PartDefine* define = def();
  return define && define->IsSuitForModel(modelName);
}

bool PartData::IsSuitForPlug(PositionType position) const {
  const PartDefine* define = def();
  return define && define->IsSuitForPlug(position);
}

// The list is emptied but stays present, so a repaired part has zero records rather than an absent
// list. GetDeform answers null in both cases.
void PartData::Repair() {
  health = 100;
  if (deforms) deforms->clear();
  IsDataChanged = true;
}

void PartData::ClearDeforms() {
  if (deforms) deforms->clear();
  IsDataChanged = true;
}

void PartData::TapRepair() {
  // The maximum keeps a healthier part as it is. A bumper at 0 rises to 2, which is past the limit
  // of 1 in IsDroped; a trunk door at 30 rises to 51, while one at 80 stays at 80.
  health = std::max(health, type() == PartType::TrunkDoor ? 51.0f : 2.0f);
  IsDataChanged = true;
}

void PartData::SetDeform(const DamageData& record, int index) {
  if (index < 0) return;
  if (!deforms) deforms.emplace();
  const auto at = static_cast<std::size_t>(index);
  if (at < deforms->size()) {
    (*deforms)[at] = record;
  } else {
    // Fills the gap with default records so that the new one lands exactly at its index. With 2
    // records and index 5, the list grows to 5 and the push makes the sixth entry, at index 5.
    deforms->resize(at);
    deforms->push_back(record);
  }
  IsDataChanged = true;
}

// The pointer refers into the vector, so it must not be kept across SetDeform, Repair or
// ClearDeforms.
const DamageData* PartData::GetDeform(int index) const {
  if (!deforms || index < 0 || static_cast<std::size_t>(index) >= deforms->size()) return nullptr;
  return &(*deforms)[static_cast<std::size_t>(index)];
}

Price PartData::GetBuyPrice() const {
  const PartDefine* define = def();
  if (!define) return Price::Zero;
  // A positive gem price wins, and the coin price is then ignored; the two are never charged
  // together.
  return define->gems > 0 ? Price(0, define->gems) : Price(define->cash(), 0);
}

Price PartData::GetSellPrice() const {
  return MathUtils::GetSellPrice(GetBuyPrice());
}
Price PartData::GetRepairPrice() const {
  return MathUtils::GetRepairPrice(GetBuyPrice(), health);
}

// Ask for this price before calling TapRepair, because afterwards neither condition holds and the
// answer is Zero. The raised health makes the price that of a nearly whole part: a dropped bumper
// at 0 is priced as if at 98, a trunk door at 30 as if at 79.
Price PartData::GetTapRepairPrice() {
  if (IsDroped()) return MathUtils::GetRepairPrice(GetBuyPrice(), health + 98);
  if (type() == PartType::TrunkDoor && health < 50) return MathUtils::GetRepairPrice(GetBuyPrice(), health + 49);
  return Price::Zero;
}

const RimDefine* RimData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetRimDefine(path) : nullptr;
}

const RimColorDefine* RimData::ColorEntry() const {
  const RimDefine* define = def();
  if (!define || !define->colors || colorIndex < 0) return nullptr;
  if (static_cast<std::size_t>(colorIndex) >= define->colors->size()) return nullptr;
  return &(*define->colors)[static_cast<std::size_t>(colorIndex)];
}

Color32 RimData::outsideColor() const {
  return ColorEntry() ? ColorEntry()->outside : kOpaqueBlack;
}
Color32 RimData::spokeColor() const {
  return ColorEntry() ? ColorEntry()->spoke : kOpaqueBlack;
}
Color32 RimData::add0Color() const {
  return ColorEntry() ? ColorEntry()->add0 : kOpaqueBlack;
}
Color32 RimData::add1Color() const {
  return ColorEntry() ? ColorEntry()->add1 : kOpaqueBlack;
}

// Joins the same four fields that CompareRim tests, without separators. Small, ET1 and colour 2
// append "SmallET12" to the path.
std::string RimData::Hash() const {
  return path + NameOf(size) + NameOf(ET) + std::to_string(colorIndex);
}

std::string RimData::SpecString() const {
  const char* sizeLetter = size == RimSize::Small ? "S" : size == RimSize::Medium ? "M" : "L";
  const char* etDigit = ET == RimET::ET0 ? "0" : ET == RimET::ET1 ? "1" : ET == RimET::ET2 ? "2" : "3";
  return std::string(sizeLetter) + etDigit;
}

std::string RimData::GetPathColorKey() const {
  return path + "-" + std::to_string(colorIndex);
}

bool RimData::CompareRim(const RimData* other) const {
  return other && other->path == path && other->size == size && other->ET == ET && other->colorIndex == colorIndex;
}

// Copies only what identifies the rim. The copy starts unequipped, with no positions and a view
// count of 0.
std::shared_ptr<RimData> RimData::Clone() const {
  auto rim = std::make_shared<RimData>();
  rim->path = path;
  rim->size = size;
  rim->ET = ET;
  rim->colorIndex = colorIndex;
  return rim;
}

std::shared_ptr<RimData> RimData::Create(const RimDefine* def, RimSize size, RimET et, std::int32_t colorIndex) {
  auto rim = std::make_shared<RimData>();
  if (def) {
    rim->path = def->path;
    // Sizes and offsets the definition does not offer are replaced by its default. The colour
    // index is stored unchecked, and a bad one shows up later as black colours and a Zero price.
    rim->size = def->GetAvaliableSize(size);
    rim->ET = def->GetAvaliableET(et);
  } else {
    rim->size = size;
    rim->ET = et;
  }
  rim->colorIndex = colorIndex;
  return rim;
}

void RimData::AddPosotion(PositionType position) {
  if (!positions) positions.emplace();
  positions->insert(position);
}

bool RimData::IsInPosition(PositionType position) const {
  return equipedPosition == position || (positions && positions->contains(position));
}

// The positions come in ascending enum order without duplicates. The result is absent, not empty,
// until AddPosotion has been called.
std::optional<std::vector<PositionType>> RimData::GetOtherPositions() const {
  if (!positions) return std::nullopt;
  return std::vector<PositionType>(positions->begin(), positions->end());
}

Price RimData::GetBuyPrice() const {
  const RimColorDefine* entry = ColorEntry();
  const RimDefine* define = def();
  Price price;
  if (entry) {
    price = entry->gems > 0 ? Price(0, entry->gems) : Price(entry->cash(), 0);
  } else {
    Log::Error("{} out index = {}", define ? define->path : path, colorIndex);
    return Price::Zero;
  }
  const auto add = [&](std::int32_t coins) {
    // Surcharges apply only to a rim that costs cash, so a gem price stays unchanged.
    if (price.cash <= 0) return;
    // Each surcharge is rounded up by itself: at a rate of 1.5, two surcharges of 1 coin add 2 + 2
    // = 4 cash, not 3.
    price.cash += static_cast<std::int32_t>(std::ceil(ExchangeRate() * static_cast<float>(coins)));
  };
  // The definition cannot be null here, since a colour entry is only found through it.
  add(define->SizeSurcharge(size));
  add(define->ETSurcharge(ET));
  return price;
}

Price RimData::GetSellPrice() const {
  return MathUtils::GetSellPrice(GetBuyPrice());
}

const TireDefine* TireData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetTireDefine(tireName) : nullptr;
}

std::shared_ptr<TireData> TireData::Create(const TireDefine& def, TireSide side) {
  auto tire = std::make_shared<TireData>();
  tire->tireName = def.tireName;
  tire->side = side;
  tire->health = def.hp;
  return tire;
}

float TireData::MaxHealth() {
  // Zero means not looked up yet. The fallback of 100 is cached as well.
  if (max_health <= 0) {
    const TireDefine* define = def();
    max_health = define ? static_cast<float>(define->hp) : 100.0f;
  }
  return max_health;
}

std::string TireData::PercentTitle() {
  // Rounding down keeps a slightly worn tire from reading as full: 199 of 200 hit points gives
  // 99%.
  const auto percent = static_cast<int>(std::floor(static_cast<float>(health) / MaxHealth() * 100));
  return std::to_string(percent) + "%";
}

std::string TireData::Title() {
  return tireName + " " + PercentTitle();
}

// Fields does not carry these four values, so a tire read back through it has zeros until this
// runs. Without a definition they keep what they had.
void TireData::setSmokeRate() {
  const TireDefine* define = def();
  if (!define) return;
  smokeRate = define->smokeRate;
  smokeSize = define->smokeSize;
  smokeLife = define->smokeLife;
  needLowerRPM = define->needLowerRPM;
}

std::string TireData::Hash() const {
  return tireName + NameOf(side) + " HP-" + std::to_string(health);
}

bool TireData::CompareTire(const TireData* other) const {
  return other && other->tireName == tireName && other->health == health;
}

Price TireData::GetBuyPrice() const {
  const TireDefine* define = def();
  return define ? define->GetBuyPrice() : Price::Zero;
}

Price TireData::GetSellPrice() const {
  const Price sell = MathUtils::GetSellPrice(GetBuyPrice());
  // The price falls in a straight line to a floor of one fifth: health 100 gives a factor of 1.0,
  // 50 gives 0.6 and 0 gives 0.2.
  const float factor = static_cast<float>(health) * 0.8f * 0.01f + 0.2f;
  return sell * factor;
}

}  // namespace cs
