// A few rounds of the whole game (garage, race, replay and back): after the first, each round leaves as many
// nodes and components as the one before. The hundred-round soak, drawn so that GL objects are counted too, is
// the countersteer-soak tool: a drawn round takes minutes in the software renderer.
#include "support/soak.h"
#include "support/game_harness.h"
#include "support/menu_walk.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

TEST(Soak, RoundsOfGarageRaceReplayAndBackLeaveNodesAndComponentsAsTheyWere) {
  FreshStart fresh("soak-test");
  GameHarness game({.dataDir = fresh.Folder()});
  ASSERT_EQ(StartSoak(game), "");
  ASSERT_EQ(SoakRound(game), "") << "round 1";  // fills the caches and the sound pool
  const SoakSample first = SampleSoak(game);
  for (int round = 2; round <= 3; ++round) {
    ASSERT_EQ(SoakRound(game), "") << "round " << round;
    const SoakSample now = SampleSoak(game);
    EXPECT_EQ(now.nodes, first.nodes) << "round " << round;
    EXPECT_EQ(now.components, first.components) << "round " << round;
    EXPECT_EQ(now.gl, first.gl) << "round " << round;
  }
}

}  // namespace
}  // namespace cs::test
