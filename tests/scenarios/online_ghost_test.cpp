// The ghost of the online free run on its track: two members who join at different times see it at one place.
#include "online/ghost/online_ghost.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace cs::Online {
namespace {

TEST(OnlineGhostRun, MembersJoiningAtDifferentTimesSeeTheGhostInOnePlace) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = std::to_string(OnlineGhost::kTrackId)});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  game.Seconds(0.5f);
  manager.Intro->Begin();
  game.Seconds(3.5f);

  // One server clock, four and a half years after the loop's epoch, running with the game.
  World& world = game.GetWorld();
  const double origin = world.Time().realTime;
  auto server = [&world, origin] {
    return OnlineGhost::kLoopEpoch + 142'000'123LL * kTicksPerSecond +
           static_cast<Ticks>((world.Time().realTime - origin) * kTicksPerSecond);
  };
  auto join = [&](const char* name) -> OnlineGhost& {
    auto& ghost = world.SceneRoot().AddChild(name).Add<OnlineGhost>();
    ghost.serverTime = server;
    ghost.Load();
    ghost.Begin();
    EXPECT_TRUE(game.WaitFor([&] { return ghost.ghostBegun; }, 300));
    return ghost;
  };
  OnlineGhost& first = join("GhostA");
  ASSERT_TRUE(first.ghostCar);
  const Vec3 began = first.ghostCar->GetNode().Position();
  game.Seconds(7.3f);
  EXPECT_GT(glm::distance(first.ghostCar->GetNode().Position(), began), 20) << "the ghost drives its lap";

  OnlineGhost& second = join("GhostB");
  ASSERT_TRUE(second.ghostCar);
  EXPECT_NE(&first.ghostCar.Get(), &second.ghostCar.Get());
  // Over a whole loop, its wrap included.
  for (int frame = 0; frame < 32 * 60; frame += 30) {
    game.Frames(30);
    EXPECT_LT(glm::distance(first.ghostCar->GetNode().Position(), second.ghostCar->GetNode().Position()), 1.0f)
        << "frame " << frame;
  }
}

}  // namespace
}  // namespace cs::Online
