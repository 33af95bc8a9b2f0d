// The loss test's counters: the probe's layout, echoes of their own size only, and the ratio.
#include "online/devtools/loss_counter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs::Online {
namespace {

TEST(LossCounter, AProbeCarriesItsNumberInItsLastFourBytes) {
  LossCounter counter(500);
  (void)counter.NextSend();
  const auto probe = counter.NextSend();
  ASSERT_EQ(probe.size(), 500u);
  EXPECT_EQ(probe[0], 0xFF);
  EXPECT_EQ(probe[1], 0xFF);
  EXPECT_EQ(std::count(probe.begin() + 2, probe.end() - 4, 0), 494);
  EXPECT_EQ(probe[496], 1);
  EXPECT_EQ(probe[497] | probe[498] | probe[499], 0);
  EXPECT_EQ(counter.Sent(), 2);
}

TEST(LossCounter, OnlyEchoesOfItsOwnSizeAreMarked) {
  LossCounter small(500), large(1424);
  const auto probe = small.NextSend();
  (void)large.NextSend();
  large.MarkReceived(probe, probe.size());  // a 500-byte echo is not the large counter's
  EXPECT_EQ(large.Pending(), 1u);
  small.MarkReceived(probe, probe.size());
  EXPECT_EQ(small.Pending(), 0u);
  EXPECT_EQ(small.LossRatio(), 0);
  EXPECT_EQ(large.LossRatio(), 100);
}

TEST(LossCounter, ProbesOnTheirWayCountAsLost) {
  LossCounter counter(500);
  EXPECT_EQ(counter.LossRatio(), 0);  // nothing sent yet
  std::vector<std::vector<std::uint8_t>> probes;
  probes.reserve(4);
  for (int i = 0; i < 4; ++i) probes.push_back(counter.NextSend());
  counter.MarkReceived(probes[2], probes[2].size());
  EXPECT_FLOAT_EQ(counter.LossRatio(), 75);
  EXPECT_EQ(counter.ToString(), "N500: 3 / 4 loss 75.00%");
}

}  // namespace
}  // namespace cs::Online
