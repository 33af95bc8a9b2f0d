/*
 * Connects the advert clients to the rest of the game and disconnects them again. One static
 * record owns the preference store, the consent, video and billboard clients and the garage's
 * billboard builder; other code reaches them by raw pointers, through the shared AdsMix services
 * or the view that InstalledAds returns. RegisterAds adds the screen templates, builds fresh
 * clients, publishes their pointers and then sets the hooks for start-up, the settings pane and
 * the garage. UninstallAds withdraws hooks and pointers before it frees the objects they lead to.
 */
#include "backend/ads/register_ads.h"

#include "backend/ads/ads_mix.h"
#include "backend/ads/billboards.h"
#include "backend/ads/consent_bootstrap.h"
#include "backend/ads/layouts/ads_layouts.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "backend/ads/stand_in_billboards.h"
#include "backend/ads/stand_in_consent.h"
#include "backend/ads/stand_in_rewarded.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "garage/ads_manager.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/screens/page_loader.h"

#include <memory>

namespace cs {
namespace {

constexpr const char* kAndroidAdUnit = "cs-rewarded-android-01";
constexpr const char* kIosAdUnit = "cs-rewarded-ios-01";

/// The garage's two billboards, side by side on the wall to the car's right, clear of the car and the buttons.
class GarageBillboards final : public IGarageAds {
 public:
  void BuildBillboards(Node& room, Node& tapSurface) override {
    // The slots are built under this group rather than directly under the room, because the group
    // is what applies the billboard client to them.
    Node& group = BuildBillboardGroup(room);
    // At yaw 90 the widths run along z. Taking each position as a board's middle, the half widths
    // 1.3 + 1.6 = 2.9 m fit into the 3.25 m between z -4.75 and -1.5, which leaves a gap of 0.35
    // m.
    BuildBillboardSlot(group, {.position = {7.2f, 0, -4.75f},
                               .yaw = 90,
                               .size = {2.6f, 1.3f},
                               .height = 2.2f,
                               .bannerNumber = 1,
                               .picture = 0,
                               .tapSurface = &tapSurface});
    BuildBillboardSlot(group, {.position = {7.2f, 0, -1.5f},
                               .yaw = 90,
                               .size = {3.2f, 1.6f},
                               .height = 2.2f,
                               .bannerNumber = 2,
                               .allowVideo = true,
                               .picture = 1,
                               .tapSurface = &tapSurface});
  }
  void AddLooper(Camera& camera) override { AdsMix::TryAddInGameAdsLooper(camera); }
  void StartAutoRefresh() override { AdsMix::StartAutoRefresh(); }
  void StopAutoRefresh() override { AdsMix::StopAutoRefresh(); }
};

// The order of the members matters: they are destroyed in reverse, so at program exit the consent
// client goes before the preference store it holds a reference to.
struct Installed {
  std::unique_ptr<PreferenceStore> preferences;
  std::unique_ptr<StandInConsentClient> consent;
  std::unique_ptr<StandInRewardedClient> rewarded;
  std::unique_ptr<StandInFirstClient> first;
  std::unique_ptr<StandInSecondClient> second;
  GarageBillboards garage;
  StandInAds view;
};

// Built on first use and kept until the program ends, so the address of `garage` given to
// IGarageAds stays valid from one game to the next.
Installed& State() {
  static Installed installed;
  return installed;
}

void BuildRewardedAdManager(Node& root) {
  auto& manager = root.Add<RewardedAdManager>();
  manager.androidAdUnitId = kAndroidAdUnit;
  manager.iosAdUnitId = kIosAdUnit;
}

}  // namespace

// The reference stays valid, but RegisterAds replaces the pointers in it and UninstallAds nulls
// them, so fetch them again for each game.
const StandInAds& InstalledAds() {
  return State().view;
}

void RegisterAds(Resources& resources, World& world, const std::string& dataFolder, bool android) {
  resources.AddTemplate(RewardedAdManager::kTemplate, BuildRewardedAdManager);
  resources.AddTemplate(UIConsentForm::PREFAB_PATH, BuildConsentForm);
  resources.AddTemplate(UIPrivacyForm::PREFAB_PATH, BuildPrivacyForm);
  resources.AddTemplate(UIAdVideoScreen::PREFAB_PATH, BuildAdVideoScreen);
  resources.AddTemplate(UIAdInspector::PREFAB_PATH, BuildAdInspector);

  Installed& s = State();
  AdsMix::Reset();
  s.preferences = std::make_unique<PreferenceStore>(dataFolder + "/" + kAdPreferencesFile);
  // A failed load is only logged: the store is still handed to the clients and registration goes
  // on.
  if (Status loaded = s.preferences->Load(); !loaded) Log::Warning("Ad preferences: {}", loaded.Message());
  s.consent = std::make_unique<StandInConsentClient>(*s.preferences);
  s.rewarded = std::make_unique<StandInRewardedClient>();
  s.first = std::make_unique<StandInFirstClient>();
  s.second = std::make_unique<StandInSecondClient>();
  s.view = {s.consent.get(), s.rewarded.get(), s.first.get(), s.second.get(), s.preferences.get()};

  AdsMix::Clients& clients = AdsMix::Services();
  clients.consent = s.consent.get();
  clients.rewarded = s.rewarded.get();
  clients.first = s.first.get();
  clients.second = s.second.get();
  clients.preferences = s.preferences.get();
  clients.world = &world;
  clients.android = android;

  // The loader scene holds the video keeper, made as the consent flow starts and kept from then on.
  StartupHooks::initConsent = [&world](std::function<void()> done) {
    // The instance check keeps a repeated consent flow from building a second keeper. `world` is
    // captured by reference, so this hook must be replaced before the world goes, as UninstallAds
    // does.
    if (!RewardedAdManager::Instance()) world.Instantiate(RewardedAdManager::kTemplate);
    AdsMix::InitConsent(std::move(done));
  };
  StartupHooks::initAdsMix = [](std::function<void()> done) { AdsMix::InitAdsMix(std::move(done)); };
  // Reads the flag at each call, so the settings pane gets its present value and not the one at
  // registration.
  SettingPaneAdsHooks::needPrivacyEntry = [] { return ConsentBootstrap::needPrivacyEntry; };
  SettingPaneAdsHooks::showPrivacyOptions = [] { ConsentBootstrap::ShowPrivacyOptions(); };
  SettingPaneAdsHooks::openAdInspector = [] {
    if (RewardedAdManager* manager = RewardedAdManager::Instance()) manager->OpenAdInspector();
  };
  IGarageAds::Install(&s.garage);
}

void UninstallAds() {
  Installed& s = State();
  IGarageAds::Install(nullptr);
  AdsManager::SetVideoClient(nullptr);
  SettingPaneAdsHooks::needPrivacyEntry = nullptr;
  SettingPaneAdsHooks::showPrivacyOptions = nullptr;
  SettingPaneAdsHooks::openAdInspector = nullptr;
  // The start-up hooks become pass-throughs instead of null: they call `done` at once, so a
  // start-up without ads carries on.
  StartupHooks::initConsent = [](const std::function<void()>& done) { done(); };
  StartupHooks::initAdsMix = [](const std::function<void()>& done) { done(); };
  AdsMix::Clients& clients = AdsMix::Services();
  IAdsBackend* backend = clients.backend;  // the account's, installed by whoever owns it
  // Emptying the whole struct leaves no pointer to the clients freed below; the backend is not
  // owned here, so it is put back.
  clients = {};
  clients.backend = backend;
  s.view = {};
  s.first.reset();
  s.second.reset();
  s.rewarded.reset();
  // The consent client refers to the preference store, so it is freed first.
  s.consent.reset();
  s.preferences.reset();
}

}  // namespace cs
