/*
 * Holds the engine catalogue as plain records that hand their members to a FieldVisitor under
 * string keys. DBEngines owns the engines and the shared intake tables, and an engine owns its
 * upgrade tables and its kits by value. InitRuntime has to run after the lists are filled, because
 * it links kits to engines and registers both by address. Prices are not stored in cash: they are
 * worked out from coins on each call.
 */
#pragma once
// Engines, their upgrade tables and intake kits, and the intake upgrade tables all kits share.
#include "data/part_define.h"
#include "engine/base/fields.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cs {

/// One key of a torque curve: engine speed as a fraction of the rev ceiling (0 … 1.1) and the torque factor there.
struct TorqueKey {
  static constexpr bool kValueType = true;
  float time = 0;
  float value = 0;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("value", value);
  }
};

// Level records hold the whole value at that level, not an increment over the level below; level 0 is stock.
struct EngineLevel {
  // A price in both currencies is possible in the data; cash() looks at coins alone.
  std::int32_t coins = 0, gems = 0;
  float torqueAdd = 0, torqueLimit = 0, massAdd = 0;
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("gems", gems);
    v("torqueAdd", torqueAdd);
    v("torqueLimit", torqueLimit);
    v("massAdd", massAdd);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
};

struct CamshaftsLevel {
  std::int32_t coins = 0, gems = 0;
  float torqueAdd = 0, massAdd = 0;
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("gems", gems);
    v("torqueAdd", torqueAdd);
    v("massAdd", massAdd);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
};

struct TransmissionLevel {
  std::int32_t coins = 0, gems = 0;
  // Efficiency starts at 75, so the default record returned for an empty table still carries 75,
  // while its costs and additions are zero.
  float torqueAdd = 0, massAdd = 0, efficiency = 75;
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("gems", gems);
    v("torqueAdd", torqueAdd);
    v("massAdd", massAdd);
    v("efficiency", efficiency);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
};

struct ECULevel {
  std::int32_t coins = 0, gems = 0;
  // The ECU table is the one upgrade table that also raises revs, through rpmAdd.
  float torqueAdd = 0, rpmAdd = 0, massAdd = 0;
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("gems", gems);
    v("torqueAdd", torqueAdd);
    v("rpmAdd", rpmAdd);
    v("massAdd", massAdd);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
};

struct IntakePartLevel {
  std::int32_t coins = 0, gems = 0;
  // Intake parts carry a flat torque figure and a percentage side by side, unlike the engine's own
  // four tables, which have no percentage.
  float torqueAdd = 0, torquePercent = 0, massAdd = 0;
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("gems", gems);
    v("torqueAdd", torqueAdd);
    v("torquePercent", torquePercent);
    v("massAdd", massAdd);
  }
  /// Intake levels are priced in plain coins.
  std::int32_t cash() const { return coins; }
};

// Declared ahead because a kit points at its engine while the engine holds its kits by value, so
// neither can simply come first in full.
class EngineDefine;

class IntakeKitDefine {
 public:
  std::string path;
  /// Only turbo kits use the four intake tables.
  bool turbo = false;
  float torqueAdd = 0;
  float torquePercent = 0;
  std::int32_t coins = 0, gems = 0;
  float mass = 0;
  std::string icon, title;
  /// The engine that carries the kit; set at start-up.
  const EngineDefine* engine = nullptr;

  // The engine pointer is left out of the visited fields: it is an address that holds for one run
  // and is set again by InitRuntime.
  void Fields(FieldVisitor& v) {
    v("path", path);
    v("turbo", turbo);
    v("torqueAdd", torqueAdd);
    v("torquePercent", torquePercent);
    v("coins", coins);
    v("gems", gems);
    v("mass", mass);
    v("icon", icon);
    v("title", title);
  }
  std::string ShortName() const { return ShortNameOf(path); }
  std::int32_t cash() const { return ExchangeCash(coins); }
  // Gems take precedence and the two currencies are never combined. With gems 5 and coins 1000 the
  // price is 5 gems; with gems 0 it is the cash made from 1000 coins.
  Price GetBuyPrice() const { return gems > 0 ? Price(0, gems) : Price(cash(), 0); }
};

class IntakeLevels {
 public:
  // The position in a table is the level, so inserting an entry in the middle shifts the meaning
  // of levels above it.
  std::vector<IntakePartLevel> AFLevels, HSLevels, ICLevels, TurboLevels;

  void Fields(FieldVisitor& v) {
    v("AFLevels", AFLevels);
    v("HSLevels", HSLevels);
    v("ICLevels", ICLevels);
    v("TurboLevels", TurboLevels);
  }
  // The size is cast to int before the subtraction, so an empty table gives -1 instead of a huge
  // unsigned number. Five entries give 4.
  int MaxAFLevel() const { return static_cast<int>(AFLevels.size()) - 1; }
  int MaxHSLevel() const { return static_cast<int>(HSLevels.size()) - 1; }
  int MaxICLevel() const { return static_cast<int>(ICLevels.size()) - 1; }
  int MaxTurboLevel() const { return static_cast<int>(TurboLevels.size()) - 1; }
  // The four getters return copies and accept any level, clamping it to the table; an empty table
  // gives a default record.
  IntakePartLevel GetAFLevel(int level) const;
  IntakePartLevel GetHSLevel(int level) const;
  IntakePartLevel GetICLevel(int level) const;
  IntakePartLevel GetTurboLevel(int level) const;
};

class EngineDefine {
 public:
  std::string engineName;
  std::int32_t coins = 0, gems = 0;
  std::string icon, title;
  std::string engineType = "Straight 4";
  std::string path;
  // Without a value the engine fits no model, so an engine meant to be offered needs its models
  // listed here.
  std::optional<std::vector<std::string>> suitForCarModels;
  float mass = 0;
  float torque = 0;
  float torqueLimit = 0;
  float rpmMin = 1000;
  float rpmMax = 8000;
  float torqueFixedTurbo = 0;
  std::vector<TorqueKey> torqueCurve;
  std::vector<EngineLevel> levels;
  std::vector<CamshaftsLevel> camshaftsLevels;
  std::vector<TransmissionLevel> transmissionLevels;
  std::vector<ECULevel> ecuLevels;
  // The kit map points at these elements, and their engine pointers lead back here. A copied
  // EngineDefine brings kits that still point at the engine they were copied from.
  std::vector<IntakeKitDefine> intakes;

  void Fields(FieldVisitor& v) {
    v("engineName", engineName);
    v("coins", coins);
    v("gems", gems);
    v("icon", icon);
    v("title", title);
    v("engineType", engineType);
    v("path", path);
    v("suitForCarModels", suitForCarModels);
    v("mass", mass);
    v("torque", torque);
    v("torqueLimit", torqueLimit);
    v("rpmMin", rpmMin);
    v("rpmMax", rpmMax);
    v("torqueFixedTurbo", torqueFixedTurbo);
    v("torqueCurve", torqueCurve);
    v("levels", levels);
    v("camshaftsLevels", camshaftsLevels);
    v("transmissionLevels", transmissionLevels);
    v("ecuLevels", ecuLevels);
    v("intakes", intakes);
  }

  bool IsSuitForModel(const std::string& modelName) const;
  // The fallback is the literal text "null", so the result is never empty.
  std::string ShortName() const { return engineName.empty() ? "null" : engineName; }
  std::int32_t cash() const { return ExchangeCash(coins); }
  Price GetBuyPrice() const { return gems > 0 ? Price(0, gems) : Price(cash(), 0); }
  // Highest valid index, worked out as for the intake tables: -1 when the table is empty. Validate
  // asks for at least two entries, which makes this 1 or more.
  int MaxEngineLevel() const { return static_cast<int>(levels.size()) - 1; }
  int MaxCamshaftsLevel() const { return static_cast<int>(camshaftsLevels.size()) - 1; }
  int MaxTransmissionLevel() const { return static_cast<int>(transmissionLevels.size()) - 1; }
  int MaxECULevel() const { return static_cast<int>(ecuLevels.size()) - 1; }
  EngineLevel GetEngineLevel(int level) const;
  CamshaftsLevel GetCamshaftsLevel(int level) const;
  TransmissionLevel GetTransmissionLevel(int level) const;
  ECULevel GetECULevel(int level) const;
  /// Authoring check: none when all four tables hold at least two levels.
  std::optional<std::string> Validate() const;
};

class DBEngines {
 public:
  IntakeLevels intakeLevels;
  // Elements are referred to by address after InitRuntime, so adding or removing engines later
  // would leave those pointers dangling.
  std::vector<EngineDefine> engineDefines;

  void Fields(FieldVisitor& v) {
    v("intakeLevels", intakeLevels);
    v("engineDefines", engineDefines);
  }
  /// Registers every engine and kit by path; the first of two equal paths wins.
  void InitRuntime(std::unordered_map<std::string, const EngineDefine*>& engineMap,
                   std::unordered_map<std::string, const IntakeKitDefine*>& kitMap);
  // Appends the engines that suit the model in catalogue order and does not clear the list first,
  // so results can be gathered over several calls.
  void GetEngines(std::vector<const EngineDefine*>& list, const std::string& modelName) const;
};

}  // namespace cs
