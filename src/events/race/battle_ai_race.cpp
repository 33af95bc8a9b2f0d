/*
 * Runs a two-run tandem between the player and one AI opponent, plus an unscored variant that
 * shares its driver setup. DoInit places the player's car, takes over the opponent and builds the
 * scorer; BeginRace puts both cars in their roles and holds them until OnCountdown lets them go.
 * Late updates then feed the scorer, whose finish event starts slow motion, and DoAfterTrack
 * follows with the replay and score pane. Closing that pane starts run 2 or shows the final
 * result. The state field, lapIndex and recordTimeBefore carry the progress between these
 * callbacks.
 */
#include "events/race/battle_ai_race.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/music_player.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/scored_car.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/session_score_item.h"

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;   // m above the ground
constexpr float kShowcaseLift = 0.6f;  // m, the AI tandem's player car
// The countdown value that releases the cars; OnCountdown ignores other counts.
constexpr int kGo = 3;
constexpr float kPaneScaleIn = 0.25f;  // s

bool OnPhone() {
#if defined(__ANDROID__) || defined(__APPLE__)
  return true;
#else
  return false;
#endif
}

void Place(World& world, DriftCarV4& car, Node& locator) {
  car.GetNode().SetPosition(Race::GetStartPosition(world, locator.Position()));
  car.GetNode().SetRotation(locator.Rotation());
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// RaceFeedback and DriftRaceScorer, and unique_ptr needs the complete types to destroy them.
BattleAIRace::BattleAIRace() = default;
BattleAIRace::~BattleAIRace() = default;

float BattleAIRace::EngineTime() const {
  return static_cast<float>(GetWorld().Time().time);
}

// Null when the manager is gone or the track set no locator, so callers test the result before
// placing a car.
Node* BattleAIRace::headCarLocator() const {
  const RaceManager* rm = manager.TryGet();
  return rm ? rm->headCarLocator.TryGet() : nullptr;
}

Node* BattleAIRace::backCarLocator() const {
  const RaceManager* rm = manager.TryGet();
  return rm ? rm->backCarLocator.TryGet() : nullptr;
}

// Both scales are static and outlive this race. Leaving during the slow motion would otherwise
// keep the next event running at 0.1 speed.
void BattleAIRace::OnDestroy() {
  RaceManager::simulationTimeScale = 1;
  RaceManager::playbackSpeed = 1;
}

void BattleAIRace::DoInit() {
  RaceManager& rm = manager.Get();
  heroIsHeadCar = raceData ? raceData->firstHead : true;
  if (OnPhone()) heroUseAI = false;
  Node* start = heroIsHeadCar ? headCarLocator() : backCarLocator();
  DriftCarV4* hero = start ? RaceManager::LocateMainCar(*start, kMainCarLift) : nullptr;
  // Returning here leaves heroCar and scorer empty, which is why the later methods test both
  // before use.
  if (!hero) {
    Log::Error("Battle: the player's car could not be placed at the start");
    return;
  }
  heroCar = *hero;
  rm.ActiveCar(*hero, true, true);
  CarPlayback::ResetPlayback(*hero);
  hero->racerName = PlayerName();
  hai = AIDriverOf(*hero);
  // The opponent is initialised at the back locator whichever role it has first. LocateCars moves
  // it to the front in BeginRace if the player chases.
  if (raceData && raceData->aiPlayer) {
    if (Node* back = backCarLocator()) raceData->aiPlayer->InitCar(rm, *back, true);
    aiCar = raceData->aiPlayer->car;
    ai = raceData->aiPlayer->ai;
  }
  if (!aiCar) Log::Error("Battle: there is no opponent to race");

  ScorerScene scene;
  // Without a filled scene the scorer stays null, and BeginRace, ScorerLateUpdate and
  // ShowTurnScorePane skip their scoring work.
  if (!rm.FillScorerScene(scene)) return;
  if (!feedback) feedback = std::make_unique<RaceFeedback>(GetWorld());
  // The scene takes a raw pointer. The feedback member is declared before the scorer, so it is
  // destroyed after it and the pointer stays valid for the scorer's whole life.
  scene.feedback = feedback.get();
  scene.isBattle = true;
  // The zone items and the live total bars of both drivers, as in every scored run.
  if (Node* hud = rm.uiRoot.TryGet()) {
    scene.makeSessionItem = MakeSessionScoreItems(*hud);
    scene.makeTotalScore = MakeRacingTotalScore(*hud);
  }
  scorer = std::make_unique<DriftRaceScorer>();
  scorer->Init(scene, false);
  scorer->OnFinished.Add([this](BigFailType fail) { OnPathFinished(fail); }, Token());
}

void BattleAIRace::Begin() {
  BeginRace(1);
  RaceManager* rm = manager.TryGet();
  if (!rm || !rm->playbackManager) return;
  rm->playbackManager->SetReplayCars({heroCar.TryGet(), aiCar.TryGet()});
  rm->playbackManager->playbackSpeedModifier.emplace(kSlowMotion);
}

// The car in front gets a waitTarget and the car behind a chaseTarget, each pointing at the other
// car; the unused target is cleared so that nothing is left from the previous run. Static, because
// the AI tandem calls it without being a BattleAIRace.
void BattleAIRace::SetUpDrivers(RaceManager& rm, DriftCarV4& hero, DriftCarAI* heroAI, DriftCarV4& opponent,
                                DriftCarAI* opponentAI, bool heroLeads, bool heroUseAI) {
  if (heroAI) {
    // The player's AI gets a target only when it really drives. With heroLeads false and heroUseAI
    // true it chases the opponent; with heroUseAI false both targets are empty.
    heroAI->chaseTarget = heroLeads || !heroUseAI ? Ref<DriftCarV4>() : Ref<DriftCarV4>(opponent);
    heroAI->waitTarget = heroLeads && heroUseAI ? Ref<DriftCarV4>(opponent) : Ref<DriftCarV4>();
    heroAI->circuit = rm.GetAIPath(hero.engine.maxTorque, heroLeads);
    // A driving AI needs a path to restart. When the player steers, Restart(false) is called with
    // or without one.
    if (heroAI->circuit || !heroUseAI) heroAI->Restart(heroUseAI);
  }
  if (opponentAI) {
    opponentAI->circuit = rm.GetAIPath(opponent.engine.maxTorque, !heroLeads);
    opponentAI->chaseTarget = heroLeads ? Ref<DriftCarV4>(hero) : Ref<DriftCarV4>();
    opponentAI->waitTarget = heroLeads ? Ref<DriftCarV4>() : Ref<DriftCarV4>(hero);
    // An AI driver is only restarted with a path: without one for its role the opponent stands.
    if (opponentAI->circuit) {
      opponentAI->Restart(true);
    } else {
      Log::Warning("Battle: the track lists no {} path; the opponent cannot drive", heroLeads ? "chaser" : "leader");
    }
  }
}

// Starts run 1 or 2 from a clean state. The role must be settled before LocateCars and
// SetUpDrivers, since both read it, and the cars must be in place before the judged copies are
// read.
void BattleAIRace::BeginRace(int lap) {
  toggledToPlayback = false;
  RaceManager::simulationTimeScale = 1;
  if (RaceManager* rm = manager.TryGet(); rm && rm->playbackManager) rm->playbackManager->Stop();
  lapIndex = lap;
  const bool firstHead = raceData ? raceData->firstHead : true;
  // Odd runs keep the first role and even runs swap it: with firstHead true the player leads run 1
  // (1 % 2 == 1) and chases in run 2 (2 % 2 == 0).
  heroIsHeadCar = lap % 2 == 1 ? firstHead : !firstHead;
  LocateCars();
  DriftCarV4* hero = heroCar.TryGet();
  DriftCarV4* opponent = aiCar.TryGet();
  RaceManager* rm = manager.TryGet();
  if (hero && opponent && rm) SetUpDrivers(*rm, *hero, hai.TryGet(), *opponent, ai.TryGet(), heroIsHeadCar, heroUseAI);
  for (DriftCarV4* c : {hero, opponent}) {
    if (!c) continue;
    c->Reset();
    c->layout.chassis.showCase = false;
    // From here Modify replaces the input of both cars, so neither moves off under its driver
    // before OnCountdown clears the modifier.
    c->inputModifier = this;
  }
  // While this state lasts DoLateUpdate returns at once, so nothing is scored during the
  // countdown.
  state = State::GetReady;
  if (DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr) {
    camera->initRandom();
    camera->startReadyGoCamera(0, hero);
  }
  if (PauseCountdown* countdown =
          PopupCountdown(UpperTerm(heroIsHeadCar ? "Race/Lead Run" : "Race/Chase Run"), false, true)) {
    countdown->onCountdown.Add([this](int count) { OnCountdown(count); }, Token());
  }
  if (scorer && hero && opponent) {
    // Fresh records for each run, filled before ResetBattle so that the scorer starts from the
    // cars' current places. ScorerLateUpdate later refreshes these same two objects.
    heroJudged_ = std::make_shared<ScoredCar>();
    aiJudged_ = std::make_shared<ScoredCar>();
    heroJudged_->Read(*hero);
    aiJudged_->Read(*opponent);
    scorer->ResetBattle(heroJudged_, aiJudged_, heroIsHeadCar);
  }
}

void BattleAIRace::LocateCars() {
  DriftCarV4* hero = heroCar.TryGet();
  DriftCarV4* opponent = aiCar.TryGet();
  DriftCarV4* leader = heroIsHeadCar ? hero : opponent;
  DriftCarV4* follower = heroIsHeadCar ? opponent : hero;
  if (Node* head = headCarLocator(); head && leader) Place(GetWorld(), *leader, *head);
  if (Node* back = backCarLocator(); back && follower) Place(GetWorld(), *follower, *back);
}

// Releases the cars at the go. StartingPassage is passed through within this one call, so late
// updates go straight from GetReady to InTrack.
void BattleAIRace::OnCountdown(int count) {
  if (count != kGo) return;
  state = State::StartingPassage;
  if (DriftCarAI* opponent = ai.TryGet(); opponent && opponent->circuit) opponent->ResumeDriving();
  for (const Ref<DriftCarV4>& ref : {heroCar, aiCar}) {
    if (DriftCarV4* c = ref.TryGet()) c->inputModifier = nullptr;
  }
  // With the deadline at the largest float, IsNeedRecord stays true until OnPathFinished sets a
  // real one.
  recordTimeBefore = std::numeric_limits<float>::max();
  RaceManager* rm = manager.TryGet();
  // Taken before StartRecord, so it marks where this run begins in the recording; DoAfterTrack
  // hands it to Playback.
  if (DriftCarV4* hero = heroCar.TryGet()) playbackStartPosition = CarPlayback::Of(*hero).rectime;
  if (rm && rm->playbackManager) rm->playbackManager->StartRecord();
  state = State::InTrack;
  ApplyCamera(false);
  if (rm) rm->ShowDashboardUI();
}

void BattleAIRace::DoLateUpdate(float dt) {
  if (state == State::GetReady) return;
  if (state == State::AfterTrack) DoAfterTrack(dt);
  ScorerLateUpdate();
}

// Both cars are read before the scorer runs, so it judges this frame's positions and not those of
// the frame before.
void BattleAIRace::ScorerLateUpdate() {
  if (!scorer || !heroJudged_ || !aiJudged_) return;
  if (const DriftCarV4* hero = heroCar.TryGet()) heroJudged_->Read(*hero);
  if (const DriftCarV4* opponent = aiCar.TryGet()) aiJudged_->Read(*opponent);
  scorer->DoLateUpdate();
}

// Discards the driver's input by returning a reset copy. It is installed on both cars before the
// go, and on the player's car alone after the finish, where PauseDriving stops the opponent.
DriveData BattleAIRace::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  origin.Reset(true);
  return origin;
}

void BattleAIRace::OnPathFinished(BigFailType fail) {
  state = State::AfterTrack;
  MusicPlayer::instance(GetWorld()).startPlaying();
  if (DriftCarV4* hero = heroCar.TryGet()) hero->inputModifier = this;
  if (DriftCarAI* opponent = ai.TryGet()) opponent->PauseDriving(true);
  // One deadline serves two readers: IsNeedRecord turns false and DoAfterTrack goes ahead once it
  // is reached. A finish at engine time 100 gives 102, so the two slowed seconds are recorded too.
  recordTimeBefore = EngineTime() + kSlowMotionSeconds;
  RaceManager::simulationTimeScale = kSlowMotion;
  RaceFeedback::PopTip(fail != BigFailType::NotFail ? "fail" : "finish", 2);
}

void BattleAIRace::DoAfterTrack(float /*dt*/) {
  // Late updates keep calling this after the finish. The flag lets the switch to the replay happen
  // once per run, until BeginRace clears it.
  if (toggledToPlayback || EngineTime() < recordTimeBefore) return;
  toggledToPlayback = true;
  RaceManager::simulationTimeScale = 1;
  RaceManager* rm = manager.TryGet();
  // This run's replay from its own start: run 2's shows only run 2.
  if (rm) rm->Playback(false, playbackStartPosition);
  ApplyCamera(true);
  ShowTurnScorePane(lapIndex);
  SlowTheReplayedFinish(rm);
}

// Stores the run's scores at index lap - 1 (run 1 in slot 0, run 2 in slot 1), where
// ShowFinalScorePane finds them, then opens the pane for that run.
void BattleAIRace::ShowTurnScorePane(int lap) {
  if (!scorer || lap < 1 || lap > 2) return;
  if (scorer->leadScore) leadScoreForms[lap - 1] = scorer->leadScore->CreateScore();
  chaseScoreForms[lap - 1] = scorer->chasScore;
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(GetWorld());
  if (!pane) return;
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
  // A run without a chase score is shown with a default form, so the null pointer is never
  // dereferenced.
  const ChaseScoreForm chase = chaseScoreForms[lap - 1] ? *chaseScoreForms[lap - 1] : ChaseScoreForm{};
  // The callback holds a Ref and not a bare this, so a click after the race is destroyed does
  // nothing.
  const Ref<BattleAIRace> self(*this);
  pane->SetData(lap, leadScoreForms[lap - 1], chase, [self] {
    if (BattleAIRace* race = self.TryGet()) race->CloseTurnScorePane();
  });
}

void BattleAIRace::CloseTurnScorePane() {
  if (lapIndex == 1) {
    RaceManager* rm = manager.TryGet();
    if (rm) {
      if (rm->scoreTriggers) rm->scoreTriggers->SetActive(true);
      if (rm->uiRoot) rm->uiRoot->SetActive(true);
      MusicPlayer::instance(GetWorld()).stopPlaying();
      rm->HideDashboardUI();
      // Done ahead of BeginRace, which stops the playback and puts the cars at their new starts.
      if (rm->playbackManager) rm->playbackManager->GoToLastFrame();
    }
    BeginRace(2);
  } else {
    ShowFinalScorePane();
  }
}

// The profile is saved on both branches: at once when no pane can be made, otherwise when the pane
// has finished scaling in.
void BattleAIRace::ShowFinalScorePane() {
  BattleFinalScorePane* pane = BattleFinalScorePane::Create(GetWorld());
  if (!pane) {
    SaveProfile();
    return;
  }
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn).OnComplete([] { SaveProfile(); });
  std::array<ChaseScoreForm, 2> chases{};
  for (std::size_t i = 0; i < chases.size(); ++i) {
    if (chaseScoreForms[i]) chases[i] = *chaseScoreForms[i];
  }
  const Ref<BattleAIRace> self(*this);
  // Offline the player always led first (nothing clears firstHead), so the final pane is told so.
  pane->SetData(
      manager.TryGet(), leadScoreForms, chases,
      [self] {
        if (BattleAIRace* race = self.TryGet()) race->ReturnGarageClick();
      },
      true);
}

bool BattleAIRace::IsNeedRecord() const {
  return EngineTime() < recordTimeBefore;
}

// --- The AI tandem ---

void BattleAIAIRace::DoInit() {
  RaceManager& rm = manager.Get();
  // The player's car is placed at the head locator even though heroIsHeadCar starts false; Begin
  // moves both cars to the places of their roles.
  Node* head = rm.headCarLocator.TryGet();
  DriftCarV4* hero = head ? RaceManager::LocateMainCar(*head, kShowcaseLift) : nullptr;
  if (!hero) {
    Log::Error("AI tandem: the player's car could not be placed at the start");
    return;
  }
  heroCar = *hero;
  // The inherited field refers to the same car, so FreeRun code that reads it finds the player's
  // car.
  car = *hero;
  rm.ActiveCar(*hero, true, true);
  CarPlayback::ResetPlayback(*hero);
  hero->racerName = "Pensk Dorrel";
  hai = AIDriverOf(*hero);
  if (raceData && raceData->aiPlayer) {
    if (Node* back = rm.backCarLocator.TryGet()) raceData->aiPlayer->InitCar(rm, *back, true);
    aiCar = raceData->aiPlayer->car;
    ai = raceData->aiPlayer->ai;
  }
  if (rm.scoreTriggers) rm.scoreTriggers->SetActive(false);
  if (rm.pathArrows) rm.pathArrows->SetActive(false);
}

void BattleAIAIRace::Begin() {
  DriftCarV4* hero = heroCar.TryGet();
  DriftCarV4* opponent = aiCar.TryGet();
  RaceManager* rm = manager.TryGet();
  // Both cars and the manager are required; if one is missing, neither the camera nor the
  // dashboard is switched on.
  if (!hero || !opponent || !rm) return;
  Node* head = rm->headCarLocator.TryGet();
  Node* back = rm->backCarLocator.TryGet();
  // With the default heroIsHeadCar of false the opponent is in front and the player's car behind.
  DriftCarV4* front = heroIsHeadCar ? hero : opponent;
  DriftCarV4* rear = heroIsHeadCar ? opponent : hero;
  if (head) {
    front->GetNode().SetPosition(head->Position());
    front->GetNode().SetRotation(head->Rotation());
  }
  if (back) {
    rear->GetNode().SetPosition(back->Position());
    rear->GetNode().SetRotation(back->Rotation());
  }
  // There is no countdown and no input modifier here, so an AI driver that has a path is restarted
  // straight away.
  BattleAIRace::SetUpDrivers(*rm, *hero, hai.TryGet(), *opponent, ai.TryGet(), heroIsHeadCar, heroUseAI);
  for (DriftCarV4* c : {hero, opponent}) {
    c->layout.chassis.showCase = false;
    c->Reset();
  }
  ApplyCamera(false);
  rm->ShowDashboardUI();
}

}  // namespace cs
