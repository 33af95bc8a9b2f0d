#include "backend/ads/stand_in_rewarded.h"

#include "backend/ads/ads_mix.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "core/reflection.h"
#include "core/updater.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace cs {
namespace {

struct Advert {
  const char* brand;
  const char* line;
  Vec4 colour;
};

// The game's own invented sponsors.
constexpr std::array<Advert, 3> kAdverts{{
    {"GRIP KINGS", "Tyres that smoke all night long.", {0.62f, 0.10f, 0.08f, 1}},
    {"HARBOUR ENERGY", "One can. One long slide.", {0.05f, 0.32f, 0.55f, 1}},
    {"NIGHTLINE 98.4", "The drift hour, every Friday at ten.", {0.28f, 0.10f, 0.42f, 1}},
}};

}  // namespace

std::vector<AdapterStatus> StandInRewardedClient::Adapters() {
  return {{"House videos", true, 12, "The game's own adverts, played on the device"},
          {"Network mediation", false, 0, "Not part of this build"}};
}

void StandInRewardedClient::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
  Updater::Later(UpdaterAction([this, done = std::move(done)] {
                   initialized_ = true;
                   done(Adapters());
                 }),
                 0);
}

void StandInRewardedClient::SetRequestConfiguration(bool childDirected, bool underAgeOfConsent) {
  childDirected_ = childDirected;
  underAge_ = underAgeOfConsent;
}

void StandInRewardedClient::SetMediationConsent(const std::string& key, bool value) {
  for (auto& [k, v] : consents_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  consents_.emplace_back(key, value);
}

bool StandInRewardedClient::MediationConsent(const std::string& key) const {
  for (const auto& [k, v] : consents_) {
    if (k == key) return v;
  }
  return false;
}

void StandInRewardedClient::Load(
    const std::string& adUnitId,
    std::function<void(std::shared_ptr<IRewardedAd>, const std::optional<AdError>&)> done) {
  ++loads_;
  const bool fail = failLoads || adUnitId.empty();
  const int advert = served_++;
  Updater::Later(UpdaterAction([fail, advert, done = std::move(done)] {
                   if (fail) {
                     done(nullptr, AdError{"no fill: no video to offer"});
                     return;
                   }
                   done(std::make_shared<StandInRewardedAd>(advert % static_cast<int>(kAdverts.size())), std::nullopt);
                 }),
                 kLoadFrames);
}

void StandInRewardedClient::OpenAdInspector(AdErrorCallback closed) {
  auto* inspector = Reflection::Reflect<UIAdInspector>(UIAdInspector::PREFAB_PATH);
  if (!inspector) {
    closed(AdError{"the inspector is missing"});
    return;
  }
  inspector->closed = std::move(closed);
  std::string report = "Adapters:\n";
  for (const AdapterStatus& a : Adapters()) {
    report +=
        fmt::format("  {} — {}, {} ms — {}\n", a.name, a.ready ? "ready" : "not ready", a.latencyMs, a.description);
  }
  report += fmt::format("Started: {}   child-directed: {}   under age of consent: {}\n", initialized_, childDirected_,
                        underAge_);
  report += fmt::format("Consent: gdpr {}, privacy {}\n", MediationConsent("gdpr.consent"),
                        MediationConsent("privacy.consent"));
  if (RewardedAdManager* manager = RewardedAdManager::Instance()) {
    report += fmt::format("Unit: {}   video ready: {}   loading: {}   loads asked: {}\n",
                          manager->_adUnitId.empty() ? "none" : manager->_adUnitId, manager->IsAdReady(),
                          manager->_isLoading, loads_);
  }
  report += fmt::format("Billboards: {} client   banners 1 {}, 2 {}   video interval {} s",
                        AdsMix::firstClientEnable() ? "first" : "second", AdsMix::IsBannerEnabled(1),
                        AdsMix::IsBannerEnabled(2), AdsMix::videoInterval);
  if (inspector->reportText.Live()) inspector->reportText->SetText(report);
}

// ---- a video ----

void StandInRewardedAd::Show(std::function<void()> rewardEarned) {
  auto* screen = destroyed_ || shown_ ? nullptr : Reflection::Reflect<UIAdVideoScreen>(UIAdVideoScreen::PREFAB_PATH);
  if (!screen) {
    if (onAdFailedToShow) onAdFailedToShow(AdError{destroyed_ || shown_ ? "the video was used" : "no video screen"});
    return;
  }
  shown_ = true;
  screen->ad = shared_from_this();
  screen->advert = advert_;
  screen->rewardEarned = std::move(rewardEarned);
  if (onAdOpened) onAdOpened();
}

void UIAdVideoScreen::OnCreate() {
  Ref<UIAdVideoScreen> self(*this);
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { Close(); });
}

void UIAdVideoScreen::OnStart() {
  const Advert& shown = kAdverts[static_cast<std::size_t>(advert) % kAdverts.size()];
  if (brandText.Live()) brandText->SetText(shown.brand);
  if (lineText.Live()) lineText->SetText(shown.line);
  if (auto* backdrop = GetNode().Get<ui::Image>()) backdrop->SetColour(shown.colour);
  if (closeButton.Live()) closeButton->GetNode().SetActive(false);
}

void UIAdVideoScreen::Update() {
  played += GetWorld().Time().realDelta;
  const float shownPart = std::clamp(played / kLengthSeconds, 0.0f, 1.0f);
  if (progressBar.Live()) ui::ElementOf(progressBar->GetNode()).SetAnchors({0, 0}, {shownPart, 1});
  if (stage.Live()) {
    // The sponsor's car slides across, sideways, the whole length of the video.
    ui::ElementOf(*stage).SetAnchoredPosition({-520 + 1040 * shownPart, 12 * std::sin(played * 6)});
  }
  if (timeText.Live()) {
    timeText->SetText(rewarded ? "Reward earned"
                               : fmt::format("{}", static_cast<int>(std::ceil(kLengthSeconds - played))));
  }
  if (!rewarded && played >= kLengthSeconds) {
    rewarded = true;
    auto reward = std::move(rewardEarned);
    rewardEarned = nullptr;
    if (reward) reward();
  }
  if (closeButton.Live()) closeButton->GetNode().SetActive(played >= kClosableAfter);
}

void UIAdVideoScreen::Close() {
  GetNode().Destroy();
  // The ad lives on here even when the reward handler destroyed it: its closing must still be told.
  const std::shared_ptr<StandInRewardedAd> closing = std::move(ad);
  ad.reset();
  if (closing && closing->onAdClosed) closing->onAdClosed();
}

void UIAdInspector::OnCreate() {
  Ref<UIAdInspector> self(*this);
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { Close(); });
}

void UIAdInspector::Close() {
  GetNode().Destroy();
  auto report = std::move(closed);
  closed = nullptr;
  if (report) report(std::nullopt);
}

}  // namespace cs
