// The touch schemes in the whole game, as `--platform android --race Solo --track 1` starts it: fingers on the
// HUD's pedal and arrow areas drive the player's car; on a desktop the car keeps the keyboard.
#include "car/dynamics/drift_car_v4.h"
#include "data/setting_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "support/game_harness.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_virtual_arrow.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

// Starts a solo race, runs it past the countdown and checks which input object the car reads from.
// The start helper hands out raw pointers to the car and the input manager, which belong to the
// running game, so the game must outlive them. Either stays null when its part of the start fails,
// and the tests assert both before use. Touches are aimed at the middle of an area, halfway
// between two opposite corners.
Vec2 Centre(const Ref<ui::Element>& area) {
  const auto corners = area->WorldCorners();
  return Vec2(corners[0] + corners[2]) * 0.5f;
}

struct Started {
  DriftCarV4* car = nullptr;
  UIInputManager* manager = nullptr;
};

/// Through the intro and the countdown to the go.
Started ToTheGo(test::GameHarness& game) {
  Started out;
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return out;
  game.Frames(1);
  RaceManager& race = RaceManager::instance.Get();
  auto* solo = dynamic_cast<SoloRace*>(race.currentRace.TryGet());
  if (!solo || !solo->car) return out;
  race.Intro->Begin();
  // The controls are examined only after the countdown, which is over about 3.1 s after the intro
  // begins.
  game.Seconds(3.2f);
  out.car = solo->car.TryGet();
  std::vector<UIInputManager*> managers;
  game.GetWorld().FindAll(managers);
  out.manager = managers.empty() ? nullptr : managers.front();
  return out;
}

TEST(TouchScenario, OnAPhoneTheArrowsAndThrottleDriveTheCar) {
  test::GameHarness game({.platform = "android", .race = "Solo", .track = "1"});
  // Chosen before the first frame is run, so the race starts with this scheme; the value 1 goes
  // with inputers[1] below.
  SettingData::Instance().control = 1;
  const Started started = ToTheGo(game);
  ASSERT_TRUE(started.car && started.manager);
  auto* arrows = dynamic_cast<UIVirtualArrow*>(started.manager->inputers[1].TryGet());
  ASSERT_TRUE(arrows);
  EXPECT_EQ(started.car->input, static_cast<IDriverInput*>(arrows));
  EXPECT_TRUE(arrows->GetNode().ActiveInHierarchy());
  const Vec3 from = started.car->GetNode().Position();
  // Separate ids let both fingers stay down together. Lifting 9 later releases the arrow while 7
  // still holds the throttle.
  game.GetInput().OnTouch(7, TouchAction::Down, Centre(arrows->throttle));
  game.GetInput().OnTouch(9, TouchAction::Down, Centre(arrows->right));
  game.Seconds(0.5f);
  EXPECT_EQ(started.car->input->Data().throttle, 1);
  EXPECT_GT(started.car->input->Data().steer, 0.4f);
  game.Seconds(1.5f);
  // This is the straight distance from the start after two seconds of holding both, not the length
  // of the path driven.
  EXPECT_GT(glm::length(started.car->GetNode().Position() - from), 3) << "the car drove off";
  game.GetInput().OnTouch(9, TouchAction::Up, Centre(arrows->right));
  game.Frames(2);
  EXPECT_EQ(started.car->input->Data().steer, 0) << "letting go of the arrow centres at once";
}

TEST(TouchScenario, OnADesktopTheCarKeepsTheKeyboardAndTheSchemesStayHidden) {
  test::GameHarness game({.race = "Solo", .track = "1"});
  const Started started = ToTheGo(game);
  ASSERT_TRUE(started.car && started.manager);
  for (const auto& scheme : started.manager->inputers) {
    // Being hidden is not enough: a scheme could be out of sight and still be the car's input, so
    // both are checked for each one.
    EXPECT_FALSE(scheme->GetNode().ActiveInHierarchy());
    EXPECT_NE(started.car->input, static_cast<IDriverInput*>(scheme.TryGet()));
  }
}

}  // namespace
}  // namespace cs
