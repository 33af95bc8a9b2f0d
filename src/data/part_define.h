#pragma once
// Definitions of the fittable pieces that are not engines: body, interior and chassis parts, rims and tires,
// and the left/right twin table. Authored in the database; read-only at run time.
#include "core/color32.h"
#include "core/price.h"
#include "data/part_type.h"
#include "engine/base/fields.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class PartFolderDefineBase;
class RimFolderDefine;
class Suit;

/// Cash for an authored coin price: coins times the database's exchange rate in single precision, rounded up.
std::int32_t ExchangeCash(std::int32_t coins);
/// The database's exchange rate (1 without a database).
float ExchangeRate();
/// The file name of a resource path without folders and extension; "null" for an empty path.
std::string ShortNameOf(const std::string& path);

class PartDefine {
 public:
  bool valid = false;
  /// Below "Part/", with its extension; the part's key.
  std::string path;
  PartType type = PartType::Unknown;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  std::string icon;
  std::string title;
  std::string brand;
  /// Comma-separated model names; when not empty the part suits only these.
  std::string exclusiveCar;
  /// Comma-separated model names the part never suits.
  std::string excludeCar;
  /// Plug-in parts: where they can be fitted. Absent suits nothing.
  std::optional<std::vector<PositionType>> plugs;
  /// Set when the database registers the folder.
  PartFolderDefineBase* folderDefine = nullptr;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("path", path);
    v("type", type);
    v("coins", coins);
    v("gems", gems);
    v("icon", icon);
    v("title", title);
    v("brand", brand);
    v("exclusiveCar", exclusiveCar);
    v("excludeCar", excludeCar);
    v("plugs", plugs);
  }

  std::int32_t cash() const { return ExchangeCash(coins); }
  std::string ShortName() const { return ShortNameOf(path); }
  bool IsSuitForPlug(PositionType position) const;
  bool IsSuitForModel(const std::string& modelName) const;
  /// The template path of the part's model: "Part/" and the path without extension.
  std::string TemplatePath() const;
};

class RimColorDefine {
 public:
  Color32 outside;
  Color32 spoke;
  Color32 add0;
  Color32 add1;
  std::int32_t coin = 0;
  std::int32_t gems = 0;

  void Fields(FieldVisitor& v) {
    v("outside", outside);
    v("spoke", spoke);
    v("add0", add0);
    v("add1", add1);
    v("coin", coin);
    v("gems", gems);
  }
  std::int32_t cash() const { return ExchangeCash(coin); }
};

class RimDefine {
 public:
  bool valid = false;
  std::string path;
  std::string brand;
  /// Coin surcharges per size and offset class; negative means not offered.
  std::int32_t PR_Size_0 = 0, PR_Size_1 = 0, PR_Size_2 = 0;
  std::int32_t PR_ET_0 = 0, PR_ET_1 = 0, PR_ET_2 = 0, PR_ET_3 = 0;
  std::optional<std::vector<RimColorDefine>> colors;
  RimFolderDefine* folderDefine = nullptr;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("path", path);
    v("brand", brand);
    v("PR_Size_0", PR_Size_0);
    v("PR_Size_1", PR_Size_1);
    v("PR_Size_2", PR_Size_2);
    v("PR_ET_0", PR_ET_0);
    v("PR_ET_1", PR_ET_1);
    v("PR_ET_2", PR_ET_2);
    v("PR_ET_3", PR_ET_3);
    v("colors", colors);
  }

  std::string ShortName() const { return ShortNameOf(path); }
  RimSize GetDefaultSize() const;
  RimET GetDefaultET() const;
  RimSize GetAvaliableSize(RimSize size) const;
  RimET GetAvaliableET(RimET et) const;
  bool IsSuitForModel(const std::string&) const { return true; }
  int ColorCount() const { return colors ? static_cast<int>(colors->size()) : 0; }
  /// The surcharge of a size or offset class (0 for a value outside the table).
  std::int32_t SizeSurcharge(RimSize size) const;
  std::int32_t ETSurcharge(RimET et) const;
};

class TireDefine {
 public:
  bool valid = false;
  std::string tireName;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  std::string desc;
  std::int32_t hp = 100;
  std::int32_t grip = 100;
  std::string brand;
  float smokeRate = 0;
  float smokeSize = 0;
  float smokeLife = 0;
  std::int32_t needLowerRPM = 0;
  float ringTexOffsetX = 0;
  float ringTexOffsetY = 0;
  float sideTexOffsetY = 0;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("tireName", tireName);
    v("coins", coins);
    v("gems", gems);
    v("desc", desc);
    v("hp", hp);
    v("grip", grip);
    v("brand", brand);
    v("smokeRate", smokeRate);
    v("smokeSize", smokeSize);
    v("smokeLife", smokeLife);
    v("needLowerRPM", needLowerRPM);
    v("ringTexOffsetX", ringTexOffsetX);
    v("ringTexOffsetY", ringTexOffsetY);
    v("sideTexOffsetY", sideTexOffsetY);
  }

  std::int32_t cash() const { return ExchangeCash(coins); }
  Price GetBuyPrice() const;
  std::string ShortName() const { return tireName; }
  std::string FoldoutTitle() const { return tireName.empty() ? "null" : tireName; }
  std::string IconPath() const { return "Part/_Tires/" + tireName; }
};

struct PairPath {
  std::string L;
  std::string R;
  void Fields(FieldVisitor& v) {
    v("L", L);
    v("R", R);
  }
};

/// Left/right twin parts: authored pairs and the fender and skirt pairs of every suit.
class PairInfomation {
 public:
  std::map<std::string, std::string> LR;
  std::map<std::string, std::string> RL;

  void AddPairs(const Suit& suit);
  void AddPair(const PairPath& pair);
  /// The twin path of a part, when a part at that path is registered.
  std::optional<std::string> GetPair(const PartDefine& part) const;
};

struct DBPairs {
  std::vector<PairPath> pairs;
  void Fields(FieldVisitor& v) { v("pairs", pairs); }
  void InitRumtime(PairInfomation& pair) const;
};

/// Matches file names that hold every key, ignoring letter case.
class PartNameMatcher {
 public:
  PartNameMatcher(PartType partType, std::vector<std::string> keys);
  PartType partType() const { return partType_; }
  const std::vector<std::string>& keys() const { return keys_; }
  bool IsMatch(const std::string& fileName) const;

 private:
  PartType partType_;
  std::vector<std::string> keys_;
};

/// Upper-cased copy (ASCII letters).
std::string ToUpperAscii(std::string text);
/// Comma-separated names, each trimmed and upper-cased; empty pieces dropped.
std::vector<std::string> SplitNames(const std::string& text);

}  // namespace cs
