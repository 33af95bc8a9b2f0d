// The menu music as a player hears it: it plays on the main screen, moves on to the next song when one ends,
// and stops once the track's intro shows.
#include "car/presentation/music_player.h"
#include "data/data_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/menu_walk.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace cs {
namespace {

/// Mean square of a stretch of the mix.
float Power(const std::vector<float>& mix) {
  double sum = 0;
  for (float s : mix) sum += double(s) * s;
  return mix.empty() ? 0 : static_cast<float>(sum / double(mix.size()));
}

TEST(PresentationMusic, TheMainScreenPlaysSongAfterSongAndARaceStopsThem) {
  const test::FreshStart fresh("music");
  {
    test::GameHarness game(test::HarnessOptions{.dataDir = fresh.Folder()});
    test::UiDriver ui(game);
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Main"));
    ui.Frames(5);
    MusicPlayer& player = MusicPlayer::instance(game.GetWorld());
    ASSERT_TRUE(player.audioSource && !player.songlist.empty());
    EXPECT_TRUE(player.logicPlaying);
    EXPECT_TRUE(player.audioSource->IsPlaying()) << "the main screen starts the music";
    EXPECT_GT(Power(game.MixSound(0.5f)), 1e-5f) << "and it is heard";

    // The song runs out: the next one follows (the first again after the last).
    const int song = player.currentSongIndex;
    const float length = player.songlist[song]->Length();
    player.audioSource->Sound().SetTime(length - 0.2f);
    game.MixSound(0.5f);
    ui.Frames(2);
    EXPECT_EQ(player.currentSongIndex, (song + 1) % static_cast<int>(player.songlist.size()));
    EXPECT_TRUE(player.audioSource->IsPlaying());

    // Into a practice run through the menus; the music stops when the run begins.
    ASSERT_EQ(test::NameTheDriver(game, ui, "Kei"), "");
    ASSERT_EQ(test::ChooseFirstTrack(game, ui, "RaceType/PRACTICE"), "");
    ASSERT_TRUE(ui.WaitFor([] { return RaceManager::instance.Live() && RaceManager::instance->Intro; }, 1200));
    ui.Frames(1);
    EXPECT_FALSE(player.logicPlaying) << "the track's intro stops the music";
    RaceManager::instance->Intro->Begin();
    ui.Frames(2);
    EXPECT_FALSE(player.logicPlaying);
    EXPECT_FALSE(player.audioSource->IsPlaying()) << "the music stops in a race";
  }
}

}  // namespace
}  // namespace cs
