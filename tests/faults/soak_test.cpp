// A few rounds of the whole game (garage, race, replay and back): after the first, each round leaves as many
// nodes, components and GL objects as the one before. The hundred-round soak is the countersteer-soak tool.
#include "support/soak.h"
#include "support/game_harness.h"
#include "support/menu_walk.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

TEST(Soak, RoundsOfGarageRaceReplayAndBackLeaveNodesAndGlObjectsAsTheyWere) {
  FreshStart fresh("soak-test");
  GameHarness game({.draw = true, .width = 128, .height = 72, .dataDir = fresh.Folder()});
  ASSERT_EQ(StartSoak(game), "");
  ASSERT_EQ(SoakRound(game), "") << "round 1";  // fills the caches: shaders, car models, fonts
  const SoakSample first = SampleSoak(game);
  EXPECT_GT(first.gl.Total(), 0) << "the game draws";
  for (int round = 2; round <= 3; ++round) {
    ASSERT_EQ(SoakRound(game), "") << "round " << round;
    const SoakSample now = SampleSoak(game);
    EXPECT_EQ(now.nodes, first.nodes) << "round " << round;
    EXPECT_EQ(now.components, first.components) << "round " << round;
    for (std::size_t kind = 0; kind < now.gl.live.size(); ++kind)
      EXPECT_EQ(now.gl.live[kind], first.gl.live[kind]) << "GL objects of kind " << kind << ", round " << round;
  }
}

}  // namespace
}  // namespace cs::test
