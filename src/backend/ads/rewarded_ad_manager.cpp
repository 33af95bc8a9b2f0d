/*
 * Keeps one rewarded video ready and plays it on request. Init passes the consent flags to the
 * client and, once that has started, asks for the first video; a finished load stores the video or
 * sets a longer wait before the next try. ShowRewardedAd hands the game's two callbacks to the
 * playing video, and its closing or failure starts the next load. The loading, showing and
 * initialized flags keep these steps from overlapping, and each client callback that touches the
 * manager first checks that it is still live.
 */
#include "backend/ads/rewarded_ad_manager.h"

#include "backend/ads/ads_mix.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <string>

namespace cs {
namespace {

// Unscaled time, so the game's time scale does not stretch the wait between loads.
double SecondsSinceStart() {
  return Clock::Current().UnscaledTime();
}

Ticks LocalNow() {
  return Clock::Current().LocalNow();
}

}  // namespace

IRewardedAdClient* RewardedAdManager::Client() const {
  return AdsMix::Services().rewarded;
}

void RewardedAdManager::OnCreate() {
  // A second manager destroys its own node and returns before it touches the shared instance or
  // the video client.
  if (RewardedAdManager* other = Instance(); other && other != this) {
    GetNode().Destroy();
    return;
  }
  instance_ = Ref<RewardedAdManager>(*this);
  GetWorld().KeepAcrossLoads(GetNode());
  AdsManager::SetVideoClient(this);
}

void RewardedAdManager::OnDestroy() {
  // A duplicate that removed itself is not the instance, so its end must not unhook the manager
  // still in use.
  if (Instance() != this) return;
  instance_.Reset();
  if (AdsManager::VideoClient() == this) AdsManager::SetVideoClient(nullptr);
}

void RewardedAdManager::Init() {
  _adUnitId = androidAdUnitId;
  if (_isInitialized) return;
  IRewardedAdClient* client = Client();
  // Without a client nothing is marked as initialized, so a later Init can still start it.
  if (!client) return;
  // Stays false when there is no consent client or its status is still unknown or required.
  bool consented = false;
  if (IConsentClient* consent = AdsMix::Services().consent) {
    const ConsentStatus status = consent->GetConsentStatus();
    consented = status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
  }
  client->SetMediationConsent("gdpr.consent", consented);
  client->SetMediationConsent("privacy.consent", consented);
  if (AdsMix::isCoppa) client->SetRequestConfiguration(true, true);
  Ref<RewardedAdManager> self(*this);
  client->Initialize([self](const std::vector<AdapterStatus>& adapters) {
    if (!self.Live()) return;
    self->_isInitialized = true;
    std::string report = "[RewardAds] Initialized, adapters:";
    for (const AdapterStatus& a : adapters) {
      report += "\n  " + a.name + ": " + (a.ready ? "Ready" : "NotReady") + ", " + std::to_string(a.latencyMs) +
                " ms, " + a.description;
    }
    Log::Info("{}", report);
    self->LoadRewardedAd();
  });
}

void RewardedAdManager::LoadRewardedAd() {
  IRewardedAdClient* client = Client();
  // Callers may ask as often as they like, because these guards drop requests that come too early.
  // The showing check also protects the playing video, which DisposeAd below would destroy.
  if (_isShowing || _isLoading || !_isInitialized || !client || _adUnitId.empty()) return;
  if (SecondsSinceStart() < _nextLoadTime) return;
  // Set before the call, so that an answer arriving during Load itself still clears it.
  _isLoading = true;
  DisposeAd();
  Ref<RewardedAdManager> self(*this);
  client->Load(_adUnitId, [self](std::shared_ptr<IRewardedAd> ad, const std::optional<AdError>& error) {
    if (!self.Live()) return;
    RewardedAdManager& me = *self;
    me._isLoading = false;
    if (error || !ad) {
      Log::Warning("[RewardAds] Load failed: {}", error ? error->message : std::string("no video"));
      // The waits grow 30, 60, 120, 240, 480, 960 and then 1800 s, since the doubled multiplier 64
      // is cut to 60. One successful load brings the wait back to 30 s.
      me._nextLoadTime = SecondsSinceStart() + me._nextLoadTimeMul * kLoadRetrySeconds;
      me._nextLoadTimeMul = std::min(2 * me._nextLoadTimeMul, kMaxRetryMultiplier);
      return;
    }
    me._rewardedAd = std::move(ad);
    me._adLoadedTime = LocalNow();
    me._nextLoadTime = 0;
    me._nextLoadTimeMul = 1;
  });
}

void RewardedAdManager::CheckLoad() {
  if (!IsAdReady()) LoadRewardedAd();
}

bool RewardedAdManager::IsAdReady() {
  return _rewardedAd && _rewardedAd->CanShowAd() && !IsExpired();
}

// The limit is exclusive: a video loaded 3500 s ago may still be shown, one of 3501 s may not.
// With no video loaded the result means nothing, so IsAdReady tests the pointer first.
bool RewardedAdManager::IsExpired() const {
  return static_cast<double>(LocalNow() - _adLoadedTime) / static_cast<double>(kTicksPerSecond) > AD_EXPIRY_SECONDS;
}

void RewardedAdManager::RunCloseCallback() {
  // Moved out before the call, so it runs once per show and a callback that starts another show
  // can store its own close handler without losing it.
  auto close = std::move(_onAdClosed);
  _onAdClosed = nullptr;
  if (close) close();
}

void RewardedAdManager::ShowRewardedAd(std::function<void()> success, std::function<void()> close) {
  if (!IsAdReady()) {
    Log::Warning("[RewardAds] No rewarded ad is ready");
    // The caller still gets its close callback, so a flow waiting for the video to end is not left
    // hanging.
    if (close) close();
    LoadRewardedAd();
    return;
  }
  Log::Info("[RewardAds] Showing rewarded ad...");
  _isShowing = true;
  _onRewardSuccess = std::move(success);
  _onAdClosed = std::move(close);
  Ref<RewardedAdManager> self(*this);
  // The ad keeps these handlers after the reward disposes it: its closing must still reach the game.
  _rewardedAd->onAdClosed = [self] {
    if (!self.Live()) return;
    // Cleared before the reload below, which LoadRewardedAd would otherwise refuse.
    self->_isShowing = false;
    self->RunCloseCallback();
    self->LoadRewardedAd();
  };
  _rewardedAd->onAdFailedToShow = [self](const AdError& error) {
    Log::Warning("[RewardAds] The video failed to show: {}", error.message);
    if (!self.Live()) return;
    self->_isShowing = false;
    self->RunCloseCallback();
    self->LoadRewardedAd();
  };
  _rewardedAd->onAdOpened = [] { Log::Info("[RewardAds] Opened"); };
  _rewardedAd->Show([self] {
    Log::Info("[RewardAds] __AfterShown");
    if (!self.Live()) return;
    // The video is spent once the reward is earned, so it is dropped before the game's callback
    // runs; IsAdReady is false by then.
    self->DisposeAd();
    auto success = std::move(self->_onRewardSuccess);
    self->_onRewardSuccess = nullptr;
    if (success) success();
  });
}

void RewardedAdManager::DisposeAd() {
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd.reset();
  _isShowing = false;
}

void RewardedAdManager::OpenAdInspector() {
  IRewardedAdClient* client = Client();
  if (!client) {
    Log::Warning("[RewardAds] No video client to inspect");
    return;
  }
  client->OpenAdInspector([](const std::optional<AdError>& error) {
    if (error) Log::Warning("[RewardAds] Ad inspector: {}", error->message);
  });
}

}  // namespace cs
