#include "app/game.h"

#include "app/registry.h"
#include "backend/ads/register_ads.h"
#include "car/assembly/main_car.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/data_services.h"
#include "data/tx_database.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_file.h"
#include "ui/framework/safe_area.h"
#include "ui/screens/screen_terms.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace cs {
namespace {

/// Draw-stage order of the interface: after every camera.
constexpr int kInterfaceDrawOrder = 100;

/// The first scene of a normal start.
constexpr const char* kFirstScene = "Scenes/UI/Loader";

bool FolderIsWritable(const std::string& folder) {
  const std::string probe = folder + ".write-test";
  {
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    if (!file || !(file << "ok") || !file.flush()) return false;
  }
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return true;
}

}  // namespace

Game::Game(const GameSetup& setup) : setup_(setup) {}

Game::~Game() {
  InstallServices(nullptr);  // they reach into this game's world
  ReleaseGame();
  SafeAreaContainer::source = nullptr;  // it reads this game's window
  // Replay files still being written post their hand-offs to this game's dispatcher: let them finish first.
  PlaybackFile::JoinWorkers();
  if (world_) {
    world_->Quit();
    world_->Clear();
  }
  UninstallAds();  // its clients answered into this game's world
  ui_.reset();
  sceneRenderer_.reset();
  physics_.reset();
  world_.reset();
  resources_.reset();
  renderer_.reset();
  render_.reset();
  audio_.reset();
  net_.reset();
  input_.reset();
  platform_.reset();
  if (previousClock_) Clock::Install(std::move(previousClock_));
}

std::unique_ptr<Game> Game::Create(const GameSetup& setup, std::string& error) {
  std::unique_ptr<Game> game(new Game(setup));
  if (!game->Start(error)) return nullptr;
  return game;
}

bool Game::Start(std::string& error) {
  const Options& options = setup_.options;
  if (setup_.fixedStep) {
    previousClock_ = Clock::Install(std::make_unique<FixedClock>(setup_.stepSeconds));
  } else {
    previousClock_ = Clock::Install(std::make_unique<RealClock>());
  }
  PlatformSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.display = setup_.display;
  settings.kind = ParsePlatformKind(options.platform).value_or(PlatformKind::Desktop);
  settings.vsync = !setup_.fixedStep;
  settings.dataFolder = options.dataDir;
  platform_ = Platform::Create(settings, error);
  if (!platform_) return false;
  if (!FolderIsWritable(platform_->DataFolder())) {
    error = "the data folder " + platform_->DataFolder() + " cannot be written; choose another with --data-dir";
    return false;
  }
  Log::OpenFile(platform_->DataFolder() + "countersteer.log");

  input_ = std::make_unique<Input>(platform_.get());
  net_ = std::make_unique<NetPoller>();
  AudioSettings audio;
  // Without a display nothing is played aloud, but a mixing buffer asked for (tests) is still mixed.
  audio.output = setup_.display == DisplayMode::Headless && setup_.audio != AudioOutput::Loopback ? AudioOutput::None
                                                                                                  : setup_.audio;
  audio_ = std::make_unique<AudioSystem>(audio);
  if (platform_->HasGraphics()) {
    render_ = std::make_unique<RenderDevice>(platform_->AssetsFolder() + "shaders");
    if (!render_->Ready()) {
      error = "the shaders in " + platform_->AssetsFolder() + "shaders did not build; see the log above";
      return false;
    }
    renderer_ = std::make_unique<Renderer>(*render_);
  }
  resources_ = std::make_unique<Resources>();
  world_ = std::make_unique<World>(*resources_);
  physics_ = std::make_unique<PhysicsSystem>(*world_);
  if (renderer_) sceneRenderer_ = std::make_unique<SceneRenderer>(*world_, *renderer_, platform_->DrawableSize());
  ui_ = std::make_unique<ui::UiSystem>(*world_, render_.get(), ui::FontLibrary::Shared());
  ui_->ConnectInput(*input_);
  // Replies are seen in the frame they arrive, before anyone's Update.
  world_->AddHook(Stage::Input, [this](const FrameTime&) { net_->Poll(); });
  // The interface goes over the 3D scene, which the scene renderer draws at order 0 of the same stage.
  world_->AddHook(
      Stage::Draw, [this](const FrameTime&) { ui_->Draw(); }, kInterfaceDrawOrder);
  RegisterGame(*this);
  // Without the menus' navigation, a race loads its scenes straight into the world.
  if (!RaceManager::sceneLoader) {
    RaceManager::sceneLoader = [world = world_.get()](const std::string& path) { world->LoadScene(path); };
  }

  // A race or scene opened directly skips the loader, which is where the dispatcher starts and the terms load.
  if (!options.race.empty() || !options.scene.empty()) {
    Updater::Init(*world_);
    ScreenTerms::RegisterSources();
  }
  if (!options.race.empty()) return StartRace(error);
  const std::string first = options.scene.empty() ? kFirstScene : options.scene;
  if (!resources_->FindScene(first)) {
    error = "there is no scene " + first + "; --scene takes a registered path such as " + kFirstScene;
    return false;
  }
  world_->LoadScene(first);
  return true;
}

bool Game::StartRace(std::string& error) {
  const Options& options = setup_.options;
  const auto type = ParseRaceType(options.race);
  if (!type) {
    error = "--race " + options.race + ": not a race type; use one such as Solo, FreeRun or Battle";
    return false;
  }
  DataManager::Ins().Init();
  if (!DataManager::Ins().playerData) DataManager::Ins().InitLoad();
  const TXDatabase* database = DataManager::Database();
  const TrackDefine* track = nullptr;
  try {
    if (database) track = database->dBTracks.GetTrack(std::stoi(options.track));
  } catch (const std::exception&) {
    track = nullptr;
  }
  if (!track) {
    error = "--track " + options.track + ": no track has that id; --race needs --track with a track id";
    return false;
  }
  if (const std::string scene = RaceManager::ScenePathOf(*track); !resources_->FindScene(scene)) {
    error = "--track " + options.track + ": there is no track scene " + scene;
    return false;
  }
  if (!MainCar::IsInitLoaded()) MainCar::LoadMainCar(*world_);
  auto request = std::make_shared<RaceData>();
  request->type = *type;
  request->track = *track;
  request->LoadCompetitor();
  RaceManager::LoadRace(std::move(request));
  return true;
}

float Game::NextDelta() {
  Clock& clock = Clock::Current();
  clock.BeginFrame();
  return clock.UnscaledDeltaTime();
}

bool Game::Frame() {
  const float delta = NextDelta();
  PumpEvents(*platform_, *input_);  // this frame's events go into this frame's snapshot
  input_->NewFrame(delta);
  const glm::ivec2 screen = platform_->DrawableSize();
  if (sceneRenderer_) sceneRenderer_->SetScreenSize(screen);
  ui_->SetScreenSize(Vec2(screen));
  world_->Step(delta);  // its Draw stage draws every camera and then the interface
  audio_->Update();
  ++frames_;
  return !platform_->QuitRequested();
}

bool Game::Screenshot(const std::string& path) {
  if (!render_) {
    Log::Error("--screenshot {}: nothing is drawn when headless", path);
    return false;
  }
  return render_->SaveScreenshot(platform_->DrawableSize(), path);
}

int Game::Run() {
  const int frames = setup_.options.frames;
  const int errorsBefore = Log::ErrorCount();
  while (frames < 0 || frames_ < static_cast<std::uint64_t>(frames)) {
    const bool goOn = Frame();
    const bool last = !goOn || (frames >= 0 && frames_ >= static_cast<std::uint64_t>(frames));
    if (last && !setup_.options.screenshot.empty()) Screenshot(setup_.options.screenshot);
    if (render_) platform_->Present();
    if (!goOn) break;
  }
  const int errors = Log::ErrorCount() - errorsBefore;
  if (frames >= 0 && errors > 0) {
    std::fprintf(stderr, "countersteer: %d errors were logged during the run\n", errors);
    return 1;
  }
  return 0;
}

}  // namespace cs
