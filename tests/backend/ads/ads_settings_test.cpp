/*
 * Drives the ad settings and the location lookup through the static state of AdsMix, with a fake
 * backend, a real preference file and a clock that moves only when a test advances it. Settings go
 * in as string pairs through UpdateSetting and are read back from the static fields. Locations
 * travel from the fake's result through GetLocationInfo into the store, and the backend's call
 * counter shows whether an answer came from there or from the cache. As AdsMix is shared by the
 * whole process, the fixture resets it before and after each test.
 */
#include "backend/ads/ads_mix.h"
#include "engine/base/clock.h"
#include "engine/base/preferences.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cs {
namespace {

/// A backend whose GetCountryCode answers with a set result or error, counting the calls.
class FakeBackend final : public IAdsBackend {
 public:
  bool loggedIn = true;
  std::optional<BackendError> error;
  JsonValue result;
  int calls = 0;
  bool IsAuthenticated() override { return loggedIn; }
  void ExecuteFunction(const std::string& name,
                       std::function<void(const std::optional<BackendError>&, const JsonValue&)> done) override {
    // The fake has one answer for whatever it is asked, so a call under another name would get a
    // location by mistake; this check makes it fail.
    EXPECT_EQ(name, "GetCountryCode");
    ++calls;
    // The answer arrives before ExecuteFunction returns. Lookup depends on that, because it checks
    // its counter straight after the request without waiting.
    done(error, result);
  }
};

JsonValue Location(const char* country, const char* city, double lat, double lon) {
  return JsonValue::Object({{"CountryCode", JsonValue::String(country)},
                            {"City", JsonValue::String(city)},
                            {"Latitude", JsonValue::Double(lat)},
                            {"Longitude", JsonValue::Double(lon)}});
}

class AdsSettings : public testing::Test {
 protected:
  void SetUp() override {
    AdsMix::Reset();
    // The process id keeps test binaries that run at the same time from writing each other's file;
    // the removal below clears what an earlier process with the same id may have left.
    path = std::filesystem::temp_directory_path() / ("ads_settings_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(path);
    store = std::make_unique<PreferenceStore>(path.string());
    // Emptying the whole struct first drops any service an earlier test set, such as the android
    // flag.
    AdsMix::Services() = {};
    AdsMix::Services().preferences = store.get();
    AdsMix::Services().backend = &backend;
  }
  void TearDown() override {
    // The services hold raw pointers to store and backend, which die with the fixture after
    // TearDown, so the pointers have to go first.
    AdsMix::Services() = {};
    AdsMix::Reset();
    std::filesystem::remove(path);
  }
  // The cast is unchecked and holds only while the clock member below has a FixedClock installed.
  FixedClock& Time() { return static_cast<FixedClock&>(Clock::Current()); }

  /// The location GetLocationInfo delivers, and the error text it reported (empty: none).
  std::pair<AdsMix::LocationInfo, std::string> Lookup() {
    std::pair<AdsMix::LocationInfo, std::string> got;
    int done = 0;
    AdsMix::GetLocationInfo(
        [&](const AdsMix::LocationInfo& l) {
          got.first = l;
          ++done;
        },
        [&](const std::string& e) { got.second = e; });
    // The location callback has to run exactly once whether the lookup succeeds or fails; on
    // failure it delivers an invalid location in addition to the error text.
    EXPECT_EQ(done, 1);
    return got;
  }

  // Declared first and so destroyed last: the fixed clock stays installed until the store and the
  // backend are gone.
  ScopedClock clock{std::make_unique<FixedClock>()};
  std::filesystem::path path;
  std::unique_ptr<PreferenceStore> store;
  FakeBackend backend;
};

TEST_F(AdsSettings, RatiosAreClampedAndChooseTheClientOfThePlatform) {
  struct Case {
    bool android;
    const char* key;
    const char* value;
    float stored;
    bool first;
  } const cases[] =
      {
          {true, "adRatioAnd", "1.5", 1, false}, {true, "adRatioAnd", "-2", 0, true},
          {false, "adRatioIos", "0", 0, true},   {false, "adRatioIos", "1", 1, false},
          {false, "adRatioAnd", "0", 0, false},  // off Android the Android share does not count
      };
  for (const Case& c : cases) {
    // The ratios are static, so without a reset the share set by one row would still be there for
    // the next. The last row needs this: it must see the untouched iOS ratio, not the 1 of the row
    // before.
    AdsMix::Reset();
    AdsMix::Services().android = c.android;
    AdsMix::UpdateSetting({{c.key, c.value}});
    EXPECT_FLOAT_EQ(std::string(c.key) == "adRatioAnd" ? AdsMix::s_adRatioAnd : AdsMix::s_adRatioIos, c.stored);
    EXPECT_EQ(AdsMix::firstClientEnable(), c.first) << c.key << " = " << c.value;
  }
}

TEST_F(AdsSettings, ClickabilityFollowsTheChosenClientAndBannersSwitchOnlySlotsOneAndTwo) {
  AdsMix::UpdateSetting({{"adRatioIos", "0"}, {"firstClientClickable", "FALSE"}, {"secondClientClickable", "true"}});
  EXPECT_TRUE(AdsMix::firstClientEnable());
  EXPECT_FALSE(AdsMix::inGarageClickable);
  // The ratio of 1 now selects the second client, so the "false" given for the first one has no
  // effect on the result.
  AdsMix::UpdateSetting({{"adRatioIos", "1"}, {"firstClientClickable", "false"}});
  EXPECT_TRUE(AdsMix::secondClientEnable());
  EXPECT_TRUE(AdsMix::inGarageClickable);  // absent: true

  // Slots 0 and 6 have no switch of their own here and stay enabled.
  AdsMix::UpdateSetting({{"banner2Enabled", "false"}, {"videoInterval", "45"}, {"autoRefresh", "True"}});
  EXPECT_TRUE(AdsMix::IsBannerEnabled(1));
  EXPECT_FALSE(AdsMix::IsBannerEnabled(2));
  EXPECT_TRUE(AdsMix::IsBannerEnabled(0));
  EXPECT_TRUE(AdsMix::IsBannerEnabled(6));
  EXPECT_EQ(AdsMix::videoInterval, 45);
  // The interval is passed on to AdsManager as well; both copies must agree.
  EXPECT_EQ(AdsManager::videoIntervalSeconds, 45);
  EXPECT_TRUE(AdsMix::autoRefreshEnabled);
}

TEST_F(AdsSettings, UnreadableValuesAreLoggedAndKeepThePreviousOne) {
  AdsMix::UpdateSetting({{"videoInterval", "40"}});
  {
    // The guards live in this inner block, so they cover just the update that is meant to log.
    test::ExpectedError interval("Can not parse videoInterval: soon");
    test::ExpectedError refresh("Can not parse autoRefresh: maybe");
    test::ExpectedError clickable("Can not parse secondClientClickable: nope");
    // One bad value does not stop the others: the ratio in the same call is still applied, and
    // each of the three bad values logs its own line.
    AdsMix::UpdateSetting(
        {{"videoInterval", "soon"}, {"autoRefresh", "maybe"}, {"secondClientClickable", "nope"}, {"adRatioIos", "1"}});
  }
  EXPECT_EQ(AdsMix::videoInterval, 40);
  EXPECT_FALSE(AdsMix::autoRefreshEnabled);
  EXPECT_TRUE(AdsMix::inGarageClickable);  // unreadable: true for that call
}

TEST_F(AdsSettings, NoTitleDataLeavesTheSecondClientClickableWithEveryBanner) {
  AdsMix::UpdateSetting({});
  EXPECT_TRUE(AdsMix::secondClientEnable());
  EXPECT_TRUE(AdsMix::inGarageClickable);
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(AdsMix::IsBannerEnabled(n));
  EXPECT_EQ(AdsMix::videoInterval, 30);
}

TEST_F(AdsSettings, AFreshCacheAnswersWithoutTheBackendAndAStaleOneIsRefreshed) {
  backend.result = Location("CA", "Laval", 45.6, -73.7);
  EXPECT_EQ(Lookup().first.City, "Laval");
  EXPECT_EQ(backend.calls, 1);
  // Kept in the device store with its hour of saving.
  PreferenceStore reread(path.string());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetString("pf.CountryCode"), "CA");
  EXPECT_FLOAT_EQ(reread.GetFloat("pf.Latitude"), 45.6f);
  // The stamp is in whole hours since the Unix epoch: the clock's ticks less the epoch's, divided
  // by the ticks of one hour.
  EXPECT_EQ(reread.GetInt("pf.Timestamp"), (FixedClock::kDefaultUtc - kUnixEpochTicks) / (3600 * kTicksPerSecond));

  backend.result = Location("US", "Boston", 42.4, -71.1);
  // At 167 hours the cache still answers, so Boston is not seen and the counter stays at 1. The
  // next step makes 169 hours, which is past the limit.
  Time().Advance(std::int64_t{167} * 3600 * kTicksPerSecond);
  EXPECT_EQ(Lookup().first.City, "Laval");
  EXPECT_EQ(backend.calls, 1);
  Time().Advance(std::int64_t{2} * 3600 * kTicksPerSecond);  // 169 h
  EXPECT_EQ(Lookup().first.City, "Boston");
  EXPECT_EQ(backend.calls, 2);
}

TEST_F(AdsSettings, AFailedRefreshFallsBackToTheStaleCacheOrToNothing) {
  backend.error = BackendError{1123, "ServiceUnavailable", "down"};
  // With nothing cached the backend's message reaches the error callback.
  const auto [none, why] = Lookup();
  EXPECT_FALSE(none.IsValid());
  EXPECT_NE(why.find("down"), std::string::npos);

  backend.error.reset();
  backend.result = Location("CA", "Gatineau", 45.5, -75.7);
  // Fills the cache, which is then aged 200 hours so that the next lookup has to ask the backend.
  Lookup();
  Time().Advance(std::int64_t{200} * 3600 * kTicksPerSecond);
  backend.error = BackendError{1123, "ServiceUnavailable", "down"};
  const auto [stale, noError] = Lookup();
  EXPECT_EQ(stale.City, "Gatineau");
  // A stale location counts as an answer, so the failed refresh is not reported to the caller.
  EXPECT_TRUE(noError.empty());
}

TEST_F(AdsSettings, AResultWithoutCountryIsCachedEmptyAndAnUnreadableOneFallsBack) {
  backend.result = JsonValue::Object({{"City", JsonValue::String("Montreal")}});
  EXPECT_FALSE(Lookup().first.IsValid());
  backend.result = Location("CA", "Montreal", 45.5, -73.6);
  EXPECT_FALSE(Lookup().first.IsValid());  // the empty answer stays cached for its hours
  EXPECT_EQ(backend.calls, 1);

  // Emptying the store removes the cached empty answer; otherwise the next lookup would not reach
  // the backend.
  store->DeleteAll();
  // A country given as a number is an error, unlike a missing one, which is taken as an empty
  // answer.
  backend.result = JsonValue::Object({{"CountryCode", JsonValue::Int(124)}});
  const auto [location, why] = Lookup();
  EXPECT_FALSE(location.IsValid());
  EXPECT_FALSE(why.empty());
}

TEST_F(AdsSettings, OnlyALoggedInPlayerIsLookedUpForChildDirectedAds) {
  backend.result = Location("CA", "Montreal", 45.5, -73.6);
  backend.loggedIn = false;
  bool called = false;
  // The completion callback must run even when no lookup is made, or start-up would wait for it
  // forever.
  AdsMix::InitAdsMix([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(backend.calls, 0);
  EXPECT_FALSE(AdsMix::isCoppa);

  backend.loggedIn = true;
  AdsMix::InitAdsMix([] {});
  EXPECT_EQ(backend.calls, 1);
  EXPECT_TRUE(AdsMix::isCoppa);
}

}  // namespace
}  // namespace cs
