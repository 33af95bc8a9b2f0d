/*
 * Runs the consent flow, finds where the player is, applies remote settings and sets up the
 * rewarded videos and one of two billboard clients. The state is static and shared by the methods,
 * while outside objects come through Services, several of them tested for null before use.
 * InitAdsMix takes a location from the cache or the backend, derives `isCoppa` from it and only
 * then starts the clients. UpdateSetting picks the billboard client and settles whether billboards
 * can be clicked in the garage.
 */
#include "backend/ads/ads_mix.h"

#include "backend/ads/ads_detectors.h"
#include "backend/ads/billboards.h"
#include "backend/ads/consent_bootstrap.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "core/updater.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace cs {
namespace {

constexpr const char* kCacheTimestamp = "pf.Timestamp";  // whole hours since 1970-01-01 UTC
constexpr const char* kCacheCountryCode = "pf.CountryCode";
constexpr const char* kCacheCity = "pf.City";
constexpr const char* kCacheLatitude = "pf.Latitude";
constexpr const char* kCacheLongitude = "pf.Longitude";
constexpr Ticks kTicksPerHour = 3600 * kTicksPerSecond;

std::optional<bool> ParseBool(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// The whole text must be a number: "30" gives 30, while "30s", " 30", an empty text and a value
// beyond 32 bits give nothing.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// NaN is refused because std::clamp would let it through, every comparison with it being false.
// "inf" is accepted, and the ratio settings clamp it to 1.
std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || std::isnan(value))
    return std::nullopt;
  return value;
}

std::string Flag(bool b) {
  return b ? "True" : "False";
}

/// The cached location, when there is one.
std::optional<std::pair<AdsMix::LocationInfo, Ticks>> ReadCache() {
  PreferenceStore* store = AdsMix::Services().preferences;
  if (!store) return std::nullopt;
  // 0 is also the default for a store without the entry, so the hour doubles as the mark that a
  // cache exists.
  const std::int32_t hours = store->GetInt(kCacheTimestamp, 0);
  if (hours == 0) return std::nullopt;
  AdsMix::LocationInfo location;
  location.CountryCode = store->GetString(kCacheCountryCode);
  location.City = store->GetString(kCacheCity);
  location.Latitude = store->GetFloat(kCacheLatitude, 0);
  location.Longitude = store->GetFloat(kCacheLongitude, 0);
  return std::pair{location, kUnixEpochTicks + static_cast<Ticks>(hours) * kTicksPerHour};
}

void WriteCache(const AdsMix::LocationInfo& location) {
  PreferenceStore* store = AdsMix::Services().preferences;
  if (!store) return;
  const Ticks since1970 = Clock::Current().UtcNow() - kUnixEpochTicks;
  // Rounded down to the hour: a location saved at 10:59 is dated 10:00, so at 11:01 it already
  // counts as just over an hour old.
  store->SetInt(kCacheTimestamp, static_cast<std::int32_t>(since1970 / kTicksPerHour));
  store->SetString(kCacheCountryCode, location.CountryCode);
  store->SetString(kCacheCity, location.City);
  store->SetFloat(kCacheLatitude, location.Latitude);
  store->SetFloat(kCacheLongitude, location.Longitude);
  if (Status saved = store->Save(); !saved) Log::Warning("The location cache was not saved: {}", saved.Message());
}

// A missing or null field gives an empty text or 0, but a wrong type throws, which GetLocationInfo
// catches and treats as a failed call. Numbers may come as text, so "45.5" is read as 45.5.
AdsMix::LocationInfo ReadLocation(const JsonValue& result) {
  AdsMix::LocationInfo location;
  if (!result.IsObject()) return location;
  auto text = [&](std::string_view key) -> std::string {
    const JsonValue* v = result.Find(key);
    if (!v || v->IsNull()) return {};
    if (v->IsString()) return v->AsString();
    throw std::runtime_error(fmt::format("{} is not a text", key));
  };
  auto number = [&](std::string_view key) -> float {
    const JsonValue* v = result.Find(key);
    if (!v || v->IsNull()) return 0;
    if (v->IsNumber()) return static_cast<float>(v->AsDouble());
    if (v->IsString()) {
      if (auto parsed = ParseFloat(v->AsString())) return *parsed;
    }
    throw std::runtime_error(fmt::format("{} is not a number", key));
  };
  location.CountryCode = text("CountryCode");
  location.City = text("City");
  location.Latitude = number("Latitude");
  location.Longitude = number("Longitude");
  return location;
}

}  // namespace

AdsMix::Clients& AdsMix::Services() {
  static Clients clients;
  return clients;
}

// Services and the stored location cache stay as they are. Clearing `_consentCallback` also keeps
// a finish that is already queued from calling it.
void AdsMix::Reset() {
  s_adRatioIos = 0.5f;
  s_adRatioAnd = 0.5f;
  s_bannerEnabled.fill(true);
  s_currentFirstOrSecondClient = false;
  inGarageClickable = true;
  autoRefreshEnabled = false;
  videoInterval = 30;
  isCoppa = false;
  consent.reset();
  _consentCallback = nullptr;
  ConsentBootstrap::needPrivacyEntry = false;
}

// ---- consent ----

void AdsMix::InitConsent(std::function<void()> callback) {
  _consentCallback = std::move(callback);
  consent = std::make_shared<ConsentBootstrap>(Services().consent);
  // Set before RequestConsent, so that a flow which finishes at once still finds its handler.
  consent->_onConsentFlowFinished = [] { OnConsentFlowFinished(); };
  consent->RequestConsent();
}

void AdsMix::OnConsentFlowFinished() {
  // The consent client may answer on its own thread.
  Updater::Later(UpdaterAction([] {
                   // Moved out and cleared before it runs, so a second finish calls nothing and
                   // the callback may itself start InitConsent again.
                   auto callback = std::move(_consentCallback);
                   _consentCallback = nullptr;
                   if (callback) callback();
                 }),
                 0);
}

// ---- location ----

void AdsMix::InitAdsMix(std::function<void()> callback) {
  IAdsBackend* backend = Services().backend;
  // Without a logged-in backend not even the cache is read: `isCoppa` keeps its value and the ads
  // start at once.
  if (!backend || !backend->IsAuthenticated()) {
    InitAdsLoader();
    if (callback) callback();
    return;
  }
  GetLocationInfo(
      [callback = std::move(callback)](const LocationInfo& location) {
        // Must come before InitAdsLoader, which copies the flag into the second client's settings.
        isCoppa = AdsQuebecDetector::IsQuebec(location);
        InitAdsLoader();
        if (callback) callback();
      },
      nullptr);
}

// `onDone` runs on success and failure alike, so InitAdsMix can pass no `onError` and still go on.
// The sources are tried in this order: a cache within `TTL`, the backend, a cache of any age, and
// last a default LocationInfo, handed over after `onError`. A fresh cache calls `onDone` before
// this method returns.
void AdsMix::GetLocationInfo(const std::function<void(const LocationInfo&)>& onDone,
                             const std::function<void(const std::string&)>& onError) {
  if (const auto cached = ReadCache()) {
    const double ageHours = static_cast<double>(Clock::Current().UtcNow() - cached->second) / kTicksPerHour;
    if (ageHours <= TTL) {
      if (onDone) onDone(cached->first);
      return;
    }
  }
  auto errorPath = [onDone, onError](const std::string& message) {
    if (const auto cached = ReadCache()) {
      if (onDone) onDone(cached->first);
      return;
    }
    if (onError) onError(message.empty() ? "CloudScript error and no cache" : message);
    if (onDone) onDone(LocationInfo{});
  };
  IAdsBackend* backend = Services().backend;
  if (!backend) {
    errorPath({});
    return;
  }
  backend->ExecuteFunction("GetCountryCode",
                           [onDone, errorPath](const std::optional<BackendError>& error, const JsonValue& result) {
                             if (error) {
                               errorPath(fmt::format("{} {}: {}", error->code, error->name, error->message));
                               return;
                             }
                             LocationInfo location;
                             try {
                               location = ReadLocation(result);
                             } catch (const std::exception& e) {
                               Log::Warning("Parse CloudScript result failed: {}", e.what());
                               errorPath(e.what());
                               return;
                             }
                             // A reply that made ReadLocation throw does not get here, so the
                             // older entry survives for errorPath.
                             WriteCache(location);
                             if (onDone) onDone(location);
                           });
}

// ---- remote settings ----

void AdsMix::UpdateSetting(const std::map<std::string, std::string>& data) {
  // An absent key and a text that cannot be parsed both leave the setting as it is; only the
  // second is logged as an error.
  auto apply = [&](const char* key, auto parse, auto store) {
    const auto found = data.find(key);
    if (found == data.end()) return false;
    if (const auto value = parse(found->second)) {
      store(*value);
      return true;
    }
    Log::Error("Can not parse {}: {}", key, found->second);
    return false;
  };
  apply("videoInterval", ParseInt, [](std::int32_t v) {
    videoInterval = v;
    Log::Info("Set videoInterval: {}", v);
  });
  apply("adRatioIos", ParseFloat, [](float v) {
    s_adRatioIos = std::clamp(v, 0.0f, 1.0f);
    Log::Info("Set adRatioIos: {}", s_adRatioIos);
  });
  apply("adRatioAnd", ParseFloat, [](float v) {
    s_adRatioAnd = std::clamp(v, 0.0f, 1.0f);
    Log::Info("Set adRatioAnd: {}", s_adRatioAnd);
  });
  apply("banner1Enabled", ParseBool, [](bool v) {
    s_bannerEnabled[0] = v;
    Log::Info("Set banner1Enabled: {}", Flag(v));
  });
  apply("banner2Enabled", ParseBool, [](bool v) {
    s_bannerEnabled[1] = v;
    Log::Info("Set banner2Enabled: {}", Flag(v));
  });
  // These start as true on each call, so a missing key means clickable, unlike the other settings,
  // which keep their last value.
  bool secondClickable = true, firstClickable = true;
  apply("secondClientClickable", ParseBool, [&](bool v) {
    secondClickable = v;
    Log::Info("Set secondClientClickable: {}", Flag(v));
  });
  apply("firstClientClickable", ParseBool, [&](bool v) {
    firstClickable = v;
    Log::Info("Set firstClientClickable: {}", Flag(v));
  });
  apply("autoRefresh", ParseBool, [](bool v) {
    autoRefreshEnabled = v;
    Log::Info("Set autoRefreshEnabled: {}", Flag(v));
  });

  const float ratio = Services().android ? s_adRatioAnd : s_adRatioIos;
  // The ratio is the second client's share: at 0.3 a roll of 0.5 picks the first client and a roll
  // of 0.2 the second. The ends skip the roll, so 0 gives the first client even where a roll of
  // exactly 0 would fail the `>` test. In between, each call rolls anew and may change the client.
  if (ratio <= 0) {
    s_currentFirstOrSecondClient = true;
  } else if (ratio >= 1) {
    s_currentFirstOrSecondClient = false;
  } else {
    s_currentFirstOrSecondClient = Clock::Current().Rng().Value() > ratio;
  }
  inGarageClickable = s_currentFirstOrSecondClient ? firstClickable : secondClickable;
  Log::Info("Billboards this run: the {} client", s_currentFirstOrSecondClient ? "first" : "second");
  std::string banners;
  for (std::size_t i = 0; i < s_bannerEnabled.size(); ++i) banners += (i ? "," : "") + Flag(s_bannerEnabled[i]);
  Log::Info("clickable in garage: {}, bannerEnabled: {}", Flag(inGarageClickable), banners);
}

// ---- the clients ----

void AdsMix::InitAdsLoader() {
  if (RewardedAdManager* rewarded = RewardedAdManager::Instance()) rewarded->Init();
  Log::Info("isCoppa={}, firstClientEnable={}, secondClientEnable={}", Flag(isCoppa), Flag(firstClientEnable()),
            Flag(secondClientEnable()));
  // When the second client is enabled but not present, the method returns without making the first
  // client's loader.
  if (secondClientEnable()) {
    if (ISecondBillboardClient* second = Services().second) {
      // A reference into the client's own settings, filled in before Initialize so that it starts
      // muted, not interactive and with the child flag known.
      ISecondBillboardClient::Settings& settings = second->GetSettings();
      settings.interactionEnabled = false;
      settings.childDirected = isCoppa;
      settings.userGender = "male";
      settings.videoAdVolume = 0;
      second->Initialize();
      Log::Info("The second billboard client is started");
    }
    return;
  }
  if (World* world = Services().world) {
    Node& loader = world->SceneRoot().AddChild("FirstClientLoader");
    loader.Add<TXFirstClientLoader>();
    Log::Info("The first billboard client's loader is made");
  }
}

// Banner numbers start at 1, so 1 reads index 0. Numbers outside the array count as enabled.
bool AdsMix::IsBannerEnabled(int number) {
  if (number <= 0 || number > static_cast<int>(s_bannerEnabled.size())) return true;
  return s_bannerEnabled[static_cast<std::size_t>(number - 1)];
}

// May be called again for the same camera: a component already on its node is not added twice. The
// second client's settings take the camera's address without owning it, and the next call replaces
// it.
void AdsMix::TryAddInGameAdsLooper(Camera& camera) {
  if (firstClientEnable()) {
    Node& node = camera.GetNode();
    if (!node.Get<FirstClientLooper>()) node.Add<FirstClientLooper>();
    if (!node.Get<FirstClientViewabilityCheck>()) node.Add<FirstClientViewabilityCheck>();
    return;
  }
  if (ISecondBillboardClient* second = Services().second) second->GetSettings().camera = &camera;
}

// Once the remote `autoRefresh` setting is on, neither this nor StopAutoRefresh touches the
// client, so a stop does not switch its refresh off.
void AdsMix::StartAutoRefresh() {
  if (!firstClientEnable() || autoRefreshEnabled) return;
  if (IFirstBillboardClient* first = Services().first) first->SetAdRefresh(true);
}

void AdsMix::StopAutoRefresh() {
  if (!firstClientEnable() || autoRefreshEnabled) return;
  if (IFirstBillboardClient* first = Services().first) first->SetAdRefresh(false);
}

}  // namespace cs
