#pragma once
// The paint, applique and decal definitions the garage and the livery editor sell.
#include "data/part_define.h"
#include "engine/base/fields.h"
#include "engine/base/maths.h"

#include <optional>
#include <string>
#include <vector>

namespace cs {

/// A body paint: a colour on one of four paint materials.
class ColorDefine {
 public:
  bool valid = false;
  /// 0 default, 1 matte, 2 glass, 3 exotic.
  std::int32_t type = 0;
  Color32 color;
  std::int32_t coins = 0;
  std::int32_t gems = 0;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("type", type);
    v("color", color);
    v("coins", coins);
    v("gems", gems);
  }

  static std::string GetMatPath(std::int32_t type);
  std::string matPath() const { return GetMatPath(type); }
  /// The garage overlay of the paint type; empty for the default paint.
  std::string cover() const;
  /// The paint's material template: "Material/" and the material without its extension (the render side loads it).
  std::string GetTemplate() const;
  std::int32_t cash() const { return ExchangeCash(coins); }
  /// Cash and gold together.
  Price GetBuyPrice() const { return {cash(), gems}; }
};

/// A plain colour for hoses and roll cages.
class SimpleColorDefine {
 public:
  bool valid = false;
  Color32 color;
  std::int32_t coins = 0;
  std::int32_t gems = 0;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("color", color);
    v("coins", coins);
    v("gems", gems);
  }
  /// Gold when it has a gold price, else its coins unscaled.
  Price GetBuyPrice() const { return gems > 0 ? Price(0, gems) : Price(coins, 0); }
};

class AppliqueDefine {
 public:
  bool valid = false;
  /// Image below "Part/", with its extension.
  std::string path;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  std::string brand;
  bool suitAll = true;
  std::optional<std::vector<std::string>> suitForCarModels;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("path", path);
    v("coins", coins);
    v("gems", gems);
    v("brand", brand);
    v("suitAll", suitAll);
    v("suitForCarModels", suitForCarModels);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
  Price GetBuyPrice() const { return gems > 0 ? Price(0, gems) : Price(cash(), 0); }
  std::string ShortName() const { return ShortNameOf(path); }
  bool IsSuitForModel(const std::string& modelName) const;
};

/// The applique on an owned car.
class AppliqueData {
 public:
  std::string path;
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};

  void Fields(FieldVisitor& v) {
    v("path", path);
    v("tiling", tiling);
    v("offset", offset);
  }
  static AppliqueData CreateData(const AppliqueDefine& def);
};

class DecalDefine {
 public:
  bool valid = false;
  /// The decal's key; livery layers store it.
  std::uint32_t id = 0;
  std::string path;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  /// Tags separated by commas.
  std::string tags;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("id", id);
    v("path", path);
    v("coins", coins);
    v("gems", gems);
    v("tags", tags);
  }
  std::int32_t cash() const { return ExchangeCash(coins); }
  Price GetBuyPrice() const { return gems > 0 ? Price(0, gems) : Price(cash(), 0); }
  std::string ShortName() const { return ShortNameOf(path); }
  bool IsSuitForModel(const std::string&) const { return true; }
};

struct DBColors {
  std::optional<std::vector<ColorDefine>> colors;
  std::optional<std::vector<SimpleColorDefine>> simpleColors;
  void Fields(FieldVisitor& v) {
    v("colors", colors);
    v("simpleColors", simpleColors);
  }
};

}  // namespace cs
