// Tour shots of the HUD filled by real runs: the key driver takes the car through a whole touge climb, a
// gymkhana round or a solo course, and the panes, popups and the ghost show what it drove; a donut driven round
// the lot's first ring earns a combo, and a lap of Dockside ends in the pit.
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/scene_props.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "driving.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/course/path_point.h"
#include "events/race/donut_circle.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/gymkhana_race.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/race/touge_race.h"
#include "events/replay/ghost_playback.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/key_driver.h"
#include "tour.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/touge_panes.h"
#include "ui/hud/ui_pit_stop.h"
#include "ui/screens/screen_terms.h"

#include <cmath>
#include <stdexcept>

namespace cs::tour {
namespace {

constexpr int kLongestRun = 240 * 60;  // frames

/// The track scene's controller once a new one (not `previous`) has set its race up.
RaceManager& NextScene(test::GameHarness& game, const Ref<RaceManager>& previous = {}) {
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 900))
    throw std::runtime_error("no track scene");
  game.Frames(1);
  return RaceManager::instance.Get();
}

/// Through the intro to green, then the key driver on the course until `done` holds.
bool Drive(test::GameHarness& game, RaceManager& manager, DriftCarV4& car, const std::function<bool()>& done,
           int maxFrames = kLongestRun) {
  manager.Intro->Begin();
  game.Seconds(3.1f);
  auto path = manager.scorerPath();
  if (!path) throw std::runtime_error("no course path");
  PathPoint::LinkPoints(*path->points);  // a gymkhana runs no scorer to walk it first
  test::KeyDriver driver(game, car, *path->points, 0.2f);
  const bool ended = driver.DriveUntil(done, maxFrames);
  driver.ReleaseAll();
  return ended;
}

template <class R>
R& RaceOf(RaceManager& manager) {
  auto* race = dynamic_cast<R*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("not the race asked for");
  return *race;
}

/// A whole climb of the Mountain Pass, then its pane filled in.
void TougeDriven(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<TougeRace>(manager);
  {
    RestingCameras resting(game.GetWorld());
    if (!Drive(game, manager, race.car.Get(), [&] { return race.scorer->IsFinished(); }))
      throw std::runtime_error("the climb never ended");
  }
  World& world = game.GetWorld();
  if (!game.WaitFor([&] { return world.SceneRoot().GetInChildren<TougeScorePane>() != nullptr; }, 600))
    throw std::runtime_error("no touge pane");
  game.Seconds(3.2f);
}

/// A climb that becomes the ghost, then the retry: the see-through ghost drives its run just ahead of the car,
/// which sets off half a second late.
void TougeGhost(test::GameHarness& game) {
  // As the track screen's ghost toggle asks: set before the race sets itself up in the scene's first frame.
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 900)) throw std::runtime_error("no track scene");
  RaceManager::raceData->hasGhost = true;
  RaceManager& first = NextScene(game);
  const Ref<RaceManager> leaving(first);
  auto& race = RaceOf<TougeRace>(first);
  {
    RestingCameras resting(game.GetWorld());
    if (!Drive(game, first, race.car.Get(), [&] { return race.scorer->IsFinished(); }))
      throw std::runtime_error("the climb never ended");
    game.Seconds(2.1f);
  }
  if (!GhostPlayback::GetBestRecrod(race.raceData->track.id)) throw std::runtime_error("the run left no ghost");
  race.ReStartClick();
  RaceManager& second = NextScene(game, leaving);
  auto& retry = RaceOf<TougeRace>(second);
  if (!retry.ghost) throw std::runtime_error("the retry has no ghost");
  second.Intro->Begin();
  game.Seconds(3.6f);  // green, and half a second standing
  auto path = second.scorerPath();
  test::KeyDriver driver(game, retry.car.Get(), *path->points, 0.2f);
  driver.DriveUntil([] { return false; }, 3 * 60);
}

/// A gymkhana round on the lot, driven along its course until the time is up, then its pane filled in.
void GymkhanaDriven(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<GymkhanaRace>(manager);
  {
    RestingCameras resting(game.GetWorld());
    if (!Drive(game, manager, race.car.Get(), [&] { return race.finished; }))
      throw std::runtime_error("the round never ended");
  }
  World& world = game.GetWorld();
  if (!game.WaitFor([&] { return world.SceneRoot().GetInChildren<GymkhanaScorePane>() != nullptr; }, 600))
    throw std::runtime_error("no gymkhana pane");
  game.Seconds(3.2f);
}

/// A solo run on Dockside driven until a score popup has sprung open.
void PopupDriven(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<SoloRace>(manager);
  // A race started directly skips the start-up that draws the captions: draw them as it would.
  ScreenTerms::RegisterSources();
  if (!TextToTexture::Regernerate(game.GetWorld())) throw std::runtime_error("no atlas template");
  if (!game.WaitFor([] { return TextToTexture::IsCompleted(); }, 10)) throw std::runtime_error("the atlas never came");
  Popup::RacePopupManager& popups = manager.popups.Get();
  const std::vector<Popup::PopupBase*> all = {&popups.perfectTransitionScore.Get(), &popups.wallZoneScore.Get(),
                                              &popups.reverseEntryScore.Get(), &popups.mimickingScore.Get()};
  auto open = [&] {
    for (Popup::PopupBase* popup : all)
      if (popup->GetNode().ActiveInHierarchy() && popup->duration > 0) return true;
    return false;
  };
  {
    RestingCameras resting(game.GetWorld());
    if (!Drive(game, manager, race.car.Get(), [&] { return open() || race.finished; }))
      throw std::runtime_error("the run never ended");
  }
  if (!open()) throw std::runtime_error("the run popped up nothing");
  game.Seconds(0.3f);
}

/// The battle's final pane tapped every few frames from its start: the winner stamp still lands and stays.
void BattleFinalTapped(test::GameHarness& game) {
  NextScene(game);
  RaceManager::raceData->type = RaceType::Battle;
  BattleFinalScorePane* pane = BattleFinalScorePane::Create(game.GetWorld());
  if (!pane) throw std::runtime_error("no final pane");
  auto lead = [](const char* racer, float total) {
    CircuitScore score;
    score.racer = racer;
    score.finalScore = total;
    return score;
  };
  auto chase = [](const char* racer, float chaseScore) {
    ChaseScoreForm form;
    form.racer = racer;
    form.chaseScore = chaseScore;
    form.finalScore = form.CountFinalScore();
    return form;
  };
  pane->SetData(
      &RaceManager::instance.Get(), {lead("Kai Moreno", 96.3f), lead("Mara Sokol", 71.8f)},
      {chase("Mara Sokol", 24), chase("Kai Moreno", 30)}, [] {}, true);
  for (int frame = 0; frame < 6 * 60; ++frame) {
    if (frame % 4 == 0 && pane->GetNode().ActiveInHierarchy()) pane->ClickBG();
    game.Frames(1);
  }
}

/// A climb where the driver lets the car run wide off the road: three wheels off, the bar grows a "+" penalty.
void TougePenalty(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<TougeRace>(manager);
  DriftCarV4& car = race.car.Get();
  Drive(
      game, manager, car, [] { return false; }, 4 * 60);
  if (!race.scorer) throw std::runtime_error("no touge scorer");
  // Straight on and a touch right, off the road's edge, until the bar counts a penalty.
  game.Hold(Key::Up);
  game.Hold(Key::Right);
  const bool punished = game.WaitFor(
      [&] {
        return race.scorer->bar && race.scorer->bar->punishText && !race.scorer->bar->punishText->GetText().empty();
      },
      6 * 60);
  game.Frames(20);
  game.Release(Key::Right);
  game.Release(Key::Up);
  if (!punished) throw std::runtime_error("no penalty was counted");
}

/// A gymkhana round on the lot: the car drifts round the first donut until a whole lap of its dots has lit and
/// bursts, and the combo block shows its multiplier.
void GymkhanaComboDriven(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<GymkhanaRace>(manager);
  DriftCarV4& car = race.car.Get();
  const Vec3 start = car.GetNode().Position();
  DonutCircle* donut = nullptr;
  for (const Ref<DonutCircle>& d : race.donuts) {
    DonutCircle* candidate = d.TryGet();
    if (!candidate) continue;
    if (!donut ||
        glm::distance(candidate->GetNode().Position(), start) < glm::distance(donut->GetNode().Position(), start))
      donut = candidate;
  }
  if (!donut) throw std::runtime_error("no donut on the lot");
  const Vec3 centre = donut->GetNode().Position();
  const float radius = donut->radius - donut->thinkness * 0.5f;
  manager.Intro->Begin();
  game.Seconds(3.1f);
  {
    RestingCameras resting(game.GetWorld());
    // Up to the ring in grip, aiming a little to the right of the centre so that it turns left onto the ring.
    const Vec3 in = glm::normalize(Vec3(centre.x - start.x, 0, centre.z - start.z));
    const Vec3 right(in.z, 0, -in.x);
    if (!DriveTo(game, car, centre - in * radius + right * radius * 0.7f, 9, 30 * 60))
      throw std::runtime_error("the car never reached the donut");
    Donut(
        game, car, centre, radius, [&] { return race.combo > 1 || race.finished; }, 100 * 60);
  }
  if (race.combo <= 1) throw std::runtime_error("no combo came");
  game.Seconds(0.4f);
}

/// A free run on Dockside on the semi-slicks, which are paid in gold: a lap driven by the key driver wears them
/// further, then the car pulls into the pit spot beside the start and stops there, and the pit stop offers new
/// ones for gold.
void PitStopDriven(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<FreeRun>(manager);
  DriftCarV4& car = race.car.Get();
  if (!MainCar::mainCar) throw std::runtime_error("no main car");
  const auto& data = MainCar::mainCar->data();
  const TireDefine* semi = DataManager::Database()->GetTireDefine("Semi");
  if (!data || !semi) throw std::runtime_error("no semi-slicks");
  data->tire = TireData::Create(*semi, data->tire ? data->tire->side : TireSide::N);
  data->tire->health = static_cast<int>(data->tire->MaxHealth() * 0.85f);  // worn by earlier runs
  car.tire.SetData(data->tire);
  std::vector<PITStop*> spots;
  game.GetWorld().SceneRoot().GetAllInChildren(spots);
  if (spots.empty()) throw std::runtime_error("no pit spot");
  const Vec3 pit = spots.front()->GetNode().Position();
  auto path = manager.scorerPath();
  if (!path || path->points->empty()) throw std::runtime_error("no course path");
  PathPoint::LinkPoints(*path->points);
  const float ring = path->points->back().mainDist;
  manager.Intro->Begin();
  game.Seconds(3.1f);
  {
    RestingCameras resting(game.GetWorld());
    test::KeyDriver driver(game, car, *path->points, 0.2f);
    float travelled = 0;
    Vec3 last = car.GetNode().Position();
    const auto flat = [](Vec3 v) { return glm::length(Vec3(v.x, 0, v.z)); };
    const bool lapped = driver.DriveUntil(
        [&] {
          const Vec3 at = car.GetNode().Position();
          travelled += flat(at - last);
          last = at;
          return travelled > ring - 80 && flat(pit - at) < 45;
        },
        kLongestRun);
    driver.ReleaseAll();
    if (!lapped) throw std::runtime_error("the lap never came round");
  }
  // Into the pit: steer at the spot, slow down near it, stop on it.
  const bool stopped = DriveTo(game, car, pit, 0, 30 * 60);
  if (!stopped) throw std::runtime_error("the car never stopped in the pit");
  std::vector<UIPITStop*> panes;
  const auto open = [&] {
    panes.clear();
    game.GetWorld().FindAll(panes);
    return !panes.empty();
  };
  if (!game.WaitFor(open, 240)) throw std::runtime_error("no pit stop");
  game.Seconds(1.5f);
}

}  // namespace

void AddHudDrivenShots(std::vector<Shot>& shots) {
  const test::HarnessOptions touge{.race = "Touge", .track = "4"};
  const test::HarnessOptions gymkhana{.race = "Gymkhana", .track = "5"};
  const test::HarnessOptions solo{.race = "Solo", .track = "1"};
  shots.push_back({"runs", "touge-result-driven", touge, TougeDriven});
  shots.push_back({"runs", "touge-ghost", touge, TougeGhost});
  shots.push_back({"runs", "gymkhana-result-driven", gymkhana, GymkhanaDriven});
  shots.push_back({"runs", "touge-penalty", touge, TougePenalty});
  shots.push_back({"runs", "popup-driven", solo, PopupDriven});
  shots.push_back({"runs", "battle-final-tapped", solo, BattleFinalTapped});
  shots.push_back({"runs", "gymkhana-combo-driven", gymkhana, GymkhanaComboDriven});
  const test::HarnessOptions freeRun{.race = "FreeRun", .track = "1"};
  shots.push_back({"runs", "pit-stop-driven", freeRun, PitStopDriven});
}

}  // namespace cs::tour
