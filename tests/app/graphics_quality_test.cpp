/*
 * Starts a drawing game, waits for the main scene and then steps the quality setting through its
 * values, comparing the renderer's level after each ApplySetting.
 */
#include "data/setting_data.h"
#include "engine/render/renderer.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

// The settings offer very low (0), low (1), medium (2) and high (3).

namespace cs {
namespace {

TEST(GraphicsQuality, TheSettingPicksTheRenderersLevelFromTheStartOn) {
  test::GameHarness game({.draw = true, .width = 320, .height = 180});
  ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 1200));
  Renderer* renderer = game.GetGame().GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetQuality(), Quality::Medium) << "the default setting (medium), applied at start-up";

  // Settings 0 and 1 share the renderer's Low level, and the out-of-range -1 lands there too.
  const struct {
    int setting;
    Quality level;
  } cases[] = {{0, Quality::Low}, {1, Quality::Low}, {2, Quality::Medium}, {3, Quality::High}, {-1, Quality::Low}};
  for (const auto& c : cases) {
    SettingData::Instance().quality = c.setting;
    SettingData::ApplySetting();
    EXPECT_EQ(renderer->GetQuality(), c.level) << "setting " << c.setting;
  }
  // The settings instance outlives this test, so medium is put back.
  SettingData::Instance().quality = 2;
  SettingData::ApplySetting();
}

}  // namespace
}  // namespace cs
