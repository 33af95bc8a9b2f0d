// The graphics quality changed in the middle of a free run, through the pause pane's settings as a player changes
// it: the lowest setting hides the track's scenery at once, a higher one brings it back.
#include "app/game.h"
#include "data/setting_data.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/quality_hidden_manager.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace cs {
namespace {

/// Pause, the settings, a graphics choice, done, and the resume countdown until pausing works again.
void ChooseQuality(test::GameHarness& game, test::UiDriver& ui, const std::string& choice) {
  ASSERT_TRUE(ui.Tap("pause")) << ui.LastError();
  ui.Frames(5);
  ASSERT_TRUE(ui.Tap("Main/Settings")) << ui.LastError();
  ui.Frames(5);
  ASSERT_TRUE(ui.Tap(choice)) << ui.LastError();
  ui.Frames(2);
  ASSERT_TRUE(ui.Tap("Settings/Done")) << ui.LastError();
  ui.Frames(5);
  ASSERT_TRUE(ui.Tap("Race/Resume")) << ui.LastError();
  game.Seconds(4.2f);
}

TEST(QualityScenario, TheLowestQualityChosenMidRaceHidesTheSceneryAndAHigherOneBringsItBack) {
  const int kept = SettingData::Instance().quality;
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  ASSERT_TRUE(manager.qualityHidden);
  const QualityHiddenManager& hidden = manager.qualityHidden.Get();
  ASSERT_FALSE(hidden.veryLowHiddens.empty());
  test::UiDriver ui(game);
  ASSERT_TRUE(ui.Tap("tap")) << ui.LastError();
  game.Hold(Key::Up);
  game.Seconds(2);
  game.Release(Key::Up);
  const auto shown = [&] {
    int active = 0;
    for (const Ref<Node>& node : hidden.veryLowHiddens) active += node && node->Active();
    return active;
  };
  const int all = static_cast<int>(hidden.veryLowHiddens.size());
  ASSERT_GT(SettingData::Instance().quality, 0);
  EXPECT_EQ(shown(), all);

  ChooseQuality(game, ui, "Settings/Very low");
  EXPECT_EQ(SettingData::Instance().quality, 0);
  EXPECT_EQ(shown(), 0) << "the scenery is hidden while the race goes on";
  EXPECT_FALSE(RaceManager::Paused);

  ChooseQuality(game, ui, "Settings/High");
  EXPECT_EQ(SettingData::Instance().quality, 3);
  EXPECT_EQ(shown(), all) << "and back";
  SettingData::Instance().quality = kept;
}

}  // namespace
}  // namespace cs
