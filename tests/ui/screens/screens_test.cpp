/*
 * Plays the game's menu scenes through a running game: the harness owns the world, the driver
 * advances frames and taps controls by name, and the tests read the outcome from scene components,
 * the player profile and the race data. Part of that state is static, so it is cleared before the
 * games under test start. A typical run waits for the main scene, answers the name prompt, taps
 * onward and lets some frames pass before it checks. Component pointers are used only while the
 * scene they were found in is loaded. The last test needs no game and checks the texts of the
 * cloud save dialog.
 */
#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/camera/scene_camera_aids.h"
#include "data/data_manager.h"
#include "engine/i18n/localization.h"
#include "engine/ui/element.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "garage/ui_mouse_orbit.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/cloud_save_dialog.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"
#include "ui/screens/panel_tutorial.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

// Gives the first match in the order FindAll reports them, or null when the world holds none. Each
// call searches afresh, so polling it inside WaitFor notices a component that appears later.
template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// What one run of the game leaves in its singletons, cleared so that each test starts as a fresh process.
bool FreshProcess() {
  // These statics outlive a GameHarness. A leftover isLoading, for example, would make the next
  // PageManager::LoadScene refuse to run. The constant result lets the call sit in a constructor's
  // initializer list.
  DataManager::Reset();
  PageManager::isLoading = false;
  RaceManager::raceData.reset();
  PageTrack::cachedScrollPositions = {};
  return true;
}

/// The game started on a fresh data folder, up to the main screen with its name prompt.
class ScreensTest : public testing::Test {
 protected:
  explicit ScreensTest(const HarnessOptions& options = {}) : fresh(FreshProcess()), game(options), driver(game) {}
  // A failed ASSERT inside a helper returns from that helper alone; the calling test carries on
  // with its next statement.
  void ToMain() { ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main")); }
  /// Answers the driver-name prompt.
  void EnterName(const std::string& name) {
    ASSERT_TRUE(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }));
    // The box is looked up again because the wait reports only that one exists, not which one.
    FindComponent<InputBox>(game.GetWorld())->inputer->SetText(name);
    driver.Frames(30);  // the box has flipped in
    ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
    driver.Frames(30);
  }
  // Goes through the singleton at each use, so that it refers to the profile the running game
  // holds now.
  PlayerData& Profile() { return *DataManager::Ins().playerData; }
  void ToTrack(const char* mode) {
    ToMain();
    EnterName("Kei");
    // Marks the tutorial as seen. With the 0 of a new profile, tapping a mode would open the
    // tutorial panel instead of leading straight to the track scene.
    Profile().tutorialPlayed = 1;
    ASSERT_TRUE(driver.Tap("Main/Play")) << driver.LastError();
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Play"));
    driver.Frames(2);
    ASSERT_TRUE(driver.Tap(mode)) << driver.LastError();
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Track"));
    driver.Frames(2);
  }
  std::vector<UI_TrackItem*> Items() {
    std::vector<UI_TrackItem*> items;
    game.GetWorld().FindAll(items);
    // FindAll can also yield items whose node, or a parent of it, is switched off; a player could
    // not tap those, so they are dropped.
    std::erase_if(items, [](UI_TrackItem* item) { return !item->GetNode().ActiveInHierarchy(); });
    return items;
  }
  // Members are initialised in the order of their declaration. This one comes first so that
  // FreshProcess runs before the harness starts the game, and the driver comes last because it
  // works on the finished harness.
  bool fresh;
  GameHarness game;
  UiDriver driver;
};

// The markup is stripped before the name is stored, so the profile holds "Kei" alone, and the
// prompt is gone after this one answer.
TEST_F(ScreensTest, ANewPlayerIsLedToTheMainScreenAndNamedOnceWithoutTags) {
  ToMain();
  EnterName("<color=#FF0000>Kei</color>");
  EXPECT_EQ(Profile().playerName, "Kei");
  EXPECT_EQ(FindComponent<InputBox>(game.GetWorld()), nullptr);
}

TEST_F(ScreensTest, ABlankDriverNameIsNotTakenAndTheMainScreenAsksAgain) {
  ToMain();
  // Nothing typed, spaces alone and tags around nothing each come down to an empty name. EnterName
  // needs a box to type into, so the later rounds pass only if the prompt is there again after a
  // refusal.
  for (const char* blank : {"", "   ", "<b></b>"}) {
    SCOPED_TRACE(testing::Message() << "answer \"" << blank << "\"");
    EnterName(blank);
    EXPECT_EQ(Profile().playerName, "");
  }
  EnterName("Kei");
  EXPECT_EQ(Profile().playerName, "Kei");
  driver.Frames(30);
  EXPECT_EQ(FindComponent<InputBox>(game.GetWorld()), nullptr) << "asked no more once named";
}

// Builds its games by hand instead of using the fixture, because two of them must run one after
// the other on the same data folder.
TEST(Screens, ARestartOnTheSameSaveAsksForNoName) {
  std::filesystem::path folder;
  {
    GameHarness first;
    folder = first.DataDir() / "keep";
    std::filesystem::create_directories(folder);
  }
  {
    FreshProcess();
    GameHarness game({.dataDir = folder});
    UiDriver driver(game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    ASSERT_TRUE(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }));
    FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Aki");
    // Confirms by a direct call, which needs no wait for the box to finish its animation as a tap
    // would.
    FindComponent<InputBox>(game.GetWorld())->__OK();
    driver.Frames(5);
  }
  {
    // Dropping the profile in memory forces the second game to take the name from the folder;
    // otherwise "Aki" could simply be left over from the first game.
    FreshProcess();
    GameHarness game({.dataDir = folder});
    UiDriver driver(game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    // Gives the prompt time to appear, since checking for its absence at once would prove nothing.
    driver.Frames(10);
    EXPECT_EQ(FindComponent<InputBox>(game.GetWorld()), nullptr);
    EXPECT_EQ(DataManager::Ins().playerData->playerName, "Aki");
  }
  std::filesystem::remove_all(folder);
}

TEST_F(ScreensTest, TheMainScreenStandsThePlayersCarOnItsFloor) {
  ToMain();
  driver.Frames(3);
  auto* page = FindComponent<PageMain>(game.GetWorld());
  ASSERT_TRUE(page->carLocator.Live());
  ASSERT_TRUE(MainCar::mainCar.Live());
  ASSERT_NE(MainCar::mainCar->bodyRoll(), nullptr);
  EXPECT_TRUE(MainCar::mainCar->bodyRoll()->showCase);
  Node& car = MainCar::mainCar->GetNode();
  EXPECT_TRUE(car.ActiveInHierarchy());
  const Vec3 locator = page->carLocator->Position();
  // Compares the ground plane alone. The height is left out here because the car is still coming
  // to rest; it is checked after 180 more frames.
  EXPECT_NEAR(glm::length(Vec2(car.Position().x - locator.x, car.Position().z - locator.z)), 0, 0.05f);
  // Set down just above the floor, it comes to rest on it: it neither falls through nor keeps sinking.
  driver.Frames(180);
  const float settled = car.Position().y;
  EXPECT_GT(settled, locator.y);
  EXPECT_LE(settled, locator.y + PageMain::kCarRise + 1e-3f);
  driver.Frames(60);
  EXPECT_NEAR(car.Position().y, settled, 0.01f);
}

TEST_F(ScreensTest, HidingTheMenuFreesTheCarAndShowingItPutsItBack) {
  ToMain();
  EnterName("Kei");
  auto* page = FindComponent<PageMain>(game.GetWorld());
  // Each tap flips the menu. The first hides it, and the three further taps show, hide and show
  // it, so an even total of four ends with the menu visible and the offset restored.
  ASSERT_TRUE(driver.Tap("Main/Hide")) << driver.LastError();
  EXPECT_EQ(page->panOffset, 0);
  // Reachable returns an empty text when a control can be tapped and a non-empty one when it
  // cannot, so NE here means the button is out of reach.
  EXPECT_NE(driver.Reachable("Main/Play"), "");
  ASSERT_TRUE(driver.Tap("Main/Hide"));
  ASSERT_TRUE(driver.Tap("Main/Hide"));
  ASSERT_TRUE(driver.Tap("Main/Hide"));
  EXPECT_EQ(page->panOffset, PageMain::kMenuPanOffset);
  EXPECT_EQ(driver.Reachable("Main/Play"), "");
  const auto* orbit = FindComponent<UIMouseOrbit>(game.GetWorld());
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ(orbit->panOffset, PageMain::kMenuPanOffset) << "the camera's view follows the menu";
}

TEST_F(ScreensTest, TheCameraOrbitsTheCarAndHoldsStillWhileTheSettingsAreOpen) {
  ToMain();
  EnterName("Kei");
  auto* page = FindComponent<PageMain>(game.GetWorld());
  auto* orbit = FindComponent<UIMouseOrbit>(game.GetWorld());
  ASSERT_TRUE(page && orbit);
  EXPECT_LT(glm::distance(orbit->data.focus, page->carLocator->Position() + Vec3(0, PageMain::kOrbitTargetRise, 0)),
            1e-3f);
  EXPECT_TRUE(orbit->RollEnabled && orbit->ZoomEnabled);
  EXPECT_EQ(orbit->GetNode().Get<CameraUIBreath>(), nullptr) << "the orbit alone moves this camera";
  const float yaw = orbit->XAngle();
  driver.Drag({640, 360}, {1000, 360});
  driver.Frames(20);
  // Wrapping the difference keeps a turn across the half circle small: from 170 to -170 is a turn
  // of 20, not of 340.
  EXPECT_GT(std::abs(UIMouseOrbit::Wrap180(orbit->XAngle() - yaw)), 10) << "a drag turns the camera round the car";

  ASSERT_TRUE(driver.Tap("Main/Settings")) << driver.LastError();
  driver.Frames(3);
  // While the settings are open the orbit is off, so drags meant for the panel do not turn the
  // camera.
  EXPECT_FALSE(orbit->on);
  ASSERT_TRUE(driver.Tap("Settings/Done")) << driver.LastError();
  driver.Frames(3);
  EXPECT_TRUE(orbit->on);
}

TEST_F(ScreensTest, TheCreditsOpenOverTheMainScreenAndCloseAgain) {
  ToMain();
  EnterName("Kei");
  ASSERT_TRUE(driver.Tap("Main/Credits")) << driver.LastError();
  driver.Frames(2);
  EXPECT_NE(driver.Reachable("Main/Play"), "") << "the credits cover the menu";
  ASSERT_TRUE(driver.Tap("Credits/Close")) << driver.LastError();
  driver.Frames(2);
  EXPECT_EQ(driver.Reachable("Main/Play"), "");
  // Beyond the menu being reachable again, the close button must no longer be found at all, not
  // merely be covered.
  EXPECT_EQ(driver.Find("Credits/Close"), nullptr);
}

// Relies on the new profile's tutorialPlayed of 0. There are four pages, numbered 0 to 3, and
// closing becomes possible once page 3 has been shown. It then continues to the track scene for
// the mode tapped before and records the tutorial as played.
TEST_F(ScreensTest, TheFirstModeShowsTheTutorialWhichClosesOnlyFromItsLastPage) {
  ToMain();
  EnterName("Kei");
  ASSERT_TRUE(driver.Tap("Main/Play"));
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Play"));
  driver.Frames(2);
  ASSERT_TRUE(driver.Tap("RaceType/SOLO"));
  EXPECT_NE(driver.Reachable("Tutorial/Close"), "");
  auto* tutorial = FindComponent<PanelTutorial>(game.GetWorld());
  for (int page = 0; page < 3; ++page) ASSERT_TRUE(driver.Tap("Tutorial/Next")) << page;
  EXPECT_EQ(tutorial->currentIndex, 3);
  EXPECT_EQ(driver.Reachable("Tutorial/Next"), "");
  tutorial->NEXT();  // wraps to the first page, and closing stays possible
  EXPECT_EQ(tutorial->currentIndex, 0);
  EXPECT_EQ(driver.Reachable("Tutorial/Close"), "");
  // Going back from page 0 wraps to page 3, the mirror of the step above.
  tutorial->PREV();
  EXPECT_EQ(tutorial->currentIndex, 3);
  ASSERT_TRUE(driver.Tap("Tutorial/Close")) << driver.LastError();
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Track"));
  EXPECT_EQ(RaceManager::raceData->type, RaceType::Solo);
  EXPECT_EQ(Profile().tutorialPlayed, 1);
}

TEST_F(ScreensTest, ChoosingATrackShowsNextAndItsRewardTable) {
  ToTrack("RaceType/SOLO");
  EXPECT_EQ(driver.Find("Track/Next"), nullptr);
  auto items = Items();
  ASSERT_FALSE(items.empty());
  // The driver finds controls by node name, so the item gets a name the next tap can ask for.
  items[0]->GetNode().SetName("First");
  ASSERT_TRUE(driver.Tap("First")) << driver.LastError();
  EXPECT_EQ(driver.Reachable("Track/Next"), "");
  // The two columns match row by row: 100 points pay $1500 and 60 points pay $100. Both start with
  // a line break, which keeps their rows level.
  EXPECT_EQ(items[0]->scoreText->GetText(), "\n100分\n90分\n80分\n70分\n60分");
  EXPECT_EQ(items[0]->rewardText->GetText(), "\n$1500\n$1000\n$600\n$300\n$100");
}

TEST_F(ScreensTest, BattleRewardsFollowTheClass) {
  ToTrack("RaceType/BATTLE");
  auto items = Items();
  items[0]->GetNode().SetName("First");
  ASSERT_TRUE(driver.Tap("First"));
  EXPECT_EQ(items[0]->scoreText->GetText(), "\n200分\n180分\n160分\n140分\n120分");
  const std::string easy = items[0]->rewardText->GetText();
  ASSERT_TRUE(driver.Tap("ClassUp")) << driver.LastError();
  // The same item is read again, so the class change must rewrite its text in place. Only a
  // difference is required, not particular amounts.
  EXPECT_NE(items[0]->rewardText->GetText(), easy);
}

// Tracks 2 and 3 are sold together: the locked child counts two tracks, and one payment opens
// both. AskUnlock only puts the question; coins and locks change when the box is confirmed.
TEST_F(ScreensTest, ALockedFamilyIsPaidOnceAndOpensForGood) {
  ToTrack("RaceType/SOLO");
  UI_TrackItem* parent = nullptr;
  UI_TrackItem* child = nullptr;
  for (auto* item : Items()) {
    if (item->track().id == 2) parent = item;
    if (item->track().id == 3) child = item;
  }
  ASSERT_TRUE(parent && child);
  EXPECT_TRUE(child->Locked());
  EXPECT_EQ(child->unlockCount, 2);
  EXPECT_NE(child->price->GetText().find(" for 2"), std::string::npos);

  Profile().coins = 0;
  MessageBox::openStore = [](int) {};
  child->AskUnlock();
  driver.Frames(30);
  // With no coins, confirming the purchase leads to a second box about the missing cash, and
  // cancelling that one leaves the track locked.
  FindComponent<MessageBox>(game.GetWorld())->__OK();
  driver.Frames(30);
  auto* notEnough = FindComponent<MessageBox>(game.GetWorld());
  ASSERT_NE(notEnough, nullptr);
  EXPECT_NE(notEnough->text->GetText().find("enough cash"), std::string::npos);
  notEnough->__Cancel();
  driver.Frames(30);
  EXPECT_TRUE(child->Locked());

  Profile().coins = 5000;
  child->AskUnlock();
  driver.Frames(30);
  FindComponent<MessageBox>(game.GetWorld())->__OK();
  // One price of 3000 is taken from 5000, although two tracks open.
  EXPECT_EQ(Profile().coins, 2000);
  EXPECT_FALSE(child->Locked());
  EXPECT_FALSE(parent->Locked());
  EXPECT_TRUE(Profile().IsTrackUnlocked(2));
  // This static is not among those FreshProcess clears, so it is put back here to keep the
  // callback out of later tests.
  MessageBox::openStore = nullptr;
}

TEST_F(ScreensTest, PracticeOffersZeroToFourAiCarsAndRemembersTheListPosition) {
  ToTrack("RaceType/PRACTICE");
  auto* page = FindComponent<PageTrack>(game.GetWorld());
  // Six taps are more than the range allows, so the stepper must stop at 4. Starting from 0 and
  // wrapping over five values, it would end on 1.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(driver.Tap("AiMore"));
  EXPECT_EQ(page->aiNumbers->index, 4);
  auto items = Items();
  items[0]->GetNode().SetName("First");
  ASSERT_TRUE(driver.Tap("First"));
  page->scrollRect->SetNormalisedPosition({0.5f, 1});
  driver.Frames(2);
  // Read back after layout instead of assuming 0.5, and before the tap on Next, because the page
  // goes away with its scene.
  const float listPosition = page->scrollRect->NormalisedPosition().x;
  ASSERT_TRUE(driver.Tap("Track/Next"));
  ASSERT_TRUE(driver.WaitForScene("Scenes/Map/Dockside"));
  EXPECT_EQ(RaceManager::raceData->aiNumbers, 4);
  EXPECT_EQ(Profile().defaultFreeRunAINumbers, 4);
  EXPECT_EQ(PageTrack::GetCachedScrollPosition(RaceType::FreeRun), listPosition);
  EXPECT_FALSE(PageManager::isLoading);
}

TEST_F(ScreensTest, MultiplayerOfflineOnlyExplains) {
  ToMain();
  EnterName("Kei");
  ASSERT_TRUE(driver.Tap("Main/Play"));
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Play"));
  driver.Frames(2);
  ASSERT_TRUE(driver.Tap("Play/Multiplayer"));
  driver.Frames(30);
  EXPECT_NE(FindComponent<MessageBox>(game.GetWorld()), nullptr);
  ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
  driver.Frames(30);
  // The offline answer is a message alone: once it is dismissed, the player is still on the mode
  // screen.
  EXPECT_EQ(game.GetWorld().ScenePath(), "Scenes/UI/Play");
}

TEST_F(ScreensTest, OneLoadAtATimeAndAnUnknownSceneLeavesThePlayerWhereTheyAre) {
  ToMain();
  EnterName("Kei");
  {
    // Announces the error text that the failing load is expected to log, for as long as this block
    // lasts.
    ExpectedError guard("Scenes/UI/Nowhere");
    PageManager::LoadScene("Scenes/UI/Nowhere");
    PageManager::LoadScene("Scenes/UI/Play");  // refused: a load runs
    driver.Frames(5);
  }
  // The flag must drop after a failed load too, or every later LoadScene would be refused. The
  // load below confirms that the way is free again.
  EXPECT_FALSE(PageManager::isLoading);
  EXPECT_EQ(game.GetWorld().ScenePath(), "Scenes/UI/Main");
  PageManager::LoadScene("Scenes/UI/Play");
  EXPECT_TRUE(driver.WaitForScene("Scenes/UI/Play"));
}

TEST(Screens, EveryControlIsReachableOnWideNarrowAndCutOutScreens) {
  const struct {
    int width, height;
    std::optional<SafeInsets> insets;
  } screens[] = {{2400, 1080, SafeInsets{120, 0, 0, 0}}, {1920, 1080, {}}, {1600, 1200, {}}};
  for (const auto& s : screens) {
    // Each screen size gets a game of its own, so the name prompt returns every time and must be
    // answered before the menu is checked.
    FreshProcess();
    GameHarness game({.width = s.width, .height = s.height, .safeInsets = s.insets});
    UiDriver driver(game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    driver.Frames(40);
    FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    FindComponent<InputBox>(game.GetWorld())->__OK();
    driver.Frames(30);
    for (const char* name : {"Main/Play", "Main/Garage", "Main/Settings", "Main/Hide"}) {
      EXPECT_EQ(driver.Reachable(name), "") << s.width << "x" << s.height;
    }
    ASSERT_TRUE(driver.Tap("Main/Play"));
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Play"));
    driver.Frames(2);
    for (const char* name : {"RaceType/SOLO", "RaceType/BATTLE", "RaceType/TOUGE", "RaceType/GYMKHANA",
                             "RaceType/PRACTICE", "Play/Multiplayer", "Play/Tutorial"}) {
      EXPECT_EQ(driver.Reachable(name), "") << name << " at " << s.width << "x" << s.height;
    }
    if (s.insets) {
      const Vec2 at = ui::UiSystem::ScreenCentre(*driver.Find("RaceType/SOLO")->Get<ui::Element>());
      // Only the first screen has insets. Its cut-out takes 120 pixels on the left, so the centre
      // of the leftmost mode tested must lie beyond them.
      EXPECT_GT(at.x, 120);
    }
  }
}

}  // namespace
}  // namespace cs::test

namespace cs::test {
namespace {

// 3725 seconds are 3600 + 120 + 5, hence 1h2m5s. Hours run on past 24 instead of turning into
// days, and zero parts are still printed. The car figures come from the profile itself, so its
// default values do not matter to the test.
TEST(CloudSaveDialog, SummarisesAProfileAndCountsHoursWithoutDays) {
  EXPECT_EQ(CloudSaveDialog::GetTimeString(3725), "1h2m5s");
  EXPECT_EQ(CloudSaveDialog::GetTimeString(25 * 3600), "25h0m0s");
  PlayerData profile;
  profile.coins = 1200;
  profile.gems = 5;
  profile.totalPlayedTime = 61;
  EXPECT_EQ(CloudSaveDialog::GetDataString(profile), "$1200 ^5 Cars " + std::to_string(profile.CarCount()) + "/" +
                                                         std::to_string(profile.carport) + " Played 0h1m1s");
}

}  // namespace
}  // namespace cs::test
