#include "backend/ads/ads_detectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs {
namespace {

struct QuebecCase {
  const char* country;
  const char* city;
  float lat, lon;
  bool quebec;
};

TEST(AdsQuebecDetector, CityListsWinOverTheBoxAndTheBoxIsInclusive) {
  const QuebecCase cases[] = {
      {"ca ",
       "  Montr\xC3\xA9"
       "al",
       0, 0, true},                      // trimmed, case ignored, accent stripped
      {"CA", "Ottawa", 46, -70, false},  // a listed city outside wins over the box
      {"CA", "", 45.0f, -57.1f, true},   // the box's corner is inside
      {"CA", "", 44.99f, -57.1f, false},
      {"US", "", 46, -70, false},                 // the box only counts in Canada
      {"CA", "Val-d\xE2\x80\x99Or", 0, 0, true},  // the typographic apostrophe
      {"CA", "Saint-J\xC3\xA9r\xC3\xB4me", 0, 0, true},
      {"CA", "Quebec  City", 0, 0, true},       // double spaces
      {"CA", "Toronto", 43.7f, -79.4f, false},  // unknown city, outside the box
      {"CA", "Somewhere", 50, -70, true},       // unknown city, inside the box
      {"", "Montreal", 46, -70, false},
      {"CA", "", std::nanf(""), -70, false},
  };
  for (const QuebecCase& c : cases) {
    AdsMix::LocationInfo location{c.country, c.city, c.lat, c.lon};
    EXPECT_EQ(AdsQuebecDetector::IsQuebec(location), c.quebec) << c.country << " / " << c.city;
  }
}

TEST(AdsGdprDetector, BlankCodesAndSwitzerland) {
  EXPECT_TRUE(AdsGdprDetector::IsGdprApplies(std::string_view("")));  // a bare blank code
  EXPECT_FALSE(AdsGdprDetector::IsGdprApplies(AdsMix::LocationInfo{}));
  EXPECT_TRUE(AdsGdprDetector::IsGdprApplies(std::string_view("ch")));
  EXPECT_TRUE(AdsGdprDetector::IsGdprApplies(std::string_view(" gr ")));
  EXPECT_TRUE(AdsGdprDetector::IsGdprApplies(AdsMix::LocationInfo{"GB", "", 0, 0}));
  EXPECT_FALSE(AdsGdprDetector::IsGdprApplies(std::string_view("US")));
  AdsGdprDetector::IncludeSwitzerland = false;
  EXPECT_FALSE(AdsGdprDetector::IsGdprApplies(std::string_view("CH")));
  AdsGdprDetector::IncludeSwitzerland = true;
}

}  // namespace
}  // namespace cs
