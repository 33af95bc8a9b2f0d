#pragma once
// An owned engine with its upgrade levels and intake kit; it works out the torque, revs and mass the car drives with.
#include "core/price.h"
#include "data/engine_define.h"
#include "engine/base/fields.h"

#include <memory>
#include <string>

namespace cs {

class PlayerData;

class IntakeKitData {
 public:
  /// The resource folder of a kit's upgrade pieces.
  static constexpr const char* UpgradesPrefix = "Part/_Engines/_Upgrades/";

  bool equiped = false;
  std::string path;
  std::int32_t AFLevel = 0;
  std::int32_t HSLevel = 0;
  std::int32_t ICLevel = 0;
  std::int32_t TurboLevel = 0;

  void Fields(FieldVisitor& v) {
    v("path", path);
    v("AFLevel", AFLevel);
    v("HSLevel", HSLevel);
    v("ICLevel", ICLevel);
    v("TurboLevel", TurboLevel);
  }

  const IntakeKitDefine* def() const;
  const EngineDefine* engineDef() const;
  static std::shared_ptr<IntakeKitData> CreateData(const IntakeKitDefine& def);
  /// A turbo kit has a definition that says so; a kit without a definition has none.
  bool IsTurbo() const;
  float CountTorqueAdd(float tbase, const IntakePartLevel& level) const;
  float CountInitialTorqueTotalAdd(float tbase) const;
  float CountTorqueTotalAdd(float tbase) const;
  float CountMassTotal() const;
  float CountTotalTA() const;
  float CountTotalTP() const;
  std::int32_t GetCompensation026Price() const;

  Price GetBuyPrice() const;
  Price GetSellPrice() const;
};

class EngineData {
 public:
  std::string engineName;
  std::string path;
  float rpmMin = 0;
  float rpmMax = 0;
  /// Torque at the chosen turbo ratio.
  float torque = 0;
  /// Torque at full turbo ratio.
  float torqueMax = 0;
  float torqueLimit = 0;
  float mass = 0;
  float torqueBase = 0;
  std::int32_t engineLevel = 0;
  std::int32_t camshaftsLevel = 0;
  std::int32_t transmissionLevel = 0;
  std::int32_t ecuLevel = 0;
  /// The player's turbo setting, used clamped to 0 … 1.
  float turboRatio = 1;
  std::shared_ptr<IntakeKitData> intakeKit;
  bool equiped = false;
  /// The owning profile while fitted to an owned car.
  std::weak_ptr<PlayerData> player;

  void Fields(FieldVisitor& v) {
    v("engineName", engineName);
    v("path", path);
    v("rpmMin", rpmMin);
    v("rpmMax", rpmMax);
    v("torque", torque);
    v("torqueMax", torqueMax);
    v("torqueLimit", torqueLimit);
    v("mass", mass);
    v("torqueBase", torqueBase);
    v("engineLevel", engineLevel);
    v("camshaftsLevel", camshaftsLevel);
    v("transmissionLevel", transmissionLevel);
    v("ecuLevel", ecuLevel);
    v("turboRatio", turboRatio);
    v("intakeKit", intakeKit);
  }

  const EngineDefine* def() const;
  const std::vector<TorqueKey>* torqueCurve() const;
  static std::shared_ptr<EngineData> CreateData(const EngineDefine& def);
  /// Recomputes the stored figures from the levels; without a definition it logs and keeps them.
  void CountValues();
  /// Fits a kit; the old one goes to the owner's kit inventory. Returns the replaced kit.
  std::shared_ptr<IntakeKitData> Equip(const std::shared_ptr<IntakeKitData>& kit);
  bool HasTurbo() const;
  bool IsSuitForModel(const std::string& modelName) const;

  Price GetBuyPrice() const;
  Price GetSellPrice() const;
};

}  // namespace cs
