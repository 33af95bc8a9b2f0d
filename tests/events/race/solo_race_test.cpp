/*
 * Drives the offline modes with a real car: solo from intro to replay, the base race's hooks, and
 * free run. The solo fixture lays a straight course, links the manager's HUD, dials and road while
 * its node is inactive, and activates it so that the race finds them. From there the countdown
 * holds the car, go hands it to the scripted driver, and the scorer or a direct call ends the run
 * in slow motion before the replay. Pause flags, race request, car locator and time scale are
 * static, so they are set and cleared around each test.
 */
#include "events/race/solo_race.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/handling_rig.h"
#include "car/presentation/music_player.h"
#include "data/player_data.h"
#include "events/course/path_point.h"
#include "events/course/roadway.h"
#include "events/course/roadway_checker.h"
#include "events/race/base_race.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/log_guard.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

// 200 points 2.5 m apart reach 497.5 m, well beyond the finish, so the car still has course below
// it while it brakes.
constexpr int kCoursePoints = 200;
constexpr float kCourseSpacing = 2.5f;  // m
// 5 m before the start point, so the car is already moving when it crosses the line where scoring
// begins.
constexpr float kStartZ = 20;           // m

/// A solo race on the handling rig's flat ground: the rig's car is the player's main car, its driver holds the
/// throttle from the first frame.
class SoloRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterHud(rig.resources);
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Solo;
    // Stands in for the car selection and captures the fixture, so it must be cleared in TearDown.
    RaceManager::mainCarLocator = [this](Node& locator, float lift) {
      rig.car->GetNode().SetPosition(locator.Position() + Vec3(0, lift, 0));
      return rig.car;
    };
    input = std::make_unique<test::ScriptedInput>(test::DriveScript{.throttle = {{}}});
    rig.car->SetDriverInput(*input);
    input->Begin();

    // A straight course along +z from 0 m; the car starts at 20 m, scored from 25 m, finishing at 100 m.
    rig.resources.AddAsset<PathTrainningData>("PathTrainning/Straight", [] {
      auto path = std::make_shared<PathTrainningData>();
      path->points = std::make_shared<PathPoints>(kCoursePoints);
      for (int i = 0; i < kCoursePoints; ++i) (*path->points)[i].position = {0, 0, i * kCourseSpacing};
      (*path->points)[10].isStart = true;
      (*path->points)[40].isFinish = true;
      // Linking comes after the positions and the start and finish marks are filled in.
      PathPoint::LinkPoints(*path->points);
      return path;
    });
    Node& root = rig.world.SceneRoot();
    Node& hud = root.AddChild("Hud");
    Node& locator = root.AddChild("Head");
    locator.SetPosition({0, 0, kStartZ});
    Node& managerNode = root.AddChild("RaceManager");
    managerNode.SetActive(false);  // linked first, as a track scene is
    manager = managerNode.Add<RaceManager>();
    manager->uiRoot = hud;
    Node& dials = rig.world.Instantiate(UIDial::kTemplate, &hud);
    manager->uIDial = dials.GetInChildren<UIDial>();
    manager->gfDial = dials.GetInChildren<UIGForceDial>();
    manager->headCarLocator = locator;
    manager->CircuitName = "Straight";
    auto road = std::make_shared<RoadwayData>();
    road->points = std::make_shared<RoadwayPoints>(kCoursePoints / 2);
    // Every second course position, 5 m apart, gives 100 road points along the same line.
    for (int i = 0; i < kCoursePoints / 2; ++i) (*road->points)[i].position = {0, 0, i * 2 * kCourseSpacing};
    manager->roadwayData = road;
    rig.car->GetNode().Add<RoadwayChecker>();
    manager->scoreTriggers = root.AddChild("ScoreTriggers");
    // Sets up the race from the links above; anything assigned to the manager later misses this
    // step.
    managerNode.SetActive(true);
    race = managerNode.Get<SoloRace>();
    ASSERT_TRUE(race);
    // Lets the race initialise, so the dials and the scorer exist when a test begins.
    rig.Step();
  }
  void TearDown() override {
    RaceManager::mainCarLocator = nullptr;
    RaceManager::raceData.reset();
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::simulationTimeScale = 1;
  }
  float Z() const { return rig.car->GetNode().Position().z; }
  /// The car model engages reverse when the stop command brakes a car at rest, so a held car creeps backwards
  /// and the scorer fails the run at go for driving against the course.
  test::HandlingRig rig;
  std::unique_ptr<test::ScriptedInput> input;
  Ref<RaceManager> manager;
  Ref<SoloRace> race;
};

TEST_F(SoloRaceTest, TheCarStandsForTheIntroAndIgnoresTheThrottleUntilGoAtThreeSeconds) {
  // No intro object exists in this scene, so the race waits until the test calls Begin.
  rig.Run(2);
  EXPECT_NEAR(Z(), kStartZ, 0.01f) << "a showcased car stands during the intro";
  manager->Begin();
  rig.Run(2.9f);
  EXPECT_GT(rig.car->speed, -0.1f) << "the stop command holds the car without selecting reverse";
  EXPECT_EQ(race->state, SoloRace::State::GetReady);
  EXPECT_EQ(rig.car->dv.throttle, 0) << "the countdown holds the car with the stop command";
  EXPECT_EQ(rig.car->dv.brake, 1);
  EXPECT_EQ(rig.car->dv.handBrake, 1);
  // Bounded from above only, because the held car may creep slightly backwards.
  EXPECT_LT(Z(), kStartZ + 0.05f) << "the held throttle does not move it forward";
  rig.Run(0.2f);
  EXPECT_EQ(race->state, SoloRace::State::InTrack);
  // The distance is measured from go, so any creep during the countdown does not count.
  const float atGo = Z();
  rig.Run(2);
  EXPECT_EQ(rig.car->dv.throttle, 1);
  EXPECT_GT(Z(), atGo + 2) << "after go the driver takes over";
}

TEST_F(SoloRaceTest, TheRaceBindsTheDialsToItsMainCar) {
  const Ref<DriftCarV4> car(*rig.car);
  EXPECT_EQ(manager->uIDial->car, car);
  EXPECT_EQ(manager->gfDial->car, car);
  // The dial is bound at set-up but becomes ready with a frame of its own.
  rig.Step();
  EXPECT_TRUE(manager->uIDial->inited);
}

TEST_F(SoloRaceTest, TheScorerJudgesFromGoAndItsFinishEndsTheRun) {
  ASSERT_TRUE(race->scorer);
  manager->Begin();
  rig.Run(2.9f);
  rig.Run(0.2f);
  EXPECT_FALSE(race->finished);
  // Gives the car up to 30 s at 60 steps a second and stops at the finish, so a car that never
  // arrives fails the next line instead of looping for ever.
  for (int i = 0; i < 60 * 30 && !race->finished; ++i) rig.Step();
  ASSERT_TRUE(race->finished) << "the car reached z " << Z();
  EXPECT_FALSE(race->isHeroFail);
  EXPECT_TRUE(MusicPlayer::instance(rig.world).logicPlaying) << "the menu music comes back at the finish";
  EXPECT_GT(Z(), 100);
  EXPECT_EQ(race->state, SoloRace::State::AfterTrack);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, SoloRace::kSlowMotion);
}

TEST_F(SoloRaceTest, TheFinishRunsTwoSecondsOfSlowMotionThenSwitchesToTheReplayOnce) {
  manager->Begin();
  rig.Run(4);
  // Reports the finish directly, which lets the timing be tested without driving the course.
  // NotFail is what keeps isHeroFail false below.
  race->OnPathFinished(BigFailType::NotFail);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, SoloRace::kSlowMotion);
  // The race itself becomes the car's input modifier, so its braking overrides the throttle that
  // the scripted driver still holds.
  EXPECT_EQ(rig.car->inputModifier, race.TryGet()) << "the car brakes to a stop";
  // 1.9 s is just short of the two seconds and 2.1 s just past them. The slow motion does not
  // stretch this wait.
  rig.Run(1.9f);
  EXPECT_FALSE(race->toggledToPlayback);
  rig.Run(0.2f);
  EXPECT_TRUE(race->toggledToPlayback);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, 1);
  EXPECT_FALSE(manager->uiRoot->Active()) << "the replay plays with the HUD hidden";
  EXPECT_FALSE(race->isHeroFail);
}

TEST_F(SoloRaceTest, TheCameraFollowsTheCarAtGoAndTurnsToTheTrackSideCamerasForTheReplay) {
  Node& rigNode = rig.world.SceneRoot().AddChild("DriftCamera");
  Node& eye = rig.world.SceneRoot().AddChild("Main Camera");
  auto& camera = rigNode.Add<DriftCamera>();
  camera.mainCamera = eye;
  manager->driftCamera = camera;
  // The camera is linked after the race was set up, so the car is handed to it here by hand.
  manager->ActiveCar(*rig.car, true, true);
  ASSERT_EQ(camera.targets.size(), 1u);
  manager->Begin();
  rig.Run(3.1f);
  // The particular driving view is left open; what matters is that the trackside view comes only
  // with the replay.
  EXPECT_NE(camera.type, CAMERA_TYPE::CCTV);
  race->OnPathFinished(BigFailType::NotFail);
  rig.Run(2.1f);
  EXPECT_EQ(camera.type, CAMERA_TYPE::CCTV);
}

TEST_F(SoloRaceTest, PausingDuringTheSlowMotionDoesNotStopItsEngineClock) {
  manager->Begin();
  rig.Run(4);
  // Leaving the track marks the driver as failed, yet takes the same path through slow motion to
  // the replay.
  race->OnPathFinished(BigFailType::OffTrack);
  EXPECT_TRUE(race->isHeroFail);
  RaceManager::Paused = true;
  // 3 s is longer than the two seconds of slow motion, so the wait expires during the pause and a
  // single step afterwards is enough to switch.
  rig.Run(3);
  EXPECT_FALSE(race->toggledToPlayback) << "nothing happens while paused";
  RaceManager::Paused = false;
  rig.Step();
  EXPECT_TRUE(race->toggledToPlayback) << "the first unpaused late pass switches";
}

/// The offline base with its hooks counted.
class CountingBaseRace final : public BaseRace {
 public:
  int finals = 0, panes = 0;
  void CountDownFinal() override { ++finals; }
  void ShowScorePane() override { ++panes; }
};

TEST(BaseRace, GoCallsItsHookOnceAndTheScorePaneComesOnceAfterTheSlowMotion) {
  test::HandlingRig rig;
  RegisterHud(rig.resources);
  RaceManager::raceData = std::make_shared<RaceData>();
  RaceManager::raceData->type = static_cast<RaceType>(11);  // no built-in mode: the test adds its own
  // Leaves the car where it stands and ignores the locator, since this test does not depend on
  // position.
  RaceManager::mainCarLocator = [&rig](Node&, float) { return rig.car; };
  Node& root = rig.world.SceneRoot();
  Node& managerNode = root.AddChild("RaceManager");
  managerNode.SetActive(false);
  auto& manager = managerNode.Add<RaceManager>();
  manager.headCarLocator = root.AddChild("Head");
  auto& race = managerNode.Add<CountingBaseRace>();
  // Set before activation, because the manager makes no race of its own for type 11.
  manager.currentRace = race;
  {
    test::ExpectedError guard("Unsupported race type");
    managerNode.SetActive(true);
  }
  rig.Step();
  manager.Begin();
  rig.Run(3.1f);
  EXPECT_EQ(race.state, BaseRace::State::InTrack);
  EXPECT_EQ(race.finals, 1);
  EXPECT_FALSE(MusicPlayer::instance(rig.world).logicPlaying) << "the music stops at the start";
  // Ends the run without a scorer, so only the base class's finish sequence is at work.
  race.ProcessFinish();
  EXPECT_TRUE(MusicPlayer::instance(rig.world).logicPlaying) << "and comes back at the finish";
  // Far longer than the two seconds of slow motion, which gives a repeated score pane time to show
  // up in the count.
  rig.Run(5);
  EXPECT_EQ(race.panes, 1);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, 1);
  // No fixture cleans up here, and the function refers to the local rig, so it is removed before
  // the rig is destroyed.
  RaceManager::mainCarLocator = nullptr;
  RaceManager::raceData.reset();
}

TEST(FreeRun, DrivesAtOnceAfterTheIntroAndPausesEvenAfterACountdownWasLeftMidway) {
  test::HandlingRig rig;
  RegisterHud(rig.resources);
  // Set before the manager exists, so the pause at the end works only if set-up has cleared it.
  RaceManager::PauseCountdowning = true;  // Escape during the last race's countdown
  RaceManager::raceData = std::make_shared<RaceData>();
  RaceManager::raceData->type = RaceType::FreeRun;
  RaceManager::mainCarLocator = [&rig](Node&, float) { return rig.car; };
  test::ScriptedInput input(test::DriveScript{.throttle = {{}}});
  rig.car->SetDriverInput(input);
  input.Begin();
  Node& root = rig.world.SceneRoot();
  Node& managerNode = root.AddChild("RaceManager");
  managerNode.SetActive(false);
  auto& manager = managerNode.Add<RaceManager>();
  // Free run starts from the list of spots, so no head locator is set.
  manager.multiLocators = {root.AddChild("Spot0")};
  Node& triggers = root.AddChild("ScoreTriggers");
  manager.scoreTriggers = triggers;
  managerNode.SetActive(true);
  Ref<FreeRun> run = managerNode.Get<FreeRun>();
  ASSERT_TRUE(run);
  rig.Step();
  // The race switches off the whole node of scoring triggers during set-up, before the run begins.
  EXPECT_FALSE(triggers.Active()) << "nothing is judged";
  manager.Begin();
  // One second is shorter than the three-second countdown of the other modes, so full throttle
  // here shows that there is none.
  rig.Run(1);
  EXPECT_EQ(rig.car->dv.throttle, 1) << "no countdown holds the car";
  EXPECT_GT(rig.car->GetNode().Position().z, 0.5f);
  EXPECT_TRUE(run->IsPlaybackEnabledWhileRacing());
  manager.Pause();
  EXPECT_TRUE(RaceManager::Paused);
  RaceManager::Paused = false;
  RaceManager::mainCarLocator = nullptr;
  RaceManager::raceData.reset();
}

}  // namespace
}  // namespace cs
