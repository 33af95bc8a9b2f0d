#pragma once
// The rewarded-video client of this build: its "videos" are the game's own short animated adverts, played on a
// full-screen video screen. Loads answer a moment later, as a network would; a test switch makes them fail.
#include "backend/ads/ad_clients.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <string>
#include <vector>

namespace cs {

namespace ui {
class Image;
class Text;
}  // namespace ui

class StandInRewardedClient final : public IRewardedAdClient {
 public:
  static constexpr int kLoadFrames = 30;  // a load answers about half a second later

  /// Test switch: loads answer "no fill".
  bool failLoads = false;

  void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
  void SetRequestConfiguration(bool childDirected, bool underAgeOfConsent) override;
  void SetMediationConsent(const std::string& key, bool value) override;
  void Load(const std::string& adUnitId,
            std::function<void(std::shared_ptr<IRewardedAd>, const std::optional<AdError>&)> done) override;
  void OpenAdInspector(AdErrorCallback closed) override;

  bool Initialized() const { return initialized_; }
  bool ChildDirected() const { return childDirected_; }
  bool UnderAgeOfConsent() const { return underAge_; }
  /// The consent value last set for `key`; false when never set.
  bool MediationConsent(const std::string& key) const;
  int Loads() const { return loads_; }
  static std::vector<AdapterStatus> Adapters();

 private:
  bool initialized_ = false;
  bool childDirected_ = false;
  bool underAge_ = false;
  std::vector<std::pair<std::string, bool>> consents_;
  int loads_ = 0;
  int served_ = 0;
};

/// One of the stand-in's videos. It stays alive while its screen plays, even once the game has dropped it.
class StandInRewardedAd final : public IRewardedAd, public std::enable_shared_from_this<StandInRewardedAd> {
 public:
  explicit StandInRewardedAd(int advert) : advert_(advert) {}
  bool CanShowAd() const override { return !destroyed_ && !shown_; }
  void Show(std::function<void()> rewardEarned) override;
  void Destroy() override { destroyed_ = true; }
  bool Destroyed() const { return destroyed_; }

 private:
  int advert_;
  bool destroyed_ = false;
  bool shown_ = false;
};

/// The full-screen video: a fifteen-second advert, closable after three seconds; the reward comes at the end.
class UIAdVideoScreen : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Ads/VideoScreen";
  static constexpr float kLengthSeconds = 15;
  static constexpr float kClosableAfter = 3;

  Ref<ui::Text> timeText, brandText, lineText;
  Ref<ui::Image> progressBar;
  Ref<Node> stage;
  Ref<ui::Button> closeButton;
  std::shared_ptr<StandInRewardedAd> ad;
  std::function<void()> rewardEarned;
  float played = 0;
  bool rewarded = false;
  int advert = 0;

  void Close();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
};

/// The client's inspector: what it was started with and what it holds.
class UIAdInspector : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Ads/Inspector";
  Ref<ui::Text> reportText;
  Ref<ui::Button> closeButton;
  AdErrorCallback closed;

  void Close();

 protected:
  void OnCreate() override;
};

}  // namespace cs
