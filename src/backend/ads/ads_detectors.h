#pragma once
// Where the rules of a region apply to ads: child-directed treatment in Quebec, and the consent rules of the
// European Union, the wider economic area, the United Kingdom and Switzerland.
#include "backend/ads/ads_mix.h"

#include <string>
#include <string_view>

namespace cs {

class AdsQuebecDetector {
 public:
  static constexpr double MinLat = 45.0, MaxLat = 62.6;    // degrees
  static constexpr double MinLon = -79.9, MaxLon = -57.1;  // degrees
  /// Cities compared ignoring case; accents are stripped before the look-up.
  static bool InQuebecCities(std::string_view city);
  static bool InNotQuebecCities(std::string_view city);

  /// In Canada, and either a known Quebec city or (for an unknown city) inside Quebec's box.
  static bool IsQuebec(const AdsMix::LocationInfo& location);
  /// Trimmed, lower-cased, accents stripped, typographic apostrophes plain, double spaces single.
  static std::string NormalizeCity(std::string_view city);
};

class AdsGdprDetector {
 public:
  static inline bool IncludeSwitzerland = true;
  static bool InEU(std::string_view upperCode);
  static bool InEEA_UK(std::string_view upperCode);

  /// False when the location's country code is blank.
  static bool IsGdprApplies(const AdsMix::LocationInfo& location);
  /// True when the bare country code is blank: nothing rules the rules out.
  static bool IsGdprApplies(std::string_view countryCode);
};

}  // namespace cs
