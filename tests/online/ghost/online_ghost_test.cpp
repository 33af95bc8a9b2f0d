#include "online/ghost/online_ghost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs::Online {
namespace {

constexpr float kStart = 3.2f, kEnd = 95.7f;  // s: a recorded lap
constexpr Ticks kSecond = kTicksPerSecond;

/// Where a member's ghost is after following its loop for `followed` seconds from joining at `joined`.
double GhostAt(Ticks joined, double followed) {
  const double start = OnlineGhost::LoopPosition(OnlineGhost::SecondsSinceEpoch(joined), kStart, kEnd);
  return kStart + std::fmod(start - kStart + followed, kEnd - kStart);
}

TEST(GhostLoop, MembersJoiningAtDifferentTimesSeeTheGhostAtTheSamePoint) {
  // Four and a half years after the loop's epoch its seconds no longer fit a float to the second.
  const Ticks now = OnlineGhost::kLoopEpoch + 142'000'123LL * kSecond + 4'560'000;
  for (double later : {0.25, 37.3, 92.49, 1000.0}) {
    const Ticks joined = now + static_cast<Ticks>(later * kSecond);
    const double first = GhostAt(now, later + 5), second = GhostAt(joined, 5);
    EXPECT_NEAR(first, second, 1e-3) << "joined " << later << " s later";
    EXPECT_GE(second, kStart);
    EXPECT_LT(second, kEnd);
  }
}

TEST(GhostLoop, BeforeTheRecordingOrWithoutOneTheLoopStandsAtItsStart) {
  EXPECT_EQ(OnlineGhost::LoopPosition(1.0, kStart, kEnd), kStart);
  EXPECT_EQ(OnlineGhost::LoopPosition(50.0, kStart, kEnd), 50.0f);
  EXPECT_EQ(OnlineGhost::LoopPosition(1e8, kStart, kStart), kStart);
}

}  // namespace
}  // namespace cs::Online
