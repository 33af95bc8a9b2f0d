/*
 * Registers pictures of the race HUD and brings the game to the moment each one shows. The dial
 * shots load a developer scene, add a posed car and point the dials at it, with a countdown or
 * pause pane on top if asked. The run and result shots load a solo race, which DriveSolo plays
 * with the key driver until a condition on the race holds or the race finishes. Cameras rest
 * during that drive and are woken before the picture. AddHudShots repeats the set at three sizes
 * and adds two shots at 1280 only.
 */
#include "car/dynamics/drift_car_v4.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/posed_car.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"
#include "ui/screens/screen_terms.h"

namespace cs::tour {
namespace {

/// A car held in one state mid-drift (no race exists to drive one yet): third gear, 6,400 rpm, worn tires.
DriftCarV4& PosedCar(World& world) {
  DriftCarV4& car = test::AddPosedCar(world.SceneRoot());
  car.speed = 27.99f;
  car.engine.rpm = 6400;
  car.engine.gear(3);
  car.engine.turbo = 0.7f;
  car.gforce = {0.8f, -0.45f};
  car.tire.data->health = 12;
  return car;
}

Node& RaceUi(World& world) {
  Node& canvas = world.SceneRoot().AddChild("RaceUI");
  // ElementOf is called for its effect on the node, ahead of the canvas; its result is not needed.
  ui::ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  return canvas;
}

enum class Over { Nothing, Countdown, PausePane };

// One posed car feeds both dials. The overlay is added after them under the same canvas, and the
// countdown gets 70 frames to run, against 12 for the other two cases.
void ShowDials(test::GameHarness& game, Over over) {
  game.Frames(2);                  // the scene loads on the first frame
  ScreenTerms::RegisterSources();  // the developer scene, unlike the menus, loads no words
  World& world = game.GetWorld();
  DriftCarV4& car = PosedCar(world);
  Node& ui = RaceUi(world);
  Node& hud = world.Instantiate(UIDial::kTemplate, &ui);
  UIDial& dial = *hud.Find("Dial")->Get<UIDial>();
  dial.car = car;
  hud.Find("GForce")->Get<UIGForceDial>()->car = car;
  if (over == Over::PausePane) world.Instantiate(PausePane::kTemplate, &ui);
  if (over == Over::Countdown) {
    auto& countdown = *world.Instantiate(PauseCountdown::kTemplate, &ui).Get<PauseCountdown>();
    countdown.Init("RESUME", 1.0f);
  }
  game.Frames(over == Over::Countdown ? 70 : 12);
}

constexpr int kLongestRun = 240 * 60;  // frames

/// A solo run on Dockside, driven by keys from the intro until `done` holds (or the run ends).
void DriveSolo(test::GameHarness& game, const std::function<bool(SoloRace&)>& done) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no solo race");
  // The drive is not pictured, so the scene's cameras rest until the shot; the HUD is still drawn.
  std::vector<Camera*> cameras;
  game.GetWorld().SceneRoot().GetAllInChildren(cameras);
  std::vector<Camera*> resting;
  for (Camera* camera : cameras) {
    if (!camera->onDemand) resting.push_back(camera);
    camera->onDemand = true;
  }
  game.Seconds(1);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
  // `done` is asked only while the race is unfinished; one that always returns false drives the
  // whole course, up to 14,400 frames.
  driver.DriveUntil([&] { return race->finished || done(*race); }, kLongestRun);
  // Without this, the cameras that were put to rest above would stay on demand when the picture is
  // taken.
  for (Camera* camera : resting) camera->onDemand = false;
}

/// The item of the zone being driven, once it has popped up.
bool LiveItemInZone(SoloRace& race, int zone) {
  const PathSegments* zones = race.scorer ? race.scorer->segments.get() : nullptr;
  // A zone past the wanted one counts as well: with `zone` 2, an index of 3 passes if that zone is
  // entered. A zone whose item was missed therefore does not keep the drive waiting for it.
  if (!zones || zones->index < zone || !zones->entered) return false;
  // An itemUI that is null or of another kind casts to null and counts as not shown.
  const auto* view = dynamic_cast<SessionScoreItemView*>(zones->segments[zones->index]->itemUI.get());
  return view && view->Item() && view->Item()->state == 1;
}

enum class Result { Revealed, Breakdown };

void ShowResult(test::GameHarness& game, Result what) {
  DriveSolo(game, [](SoloRace&) { return false; });
  // The drive can end before the result pane exists, so it is waited for; the lookup further down
  // relies on this check having passed.
  if (!game.WaitFor([&] { return game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>() != nullptr; }, 300))
    throw std::runtime_error("no result pane");
  game.Seconds(what == Result::Revealed ? 2.2f : 3);
  if (what == Result::Breakdown) {
    test::UiDriver ui(game);
    CircuitScorePane& list = *game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>()->scorePane;
    // A passed turn: the breakdown with the most to show.
    for (Ref<SegmentScoreItem>& row : list.items) {
      // The first row that is neither an acceleration zone nor failed is opened and the search
      // ends; with no such row, no detail is opened.
      if (row->score.zoneType != ZoneType::Acceleration && !row->score.failed) {
        row->OpenDetail();
        break;
      }
    }
    game.Seconds(0.5f);
  }
}

}  // namespace

// Five shots at each of three sizes, plus two at 1280 only, give 17 in all.
void AddHudShots(std::vector<Shot>& shots) {
  struct Size {
    const char* name;
    int width, height;
  };
  for (const Size size : {Size{"1280", 1280, 720}, Size{"853", 853, 480}, Size{"2400", 2400, 1080}}) {
    test::HarnessOptions options;
    options.scene = "Scenes/Dev/Showcase";
    options.width = size.width;
    options.height = size.height;
    shots.push_back({"hud", std::string("dials-") + size.name, options,
                     [](test::GameHarness& game) { ShowDials(game, Over::Nothing); }});
    shots.push_back({"hud", std::string("countdown-") + size.name, options,
                     [](test::GameHarness& game) { ShowDials(game, Over::Countdown); }});
    shots.push_back({"hud", std::string("pause-") + size.name, options,
                     [](test::GameHarness& game) { ShowDials(game, Over::PausePane); }});

    test::HarnessOptions race;
    race.race = "Solo";
    race.track = "1";
    race.width = size.width;
    race.height = size.height;
    shots.push_back({"hud", std::string("run-") + size.name, race, [](test::GameHarness& game) {
                       DriveSolo(game, [](SoloRace& r) { return LiveItemInZone(r, 2); });
                       game.Seconds(0.4f);
                     }});
    shots.push_back({"hud", std::string("result-") + size.name, race,
                     [](test::GameHarness& game) { ShowResult(game, Result::Revealed); }});
    if (size.width == 1280) {
      shots.push_back(
          {"hud", "breakdown-1280", race, [](test::GameHarness& game) { ShowResult(game, Result::Breakdown); }});
      // A solo run offers no replay while it runs: the pane's replay button stands dimmed.
      shots.push_back({"hud", "pause-solo-1280", race, [](test::GameHarness& game) {
                         // Zone 1 is enough here, so the pause can come earlier in the course than
                         // the run shot, which waits for zone 2.
                         DriveSolo(game, [](SoloRace& r) { return LiveItemInZone(r, 1); });
                         RaceManager::instance->Pause();
                         game.Frames(12);
                       }});
    }
  }
}

}  // namespace cs::tour
