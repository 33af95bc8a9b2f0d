/*
 * Checks how long a waiting save is held back, in a running game whose scene decides the delay.
 * The fixture waits for the main menu before it takes the queue, and Enter returns only when the
 * new scene is active, since UploadLater picks its delay by scene.
 */
#include "backend/upload_queuer.h"

#include "engine/base/clock.h"
#include "engine/scene/world.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class UploadQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 900));
    queue = UploadQueuer::Ins();
    ASSERT_NE(queue, nullptr);
  }
  void Enter(const char* scene) {
    game.GetWorld().LoadScene(scene);
    ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == scene; }, 900));
  }
  void Save() { queue->UploadLater(bytes, "pd"); }

  test::GameHarness game;
  UploadQueuer* queue = nullptr;
  std::vector<std::uint8_t> bytes{1, 2, 3};
};

TEST_F(UploadQueue, AWaitingSaveWaitsAnHourOutsideTheGarageAndTenMinutesOnceInIt) {
  Save();
  EXPECT_FLOAT_EQ(queue->countdown, UploadQueuer::kDefaultDelay);
  Enter("Scenes/UI/Garage");
  Save();
  EXPECT_FLOAT_EQ(queue->countdown, UploadQueuer::kGarageDelay) << "a garage save cuts the wait";
  Enter("Scenes/UI/Main");
  Save();
  // Not compared for equality, because the countdown may run on while the scene loads.
  EXPECT_LE(queue->countdown, UploadQueuer::kGarageDelay) << "and a later save outside keeps the shorter wait";
  EXPECT_TRUE(queue->IsDataWaiting());
  queue->Fastest();
  EXPECT_FLOAT_EQ(queue->countdown, UploadQueuer::kFastest);
  queue->Clear();
  EXPECT_FALSE(queue->IsDataWaiting());
}

TEST_F(UploadQueue, NoUploadStartsWithinThirtySecondsOfThePrevious) {
  Enter("Scenes/UI/Garage");
  Save();
  // Only 10 seconds have passed since the last upload, so 20 of the 30 remain and the countdown of
  // 1 has to be raised to that.
  queue->countdown = 1;
  queue->lastUploadTime = static_cast<float>(Clock::Current().Time()) - 10;
  Save();
  EXPECT_NEAR(queue->countdown, 20, 0.1);
}

}  // namespace
}  // namespace cs
