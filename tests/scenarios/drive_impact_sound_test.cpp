// A free run on the gymkhana lot mixed to a buffer from its first frame: the car is put down a little above the
// ground, and its landing knocks are heard. The start repeats exactly, so starting it again with the cars' knocks
// and impacts silenced leaves them alone as the difference.
#include "car/dynamics/impact_sounds.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cs {
namespace {

struct Start {
  std::vector<float> mix;  // the first two seconds' stereo mix
  bool playerInstalled = false;
};

Start MixTheStart(bool silenced) {
  Start start;
  test::GameHarness game({.race = "FreeRun", .track = "5"});
  start.playerInstalled = ImpactSounds::Player() != nullptr;
  ImpactSounds* player = ImpactSounds::Player();
  if (silenced) ImpactSounds::SetPlayer(nullptr);
  for (int frame = 0; frame < 120; ++frame) {
    game.Frames(1);
    const std::vector<float> stereo = game.MixSound(1.0f / 60);
    start.mix.insert(start.mix.end(), stereo.begin(), stereo.end());
  }
  EXPECT_TRUE(RaceManager::instance.Live());
  ImpactSounds::SetPlayer(player);
  return start;
}

TEST(DriveImpactSound, TheCarsKnocksAndImpactsAreHeard) {
  const Start heard = MixTheStart(false);
  EXPECT_TRUE(heard.playerInstalled) << "the running game plays the cars' knocks and impacts";
  const Start silent = MixTheStart(true);
  ASSERT_EQ(heard.mix.size(), silent.mix.size());
  double difference = 0, loudest = 0;
  for (std::size_t i = 0; i < heard.mix.size(); ++i) {
    difference += std::abs(heard.mix[i] - silent.mix[i]);
    loudest = std::max(loudest, static_cast<double>(std::abs(heard.mix[i] - silent.mix[i])));
  }
  EXPECT_GT(loudest, 0.05) << "the landing knocks";
  EXPECT_GT(difference, 1.0);
}

TEST(DriveImpactSound, AGameGoneTakesItsPlayerWithIt) {
  { test::GameHarness game; }
  EXPECT_EQ(ImpactSounds::Player(), nullptr) << "nothing is left to play into a world that is gone";
}

}  // namespace
}  // namespace cs
