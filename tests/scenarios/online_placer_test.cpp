// The contest host's placement overlay over a real track: a finger in the move area drags the start lights
// along the ground, a finger in the turn strip turns them, and OK keeps them.
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race_element.h"
#include "events/race/race_manager.h"
#include "online/placer/canvas_start_end_chooser.h"
#include "online/placer/canvas_start_end_placer.h"
#include "online/placer/unit_control.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <optional>

namespace cs::Online {
namespace {

using Quarlo::Net::RoomElement;

/// Puts a finger down at the middle of an area, slides it by `by` pixels over a few frames, and lifts it.
void Drag(test::GameHarness& game, std::uint64_t finger, const ui::Element& area, Vec2 by) {
  const auto corners = area.WorldCorners();
  const Vec2 from = (Vec2(corners[0]) + Vec2(corners[2])) / 2.0f;
  game.GetInput().OnTouch(finger, TouchAction::Down, from);
  game.Frames(1);
  for (int step = 1; step <= 4; ++step) {
    game.GetInput().OnTouch(finger, TouchAction::Move, from + by * (step / 4.0f));
    game.Frames(1);
  }
  game.GetInput().OnTouch(finger, TouchAction::Up, from + by);
  game.Frames(1);
}

TEST(OnlinePlacer, TheHostDragsAndTurnsTheStartLightsWithFingersAndKeepsThem) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  game.Seconds(0.5f);
  RaceManager::instance->Intro->Begin();
  game.Seconds(3.5f);

  std::optional<CanvasStartEndChooser::Result> kept;
  CanvasStartEndChooser* chooser =
      CanvasStartEndChooser::Show(game.GetWorld(), nullptr, RoomElement::StartPoint, [&](const auto& r) { kept = r; });
  ASSERT_TRUE(chooser);
  game.Frames(3);
  RaceElement* lights = chooser->target.TryGet();
  ASSERT_TRUE(lights);
  const Vec3 placed = lights->GetNode().Position();
  const float yaw = lights->GetNode().EulerAngles().y;

  Node& overlay = chooser->GetNode();
  const ui::Element& moveArea = *overlay.Find("MoveArea")->Get<ui::Element>();
  const ui::Element& turnArea = *overlay.Find("TurnArea")->Get<ui::Element>();
  Drag(game, 7, moveArea, {0, 720 * 0.3f});
  const Vec3 moved = lights->GetNode().Position();
  const float along = glm::distance(Vec2(moved.x, moved.z), Vec2(placed.x, placed.z));
  EXPECT_NEAR(along, 3, 0.6f) << "three tenths of the screen's height: about 3 m away from the camera";
  EXPECT_NEAR(lights->GetNode().EulerAngles().y, yaw, 1e-3f);

  Drag(game, 8, turnArea, {0, 720 * 0.25f});
  const float turned = lights->GetNode().EulerAngles().y;
  EXPECT_NEAR(std::fmod(yaw - turned + 720, 360), 90, 0.5f)
      << "a quarter of the screen's height up: a quarter turn left";
  EXPECT_EQ(lights->GetNode().Position(), moved);

  test::UiDriver ui(game);
  ASSERT_TRUE(ui.Tap("OK"));
  game.Frames(2);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->changed);
  EXPECT_EQ(kept->generated.TryGet(), lights);
  EXPECT_EQ(kept->position, moved);
}

}  // namespace
}  // namespace cs::Online
