/*
 * Checks the manager that links a track scene's race, intro, pause panes and countdowns. MakeScene
 * builds a scene around a race that counts its calls, and Frames moves the world on under a fixed
 * clock, so the frame counts in the tests stand for exact times. Control runs from the intro
 * through the manager into the race's Begin, which opens the countdown. Paused and
 * PauseCountdowning are static and shared by the manager, the countdown and the panes, so the
 * fixture resets them around each test. The last tests cover AI path choice and quality-dependent
 * hiding separately.
 */
#include "events/race/race_manager.h"

#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "events/race/game_intro.h"
#include "events/race/quality_hidden_manager.h"
#include "events/race/race.h"
#include "support/log_guard.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/pause_pane.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

/// A mode that counts what the manager asks of it; begun races run a start countdown like the offline modes.
class CountingRace final : public Race {
 public:
  int inits = 0, begins = 0, lateUpdates = 0;
  std::vector<int> counts;
  void DoInit() override { ++inits; }
  void Begin() override {
    ++begins;
    // No countdown may be returned, so the pointer is checked before the counts are subscribed to.
    if (PauseCountdown* countdown = PopupCountdown("GO", false, true)) {
      countdown->onCountdown.Add([this](int count) { counts.push_back(count); }, Token());
    }
  }
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float) override { ++lateUpdates; }
};

class RaceManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Installing returns the clock that was there before. It is kept so that TearDown can put it
    // back for the tests that follow.
    previousClock_ = Clock::Install(std::make_unique<FixedClock>());
    RegisterHud(resources);
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Solo;
    RaceManager::raceData->track.name = "Harbour";
  }
  void TearDown() override {
    // The scene goes first, while the request and the fixed clock it runs on are still there.
    world.Clear();
    RaceManager::raceData.reset();
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    Clock::Install(std::move(previousClock_));
  }
  /// A track scene with a manager whose race is a CountingRace, and an intro beside it.
  RaceManager& MakeScene(float introLife = 100) {
    Node& root = world.Instantiate([](Node&) {}, nullptr, "Track");
    Node& managerNode = root.AddChild("RaceManager");
    // Built-in types end at 10, so the manager reports 11 as unsupported and creates no race. The
    // guard is confined to the block in which that error is due.
    RaceManager::raceData->type = static_cast<RaceType>(11);  // no built-in mode: the test adds its own
    {
      test::ExpectedError guard("Unsupported race type");
      manager = managerNode.Add<RaceManager>();
    }
    race = managerNode.Add<CountingRace>();
    // Linked by hand because the manager made no race of its own.
    manager->currentRace = *race;
    Node& introNode = root.AddChild("Intro");
    auto& intro = introNode.Add<GameIntro>();
    intro.rm = *manager;
    // The default of 100 s outlasts the longest test here, about 4 s, so the intro does not begin
    // the race by itself unless a test shortens it.
    intro.life = introLife;
    // The intro registers itself when created; it was made after the manager, as in every track scene.
    manager->Intro = intro;
    this->intro = intro;
    return *manager;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }

  Resources resources;
  World world{resources};
  Ref<RaceManager> manager;
  Ref<CountingRace> race;
  Ref<GameIntro> intro;

 private:
  std::unique_ptr<Clock> previousClock_;
};

TEST_F(RaceManagerTest, ACountdownLeftBehindByAnEarlierSceneDoesNotBlockPausing) {
  // Set before the scene is built, because creating the manager is what has to clear it.
  RaceManager::PauseCountdowning = true;  // Escape mid-countdown left the last race before count 4
  MakeScene();
  EXPECT_FALSE(RaceManager::PauseCountdowning);
  manager->Pause();
  EXPECT_TRUE(RaceManager::Paused);
}

TEST_F(RaceManagerTest, NoRequestIsReportedAndSetsNothingUp) {
  // Drops the request made by SetUp, so the manager starts with nothing to read.
  RaceManager::raceData.reset();
  Node& node = world.Instantiate([](Node&) {}, nullptr, "Track");
  test::ExpectedError guard("No race data!");
  auto& rm = node.Add<RaceManager>();
  EXPECT_FALSE(rm.currentRace);
}

TEST_F(RaceManagerTest, BattlesRecordEveryFrameAndOtherModesEverySecond) {
  for (int t = 0; t <= 10; ++t) {
    const auto type = static_cast<RaceType>(t);
    // A battle gets interval 1 and the other types 2.
    EXPECT_EQ(RaceManager::RecordIntervalFor(type), RaceData::IsBattle(type) ? 1 : 2) << t;
  }
}

TEST_F(RaceManagerTest, TheRaceIsInitialisedOnceBeforeTheFirstFrameAndPausedLatePassesSkipIt) {
  MakeScene();
  Frames(3);
  EXPECT_EQ(race->inits, 1);
  EXPECT_EQ(race->lateUpdates, 3);
  // Sets the flag directly instead of calling Pause, so no pane is opened and only the skipped
  // late pass is measured.
  RaceManager::Paused = true;
  Frames(5);
  EXPECT_EQ(race->lateUpdates, 3);
}

TEST_F(RaceManagerTest, TheIntroShowsTheModeAndBeginsOnceWhenItsLifeRunsOut) {
  MakeScene(/*introLife=*/0.5f);
  // A life of 0.5 s is 30 frames. After 20 the intro is still waiting, and after 35 it has begun
  // the race once and gone.
  Frames(20);
  EXPECT_EQ(race->begins, 0);
  Frames(15);
  EXPECT_EQ(race->begins, 1);
  EXPECT_FALSE(intro) << "a disposed intro is gone";
}

TEST_F(RaceManagerTest, TappingADisposedIntroDoesNothing) {
  MakeScene();
  Frames(1);
  intro->Begin();
  EXPECT_EQ(race->begins, 1);
  // Disposal finishes in the frame after the begin, so the reference is empty only now.
  Frames(1);
  EXPECT_FALSE(intro);
  manager->Begin();  // a direct begin after the intro is gone still begins exactly once more
  EXPECT_EQ(race->begins, 2);
}

TEST_F(RaceManagerTest, AClearedUserBeginKeepsTheIntroWaiting) {
  // With a life of 0 the intro would begin at the first chance, which leaves the cleared
  // permission as the one thing holding it.
  MakeScene(/*introLife=*/0);
  manager->SetUserBeginEnabled(false);
  Frames(10);
  EXPECT_EQ(race->begins, 0);
  ASSERT_TRUE(intro);
  // An explicit begin is refused as well, not just the one made when the life runs out.
  intro->Begin();
  EXPECT_EQ(race->begins, 0);
}

TEST_F(RaceManagerTest, TheStartCountdownGoesAtThreeSecondsAndRefusesPausingUntilItLeaves) {
  MakeScene();
  Frames(1);
  intro->Begin();
  EXPECT_TRUE(RaceManager::PauseCountdowning);
  EXPECT_FALSE(RaceManager::Paused) << "a start countdown runs unpaused";
  // 175 frames are 2.92 s, so counts 1 and 2 have come and 3 has not. Seven more make 3.03 s and
  // bring count 3, which is go.
  Frames(175);
  EXPECT_EQ(race->counts, (std::vector<int>{1, 2}));
  Frames(7);
  EXPECT_EQ(race->counts, (std::vector<int>{1, 2, 3}));
  manager->Pause();
  EXPECT_FALSE(RaceManager::Paused) << "pausing waits for the countdown to leave";
  // 242 frames are 4.03 s. Count 4 is where the countdown leaves and pausing is allowed again, a
  // full second after go.
  Frames(60);
  EXPECT_EQ(race->counts, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(RaceManager::PauseCountdowning);
  manager->Pause();
  EXPECT_TRUE(RaceManager::Paused);
}

TEST_F(RaceManagerTest, TheResumeCountdownKeepsTheGamePausedUntilGo) {
  MakeScene();
  Frames(1);
  manager->Pause();
  ASSERT_TRUE(RaceManager::Paused);
  // Starts the countdown while the game is paused, so the countdown itself has to keep running
  // then. Go is what lifts the pause, at 3 s as for a start.
  race->ResumeClick();
  Frames(175);
  EXPECT_TRUE(RaceManager::Paused);
  // Still the one late pass from the frame before the pause.
  EXPECT_EQ(race->lateUpdates, 1);
  Frames(7);
  EXPECT_FALSE(RaceManager::Paused);
}

TEST_F(RaceManagerTest, PausingOpensThePanesUnderTheHudAndItsResumeUnpausesAfterTheCountdown) {
  MakeScene();
  Node& hud = manager->GetNode().Parent()->AddChild("Hud");
  // With a HUD root set, panes and countdowns are created below it, so the test searches there.
  manager->uiRoot = hud;
  Frames(1);
  manager->Pause();
  ASSERT_TRUE(RaceManager::Paused);
  PausePane* pane = hud.GetInChildren<PausePane>();
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->race, Ref<Race>(*race));
  EXPECT_FALSE(pane->playbackButton->Interactable()) << "this mode offers no replay while racing";
  manager->Pause();
  std::vector<PausePane*> panes;
  hud.GetAllInChildren(panes);
  EXPECT_EQ(panes.size(), 1u) << "a paused race opens no second pane";

  // The pane makes way for the countdown in the next frame. That frame counts towards the 3 s: 1 +
  // 174 + 7 = 182 frames.
  pane->Resume();
  Frames(1);
  EXPECT_FALSE(hud.GetInChildren<PausePane>());
  EXPECT_TRUE(hud.GetInChildren<PauseCountdown>());
  Frames(174);
  EXPECT_TRUE(RaceManager::Paused);
  Frames(7);
  EXPECT_FALSE(RaceManager::Paused);
}

TEST_F(RaceManagerTest, ThePausePanesHomeExitUnpausesAndLoadsTheGarage) {
  MakeScene();
  std::vector<std::string> loaded;
  // The loader replaces real scene loading and writes into a local list, so it is cleared again
  // before that list goes out of scope.
  RaceManager::sceneLoader = [&loaded](const std::string& path) { loaded.push_back(path); };
  Frames(1);
  manager->Pause();
  // No HUD root is set in this scene, so the pane is found below the manager's own node.
  PausePane* pane = manager->GetNode().GetInChildren<PausePane>();
  ASSERT_TRUE(pane);
  pane->ReturnGarage();
  RaceManager::sceneLoader = nullptr;
  EXPECT_FALSE(RaceManager::Paused);
  EXPECT_EQ(loaded, (std::vector<std::string>{RaceManager::kGarageScene}));
}

TEST_F(RaceManagerTest, TheAIModesHaveFixedTitles) {
  MakeScene();
  Frames(1);
  const std::pair<RaceType, const char*> table[] = {
      {RaceType::AI_Solo, "AI SOLO"}, {RaceType::AI_FreeRun, "AI PRACTICE"}, {RaceType::BattleAIAI, "AI V AI BATTLE"}};
  for (const auto& [type, title] : table) {
    // The title is read from the request at each call, so changing the type is enough and the race
    // need not be rebuilt.
    RaceManager::raceData->type = type;
    EXPECT_EQ(race->GetRaceTypeString(), title);
  }
}

TEST(RaceManager, AnAIPathIsTheNearestInTorqueOfItsRoleAndTheEarlierOnATie) {
  const std::vector<AIPathData> paths = {
      {"lead300", 300, true}, {"chase430", 430, false}, {"lead560", 560, true}, {"lead_also560", 560, true}};
  // The leader paths at 300 and 560 meet halfway at 430: 429 is 129 from the lower and 131 from
  // the upper, 431 the reverse. The chase path at 430 would be nearer to both but has the wrong
  // role. At 900 the two paths at 560 tie and the first one listed wins.
  const std::tuple<float, bool, const char*> table[] = {{100, true, "lead300"},
                                                        {429, true, "lead300"},
                                                        {431, true, "lead560"},
                                                        {900, true, "lead560"},
                                                        {0, false, "chase430"}};
  for (const auto& [hp, leader, expected] : table) {
    const AIPathData* chosen = RaceManager::ChooseAIPath(paths, hp, leader);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Name, expected) << hp;
  }
  // A path of the other role is no substitute, however close its torque is, so callers must expect
  // null.
  EXPECT_EQ(RaceManager::ChooseAIPath({{"lead", 300, true}}, 300, false), nullptr);
  EXPECT_EQ(RaceManager::ChooseAIPath({}, 300, true), nullptr);
}

TEST(QualityHiddenManager, EachQualityHidesItsOwnListAndRestoresWhatItHid) {
  Resources resources;
  World world{resources};
  Node& root = world.Instantiate([](Node&) {}, nullptr, "Track");
  Node& tree = root.AddChild("Tree");
  Node& rock = root.AddChild("Rock");
  auto& hidden = root.Add<QualityHiddenManager>();
  hidden.veryLowHiddens = {tree, rock};
  hidden.lowHiddens = {tree};
  hidden.ApplyQuality(0);
  EXPECT_FALSE(tree.Active());
  EXPECT_FALSE(rock.Active());
  // Moving to a higher quality first gives back what the lower one hid: the rock is not in the low
  // list and returns, while the tree stays hidden.
  hidden.ApplyQuality(1);
  EXPECT_FALSE(tree.Active());
  EXPECT_TRUE(rock.Active());
  hidden.ApplyQuality(2);
  EXPECT_TRUE(tree.Active());
  EXPECT_TRUE(rock.Active());
  world.Clear();
}

}  // namespace
}  // namespace cs
