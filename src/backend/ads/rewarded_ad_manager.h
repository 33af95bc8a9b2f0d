#pragma once
// The rewarded-video client's keeper: started with the consent flags, loads one video at a time with a growing
// wait after failures, drops videos older than an hour, and shows them. A component on an object kept across
// scene loads, made in the loader scene; the first one made stays, later ones remove themselves.
#include "backend/ads/ad_clients.h"
#include "engine/base/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "garage/ads_manager.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class RewardedAdManager : public Component, public IRewardedVideo {
 public:
  static constexpr const char* kTemplate = "Ads/RewardedAdManager";
  static constexpr double kLoadRetrySeconds = 30;  // s, the first wait after a failed load
  static constexpr float kMaxRetryMultiplier = 60;

  std::string androidAdUnitId;
  std::string iosAdUnitId;
  std::string _adUnitId;
  std::shared_ptr<IRewardedAd> _rewardedAd;
  bool _isLoading = false;
  bool _isShowing = false;
  bool _isInitialized = false;
  Ticks _adLoadedTime = 0;  // local time
  static constexpr double AD_EXPIRY_SECONDS = 3500.0;
  double _nextLoadTime = 0;  // real seconds since start
  float _nextLoadTimeMul = 1;
  std::function<void()> _onRewardSuccess;
  std::function<void()> _onAdClosed;

  static RewardedAdManager* Instance() { return instance_.TryGet(); }

  /// Starts the client with the consent flags (once), then loads.
  void Init();
  void LoadRewardedAd();
  void CheckLoad() override;
  bool IsAdReady() override;
  bool IsExpired() const;
  void ShowRewardedAd(std::function<void()> success, std::function<void()> close) override;
  void DisposeAd();
  /// The client's diagnostic inspector; errors it reports are logged.
  void OpenAdInspector();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  IRewardedAdClient* Client() const;
  void RunCloseCallback();

  static inline Ref<RewardedAdManager> instance_;
};

}  // namespace cs
