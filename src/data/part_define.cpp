/*
 * Holds the rules that definitions answer for themselves: what a piece costs, which car or
 * position it suits, which rim sizes and offsets are offered, and which part is its left or right
 * twin. Coin prices pass through the exchange rate of the current database, so they follow that
 * database rather than being stored. Car names are compared in upper case after splitting
 * comma-separated lists. Twin tables are filled first from suits and authored pairs, and GetPair
 * then falls back on the naming pattern of the path.
 */
#include "data/part_define.h"

#include "core/math_utils.h"
#include "core/reflection.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cs {

float ExchangeRate() {
  const TXDatabase* database = DataManager::Database();
  return database ? database->exchangeRate : 1.0f;
}

std::int32_t ExchangeCash(std::int32_t coins) {
  const float cash = static_cast<float>(coins) * ExchangeRate();
  return static_cast<std::int32_t>(std::ceil(cash));
}

std::string ShortNameOf(const std::string& path) {
  if (path.empty()) return "null";
  const auto slash = path.find_last_of("/\\");
  // The folders go first so that a dot in a folder name cannot be taken for the extension. Only
  // the last suffix is dropped: "a.b/door.fl.prefab" gives "door.fl".
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ToUpperAscii(std::string text) {
  // The cast to unsigned char is required, as toupper is undefined for negative values, which
  // bytes of non-ASCII text can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The comparison includes the end, so a trailing comma leads to one last empty piece, which is
  // dropped. " a, b,,c," yields A, B and C.
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const auto end = comma == std::string::npos ? text.size() : comma;
    std::string piece = ToUpperAscii(Trim(text.substr(start, end - start)));
    if (!piece.empty()) names.push_back(std::move(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

bool PartDefine::IsSuitForPlug(PositionType position) const {
  // A part that is not a plug-in has no mounting position, so it accepts only NA.
  if (type != PartType::Plugin) return position == PositionType::NA;
  return plugs && std::find(plugs->begin(), plugs->end(), position) != plugs->end();
}

bool PartDefine::IsSuitForModel(const std::string& modelName) const {
  const std::string model = ToUpperAscii(modelName);
  // An exclusive list decides alone; the exclude list and the folder are not consulted after it.
  if (!exclusiveCar.empty()) {
    const auto names = SplitNames(exclusiveCar);
    return std::find(names.begin(), names.end(), model) != names.end();
  }
  if (!excludeCar.empty()) {
    const auto names = SplitNames(excludeCar);
    if (std::find(names.begin(), names.end(), model) != names.end()) return false;
  }
  // The folder is asked last and can still refuse a car that the part itself does not exclude.
  return folderDefine ? folderDefine->IsSuitForModel(modelName) : true;
}

std::string PartDefine::TemplatePath() const {
  return "Part/" + ResourceUtils::TrimExtension(path);
}

// Takes the first offered size from small to big. A surcharge of 0 counts as offered; only a
// negative one does not. If none is offered, an error is logged and Medium is returned all the
// same.
RimSize RimDefine::GetDefaultSize() const {
  if (PR_Size_0 >= 0) return RimSize::Small;
  if (PR_Size_1 >= 0) return RimSize::Medium;
  if (PR_Size_2 >= 0) return RimSize::Big;
  Log::Error("卧槽这个轮毂竟然大中小都配置不可用！");
  return RimSize::Medium;
}

RimET RimDefine::GetDefaultET() const {
  if (PR_ET_0 >= 0) return RimET::ET0;
  if (PR_ET_1 >= 0) return RimET::ET1;
  if (PR_ET_2 >= 0) return RimET::ET2;
  if (PR_ET_3 >= 0) return RimET::ET3;
  Log::Error("卧槽这个轮毂竟然所有ET配置都不可用！");
  return RimET::ET0;
}

std::int32_t RimDefine::SizeSurcharge(RimSize size) const {
  switch (size) {
    case RimSize::Small:
      return PR_Size_0;
    case RimSize::Medium:
      return PR_Size_1;
    case RimSize::Big:
      return PR_Size_2;
  }
  return 0;
}

std::int32_t RimDefine::ETSurcharge(RimET et) const {
  switch (et) {
    case RimET::ET0:
      return PR_ET_0;
    case RimET::ET1:
      return PR_ET_1;
    case RimET::ET2:
      return PR_ET_2;
    case RimET::ET3:
      return PR_ET_3;
  }
  return 0;
}

// With surcharges of -1 for Small and 300 for Medium, a request for Small gives Medium. A value
// outside the enum's three sizes comes back unchanged.
RimSize RimDefine::GetAvaliableSize(RimSize size) const {
  const auto value = static_cast<std::int32_t>(size);
  if (value < 0 || value > 2) return size;
  return SizeSurcharge(size) >= 0 ? size : GetDefaultSize();
}

RimET RimDefine::GetAvaliableET(RimET et) const {
  const auto value = static_cast<std::int32_t>(et);
  if (value < 0 || value > 3) return et;
  return ETSurcharge(et) >= 0 ? et : GetDefaultET();
}

Price TireDefine::GetBuyPrice() const {
  return gems > 0 ? Price(0, gems) : Price(cash(), 0);
}

void PairInfomation::AddPairs(const Suit& suit) {
  const std::pair<const std::string*, const std::string*> twins[] = {
      {&suit.fenderFL, &suit.fenderFR}, {&suit.fenderRL, &suit.fenderRR}, {&suit.skirtL, &suit.skirtR}};
  for (const auto& [left, right] : twins) {
    if (left->empty() || right->empty()) continue;
    // Both directions are written together so that either twin finds the other. A later pair with
    // the same path replaces the earlier entry, so the order of the calls matters.
    LR[*left] = *right;
    RL[*right] = *left;
  }
}

void PairInfomation::AddPair(const PairPath& pair) {
  if (pair.L.empty() || pair.R.empty()) return;
  LR[pair.L] = pair.R;
  RL[pair.R] = pair.L;
}

std::optional<std::string> PairInfomation::GetPair(const PartDefine& part) const {
  // A twin from the tables takes precedence and is returned without checking that the database
  // contains it.
  if (auto found = LR.find(part.path); found != LR.end()) return found->second;
  if (auto found = RL.find(part.path); found != RL.end()) return found->second;
  std::string from, to;
  switch (part.type) {
    case PartType::FL_Fender:
      from = "FENDER_FL", to = "FENDER_FR";
      break;
    case PartType::FR_Fender:
      from = "FENDER_FR", to = "FENDER_FL";
      break;
    case PartType::RL_Fender:
      from = "FENDER_RL", to = "FENDER_RR";
      break;
    case PartType::RR_Fender:
      from = "FENDER_RR", to = "FENDER_RL";
      break;
    case PartType::L_Skirt:
      from = "SKIRT_L", to = "SKIRT_R";
      break;
    case PartType::R_Skirt:
      from = "SKIRT_R", to = "SKIRT_L";
      break;
    default:
      return std::nullopt;
  }
  std::string twin = part.path;
  // Every occurrence is swapped, folder names included, and the search resumes after the inserted
  // text. "FENDER_FL/FENDER_FL_1" becomes "FENDER_FR/FENDER_FR_1". The match is case-sensitive.
  for (auto at = twin.find(from); at != std::string::npos; at = twin.find(from, at + to.size())) {
    twin.replace(at, from.size(), to);
  }
  const TXDatabase* database = DataManager::Database();
  // An unchanged path means the tag did not occur in it; without this test the part would be
  // reported as its own twin.
  if (twin == part.path || !database || !database->ContainsPart(twin)) return std::nullopt;
  return twin;
}

void DBPairs::InitRumtime(PairInfomation& pair) const {
  for (const PairPath& entry : pairs) pair.AddPair(entry);
}

PartNameMatcher::PartNameMatcher(PartType partType, std::vector<std::string> keys)
    : partType_(partType), keys_(std::move(keys)) {}

// The keys may occur in any order and may overlap. An empty key list matches every name.
bool PartNameMatcher::IsMatch(const std::string& fileName) const {
  const std::string name = ToUpperAscii(fileName);
  return std::all_of(keys_.begin(), keys_.end(),
                     [&](const std::string& key) { return name.find(ToUpperAscii(key)) != std::string::npos; });
}

}  // namespace cs
