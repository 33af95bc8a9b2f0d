#pragma once
// The ads' start-up and settings: the consent flow, the child-directed decision from the player's rough
// location, the remote ad settings from the title data, the choice of billboard client for the run and the start
// of the ad clients. Static for the whole run.
#include "backend/ads/ad_clients.h"
#include "backend/player_records.h"
#include "engine/base/json_value.h"
#include "garage/ads_manager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace cs {

class Camera;
class ConsentBootstrap;
class PreferenceStore;
class World;

/// Where the location comes from: the backend account and its cloud functions.
class IAdsBackend {
 public:
  virtual ~IAdsBackend() = default;
  virtual bool IsAuthenticated() = 0;
  /// Runs a cloud function with no arguments; answers once with an error or the function's result.
  virtual void ExecuteFunction(const std::string& name,
                               std::function<void(const std::optional<BackendError>&, const JsonValue&)> done) = 0;
};

class AdsMix {
 public:
  /// The player's rough location as the backend reports it.
  struct LocationInfo {
    std::string CountryCode;
    std::string City;
    float Latitude = 0;
    float Longitude = 0;
    bool IsValid() const { return !CountryCode.empty(); }
  };

  static inline float s_adRatioIos = 0.5f;  // share of the second client off Android
  static inline float s_adRatioAnd = 0.5f;  // share of the second client on Android
  static inline std::array<bool, 5> s_bannerEnabled{true, true, true, true, true};
  /// True: the first billboard client serves this run; false: the second.
  static inline bool s_currentFirstOrSecondClient = false;
  static inline bool inGarageClickable = true;
  /// Remote switch: true leaves the first client's refresh alone (off).
  static inline bool autoRefreshEnabled = false;
  /// Seconds between two rewarded videos when one is loaded.
  static inline std::int32_t& videoInterval = AdsManager::videoIntervalSeconds;
  /// Ads are child-directed (players in Quebec).
  static inline bool isCoppa = false;

  /// Hours a cached location stays fresh.
  static constexpr double TTL = 168;
  static inline std::shared_ptr<ConsentBootstrap> consent;
  static inline std::function<void()> _consentCallback;

  static bool firstClientEnable() { return s_currentFirstOrSecondClient; }
  static bool secondClientEnable() { return !s_currentFirstOrSecondClient; }

  /// Runs the consent flow; `callback` runs once on the main thread when it ends, whatever the outcome.
  static void InitConsent(std::function<void()> callback);
  /// Decides the child-directed flag (logged in only), starts the ad clients, then calls back.
  static void InitAdsMix(std::function<void()> callback);
  /// The location from the device cache, or the backend when the cache is older than TTL. `onDone` runs exactly
  /// once per answer; `onError` (may be empty) only when neither the backend nor a cache gave one.
  static void GetLocationInfo(const std::function<void(const LocationInfo&)>& onDone,
                              const std::function<void(const std::string&)>& onError);
  /// Applies the remote ad settings found in the title data and chooses the billboard client.
  static void UpdateSetting(const std::map<std::string, std::string>& data);
  /// Starts the rewarded-video client and the chosen billboard client. Once per start.
  static void InitAdsLoader();
  static bool IsBannerEnabled(int number);
  /// Lets the chosen billboard client see through `camera`.
  static void TryAddInGameAdsLooper(Camera& camera);
  static void StartAutoRefresh();
  static void StopAutoRefresh();

  /// The services this build talks to. Not owned; any may be null.
  struct Clients {
    IConsentClient* consent = nullptr;
    IRewardedAdClient* rewarded = nullptr;
    IFirstBillboardClient* first = nullptr;
    ISecondBillboardClient* second = nullptr;
    IAdsBackend* backend = nullptr;
    /// The device's preference store that keeps the location cache.
    PreferenceStore* preferences = nullptr;
    /// Where the first client's loader object is made.
    World* world = nullptr;
    bool android = false;
  };
  static Clients& Services();
  /// Back to the defaults of a fresh start (a new game in the same process).
  static void Reset();

 private:
  static void OnConsentFlowFinished();
};

}  // namespace cs
