#include "app/registry.h"

#include "app/game.h"
#include "backend/account_services.h"
#include "backend/ads/register_ads.h"
#include "backend/backend_service.h"
#include "backend/blacklist_canvas.h"
#include "backend/layouts/backend_layouts.h"
#include "backend/livery_server.h"
#include "backend/pf_account.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/presentation/car_effect_templates.h"
#include "car/presentation/fps_counter.h"
#include "content/ads/billboard_pictures.h"
#include "content/cars/register_cars.h"
#include "content/props/register_props.h"
#include "content/sounds/register_sounds.h"
#include "content/tracks/track_scene.h"
#include "core/reflection.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/data_services.h"
#include "engine/render/render_showcase.h"
#include "events/ai/ai_templates.h"
#include "events/replay/replay_templates.h"
#include "events/replay/text_to_texture.h"
#include "garage/register_garage.h"
#include "livery/register_livery.h"
#include "online/lobby.h"
#include "online/online_calls.h"
#include "online/online_manager.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/safe_area.h"
#include "ui/hud/hud_templates.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_main.h"
#include "ui/screens/register_screens.h"

namespace cs {
namespace {

/// What the profile asks of the layers above it.
class GameServices final : public DataServices {
 public:
  GameServices(World& world, Platform& platform) : world_(world), platform_(platform) {}
  void LoadMainCar() override {
    if (!MainCar::IsInitLoaded()) MainCar::LoadMainCar(world_);
  }
  void SetFpsCounterVisible(bool visible) override {
    FPSCounter::SetVisible(visible);
    // The counter is made the first time it is asked for and then kept across scenes.
    if (visible && !FPSCounter::ins && world_.GetResources().FindTemplate(FPSCounter::kTemplate))
      world_.Instantiate(FPSCounter::kTemplate);
  }
  bool IsPhone() override { return platform_.IsPhone(); }
  bool OpenUrl(const std::string& url) override { return platform_.OpenUrl(url); }

 private:
  World& world_;
  Platform& platform_;
};

/// The account's once-a-run checks, its block list window and hosted livery, reached from the screens.
void RegisterAccountHooks(Resources& resources) {
  AccountServices::Reset();  // a new game in the same process starts with no service and no checks made
  RegisterBackendTemplates(resources);
  ScreenHooks::mainStarted = [] { LiveryServer::CheckServerFileInfo(); };
  ScreenHooks::garageStarted = [] { PFAccount::CheckCompensation(); };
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
}

}  // namespace

void RegisterGame(Game& game) {
  InstallServices(std::make_shared<GameServices>(game.GetWorld(), game.GetPlatform()));
  Resources& resources = game.GetResources();
  const std::string assets = game.GetPlatform().AssetsFolder();
  RegisterData(resources, assets.substr(0, assets.size() - 1));
  RegisterTracks(resources, assets + "tracks/");
  // The save and settings files live in the player's data folder.
  std::string data = game.GetPlatform().DataFolder();
  if (!data.empty() && data.back() == '/') data.pop_back();
  SetPersistentDataPath(data);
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
  RegisterCarEffects(resources);
  RegisterSounds(resources);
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
}

}  // namespace cs
