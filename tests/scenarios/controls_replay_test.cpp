// The replay bar and the drone panel in the whole game on a phone: a solo run is replayed from the pause
// pane, fingers on the screen's side zones set the speed, a middle tap slides the bar away, the replay is
// saved, and the drone flies.
#include "car/camera/drift_camera.h"
#include "car/camera/drone_sticks.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_file.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/controls/ui_drone_controller.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/framework/ui_please_wait.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

namespace cs {
namespace {

// Each test starts its own game through the fixture, drives a short solo run and opens its replay.
// It then feeds touches at screen positions, or taps elements by name, and runs a few frames so
// the game can act on them before the checks. Results are read from static playback and stick
// values, from the camera and from the bar. Widgets are raw pointers looked up in the world, so
// they serve only while the world keeps them. The lookup gives the first match, or null when there
// is none, which the tests assert on before going further.
template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

class ReplayBarScenario : public testing::Test {
 protected:
  ReplayBarScenario() : game({.platform = "android", .race = "Solo", .track = "1"}), driver(game) {}

  /// Through the intro, a few seconds of driving, then the pause pane's replay.
  UIPlaybackBar* StartReplay() {
    // Null means the race did not come up within 600 frames; callers assert on the result before
    // they use the bar.
    if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return nullptr;
    game.Frames(1);
    RaceManager& race = RaceManager::instance.Get();
    race.Intro->Begin();
    // The run is already on the track about 3.1 s after the intro begins, so some two of these
    // five seconds are driving to replay.
    game.Seconds(5);
    race.currentRace->PlaybackClick();
    game.Frames(2);
    return FindComponent<UIPlaybackBar>(game.GetWorld());
  }
  // The id ties a touch together: Down, Move and Up must carry the same one to count as one
  // finger.
  void Finger(int id, TouchAction action, Vec2 at) {
    game.GetInput().OnTouch(static_cast<std::uint64_t>(id), action, at);
  }

  // The driver is built from the game, so the game has to be declared first; members are
  // constructed in this order and destroyed in reverse.
  test::GameHarness game;
  test::UiDriver driver;
};

TEST_F(ReplayBarScenario, SideZonesSetTheSpeedAndAMiddleTapSlidesTheBarAway) {
  UIPlaybackBar* bar = StartReplay();
  ASSERT_TRUE(bar);
  EXPECT_EQ(RaceManager::playbackSpeed, 1);
  // The left side runs the replay backwards and the right side forwards; y 600 gives the fourfold
  // speed and y 200 a tenth.
  struct Zone {
    Vec2 at;
    float speed;
  } zones[] = {{{100, 600}, -4}, {{1200, 600}, 4}, {{100, 200}, -0.1f}, {{1200, 200}, 0.1f}};
  for (const Zone& zone : zones) {
    Finger(1, TouchAction::Down, zone.at);
    game.Frames(3);
    EXPECT_EQ(RaceManager::playbackSpeed, zone.speed) << zone.at.x << ", " << zone.at.y;
    Finger(1, TouchAction::Up, zone.at);
    game.Frames(2);
    EXPECT_EQ(RaceManager::playbackSpeed, 1) << "lifted, the default speed is back";
  }
  const float shown = bar->trans->AnchoredPosition().y;
  for (int tap = 0; tap < 2; ++tap) {  // two taps within 0.3 s toggle once
    Finger(2, TouchAction::Down, {640, 500});
    game.Frames(2);
    Finger(2, TouchAction::Up, {640, 500});
    game.Frames(2);
  }
  // Had each tap toggled the bar, the second would have brought it back, so this also proves the
  // pair counted once. Down to down is four frames, about 0.07 s.
  EXPECT_TRUE(bar->isHidden());
  game.Seconds(0.3f);
  // The bar ends one and a half of its own heights lower: one 100 high and shown at 0 comes to
  // rest at -150.
  EXPECT_NEAR(bar->trans->AnchoredPosition().y, shown - 1.5f * bar->trans->LocalRect().height, 0.5f);
  // Reachable answers with an empty string when the element can be tapped, so any text here means
  // that it cannot.
  ASSERT_NE(driver.Reachable("Replay/Pause"), "") << "the bar is out of view";
}

TEST_F(ReplayBarScenario, SavingShowsSavedThenATapResumesAndTheSaveButtonStaysOff) {
  UIPlaybackBar* bar = StartReplay();
  ASSERT_TRUE(bar);
  // A file left by an earlier run would satisfy the exists check below without anything being
  // written.
  std::filesystem::remove(PlaybackFile::DEFAULT_PATH());
  ASSERT_TRUE(driver.Tap("Replay/Save")) << driver.LastError();
  auto* wait = FindComponent<UIPleaseWait>(game.GetWorld());
  ASSERT_TRUE(wait);
  // The file is written on a worker thread: frames alone, run flat out, may outpace it on a busy machine.
  const auto nap = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  };
  // The nap runs only while the pane is still waiting and returns false, so each unsuccessful
  // check costs at least 1 ms of real time; 5000 of them give the writer five seconds or more.
  ASSERT_TRUE(game.WaitFor([&] { return wait->clickToForceClose == 0 || nap(); }, 5000)) << "the write never finished";
  EXPECT_EQ(wait->text->GetText(), "Saved");
  EXPECT_TRUE(std::filesystem::exists(PlaybackFile::DEFAULT_PATH()));
  EXPECT_FALSE(bar->saveButton->Interactable());
  Finger(3, TouchAction::Down, {640, 360});
  game.Frames(2);
  Finger(3, TouchAction::Up, {640, 360});
  game.Frames(3);
  EXPECT_EQ(FindComponent<UIPleaseWait>(game.GetWorld()), nullptr);
}

TEST_F(ReplayBarScenario, TheDronePanelFliesEveryTypeAndItsExitBringsTheBarBack) {
  UIPlaybackBar* bar = StartReplay();
  ASSERT_TRUE(bar);
  ASSERT_TRUE(driver.Tap("Replay/Drone")) << driver.LastError();
  game.Frames(2);
  DriftCamera& camera = DriftCamera::instance.Get();
  EXPECT_TRUE(camera.DroneMode);
  EXPECT_TRUE(bar->isHidden());
  UIDroneController& drone = bar->drone.Get();
  for (int type : {0, 1, 2}) {
    drone.GotoTag(type);
    game.Frames(1);
    // Types and pedal numbers do not line up: type 0 flies with pedal2, type 1 with pedal1 and
    // type 2 with pedal3.
    UIDronePedal& pedal = type == 0 ? drone.pedal2.Get() : type == 1 ? drone.pedal1.Get() : drone.pedal3.Get();
    const auto corners = pedal.leftPedal->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite. With (100, 50) and (300, 250) the centre is (200,
    // 150) and the radius 100.
    const Vec2 centre = Vec2(corners[0] + corners[2]) * 0.5f;
    const float radius = (corners[2].x - corners[0].x) * 0.5f;
    Finger(4, TouchAction::Down, centre);
    game.Frames(1);
    // The finger goes half a radius past the pedal's edge, yet the throttle must read 1 and not
    // 1.5, which checks the limit as well as the direction.
    Finger(4, TouchAction::Move, centre + Vec2{0, 1.5f * radius});
    game.Frames(2);
    EXPECT_NEAR(DroneSticks::throttle, 1, 1e-3f) << "drone type " << type;
    Finger(4, TouchAction::Up, centre);
    game.Frames(1);
    EXPECT_EQ(DroneSticks::throttle, 0);
  }
  ASSERT_TRUE(driver.Tap("Drone/Exit")) << driver.LastError();
  // The bar needs time to slide back before it can be tapped; 20 frames are a third of a second.
  game.Frames(20);
  EXPECT_FALSE(camera.DroneMode);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(driver.Reachable("Replay/Pause"), "");
}

TEST_F(ReplayBarScenario, TheDronePanelsTopButtonsAndTabsStandApartAndAreReachable) {
  ASSERT_TRUE(StartReplay());
  ASSERT_TRUE(driver.Tap("Replay/Drone")) << driver.LastError();
  game.Frames(2);
  const char* names[] = {"Drone/Exit",  "Drone/Hide",     "Drone/Hover", "Drone/Fly",
                         "Drone/Orbit", "Drone/Backward", "Drone/Pause", "Drone/Forward"};
  std::vector<std::array<Vec3, 4>> boxes;
  for (const char* name : names) {
    Node* node = driver.Find(name);
    ASSERT_TRUE(node) << name;
    EXPECT_EQ(driver.Reachable(name), "") << name;
    boxes.push_back(ui::ElementOf(*node).WorldCorners());
  }
  // Starting b at a + 1 compares each pair once and no box with itself: 28 pairs for the eight
  // names.
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      // Two boxes are apart when one ends before the other begins on either axis. Shared edges
      // pass because of the <=: x from 0 to 100 beside x from 100 to 200 is no overlap.
      const bool apart = boxes[a][2].x <= boxes[b][0].x || boxes[b][2].x <= boxes[a][0].x ||
                         boxes[a][2].y <= boxes[b][0].y || boxes[b][2].y <= boxes[a][0].y;
      EXPECT_TRUE(apart) << names[a] << " overlaps " << names[b];
    }
  }
}

}  // namespace
}  // namespace cs
