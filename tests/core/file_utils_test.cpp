/*
 * Tests for the compressed forms of text and bytes and for plain file access. The block form is a
 * four-byte little-endian length followed by a gzip member. The save form puts a random mask byte
 * in front of a block and XORs the rest with it, while the text form wraps a block in Base64
 * between a three-character prefix and a closing equals sign. The tests edit bytes at these fixed
 * offsets, so a change of layout breaks them.
 */
#include "core/file_utils.h"

#include "engine/base/base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace cs {
namespace {

// Returns a view that owns nothing. A temporary string passed in lives until the end of the full
// expression, which is long enough for the calls here.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The mask is drawn anew on each call, so several rounds are run to meet different values within 2
// to 254.
TEST(FileUtils, SaveFormRoundTripsWhateverMaskIsDrawn) {
  const std::string text = R"({"mcoins":9999,"mgems":19,"name":"Σ13"})";
  for (int i = 0; i < 20; ++i) {
    const Bytes saved = FileUtils::CompressToBinary(text);
    ASSERT_GE(saved[0], 2);
    ASSERT_LE(saved[0], 254);
    EXPECT_EQ(FileUtils::DecompressBinary(saved), text);
  }
}

TEST(FileUtils, XoringTheSaveWithItsFirstByteRevealsLengthAndGzip) {
  const std::string text = R"({"mcoins":9999})";
  Bytes saved = FileUtils::CompressToBinary(text);
  for (std::size_t i = 1; i < saved.size(); ++i) saved[i] ^= saved[0];
  // The text has 15 characters, so the unmasked length bytes read 15, 0, 0, 0. The gzip magic
  // number follows directly.
  EXPECT_EQ(saved[1] | saved[2] << 8 | saved[3] << 16 | saved[4] << 24, static_cast<int>(text.size()));
  EXPECT_EQ(saved[5], 0x1F);
  EXPECT_EQ(saved[6], 0x8B);
  const Bytes block(saved.begin() + 1, saved.end());
  const Bytes plain = FileUtils::Decompress(block);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), text);
}

TEST(FileUtils, DamagedSaveFormsFailWithTheirReason) {
  const auto messageOf = [](const Bytes& bytes) {
    try {
      FileUtils::DecompressBinary(bytes);
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(messageOf(FileUtils::CompressToBinary("")), "invalid zip size 0");
  Bytes unmasked = FileUtils::CompressToBinary("hello");
  const std::uint8_t mask = unmasked[0];
  // Byte 0 still holds the mask, so reading applies it again and garbles a length and member that
  // are already plain.
  for (std::size_t i = 1; i < unmasked.size(); ++i) unmasked[i] ^= mask;  // stored without its mask
  EXPECT_NE(messageOf(unmasked), "no error");
  // With mask 7 the length bytes become FF FF FF 7F, which is 2147483647 read as little-endian.
  EXPECT_EQ(messageOf(Bytes{7, 7 ^ 0xFF, 7 ^ 0xFF, 7 ^ 0xFF, 7 ^ 0x7F}), "invalid zip size 2147483647");
  EXPECT_THROW(FileUtils::DecompressBinary(Bytes{7, 1, 2}), std::invalid_argument);
  Bytes cut = FileUtils::CompressToBinary("hello there");
  // Twelve bytes take away the eight-byte gzip trailer and the last four bytes before it.
  cut.resize(cut.size() - 12);
  EXPECT_THROW(FileUtils::DecompressBinary(cut), std::runtime_error);
}

TEST(FileUtils, BlockLengthIsCheckedBeforeAllocating) {
  for (const std::int32_t size : {-1, 200000001, 0x7FFFFFFF}) {
    Bytes block = FileUtils::Compress(AsBytes("abc"));
    // Writes the chosen size over the length field, lowest byte first. The field is read back as
    // signed, so -1 appears as -1 in the message.
    for (int i = 0; i < 4; ++i) block[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
    try {
      FileUtils::Decompress(block);
      ADD_FAILURE() << size;
    } catch (const std::out_of_range& error) {
      EXPECT_EQ(std::string(error.what()), "invalid zip size " + std::to_string(size));
    }
  }
  EXPECT_THROW(FileUtils::Decompress(Bytes{1, 0}), std::invalid_argument);
}

TEST(FileUtils, BlockZeroPadsAShortMemberAndIgnoresSurplus) {
  Bytes block = FileUtils::Compress(AsBytes("abc"));
  // The true length 3 sits in byte 0 with zeros above it, so changing this byte alone changes the
  // declared size, which decides how long the result is.
  block[0] = 5;
  EXPECT_EQ(FileUtils::Decompress(block), (Bytes{'a', 'b', 'c', 0, 0}));
  block[0] = 2;
  EXPECT_EQ(FileUtils::Decompress(block), (Bytes{'a', 'b'}));
}

TEST(FileUtils, TextFormRoundTripsInBothPrefixes) {
  const std::string text = "drift";
  const std::string encoded = FileUtils::Compress(text);
  EXPECT_TRUE(encoded.ends_with("="));
  EXPECT_EQ(FileUtils::Decompress(encoded), text);

  // The short form drops the usual header: a block whose gzip header names no system (OS byte 0).
  Bytes block = FileUtils::Compress(AsBytes(text));
  // The gzip member starts after the four length bytes, and its tenth byte names the system.
  block[4 + 9] = 0;
  const std::string base64 = Base64Encode(block);
  ASSERT_EQ(base64.find("AAB+LCAAAAAAAAA"), 3u);
  // The 15 fixed characters at offset 3 are left out, so the rest resumes at 18. The prefix tells
  // the reader whether to put them back.
  EXPECT_EQ(FileUtils::Decompress("jF!" + base64.substr(0, 3) + base64.substr(18) + "="), text);
  EXPECT_EQ(FileUtils::Decompress("ki?" + base64 + "="), text);
  // 70000 is 0x11170, so the third length byte is not zero and the fixed characters no longer
  // match at offset 3. Such a text needs the full form.
  const std::string longText(70000, 'x');
  EXPECT_EQ(FileUtils::Decompress(FileUtils::Compress(longText)), longText);
  EXPECT_THROW(FileUtils::Decompress(std::string("jF!")), std::invalid_argument);
  EXPECT_THROW(FileUtils::Decompress(std::string("ki?@@@@=")), std::invalid_argument);
}

TEST(FileUtils, SavingReplacesTheWholeFile) {
  const auto path = (std::filesystem::temp_directory_path() / "cs_file_utils_test.dat").string();
  FileUtils::SaveBinary(Bytes(100, 1), path);
  FileUtils::SaveBinary(Bytes(10, 2), path);
  EXPECT_EQ(std::filesystem::file_size(path), 10u);
  // The three leading bytes are the UTF-8 byte order mark, which loading drops.
  FileUtils::SaveString("\xEF\xBB\xBFhello", path);
  EXPECT_EQ(FileUtils::LoadString(path), "hello");
  std::filesystem::remove(path);
  EXPECT_EQ(FileUtils::LoadString(path), std::nullopt);
}

}  // namespace
}  // namespace cs
