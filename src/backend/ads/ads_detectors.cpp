/*
 * Decides from a country code, a city and coordinates whether the ad rules of Quebec or the GDPR
 * apply. Country codes are trimmed and upper-cased, city names are normalised, and both are then
 * matched whole against fixed tables. The Quebec check goes from country to listed city to a
 * bounding box, while the GDPR check needs the country code alone. Nothing is stored between
 * calls; `IncludeSwitzerland` is the one switch that changes an answer.
 */
#include "backend/ads/ads_detectors.h"

#include "engine/base/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cs {
namespace {

// IsQuebec looks up names without accents, so it meets the plain spellings; the accented ones
// serve direct calls of InQuebecCities. Only whole names match: "greater montreal" is not found
// and falls through to the box. The array size must follow the number of entries, since a larger
// size would add empty entries that match an empty text.
constexpr std::array<std::string_view, 50> QuebecCities{"montreal",
                                                        "montréal",
                                                        "quebec",
                                                        "québec",
                                                        "quebec city",
                                                        "ville de quebec",
                                                        "ville de québec",
                                                        "laval",
                                                        "gatineau",
                                                        "longueuil",
                                                        "sherbrooke",
                                                        "saguenay",
                                                        "levis",
                                                        "lévis",
                                                        "trois-rivieres",
                                                        "trois-rivières",
                                                        "terrebonne",
                                                        "saint-jean-sur-richelieu",
                                                        "brossard",
                                                        "repentigny",
                                                        "drummondville",
                                                        "saint-jerome",
                                                        "saint-jérôme",
                                                        "granby",
                                                        "blainville",
                                                        "rimouski",
                                                        "shawinigan",
                                                        "chateauguay",
                                                        "châteauguay",
                                                        "saint-hyacinthe",
                                                        "joliette",
                                                        "victoriaville",
                                                        "salaberry-de-valleyfield",
                                                        "rouyn-noranda",
                                                        "saint-eustache",
                                                        "sorel-tracy",
                                                        "alma",
                                                        "val-d'or",
                                                        "val-dor",
                                                        "sept-iles",
                                                        "sept-îles",
                                                        "thetford mines",
                                                        "thefford mines",
                                                        "la prairie",
                                                        "saint-georges",
                                                        "delson",
                                                        "mirabel",
                                                        "boisbriand",
                                                        "boucherville",
                                                        "saint-lambert"};

// Ottawa, at about 45.4 and -75.7, lies inside Quebec's box, so without this list it would be
// taken for Quebec.
constexpr std::array<std::string_view, 6> NotQuebecCities{"ottawa",   "cornwall",   "hawkesbury",
                                                          "kingston", "brockville", "thunder bay"};

constexpr std::array<std::string_view, 27> EU{"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                              "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                              "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
constexpr std::array<std::string_view, 4> EEA_UK{"IS", "LI", "NO", "GB"};

template <std::size_t N>
bool ContainsIgnoringCase(const std::array<std::string_view, N>& set, std::string_view text) {
  const std::string lower = ToLowerInvariant(text);
  return std::any_of(set.begin(), set.end(), [&](std::string_view entry) { return ToLowerInvariant(entry) == lower; });
}

bool IsBlank(std::string_view text) {
  return Trim(text).empty();
}

// Changes only a to z and leaves other bytes, such as those of UTF-8 letters, as they are; the
// result does not depend on the locale.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

bool AdsQuebecDetector::InQuebecCities(std::string_view city) {
  return ContainsIgnoringCase(QuebecCities, city);
}

bool AdsQuebecDetector::InNotQuebecCities(std::string_view city) {
  return ContainsIgnoringCase(NotQuebecCities, city);
}

std::string AdsQuebecDetector::NormalizeCity(std::string_view city) {
  // For example, " Montréal " becomes "montreal", which the plain table entry matches.
  std::string text = StripNonSpacingMarks(ToLowerInvariant(Trim(city)));
  const std::string_view typographic = "\xE2\x80\x99";  // U+2019
  for (std::size_t at = text.find(typographic); at != std::string::npos; at = text.find(typographic, at)) {
    text.replace(at, typographic.size(), "'");
  }
  // Each search starts over, because a run of three spaces first becomes two, and these must be
  // found again to become one.
  for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ")) text.replace(at, 2, " ");
  return text;
}

bool AdsQuebecDetector::IsQuebec(const AdsMix::LocationInfo& location) {
  if (location.CountryCode.empty()) return false;
  if (UpperAscii(Trim(location.CountryCode)) != "CA") return false;
  if (!IsBlank(location.City)) {
    const std::string city = NormalizeCity(location.City);
    // A listed city settles the answer either way, so the coordinates count only for a blank or
    // unlisted name.
    if (InNotQuebecCities(city)) return false;
    if (InQuebecCities(city)) return true;
  }
  const float lat = location.Latitude, lon = location.Longitude;
  // A location read without coordinates has 0 and 0, which the box excludes by itself; NaN is
  // refused here.
  if (std::isnan(lat) || std::isnan(lon)) return false;
  // In the coordinates' own precision, so that a corner written as a float (-57.1f) is still on the box.
  auto f = [](double bound) { return static_cast<float>(bound); };
  // As a float, -57.1 is about -57.0999985, slightly east of the double -57.1. Compared with the
  // double it would fall outside; with both sides as floats it is equal to the bound and counts as
  // inside.
  return lat >= f(MinLat) && lat <= f(MaxLat) && lon >= f(MinLon) && lon <= f(MaxLon);
}

// The match is exact, so the caller must pass upper case: "DE" is found and "de" is not.
bool AdsGdprDetector::InEU(std::string_view upperCode) {
  return std::find(EU.begin(), EU.end(), upperCode) != EU.end();
}

bool AdsGdprDetector::InEEA_UK(std::string_view upperCode) {
  return std::find(EEA_UK.begin(), EEA_UK.end(), upperCode) != EEA_UK.end();
}

bool AdsGdprDetector::IsGdprApplies(const AdsMix::LocationInfo& location) {
  // Tested here because the overload below answers true for a blank code.
  if (IsBlank(location.CountryCode)) return false;
  return IsGdprApplies(std::string_view(location.CountryCode));
}

bool AdsGdprDetector::IsGdprApplies(std::string_view countryCode) {
  if (IsBlank(countryCode)) return true;
  const std::string code = UpperAscii(Trim(countryCode));
  // " gb " has become "GB" by now and is found in EEA_UK, "US" is in neither table, and "ch"
  // counts only while `IncludeSwitzerland` is on.
  return InEU(code) || InEEA_UK(code) || (IncludeSwitzerland && code == "CH");
}

}  // namespace cs
