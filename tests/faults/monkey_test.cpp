// A short seeded stretch of random play from a fresh start; the long runs are the countersteer-monkey tool.
// A logged error fails the test by itself.
#include "support/monkey.h"
#include "support/game_harness.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cs::test {
namespace {

TEST(Monkey, RandomPlayFromAFreshStartNeitherCrashesNorLogsAFaultNorGetsStuck) {
  for (std::uint32_t seed : {1u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::unique_ptr<ToleratedError>> offline;
    for (const std::string& fragment : OfflineErrors()) offline.push_back(std::make_unique<ToleratedError>(fragment));
    GameHarness game;
    Monkey monkey(game, MonkeyOptions{.seed = seed, .longStay = 1500, .leaveWithin = 1500});
    monkey.Run(3000);
    const MonkeyReport& report = monkey.Report();
    EXPECT_TRUE(report.stuck.empty()) << report.stuck.front();
    // It wandered: off the start-up into the menus and on.
    EXPECT_GE(report.sceneChanges, 3);
    EXPECT_GE(report.widgetsTapped.size(), 5u);
  }
}

}  // namespace
}  // namespace cs::test
