#include "app/registry.h"

#include "app/game.h"
#include "backend/account/ask_update_pane.h"
#include "backend/account/layouts/account_layouts.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/settings_account.h"
#include "backend/account_services.h"
#include "backend/ads/ads_mix.h"
#include "backend/ads/register_ads.h"
#include "backend/backend_service.h"
#include "backend/blacklist_canvas.h"
#include "backend/layouts/backend_layouts.h"
#include "backend/livery_server.h"
#include "backend/localization_updater.h"
#include "backend/login_flow.h"
#include "backend/pf_account.h"
#include "backend/ui_store_membership.h"
#include "backend/upload_queuer.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/impact_sounds.h"
#include "car/presentation/car_effect_templates.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/fps_counter.h"
#include "car/presentation/music_player.h"
#include "content/ads/billboard_pictures.h"
#include "content/cars/register_cars.h"
#include "content/props/register_props.h"
#include "content/sounds/register_sounds.h"
#include "content/tracks/track_scene.h"
#include "core/reflection.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/data_services.h"
#include "data/setting_data.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/render_showcase.h"
#include "engine/scene/node.h"
#include "events/ai/ai_templates.h"
#include "events/race/race_manager.h"
#include "events/replay/replay_templates.h"
#include "events/replay/text_to_texture.h"
#include "events/scoring/yellow_card_look.h"
#include "garage/register_garage.h"
#include "livery/register_livery.h"
#include "online/chat/chat_canvas.h"
#include "online/chat/chat_text.h"
#include "online/devtools/layouts/devtools_layouts.h"
#include "online/ghost/online_ghost.h"
#include "online/lobby.h"
#include "online/online_calls.h"
#include "online/online_manager.h"
#include "online/placer/placer_layouts.h"
#include "online/race/battle_race_online.h"
#include "online/race/free_run_online.h"
#include "online/screens/net_layouts.h"
#include "online/statist/layouts/statist_layouts.h"
#include "online/statist/statist_pane.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/safe_area.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/ui_pit_stop.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_main.h"
#include "ui/screens/register_screens.h"
#include "wire/packet.h"

#include <memory>

namespace cs {
namespace {

std::unique_ptr<BackendService>& Backend() {
  static std::unique_ptr<BackendService> backend;
  return backend;
}

DeviceLoginKind LoginKindOf(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Ios:
      return DeviceLoginKind::Ios;
    case PlatformKind::Android:
      return DeviceLoginKind::Android;
    case PlatformKind::Desktop:
      break;
  }
  return DeviceLoginKind::Custom;
}

/// The backend account, the upload queue and the translation update, for this game.
void RegisterBackend(Game& game) {
  Platform& platform = game.GetPlatform();
  const std::string& url = game.Setup().options.serverUrl;
  PFAccount::Reset();
  // Without --server (tests, tools, a bare run) there is no service and start-up goes on offline at once;
  // ./play always names the one it started.
  if (url.empty()) {
    Backend().reset();
  } else {
    Backend() = std::make_unique<BackendService>(game.GetNet().Http(), url, PFAccount::TitleID);
  }
  PFAccount::SetService(Backend().get());
  // The account's storage, block list and hosted liveries use the same service once it is logged in.
  if (Backend()) AccountServices::Install(*Backend(), game.GetNet().Http(), url);
  LocalizationUpdater::applyAdSettings = [](const std::map<std::string, std::string>& data) {
    AdsMix::UpdateSetting(data);
  };
  PFAccount::loginKind = LoginKindOf(platform.Kind());
  PFAccount::platformDeviceId = [&platform] { return platform.DeviceId(); };
  PFAccount::deviceModel = platform.DeviceModel();
  PFAccount::operatingSystem = PlatformKindName(platform.Kind());
  AskUpdatePane::updateChecked = false;
  UIStoreMembership::playtimeUpdaterInited = false;
  UIStoreMembership::lastPlayTimeUpdateTime = -290;
  SettingsAccount::Install();
  UploadQueuer::SetWorld(&game.GetWorld());
  RegisterAccountTemplates(game.GetResources());
  StartupHooks::startLogin = [](std::function<void(bool)> done) {
    if (!PFAccount::Service()) {
      done(false);  // no service at all: straight on, offline
      return;
    }
    LoginFlow::Create()->StartFlow(std::move(done));
  };
  StartupHooks::loadLocalLocalization = [] { LocalizationUpdater::LoadLocal(); };
  StartupHooks::checkLocalizationUpdate = [](std::function<void()> done) {
    LocalizationUpdater::CheckUpdate(std::move(done));
  };
}

/// What the profile asks of the layers above it.
class GameServices final : public DataServices {
 public:
  explicit GameServices(Game& game) : game_(game), world_(game.GetWorld()), platform_(game.GetPlatform()) {}
  void LoadMainCar() override {
    if (!MainCar::IsInitLoaded()) MainCar::LoadMainCar(world_);
  }
  void ReloadMainCar() override { MainCar::ReloadMainCar(world_); }
  /// The player reads what the data layer reports (a save the disk refused, a save it could not read).
  void ShowMessage(const std::string& text, bool keepAcrossScenes, int fontSize) override {
    try {
      MessageBox& box = MessageBox::ShowDialog(text);
      if (keepAcrossScenes) box.MakeDontDestroy();
      if (fontSize > 0) box.SetTextFontSize(static_cast<float>(fontSize));
    } catch (const std::exception& e) {
      Log::Error("{} (not shown: {})", text, e.what());
    }
  }
  void SetFpsCounterVisible(bool visible) override {
    FPSCounter::SetVisible(visible);
    // The counter is made the first time it is asked for and then kept across scenes.
    if (visible && !FPSCounter::ins && world_.GetResources().FindTemplate(FPSCounter::kTemplate))
      world_.Instantiate(FPSCounter::kTemplate);
  }
  void SetTargetFrameRate(int framesPerSecond) override { platform_.SetTargetFrameRate(framesPerSecond); }
  void SetMusicMute(bool mute) override { MusicPlayer::musicMute(world_, mute); }
  /// The settings' graphics choice (0 very low and 1 low, 2 medium, 3 high); a game that draws nothing has no
  /// renderer to set.
  void SetQualityLevel(int level) override {
    if (Renderer* renderer = game_.GetRenderer())
      renderer->SetQuality(level <= 1 ? Quality::Low : level == 2 ? Quality::Medium : Quality::High);
  }
  /// The screen the game started on: the settings cap the drawing height against it.
  int ScreenWidth() override { return platform_.DrawableSize().x; }
  int ScreenHeight() override { return platform_.DrawableSize().y; }
  /// The settings' resolution: the renderer draws the scene at it and scales it onto the screen.
  void SetResolution(int width, int height, bool /*fullScreen*/) override {
    if (Renderer* renderer = game_.GetRenderer()) renderer->SetResolution({width, height});
  }
  bool IsPhone() override { return platform_.IsPhone(); }
  bool IsIos() override { return platform_.Kind() == PlatformKind::Ios; }
  void ShowNewerVersionMessage(const std::string& text) override {
    MessageBox::ShowDialog(text, [] { AskUpdatePane::Show("newest"); });
  }
  bool IsAuthenticated() override { return PFAccount::IsAuthenticated(); }
  std::string GetBackendID() override { return PFAccount::GetBackendID(); }
  std::string DeviceID() override { return PFAccount::DeviceID(); }
  std::string AccountDisplayName() override { return PFAccount::GetAccountDisplayName(); }
  bool IsAccountLinked() override { return PFAccount::IsLinked; }
  void ShowLinkPane(std::function<void(bool)> done) override { LinkAccountPane::ShowLinkPane(std::move(done)); }
  void GoOnline(std::function<void(bool)> done) override {
    // The settings pane's "go online" reuses its flow.
    auto& flow = SettingsAccount::Login();
    if (!flow) flow = LoginFlow::Create();
    flow->StartFlow(std::move(done));
  }
  void CheckAppUpdate() override { AskUpdatePane::CheckUpdate(); }
  bool UploadLater(const std::vector<std::uint8_t>& bytes, const std::string& name) override {
    if (PFAccount::uploadsHeld) return false;
    UploadQueuer* queue = UploadQueuer::Ins();
    if (!queue) return false;
    queue->UploadLater(bytes, name);
    return true;
  }
  bool OpenUrl(const std::string& url) override { return platform_.OpenUrl(url); }

 private:
  Game& game_;
  World& world_;
  Platform& platform_;
};

/// The cars' wall and car impacts and their dampers' knocks, played through the car sound's pool in this
/// game's world.
class WorldImpactSounds final : public ImpactSounds {
 public:
  explicit WorldImpactSounds(World& world) : world_(world) {}
  void PlayOnceAtPoint2(std::string_view clip, Vec3 point, float volume) override {
    DriftAudio::PlayOnceAtPoint2(world_, std::string(clip), point, volume);
  }

 private:
  World& world_;
};

std::unique_ptr<WorldImpactSounds>& ImpactPlayer() {
  static std::unique_ptr<WorldImpactSounds> player;
  return player;
}

/// The account's once-a-run checks, its block list window and hosted livery, reached from the screens.
void RegisterAccountHooks(Resources& resources) {
  AccountServices::Reset();  // a new game in the same process starts with no service and no checks made
  RegisterBackendTemplates(resources);
  ScreenHooks::mainStarted = [] {
    LiveryServer::CheckServerFileInfo();
    UIStoreMembership::CheckPlayTimeUpdater();
  };
  ScreenHooks::garageStarted = [] { PFAccount::CheckCompensation(); };
  ScreenHooks::checkLinkAndEnter = [](const std::function<void()>& enter, const std::function<void()>& cancelled) {
    LinkAccountPane::CheckLinkAndEnter(enter, cancelled);
  };
  ScreenHooks::showBlacklist = [](int sortingOrder) { BlacklistCanvas::Show(sortingOrder); };
  ScreenHooks::startLiveryCycle = [](std::function<void()> done) {
    if (MainCar::mainCar.Live()) {
      LiveryServer::StartCycle(*MainCar::mainCar, std::move(done));
    } else if (done) {
      done();
    }
  };
}

/// The lobby client and the hosting look-ups, on this game's network; the lobby is made on first use and ticked
/// from a node kept across scene loads.
void RegisterOnline(Game& game) {
  Online::Lobby::Detach();  // a game made again in the same process (tests, the tour) gets a lobby of its own
  Online::OnlineManager::Reset();
  Online::Lobby::Attach(game.GetNet(), &game.GetWorld());
  Online::OnlineManager::Attach(game.GetNet());
  Online::OnlineCalls::backend = [] { return dynamic_cast<BackendService*>(PFAccount::Records()); };
  Online::RegisterNetScreens(game.GetResources());
  RaceManager::raceFactories[RaceType::Online_Free] = [](Node& node) -> Race* {
    return &node.Add<Online::FreeRunOnline>();
  };
  RaceManager::raceFactories[RaceType::Online_Battle] = [](Node& node) -> Race* {
    return &node.Add<Online::BattleRaceOnline>();
  };
  Online::RegisterPlacer(game.GetResources());
  Online::RegisterGhost(game.GetResources(), game.GetPlatform().AssetsFolder());
  Online::RegisterStatistPane(game.GetResources(), game.GetNet());
  ScreenHooks::showStatistics = [] { Online::StatistPane::Show(); };
  Online::RegisterDevTools(game.GetResources(), game.GetNet());
  // The pit stop tells the room what was fixed: a battle message, the car data again, and a system line.
  UIPITStop::room.EnabledWithRoom = [] { return Online::Lobby::EnabledWithRoom(); };
  UIPITStop::room.SendBattleMessage = [](UIPITStop::BattleMessageType type) {
    Online::Lobby::Ins().SendBattleMessage(
        [type](Quarlo::Net::Packet& packet) { packet.Write(static_cast<std::uint8_t>(type)); });
  };
  UIPITStop::room.SendMyCarData = [](bool forceNew) { Online::Lobby::Ins().SendMyCarData(forceNew); };
  UIPITStop::room.AddSystemMessage = [](const std::string& sender, const std::string& text) {
    Online::ChatCanvas::AddMessageIfAvalable(sender, text, Online::ChatType::System);
  };
}

}  // namespace

void RegisterGame(Game& game) {
  InstallServices(std::make_shared<GameServices>(game));
  Resources& resources = game.GetResources();
  const std::string assets = game.GetPlatform().AssetsFolder();
  RegisterData(resources, assets.substr(0, assets.size() - 1));
  RegisterTracks(resources, assets + "tracks/");
  // The save and settings files live in the player's data folder.
  std::string data = game.GetPlatform().DataFolder();
  if (!data.empty() && data.back() == '/') data.pop_back();
  SetPersistentDataPath(data);
  // A save killed while it wrote leaves its temporary beside the file; none of this game's is still writing now.
  for (const std::string& file : {AccountManager::LOCAL_PATH(), SettingData::path()}) {
    if (const int removed = RemoveStaleTemporaries(file))
      Log::Info("Removed {} unfinished copies of {}", removed, file);
  }
  DataManager::Reset();  // a game made again in the same process (tests, the tour) reads its own save
  RegisterScreens(resources, assets);
  Reflection::Init(game.GetWorld());
  SafeAreaContainer::source = [&game] {
    const glm::ivec2 size = game.GetPlatform().DrawableSize();
    const PixelRect safe = game.GetPlatform().SafeArea();
    return ScreenSafeArea{Vec2(size), ui::Rect{float(safe.x), float(safe.y), float(safe.width), float(safe.height)}};
  };
  RegisterHud(resources);
  RegisterReplay(resources);
  World& world = game.GetWorld();
  StartupHooks::regenerateLabels = [&world] { TextToTexture::Regernerate(world); };
  StartupHooks::labelsCompleted = [] { return TextToTexture::IsCompleted(); };
  RegisterControls(resources);
  RegisterAI(resources);
  RegisterYellowCard(resources);
  RegisterCarEffects(resources);
  RegisterSounds(resources);
  ImpactPlayer() = std::make_unique<WorldImpactSounds>(world);
  ImpactSounds::SetPlayer(ImpactPlayer().get());
  ScreenHooks::startMusic = [&world] { MusicPlayer::instance(world).startPlaying(); };
  RegisterGarage(resources);
  RegisterLivery(resources, assets);
  RegisterAds(resources, world, data, game.GetPlatform().Kind() == PlatformKind::Android);
  RegisterBillboardPictures(resources);
  // Developer scenes, opened with --scene.
  resources.AddScene("Scenes/Dev/Showcase", [](Node& root) { BuildRenderShowcase(root); });
  RegisterCars(resources);
  RegisterProps(resources);
  RegisterAccountHooks(resources);
  RegisterOnline(game);
  RegisterBackend(game);
}

void ReleaseGame() {
  ImpactSounds::SetPlayer(nullptr);  // it plays into this game's world
  ImpactPlayer().reset();
  SettingsAccount::Login().reset();
  AccountServices::Reset();
  UploadQueuer::SetWorld(nullptr);
  PFAccount::SetService(nullptr);
  PFAccount::Reset();
  Backend().reset();
}

}  // namespace cs
