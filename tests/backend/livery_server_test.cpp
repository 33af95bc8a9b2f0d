/*
 * Checks the text key that names a hosted livery, and the size from which a car's livery is hosted
 * at all.
 */
#include "backend/livery_server.h"

#include "data/car_data.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(ServerLiveryInfoText, FourHexDigitsEachAndLossyFromSixtyFiveThousand) {
  EXPECT_EQ(ServerLiveryInfo(10, 3).ToString(), "000A0003");
  EXPECT_EQ(ServerLiveryInfo(0xBEEF, 0xFFFF).ToString(), "BEEFFFFF");
  EXPECT_EQ(ServerLiveryInfo::Parse("000A0003"), ServerLiveryInfo(10, 3));
  EXPECT_EQ(ServerLiveryInfo::Parse("000a0003"), ServerLiveryInfo(10, 3));

  // 65536 needs five digits, which the parser splits wrongly: such a livery never matches its record.
  const ServerLiveryInfo large(65536, 1);
  // 65536 is 10000 in hexadecimal, so the text has nine characters instead of eight.
  EXPECT_EQ(large.ToString(), "100000001");
  EXPECT_NE(ServerLiveryInfo::Parse(large.ToString()), large);

  // Refused are an empty text, seven characters, a letter that is no hex digit, and a sign.
  for (const char* bad : {"", "000A000", "000A00G3", "-00A0003"}) EXPECT_FALSE(ServerLiveryInfo::Parse(bad)) << bad;
  // The sum is 3 + 70 + 637 = 710.
  EXPECT_EQ(ServerLiveryInfo(10, 3).GetHashCode(), 3u + 7u * 10u + 637u);
}

TEST(LiveryHosting, NineHundredBytesOfLayersInBodyAndWindowsTogetherGoHosted) {
  CarData car;
  car.bodyDecal = std::make_shared<CarDecal>();
  car.windowDecal = std::make_shared<CarDecal>();
  // 600 and 299 make 899, one byte short; the byte added below reaches 900.
  car.bodyDecal->binary = std::vector<std::uint8_t>(600);
  car.windowDecal->binary = std::vector<std::uint8_t>(299);
  EXPECT_FALSE(LiveryServer::IsNeeded(car));
  car.windowDecal->binary->push_back(0);
  EXPECT_TRUE(LiveryServer::IsNeeded(car));
  // A missing decal counts as no bytes, which leaves 600.
  car.windowDecal.reset();
  EXPECT_FALSE(LiveryServer::IsNeeded(car));
}

}  // namespace
}  // namespace cs
