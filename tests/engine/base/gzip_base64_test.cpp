/*
 * Checks the gzip and Base64 codecs by round trips, by fixed expected bytes and by input damaged
 * in one chosen place. Both decoders return a status and fill an output vector, and the refusal
 * tests also look at that vector, since a failed call must not leave partial data in it.
 */
#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/base/random.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Every seventh byte is random and the others hold one value for about a hundred positions, so the
// data has both noise and repeats to pack. The fixed seed gives the same bytes on each call.
std::vector<std::uint8_t> Sample() {
  constexpr int kSize = 200000;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kSize);
  Random random(3);
  for (int i = 0; i < kSize; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? random.NextUInt() : i / 100));
  return bytes;
}

TEST(Gzip, RoundTripsWithAZeroTimeStamp) {
  for (const std::vector<std::uint8_t>& original : {Sample(), std::vector<std::uint8_t>{}}) {
    const std::vector<std::uint8_t> packed = GzipCompress(original);
    // A gzip member has at least a 10-byte header and an 8-byte trailer, even for empty input.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(packed[4] | packed[5] | packed[6] | packed[7], 0) << "time stamp";
    EXPECT_EQ(GzipCompress(original), packed) << "the same bytes pack the same way";
    std::vector<std::uint8_t> unpacked;
    ASSERT_TRUE(GzipDecompress(packed, unpacked));
    EXPECT_EQ(unpacked, original);
  }
}

TEST(Gzip, DamagedInputIsRefused) {
  const std::vector<std::uint8_t> packed = GzipCompress(Sample());
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> flipped = packed;
  flipped[flipped.size() / 2] ^= 0x40;
  EXPECT_FALSE(GzipDecompress(flipped, out));
  EXPECT_TRUE(out.empty());
  std::vector<std::uint8_t> badChecksum = packed;
  // The trailer is four checksum bytes followed by four length bytes, so the sixth byte from the
  // end belongs to the checksum.
  badChecksum[badChecksum.size() - 6] ^= 1;
  EXPECT_FALSE(GzipDecompress(badChecksum, out));
  // Ten bytes take away the whole trailer and the last two bytes of packed data.
  const std::vector<std::uint8_t> cut(packed.begin(), packed.end() - 10);
  EXPECT_FALSE(GzipDecompress(cut, out));
  std::vector<std::uint8_t> trailing = packed;
  trailing.push_back(0);
  const Status after = GzipDecompress(trailing, out);
  EXPECT_FALSE(after);
  EXPECT_NE(after.Message().find("after its end"), std::string::npos) << after.Message();
  EXPECT_FALSE(GzipDecompress(Bytes("plain text, not gzip at all"), out));
}

TEST(Gzip, OutputIsHeldToTheLimit) {
  const std::vector<std::uint8_t> zeros(4 << 20, 0);
  const std::vector<std::uint8_t> packed = GzipCompress(zeros);
  std::vector<std::uint8_t> out;
  // The trailer gives the true length, 4 MiB, which is over the 1 MiB limit.
  const Status claimed = GzipDecompress(packed, out, 1 << 20);
  EXPECT_FALSE(claimed);
  EXPECT_NE(claimed.Message().find("claims"), std::string::npos) << claimed.Message();
  // A trailer that lies about the length does not get past the limit either.
  std::vector<std::uint8_t> lying = packed;
  // The length is stored low byte first, so the trailer now says 16 bytes. That is within the
  // limit, so the refusal has to come while unpacking.
  lying[lying.size() - 4] = 16;
  lying[lying.size() - 3] = lying[lying.size() - 2] = lying[lying.size() - 1] = 0;
  const Status bomb = GzipDecompress(lying, out, 1 << 20);
  EXPECT_FALSE(bomb);
  EXPECT_NE(bomb.Message().find("more than the limit"), std::string::npos) << bomb.Message();
  EXPECT_TRUE(out.empty());
}

TEST(Base64, MatchesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
    std::vector<std::uint8_t> decoded;
    ASSERT_TRUE(Base64Decode(encoded, decoded)) << encoded;
    EXPECT_EQ(decoded, Bytes(plain));
  }
  const std::vector<std::uint8_t> all = Sample();
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(Base64Decode(Base64Encode(all), back));
  EXPECT_EQ(back, all);
  // These bytes split into the six-bit values 62, 63 and 60, which reaches the two symbols that
  // differ in the URL variant of the alphabet.
  EXPECT_EQ(Base64Encode(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, MalformedTextIsRefused) {
  // "Zh==" and "Zm9=" have valid letters and padding, but the unused low bits of their last letter
  // are not zero. Accepting them would let several texts decode to the same bytes.
  for (const char* text : {"Zg=", "Zg", "Z*==", "Zh==", "Zm9=", "Zg==Zg==", "=Zg=", "Zm 9v", "Zm9v\n", "===="}) {
    // Starts with one byte in it, so the check for emptiness shows that a refusal clears old
    // content.
    std::vector<std::uint8_t> out{1};
    EXPECT_FALSE(Base64Decode(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
}

}  // namespace
}  // namespace cs
