/*
 * Works out torque, mass, rev range and prices of engines and their intake kits. The data objects
 * store a path and level numbers; the figures come from the database definitions, looked up by
 * path on each call, so without a database the lookups give null and the sums fall back to 0.
 * EngineData::CountValues joins both halves: it adds the engine's own levels first, then asks the
 * kit for its share of that base. The four part levels of a kit count only when its definition is
 * a turbo.
 */
#include "data/engine_data.h"

#include "core/math_utils.h"
#include "core/string_utils.h"
#include "data/data_manager.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

const IntakeLevels* SharedIntakeLevels() {
  const TXDatabase* database = DataManager::Database();
  return database ? &database->dbEngines.intakeLevels : nullptr;
}

}  // namespace

const IntakeKitDefine* IntakeKitData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetIntakeKitDefine(path) : nullptr;
}

const EngineDefine* IntakeKitData::engineDef() const {
  const IntakeKitDefine* define = def();
  return define ? define->engine : nullptr;
}

// Only the path is copied; everything else about the kit is read through def() later.
std::shared_ptr<IntakeKitData> IntakeKitData::CreateData(const IntakeKitDefine& def) {
  auto kit = std::make_shared<IntakeKitData>();
  kit->path = def.path;
  return kit;
}

bool IntakeKitData::IsTurbo() const {
  const IntakeKitDefine* define = def();
  return define && define->turbo;
}

// A flat part plus a percentage of the base torque: with a base of 200, torqueAdd 10 and
// torquePercent 5 give 10 + 10 = 20.
float IntakeKitData::CountTorqueAdd(float tbase, const IntakePartLevel& level) const {
  return level.torqueAdd + level.torquePercent * 0.01f * tbase;
}

float IntakeKitData::CountTorqueTotalAdd(float tbase) const {
  const IntakeKitDefine* define = def();
  if (!define) return 0;
  float total = 0;
  const IntakeLevels* levels = SharedIntakeLevels();
  if (define->turbo && levels) {
    total += CountTorqueAdd(tbase, levels->GetTurboLevel(TurboLevel));
    total += CountTorqueAdd(tbase, levels->GetAFLevel(AFLevel));
    total += CountTorqueAdd(tbase, levels->GetHSLevel(HSLevel));
    total += CountTorqueAdd(tbase, levels->GetICLevel(ICLevel));
  }
  // The kit's own share counts for every kit, turbo or not. Its percentage is taken of the same
  // `tbase` as those of the parts, so percentages add up and do not compound.
  return total + (define->torqueAdd + define->torquePercent * 0.01f * tbase);
}

// The same sum with all four parts at level 0. CountValues uses it as the torque the kit gives
// before turboRatio adds anything; for a kit without turbo it equals CountTorqueTotalAdd.
float IntakeKitData::CountInitialTorqueTotalAdd(float tbase) const {
  const IntakeKitDefine* define = def();
  if (!define) return 0;
  float total = 0;
  const IntakeLevels* levels = SharedIntakeLevels();
  if (define->turbo && levels) {
    total += CountTorqueAdd(tbase, levels->GetTurboLevel(0));
    total += CountTorqueAdd(tbase, levels->GetAFLevel(0));
    total += CountTorqueAdd(tbase, levels->GetHSLevel(0));
    total += CountTorqueAdd(tbase, levels->GetICLevel(0));
  }
  return total + (define->torqueAdd + define->torquePercent * 0.01f * tbase);
}

float IntakeKitData::CountMassTotal() const {
  const IntakeKitDefine* define = def();
  if (!define) return 0;
  float mass = define->mass;
  const IntakeLevels* levels = SharedIntakeLevels();
  if (define->turbo && levels) {
    mass += levels->GetTurboLevel(TurboLevel).massAdd;
    mass += levels->GetAFLevel(AFLevel).massAdd;
    mass += levels->GetHSLevel(HSLevel).massAdd;
    mass += levels->GetICLevel(ICLevel).massAdd;
  }
  return mass;
}

// The flat torque alone. Together with CountTotalTP it splits CountTorqueTotalAdd in two: this
// value plus the percent total * 0.01 * tbase gives the same result, apart from float rounding.
float IntakeKitData::CountTotalTA() const {
  const IntakeKitDefine* define = def();
  if (!define) return 0;
  float total = 0;
  const IntakeLevels* levels = SharedIntakeLevels();
  if (define->turbo && levels) {
    total += levels->GetTurboLevel(TurboLevel).torqueAdd;
    total += levels->GetAFLevel(AFLevel).torqueAdd;
    total += levels->GetHSLevel(HSLevel).torqueAdd;
    total += levels->GetICLevel(ICLevel).torqueAdd;
  }
  return total + define->torqueAdd;
}

float IntakeKitData::CountTotalTP() const {
  const IntakeKitDefine* define = def();
  if (!define) return 0;
  float total = 0;
  const IntakeLevels* levels = SharedIntakeLevels();
  if (define->turbo && levels) {
    total += levels->GetTurboLevel(TurboLevel).torquePercent;
    total += levels->GetAFLevel(AFLevel).torquePercent;
    total += levels->GetHSLevel(HSLevel).torquePercent;
    total += levels->GetICLevel(ICLevel).torquePercent;
  }
  return total + define->torquePercent;
}

std::int32_t IntakeKitData::GetCompensation026Price() const {
  const IntakeLevels* levels = SharedIntakeLevels();
  if (!levels) return 0;
  std::int32_t coins = 0;
  const auto sum = [&](const std::vector<IntakePartLevel>& table, int below) {
    // Adds the coins of the steps below the current level: level 3 takes entries 0, 1 and 2, and
    // level 0 takes none. The second bound keeps a level beyond the table from reading past its
    // end.
    for (int i = 0; i < below && i < static_cast<int>(table.size()); ++i) coins += table[i].coins;
  };
  sum(levels->AFLevels, AFLevel);
  sum(levels->TurboLevels, TurboLevel);
  sum(levels->HSLevels, HSLevel);
  sum(levels->ICLevels, ICLevel);
  // Scaled as a float, then rounded to the nearest whole number: 1000 coins become 3330.
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(static_cast<float>(coins) * 3.33f)));
}

// The price comes from the definition alone, so raised part levels do not change it. An unknown
// path is logged and costs nothing.
Price IntakeKitData::GetBuyPrice() const {
  const IntakeKitDefine* define = def();
  if (!define) {
    Log::Error("Can not find intake kit define for path : {}", path);
    return Price::Zero;
  }
  return define->GetBuyPrice();
}

Price IntakeKitData::GetSellPrice() const {
  return MathUtils::GetSellPrice(GetBuyPrice());
}

const EngineDefine* EngineData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetEngineDefine(path) : nullptr;
}

const std::vector<TorqueKey>* EngineData::torqueCurve() const {
  const EngineDefine* define = def();
  return define ? &define->torqueCurve : nullptr;
}

std::shared_ptr<EngineData> EngineData::CreateData(const EngineDefine& def) {
  auto engine = std::make_shared<EngineData>();
  engine->engineName = def.engineName;
  engine->path = def.path;
  engine->turboRatio = 1;
  // The first intake listed is the one a new engine starts with; an engine with an empty list gets
  // no kit.
  if (!def.intakes.empty()) engine->intakeKit = IntakeKitData::CreateData(def.intakes.front());
  // Must follow the path, ratio and kit, since CountValues reads all three.
  engine->CountValues();
  return engine;
}

// Refreshes the derived figures from the levels, the kit and turboRatio, so it has to run again
// after any of them changes. Equip leaves that to its caller. If the definition is not found, the
// earlier figures stay.
void EngineData::CountValues() {
  const EngineDefine* define = def();
  if (!define) {
    Log::Error("Can not find engine define for path : {}", path);
    return;
  }
  const EngineLevel engineStep = define->GetEngineLevel(engineLevel);
  const CamshaftsLevel camshafts = define->GetCamshaftsLevel(camshaftsLevel);
  const TransmissionLevel transmission = define->GetTransmissionLevel(transmissionLevel);
  const ECULevel ecu = define->GetECULevel(ecuLevel);
  // Torque of the engine with its own upgrades but without the kit; the kit's percentages are
  // taken of this sum.
  torqueBase =
      define->torque + (((engineStep.torqueAdd + camshafts.torqueAdd) + transmission.torqueAdd) + ecu.torqueAdd);
  const float initial = intakeKit ? intakeKit->CountInitialTorqueTotalAdd(torqueBase) : 0;
  const float current = intakeKit ? intakeKit->CountTorqueTotalAdd(torqueBase) : 0;
  const float ratio = std::clamp(turboRatio, 0.0f, 1.0f);
  // Slides from the level 0 kit to the full kit plus the fixed turbo torque. With torqueBase 200,
  // initial 30, current 50 and torqueFixedTurbo 10, a ratio of 0 gives 230, 0.5 gives 245 and 1
  // gives 260, which equals torqueMax.
  torque = (initial + torqueBase) + ((current + define->torqueFixedTurbo) - initial) * ratio;
  torqueMax = torqueBase + (current + define->torqueFixedTurbo);
  rpmMin = define->rpmMin;
  rpmMax = define->rpmMax + ecu.rpmAdd;
  torqueLimit = engineStep.torqueLimit;
  mass = define->mass + (((engineStep.massAdd + camshafts.massAdd) + transmission.massAdd) + ecu.massAdd);
  mass += intakeKit ? intakeKit->CountMassTotal() : 0;
}

// Returns the kit that was replaced. Null means either that nothing changed, for a null kit or the
// one already fitted, or that the engine had no kit before.
std::shared_ptr<IntakeKitData> EngineData::Equip(const std::shared_ptr<IntakeKitData>& kit) {
  if (!kit || kit == intakeKit) return nullptr;
  std::shared_ptr<IntakeKitData> old = intakeKit;
  intakeKit = kit;
  kit->equiped = true;
  if (old) {
    // The new kit is already in place when the old one goes to the owner's inventory. Without a
    // living owner the old kit is only returned, and the caller decides what becomes of it.
    if (auto owner = player.lock()) owner->PutInventory(old);
  }
  return old;
}

bool EngineData::HasTurbo() const {
  return intakeKit && intakeKit->IsTurbo();
}

bool EngineData::IsSuitForModel(const std::string& modelName) const {
  const EngineDefine* define = def();
  return define && define->IsSuitForModel(modelName);
}

Price EngineData::GetBuyPrice() const {
  const EngineDefine* define = def();
  Price price;
  if (define) {
    price = define->GetBuyPrice();
  } else {
    Log::Error("Can not find engine define for path : {}", path);
  }
  // The fitted kit is part of the engine's price, and it still counts when the engine's own
  // definition is not found.
  if (intakeKit) price = price + intakeKit->GetBuyPrice();
  return price;
}

Price EngineData::GetSellPrice() const {
  return MathUtils::GetSellPrice(GetBuyPrice());
}

}  // namespace cs
