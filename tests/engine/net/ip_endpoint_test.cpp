/*
 * Checks the text form of IpEndpoint both ways.
 */
#include "engine/net/ip_endpoint.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(IpEndpoint, ParsesDottedAddressesWithAnOptionalPortAndRefusesTheRest) {
  EXPECT_EQ(IpEndpoint::Parse("127.0.0.1:3075"), IpEndpoint::Loopback(3075));
  // The address is held with its first number in the highest byte: 10, 20, 30, 40 are 0A, 14, 1E,
  // 28. Without a port, the port is 0.
  EXPECT_EQ(IpEndpoint::Parse("10.20.30.40"), (IpEndpoint{0x0A141E28, 0}));
  EXPECT_EQ(IpEndpoint::Parse("255.255.255.255:65535"), (IpEndpoint{0xFFFFFFFF, 65535}));
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4:65536", "1.2.3.4:", "a.b.c.d", "-1.2.3.4",
                          "1.2.3.4:+80", "1..2.3"}) {
    EXPECT_FALSE(IpEndpoint::Parse(bad).has_value()) << bad;
  }
  EXPECT_EQ(IpEndpoint::Loopback(9).ToString(), "127.0.0.1:9");
  EXPECT_EQ((IpEndpoint{0x0A141E28, 80}).ToString(), "10.20.30.40:80");
}

}  // namespace
}  // namespace cs
