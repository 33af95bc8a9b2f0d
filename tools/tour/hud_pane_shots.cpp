// The HUD's result panes, pit stop, tags and developer views, each over Dockside's track scene. The battle's
// lead run is a real solo run of the track; the other runs are recorded figures.
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/key_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/battle_tip.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/player_title.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/server_end_pane.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/hud/touge_panes.h"
#include "ui/hud/ui_curve.h"
#include "ui/hud/ui_pit_stop.h"

#include <stdexcept>

namespace cs::tour {
namespace {

/// The track scene of a solo request, its intro still running.
RaceManager& Scene(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(2);
  return RaceManager::instance.Get();
}

Node& Hud(RaceManager& manager) {
  if (!manager.uiRoot) throw std::runtime_error("no race HUD");
  return *manager.uiRoot;
}

// T must be a component that Get finds on the node instantiated from `path`; a template without it
// ends in an exception that carries the path.
template <class T>
T& Make(World& world, const char* path, Node* parent) {
  T* made = world.Instantiate(path, parent).Get<T>();
  if (!made) throw std::runtime_error(std::string(path) + " has no pane");
  return *made;
}

/// A real run of Dockside's course by the key driver, with the scene's cameras resting while it drives.
CircuitScore DriveLeadRun(test::GameHarness& game, RaceManager& manager) {
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no solo race");
  std::vector<Camera*> cameras, resting;
  game.GetWorld().SceneRoot().GetAllInChildren(cameras);
  for (Camera* camera : cameras) {
    // Only cameras that were not on demand already are noted, so the restoring loop leaves the
    // others as it found them.
    if (!camera->onDemand) resting.push_back(camera);
    camera->onDemand = true;
  }
  game.Seconds(1);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
  // The drive ends when the race is finished, or after 240 * 60 = 14,400 frames, so a car that
  // never arrives cannot hold up the tour.
  driver.DriveUntil([&] { return race->finished; }, 240 * 60);
  for (Camera* camera : resting) camera->onDemand = false;
  // The run's own pane is not pictured here.
  game.Seconds(2.2f);
  if (auto* own = game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>()) own->Destroy();
  // The score is made after the drive, when the scorer has the whole run behind it. The name below
  // is written on this returned score and not on the race's car.
  CircuitScore lead = race->scorer->leadScore->CreateScore();
  lead.racer = "Kai Moreno";
  return lead;
}

// Three scores and the wall penalty vary by caller; the other deductions are fixed.
// CountFinalScore runs last, once the form's parts are filled in, so a part added here has to go
// above it.
ChaseScoreForm RecordedChase(const char* racer, float chase, float flip, float speed, float walls) {
  ChaseScoreForm form;
  form.racer = racer;
  form.chaseScore = chase;
  form.flipSyncScore = flip;
  form.speedScore = speed;
  form.straighten = -2.5f;
  form.oppositeDrift = 0;
  form.hitwall = walls;
  form.twoWheelOut = -1.2f;
  form.finalScore = form.CountFinalScore();
  return form;
}

CircuitScore RecordedLead(const char* racer, float total) {
  CircuitScore lead;
  lead.racer = racer;
  lead.finalScore = total;
  return lead;
}

void BattleTurn(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  // The drive must come before the pane is made, since it plays the whole race and removes the
  // solo pane that follows it.
  const CircuitScore lead = DriveLeadRun(game, manager);
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(game.GetWorld());
  if (!pane) throw std::runtime_error("no turn pane");
  pane->SetData(1, lead, RecordedChase("Mara Sokol", 18.4f, 6.5f, 9.1f, -3), [] {});
  game.Seconds(4.5f);
}

void BattleFinal(test::GameHarness& game) {
  Scene(game);
  // The shot starts as a Solo race, so the shared race data is switched to Battle before the pane
  // is created and filled.
  RaceManager::raceData->type = RaceType::Battle;
  BattleFinalScorePane* pane = BattleFinalScorePane::Create(game.GetWorld());
  if (!pane) throw std::runtime_error("no final pane");
  // Both lists run turn by turn: the racer who leads at index 0 chases at index 1, and the other
  // way round. Entries at the same index belong together, so reorder both lists or neither.
  pane->SetData(
      &RaceManager::instance.Get(), {RecordedLead("Kai Moreno", 96.3f), RecordedLead("Mara Sokol", 71.8f)},
      {RecordedChase("Mara Sokol", 24, 6, 8.2f, -2), RecordedChase("Kai Moreno", 30, 9, 10, 0)}, [] {}, true);
  game.Seconds(5.8f);
}

void TotalBars(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto& bars = Make<RacingTotalScore>(game.GetWorld(), RacingTotalScore::kTemplate, &Hud(manager));
  bars.setNames("Kai Moreno", "Mara Sokol");
  bars.SetLeaderScore(120);
  // No frame runs between the two calls, so the bars are first drawn after the leader's figure has
  // already gone from 120 down to 96.
  bars.SetLeaderScore(96);
  bars.SetChaserScore(54);
  game.Seconds(0.3f);
}

// Driven time and penalty are kept apart: 71.842 s plus 1.5 s makes 73.342 s, which lies between
// the 70 and 80 entries of the rewards used below. TougeBar overwrites both times with its own.
TougeScoreForm RecordedTouge() {
  TougeScoreForm run("Kai Moreno", 1);
  run.drivedSeconds = 71.842f;
  run.punishSeconds = 1.5f;
  run.maxSpeed = 142.37f;
  run.avgSpeed = 88.05f;
  return run;
}

void TougeBar(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto& bar = Make<TimeAttackUIBar>(game.GetWorld(), "UI/TimeAttackUIBar", &Hud(manager));
  // The rewards are replaced before Init is given the touge data. The run's 64.2 s plus 0.5 s
  // comes to 64.7 s, between the 60 and 70 entries.
  RaceManager::raceData->track.touge.rewards = {{60, 500}, {70, 400}, {80, 300}, {90, 200}, {100, 100}};
  bar.Init(RaceManager::raceData->track.touge);
  TougeScoreForm run = RecordedTouge();
  run.drivedSeconds = 64.2f;
  run.punishSeconds = 0.5f;
  bar.UpdateTime(run, 0.75f, true);
  game.Seconds(0.3f);
}

void TougeResult(test::GameHarness& game) {
  Scene(game);
  RaceManager::raceData->track.touge.rewards = {{60, 500}, {70, 400}, {80, 300}, {90, 200}, {100, 100}};
  // With or without its penalty, the recorded run at 73.342 s or 71.842 s is quicker than this
  // stored 75.5 s. The record has to be in place before SetData fills the pane.
  DataManager::Ins().playerData->scoreRecords.SetTougeSeconds(1, 75.5f);
  TougeScorePane* pane = TougeScorePane::Create(game.GetWorld());
  if (!pane) throw std::runtime_error("no touge pane");
  pane->SetData(
      &RaceManager::instance.Get(), RecordedTouge(), "Dockside", [] {}, [] {});
  game.Seconds(3.2f);
}

void GymkhanaHud(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto& hud = Make<GymkhanaUI>(game.GetWorld(), "UI/GymkhanaUI", &Hud(manager));
  hud.SetScore(184.25f);
  hud.SetTimeLeft(73.4f, true);
  hud.AddCombo(1.1f, 1);
  game.Frames(30);
  hud.SetComboRatio(0.62f);
  auto& donut = Make<DonutUI>(game.GetWorld(), "UI/DonutUI", &Hud(manager));
  game.Frames(1);
  donut.Enter();
  for (int i = 0; i < 17; ++i) donut.FillIndex(i, true);
  donut.SetX(1, 1.5f);
  donut.SetScore(36.5f);
  game.Seconds(0.5f);
}

void GymkhanaResult(test::GameHarness& game) {
  Scene(game);
  // Entries run from the highest score down, where the touge entries run from the shortest time
  // up. The run's parts, 120.5 + 64.25 + 30, make 214.75, between the 200 and 300 entries.
  RaceManager::raceData->track.gymk.rewards = {{400, 900}, {300, 700}, {200, 500}, {150, 300}, {100, 100}};
  GymkhanaScoreForm run("Kai Moreno", 1);
  run.AddDonut(120.5f);
  run.AddClipping(64.25f);
  run.AddStop(30);
  run.maxSpeed = 96.4f;
  run.avgSpeed = 51.25f;
  GymkhanaScorePane* pane = GymkhanaScorePane::Create(game.GetWorld());
  if (!pane) throw std::runtime_error("no gymkhana pane");
  pane->SetData(
      &RaceManager::instance.Get(), run, "Dockside", [] {}, [] {});
  game.Seconds(3.2f);
}

void PitStop(test::GameHarness& game) {
  Scene(game);
  if (!MainCar::mainCar) throw std::runtime_error("no main car");
  // The const reference fixes the pointer and not what it points to, so the lines below change the
  // main car's own data.
  const auto& data = MainCar::mainCar->data();
  data->mainBody->health = 55;
  if (data->trunkDoor) data->trunkDoor->health = 30;
  // Forty per cent of the tire's maximum, with the fraction cut off by the cast: a maximum of 99
  // would give 39.
  data->tire->health = static_cast<int>(data->tire->MaxHealth() * 0.4f);
  // The driving model's tire is handed the data once its health is lowered; a main car without a
  // DriftCarV4 skips this.
  if (DriftCarV4* car = MainCar::mainCar->GetNode().Get<DriftCarV4>()) car->tire.SetData(data->tire);
  if (!UIPITStop::Show()) throw std::runtime_error("no pit stop");
  game.Seconds(1.5f);
}

void NameTags(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  game.Seconds(1);
  manager.Intro->Begin();
  game.Seconds(3.5f);
  auto& holder = Make<PlayerTitleCanvas>(game.GetWorld(), PlayerTitleCanvas::kTemplate, &Hud(manager));
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no car");
  race->car->racerName = "Kai Moreno";
  holder.AddTitle(race->car.Get(), manager.driftCamera.TryGet(), false);
  game.Frames(10);
}

void EndPane(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  if (!ServerEndPane::Show(*manager.currentRace)) throw std::runtime_error("no end pane");
  game.Frames(10);
}

void Rematch(test::GameHarness& game) {
  Scene(game);
  // This pane gets a canvas of its own from the message box's path and not the race's HUD, so it
  // does not need uiRoot.
  Node& layer = game.GetWorld().Instantiate(MessageBox::CANVAS_PATH);
  Make<CanvasWaitRivalRestart>(game.GetWorld(), CanvasWaitRivalRestart::kTemplate, &layer);
  game.Frames(10);
}

void Tips(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto& tip = Make<BattleTip>(game.GetWorld(), "UI/BattleTip", &Hud(manager));
  tip.startPassageTip->SetGo("GO");
  tip.warmTireTip->UpdateCounting(0.5f, 0.35f);
  game.Seconds(0.6f);
}

void CurvePlot(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto& plot = Make<UICurve>(game.GetWorld(), "UI/UICurve", &Hud(manager));
  game.Frames(3);
  plot.DriftAngle();
  game.Frames(3);
}

}  // namespace

// Pushes one shot for each pane at 1280 × 720 and a second at 853 × 480 for those flagged `small`:
// 13 panes, four of them flagged, give 17 shots. A new pane needs a function that takes only the
// harness, and a row in the table.
void AddHudPaneShots(std::vector<Shot>& shots) {
  struct Pane {
    const char* name;
    void (*play)(test::GameHarness&);
    bool small;  // also at 853 × 480
  };
  static const Pane kPanes[] = {
      {"battle-turn", BattleTurn, false},
      {"battle-final", BattleFinal, true},
      {"battle-bars", TotalBars, false},
      {"touge-bar", TougeBar, false},
      {"touge-result", TougeResult, true},
      {"gymkhana-hud", GymkhanaHud, true},
      {"gymkhana-result", GymkhanaResult, false},
      {"pit-stop", PitStop, true},
      {"name-tag", NameTags, false},
      {"end-pane", EndPane, false},
      {"rematch", Rematch, false},
      {"tips", Tips, false},
      {"curve-plot", CurvePlot, false},
  };
  for (const Pane& pane : kPanes) {
    for (const bool small : {false, true}) {
      if (small && !pane.small) continue;
      test::HarnessOptions options;
      // Every shot starts the same solo race, which is why the functions above can cast the
      // current race to SoloRace and adapt the race data to their pane.
      options.race = "Solo";
      options.track = "1";
      options.width = small ? 853 : 1280;
      options.height = small ? 480 : 720;
      shots.push_back({"hud", std::string(pane.name) + (small ? "-853" : "-1280"), options, pane.play});
    }
  }
}

}  // namespace cs::tour
