#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/camera/drift_camera.h"
#include "car/camera/drone_sticks.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "driving.h"
#include "engine/i18n/localization.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_system.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"
#include "support/ai_free_run.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/screen_terms.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace cs::tour {
namespace {

RaceManager& TrackScene(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(2);
  return RaceManager::instance.Get();
}

void MakeAtlas(test::GameHarness& game) {
  ScreenTerms::RegisterSources();  // a race started directly has loaded no words
  if (!TextToTexture::Regernerate(game.GetWorld())) throw std::runtime_error("no atlas template");
  if (!game.WaitFor([] { return TextToTexture::IsCompleted(); }, 10)) throw std::runtime_error("the atlas never came");
}

/// Every popup at once, as the scorers start them, `seconds` after they start.
void ShowPopups(test::GameHarness& game, float seconds) {
  RaceManager& manager = TrackScene(game);
  MakeAtlas(game);
  Popup::RacePopupManager& popups = manager.popups.Get();
  const ui::UiSystem* ui = ui::UiSystem::Of(game.GetWorld());
  const Vec2 screen = ui ? ui->ScreenSize() : Vec2(1280, 720);
  const float w = screen.x, h = screen.y;
  popups.perfectTransitionScore->SetData(124).StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.6111111f, 0}, 70,
                                                         10);
  popups.wallZoneScore->SetData(47, 96, 9, 10, 10).StartPopup({1, 0.83f, 0.13f, 1}, {w * 0.5f, h * 0.45f, 0}, 45, 10);
  popups.reverseEntryScore->StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.5416666f, 0}, 60, 10);
  popups.mimickingScore->SetData(35).StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.7083333f, 0}, 70, 10);
  game.Seconds(seconds);
}

/// The popups after the player has switched to a language with longer words, as the settings pane does it.
void ShowTranslatedPopups(test::GameHarness& game) {
  auto& terms = i18n::Localization::Instance();
  const auto error = terms.ImportCsv(
      "Key,English,Deutsch\n"
      "\"Race/Perfect Transition\",\"Perfect Transition\",\"Perfekter Übergang\"\n"
      "\"Race/Mimicking\",\"Mimicking\",\"Nachahmung\"\n"
      "\"Race/Reverse Entry\",\"Reverse Entry\",\"Rückwärts hinein\"\n"
      "\"Race/Angle\",\"Angle\",\"Winkel\"\n"
      "\"Race/Spd\",\"Spd\",\"Tempo\"\n"
      "\"Race/Dst\",\"Dst\",\"Abst\"\n"
      "\"Race/Score\",\"Score\",\"Punkte\"\n",
      "tour");
  if (error) throw std::runtime_error(*error);
  TrackScene(game);
  MakeAtlas(game);  // the English captions, as at start-up
  terms.SetLanguage("Deutsch");
  ShowPopups(game, 0.6f);
}

/// The atlas itself on a dark backdrop, one canvas unit per pixel.
void ShowAtlas(test::GameHarness& game) {
  TrackScene(game);
  MakeAtlas(game);
  World& world = game.GetWorld();
  Node& canvasNode = world.SceneRoot().AddChild("AtlasView");
  ui::ElementOf(canvasNode);
  canvasNode.Add<ui::Canvas>().SetSortingOrder(1000);
  Node& back = canvasNode.AddChild("Backdrop");
  ui::ElementOf(back).Fill();
  back.Add<ui::Image>().SetColour(theme::kDialog);
  Node& picture = canvasNode.AddChild("Atlas");
  ui::Element& element = ui::ElementOf(picture);
  element.SetSizeDelta({1024, 512});
  ui::Image& image = picture.Add<ui::Image>();
  image.SetSprite(ui::Sprite::FromTexture(TextToTexture::texture, 1024, 512));
  image.SetColour({1, 0.83f, 0.13f, 1});
  game.Frames(3);
}

/// The first seconds of a solo run on Dockside, ended there (drawing every frame of a whole run would take
/// minutes), then `seconds` into its replay.
void ShowReplay(test::GameHarness& game, float seconds) {
  RaceManager& manager = TrackScene(game);
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no solo race");
  game.Seconds(0.5f);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
  driver.DriveUntil([&] { return race->finished; }, 4 * 60);
  driver.ReleaseAll();
  if (!race->finished) race->DoPathFinished();
  game.Seconds(2.1f + seconds);
}

/// The replay's orbiting drone camera on `car`, `distance` m out and `pitch` degrees up, looking along `heading`
/// (degrees, positive right of +Z), as a player sets it by dragging.
void OrbitCar(DriftCarV4& car, float heading, float pitch, float distance) {
  DriftCamera* camera = DriftCamera::instance.TryGet();
  if (!camera) throw std::runtime_error("no race camera");
  const Ref<Node> wanted(car.GetNode());
  for (std::size_t i = 0; i < camera->targets.size(); ++i) {
    if (camera->targets[i] == wanted) camera->targetIndex = static_cast<std::int32_t>(i);
  }
  camera->SetCamera();
  if (camera->TargetCar() != &car) throw std::runtime_error("the camera cannot follow that car");
  camera->DroneMode = true;
  DroneSticks::droneType = 2;
  camera->orbit.init();
  camera->orbit.xAngle = std::remainder(heading, 360.0f);
  camera->orbit.yAngle = pitch;
  camera->orbit.distance = distance;
}

/// The heading of a direction on the ground, in degrees.
float HeadingOf(Vec3 direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

/// Gives the file workers a millisecond of wall time per frame while the game waits for them; never true.
bool Nap() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}

/// A free run on Dockside with two AI cars, 20 s driven by them, then the replay opened and run at `speed` for 1 s
/// so that it ends 4 s before the middle of the run, seen from behind the trailing AI car.
void ShowScrubbedAIReplay(test::GameHarness& game, float speed) {
  TrackScene(game);
  test::LoadAIFreeRun(game, 1, 2);
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRunAI*>(manager.currentRace.TryGet());
  if (!race || !manager.playbackManager) throw std::runtime_error("no AI free run");
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->hai && !race->requst && race->hai->driving(); }, 600)) {
    throw std::runtime_error("the AI never drove");
  }
  {
    RestingCameras resting(game.GetWorld());
    game.Seconds(20);  // long enough that 4 s either way of the middle stays inside the recording
  }
  race->PlaybackClick();
  game.Frames(2);
  PlaybackManager& pm = *manager.playbackManager;
  if (pm.state != PlaybackState::Replaying) throw std::runtime_error("the replay did not open");
  // Both ways end on the same moment, 4 s before the middle, where the cars run close: rewinding starts from the
  // middle, going forward from 8 s before it.
  pm.Seek((pm.head + pm.tail) / 2 - 4 - speed, true);
  // From behind the trailing AI car toward the leading one, so that both are in the picture as they move.
  const auto aimAtBoth = [&] {
    std::vector<DriftCarV4*> ai;
    for (Ref<Node>& target : DriftCamera::instance->targets) {
      DriftCarV4* c = target.Live() ? target->Get<DriftCarV4>() : nullptr;
      if (c && c != race->car.TryGet()) ai.push_back(c);
    }
    if (ai.size() < 2) throw std::runtime_error("fewer than two AI cars in the replay");
    Vec3 a = ai[0]->GetNode().Position(), b = ai[1]->GetNode().Position();
    const bool aLeads = glm::dot(b - a, ai[0]->GetNode().TransformDirection({0, 0, 1})) < 0;
    DriftCarV4& trailing = aLeads ? *ai[1] : *ai[0];
    const Vec3 gap = aLeads ? a - b : b - a;
    OrbitCar(trailing, HeadingOf(gap), 28, std::min(15.0f, 8 + 0.3f * glm::length(gap)));  // above the smoke
  };
  aimAtBoth();
  RaceManager::playbackSpeed = speed;
  game.Seconds(1);
  RaceManager::playbackSpeed = 1;
  aimAtBoth();
  game.Frames(1);
}

/// The solo car's front bumper dented, then knocked off, and the replay sought to just after the dent (`dropped`
/// false: seen from the front right, the dented side) or to just after the drop (seen from the front left, higher).
void ShowDamageInReplay(test::GameHarness& game, bool dropped) {
  RaceManager& manager = TrackScene(game);
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car || !manager.playbackManager) throw std::runtime_error("no solo race");
  DriftCarV4& car = race->car.Get();
  auto* structure = car.GetNode().Get<CarStructure>();
  Part* part = structure ? structure->GetPart(PartType::Front_Bumper) : nullptr;
  DamagePart* bumper = part ? part->RootDamagePart() : nullptr;
  if (!bumper) throw std::runtime_error("no front bumper");
  game.Seconds(0.5f);
  manager.Intro->Begin();
  game.Seconds(3.1f);  // past the intro and the countdown
  PlaybackManager& pm = *manager.playbackManager;
  pm.SetReplayCars({&car});
  pm.StartRecord();
  const auto record = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) game.Frames(manager.RecordIntervalCount);
  };
  const auto crash = [&](PartType type, Vec3 corner, float damage) {
    const Vec3 point = car.GetNode().TransformPoint(corner);
    const Vec3 direction = car.GetNode().TransformDirection({0, 0, -1});
    structure->ApplyDeform([type](PartType t) { return t == type; }, point, direction, damage, 0.5f, 0.5f, Vec3(0));
  };
  record(10);
  crash(PartType::Front_Bumper, {0.8f, 0.4f, 2.2f}, 0.3f);  // a dent on the right
  record(10);
  const float dented = pm.tail;  // well between the dent and the drop
  record(10);
  crash(PartType::Front_Bumper, {-0.8f, 0.4f, 2.2f}, 1.0f);  // knocked off from the left
  record(40);
  if (!bumper->IsDroped()) throw std::runtime_error("the bumper stayed on");
  const float tail = pm.tail;
  pm.StartReplay(0, true);
  pm.Seek(dropped ? tail * 0.9f : dented, true);
  const float yaw = car.GetNode().EulerAngles().y;
  if (dropped) {
    OrbitCar(car, yaw + 135, 32, 7.5f);
  } else {
    OrbitCar(car, yaw + 215, 14, 4.5f);
  }
  RaceManager::playbackSpeed = 0.1f;
  game.Frames(30);
  RaceManager::playbackSpeed = 1;
}

/// A free run driven straight for 4 s and its replay saved where the game keeps it.
void SaveFreeRunReplay(test::GameHarness& game) {
  RaceManager& manager = TrackScene(game);
  manager.Intro->Begin();
  game.Hold(Key::Up);
  game.Seconds(4);
  game.Release(Key::Up);
  game.Seconds(1);
  if (!manager.playbackManager) throw std::runtime_error("no recording");
  std::optional<bool> saved;
  PlaybackFile::StartWrite(PlaybackFile::DEFAULT_PATH(), *manager.playbackManager, [&](bool ok) { saved = ok; });
  if (!game.WaitFor([&] { return saved.has_value() || Nap(); }, 5000) || !*saved) {
    throw std::runtime_error("the replay was not saved");
  }
}

/// From the main screen: the settings' replay tab, and its play button tapped.
void PlayReplayFromSettings(test::GameHarness& game, test::UiDriver& ui) {
  {
    if (!ui.WaitForScene("Scenes/UI/Main", 1200)) throw std::runtime_error("no main screen");
    // A first start asks for the driver's name.
    std::vector<InputBox*> boxes;
    if (game.WaitFor(
            [&] {
              boxes.clear();
              game.GetWorld().FindAll(boxes);
              return !boxes.empty();
            },
            120)) {
      game.Frames(45);
      boxes.front()->inputer->SetText("Kei");
      if (!ui.Tap("OK")) throw std::runtime_error(ui.LastError());
    }
    game.Frames(30);
    if (!ui.Tap("Main/Settings")) throw std::runtime_error(ui.LastError());
    game.Frames(3);
    std::vector<UISettingPane*> panes;
    game.GetWorld().FindAll(panes);
    if (panes.empty()) throw std::runtime_error("no settings");
    panes.front()->GotoTag(3);
  }
  game.Frames(5);
  if (!ui.Tap("Settings/Play replay")) throw std::runtime_error(ui.LastError());
}

/// A fresh start on the data the saving shot left: the saved replay played from the settings.
void ShowReplayFromSettings(test::GameHarness& game) {
  test::UiDriver ui(game);
  PlayReplayFromSettings(game, ui);
  if (!game.WaitFor([] { return RaceManager::instance.Live() || Nap(); }, 3000)) {
    throw std::runtime_error("the replay race never came");
  }
  RaceManager& manager = TrackScene(game);
  manager.Intro->Begin();
  game.Seconds(3);
}

/// A saved replay cut short, then played from the settings after going back to the garage: the garage comes back, with
/// no car left over from the failed load.
void ShowTruncatedReplay(test::GameHarness& game) {
  SaveFreeRunReplay(game);
  const std::string path = PlaybackFile::DEFAULT_PATH();
  const auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, size - 40);
  RaceManager& manager = RaceManager::instance.Get();
  manager.currentRace->ReturnGarageClick();
  test::UiDriver ui(game);
  if (!ui.WaitForScene("Scenes/UI/Garage", 1200)) throw std::runtime_error("no garage");
  game.Frames(30);
  std::vector<DriftCarV4*> before;
  game.GetWorld().SceneRoot().GetAllInChildren(before);
  PageManager::LoadScene("Scenes/UI/Main");
  PlayReplayFromSettings(game, ui);
  game.WaitFor([] { return Nap(); }, 300);
  if (!ui.WaitForScene("Scenes/UI/Garage", 1200)) throw std::runtime_error("not back in the garage");
  game.Frames(60);
  std::vector<DriftCarV4*> after;
  game.GetWorld().SceneRoot().GetAllInChildren(after);
  if (after.size() > before.size()) throw std::runtime_error("a stray car stayed");
}

}  // namespace

void AddReplayShots(std::vector<Shot>& shots) {
  test::HarnessOptions solo;
  solo.race = "Solo";
  solo.track = "1";
  shots.push_back({"replay", "popups-settled", solo, [](test::GameHarness& game) { ShowPopups(game, 0.6f); }});
  shots.push_back({"replay", "popups-overshoot", solo, [](test::GameHarness& game) { ShowPopups(game, 0.09f); }});
  test::HarnessOptions small = solo;
  small.width = 853;
  small.height = 480;
  shots.push_back({"replay", "popups-853", small, [](test::GameHarness& game) { ShowPopups(game, 0.6f); }});
  shots.push_back({"replay", "popups-translated", solo, [](test::GameHarness& game) { ShowTranslatedPopups(game); }});
  shots.push_back({"replay", "atlas", solo, [](test::GameHarness& game) { ShowAtlas(game); }});
  shots.push_back({"replay", "solo-replay", solo, [](test::GameHarness& game) { ShowReplay(game, 2); }});
  test::HarnessOptions freeRun;
  freeRun.race = "FreeRun";
  freeRun.track = "1";
  shots.push_back({"replay", "ai-rewind", freeRun, [](test::GameHarness& game) { ShowScrubbedAIReplay(game, -4); }});
  shots.push_back({"replay", "ai-forward", freeRun, [](test::GameHarness& game) { ShowScrubbedAIReplay(game, 4); }});
  shots.push_back({"replay", "damage-dent", solo, [](test::GameHarness& game) { ShowDamageInReplay(game, false); }});
  shots.push_back({"replay", "damage", solo, [](test::GameHarness& game) { ShowDamageInReplay(game, true); }});
  // The same data folder for both: the second shot is a fresh start of the game on the first one's save.
  test::HarnessOptions saving = freeRun;
  saving.dataDir = std::filesystem::temp_directory_path() / "countersteer-tour-saved-replay";
  std::filesystem::remove_all(saving.dataDir);
  std::filesystem::create_directories(saving.dataDir);
  shots.push_back({"replay", "settings-1-saved", saving, [](test::GameHarness& game) { SaveFreeRunReplay(game); }});
  test::HarnessOptions restart;
  restart.dataDir = saving.dataDir;
  shots.push_back(
      {"replay", "settings-2-played", restart, [](test::GameHarness& game) { ShowReplayFromSettings(game); }});
  Shot truncated{"replay", "truncated", freeRun, [](test::GameHarness& game) { ShowTruncatedReplay(game); }};
  truncated.expectedErrors = 1;  // the cut replay's decoding error
  shots.push_back(std::move(truncated));
}

}  // namespace cs::tour
