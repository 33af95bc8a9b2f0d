#pragma once
// Car models: what a model is, what a new car of it comes with, and its body kits.
#include "data/part_define.h"
#include "engine/base/fields.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

class CarData;
class EngineDefine;
class PartData;
class PlayerData;

/// A colour of four floats (red, green, blue, alpha), each 0 … 1.
struct ColorF {
  static constexpr bool kValueType = true;
  float r = 0, g = 0, b = 0, a = 0;
  void Fields(FieldVisitor& v) {
    v("r", r);
    v("g", g);
    v("b", b);
    v("a", a);
  }
};

/// The suspension setting a car carries.
class CarConfigData {
 public:
  float height = 0.2f;
  float balance = 0;
  float camberF = 0;
  float camberR = 0;
  float flangeF = 0;
  float flangeR = 0;

  void Fields(FieldVisitor& v) {
    v("height", height);
    v("balance", balance);
    v("camberF", camberF);
    v("camberR", camberR);
    v("flangeF", flangeF);
    v("flangeR", flangeR);
  }
  CarConfigData Clone() const { return *this; }
};

/// The interior parts of a new car, by part path.
class CarDefaultInteriors {
 public:
  std::string steeringWheel;
  std::string speedometer;
  std::string shifter;
  std::string handBrake;
  std::string seat;
  std::string harness;

  void Fields(FieldVisitor& v) {
    v("steeringWheel", steeringWheel);
    v("speedometer", speedometer);
    v("shifter", shifter);
    v("handBrake", handBrake);
    v("seat", seat);
    v("harness", harness);
  }
  /// The five mandatory interiors in order, then the harness when there is one; misses are logged and skipped.
  std::vector<const PartDefine*> GetPartDefines() const;
};

/// A body kit: one part path per exterior slot (empty for a slot it leaves blank).
class Suit {
 public:
  std::string suitName, icon, title, brand;
  std::string frontLamp, rearLamp, trunkLamp, trunkReplace, frontFace, frontBumper, rearBumper, hood, spoiler, mirror,
      fenderFL, fenderFR, fenderRL, fenderRR, skirtL, skirtR, roof, roofSpoiler, exhaust, rollcage;
  /// Blank slots that count as removed rather than missing.
  std::optional<std::vector<PartType>> takedown;

  void Fields(FieldVisitor& v) {
    v("suitName", suitName);
    v("icon", icon);
    v("title", title);
    v("brand", brand);
    v("frontLamp", frontLamp);
    v("rearLamp", rearLamp);
    v("trunkLamp", trunkLamp);
    v("trunkReplace", trunkReplace);
    v("frontFace", frontFace);
    v("frontBumper", frontBumper);
    v("rearBumper", rearBumper);
    v("hood", hood);
    v("spoiler", spoiler);
    v("mirror", mirror);
    v("fenderFL", fenderFL);
    v("fenderFR", fenderFR);
    v("fenderRL", fenderRL);
    v("fenderRR", fenderRR);
    v("skirtL", skirtL);
    v("skirtR", skirtR);
    v("roof", roof);
    v("roofSpoiler", roofSpoiler);
    v("exhaust", exhaust);
    v("rollcage", rollcage);
    v("takedown", takedown);
  }

  bool ContainsPart(const std::string& path) const;
  /// The suit's path for a type, or none for a blank slot or a type without a slot.
  std::optional<std::string> GetPartPath(PartType type) const;
  int Count() const;
  std::set<PartType> GetBlankParts() const;
  std::set<PartType> GetTakedownParts() const;
  /// The definitions of the suit's paths not in `excludes`, appended in slot order; misses are logged.
  std::vector<const PartDefine*>& GetPartDefines(std::vector<const PartDefine*>& list,
                                                 const std::set<std::string>& excludes) const;
  std::vector<const PartDefine*> GetPartDefines() const;
  /// Every slot's type and path, in slot order.
  std::vector<std::pair<PartType, const std::string*>> Slots() const;

 private:
  void BuildCaches() const;
  struct Caches {
    std::vector<std::string> pathList;
    std::map<PartType, std::string> map;
    std::set<PartType> blankParts;
  };
  mutable std::shared_ptr<Caches> caches_;
};

class CarDefine {
 public:
  bool valid = false;
  bool notInShop = false;
  bool fixedEngine = false;
  std::optional<std::vector<PartType>> extraNoneBlankParts;
  std::string modelName;
  ColorF colorAdd{0.8666667f, 0.8666667f, 0.8666667f, 1};
  /// The model's car object below "Car/".
  std::string path;
  /// The livery editor's layout guide below "UI/_UVTip/".
  std::string uvtip;
  std::int32_t mass = 0;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  Color32 defaultColor;
  std::string defaultApplique;
  bool handBrakeFlip = false;
  bool spoilerFixed = false;
  bool rightRudder = false;
  /// A livery share code; empty for none.
  std::string defaultWindowDecal;
  /// The engine's path in the engine table.
  std::string defaultEngine;
  CarDefaultInteriors defaultInteriors;
  CarConfigData defaultConfig;
  std::string defaultRim;
  RimSize defaultRimSize = RimSize::Medium;
  RimET defaultRimET = RimET::ET0;
  std::int32_t defaultRimColorIndex = 0;
  TireSide defaultTireWide = TireSide::W;
  std::string defaultLug, defaultDamper, defaultBrake;
  Suit defaultSuit;
  std::optional<std::vector<Suit>> otherSuits;
  bool ignoreSkitRaise = false;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("notInShop", notInShop);
    v("fixedEngine", fixedEngine);
    v("extraNoneBlankParts", extraNoneBlankParts);
    v("modelName", modelName);
    v("colorAdd", colorAdd);
    v("path", path);
    v("uvtip", uvtip);
    v("mass", mass);
    v("coins", coins);
    v("gems", gems);
    v("defaultColor", defaultColor);
    v("defaultApplique", defaultApplique);
    v("handBrakeFlip", handBrakeFlip);
    v("spoilerFixed", spoilerFixed);
    v("rightRudder", rightRudder);
    v("defaultWindowDecal", defaultWindowDecal);
    v("defaultEngine", defaultEngine);
    v("defaultInteriors", defaultInteriors);
    v("defaultConfig", defaultConfig);
    v("defaultRim", defaultRim);
    v("defaultRimSize", defaultRimSize);
    v("defaultRimET", defaultRimET);
    v("defaultRimColorIndex", defaultRimColorIndex);
    v("defaultTireWide", defaultTireWide);
    v("defaultLug", defaultLug);
    v("defaultDamper", defaultDamper);
    v("defaultBrake", defaultBrake);
    v("defaultSuit", defaultSuit);
    v("otherSuits", otherSuits);
    v("ignoreSkitRaise", ignoreSkitRaise);
  }

  std::int32_t cash() const { return ExchangeCash(coins); }
  std::string FoldoutTitle() const { return modelName.empty() ? "null" : modelName; }
  std::vector<const Suit*> GetAllSuits() const;
  const Suit* GetSuitOf(const std::string& partPath) const;
  bool ContainsPathInSuits(const std::string& partPath) const { return GetSuitOf(partPath) != nullptr; }
  /// The template path of the model's car object.
  std::string TemplatePath() const { return "Car/" + path; }
  bool IsCanTakedown(PartType type) const;
  void AddTypeAvailiable(PartType type) { availiableTypes.insert(type); }
  bool IsTypeAvailiable(PartType type) const;
  /// Puts every suit's fender and skirt twins into the database's pair table.
  void InitRuntime(PairInfomation& pair) const;
  /// A new owned car of this model, not yet in any profile; its id comes from the current profile.
  std::shared_ptr<CarData> CreateCar() const;
  /// The same with the id drawn from `idSource` (none leaves it 0).
  std::shared_ptr<CarData> CreateCar(PlayerData* idSource) const;
  /// Appends a new part of the definition at `path`; a missing definition is logged and adds nothing.
  static void AddDefaultPart(std::vector<std::shared_ptr<PartData>>& parts, const std::string& path);

  std::set<PartType> availiableTypes;
};

struct DBCars {
  std::vector<CarDefine> carDefines;
  void Fields(FieldVisitor& v) { v("carDefines", carDefines); }
  /// Index of the first entry (valid or not) with this model name; −1 when none.
  int GetCarModelIndex(const std::string& modelName) const;
};

}  // namespace cs
