/*
 * Sends small generated pictures through the PNG and JPEG encoders and back through DecodeImage,
 * then gives the decoder damaged bytes. Checker makes the picture for the exact comparison and for
 * the files that get damaged. A refusal must come back as an empty result with a filled error
 * string, while Texture::FromBytes is expected to log its own.
 */
#include "engine/render/image.h"

#include "engine/render/render_fixture.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

// Each pixel gets its own colour, so a swapped row or column shows. The factors keep the channels
// within a byte: both reach 200 at most, while a fourth row would give 300 and wrap to 44.
Image Checker() {
  Image image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      image.Set(x, y, {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7, 255});
  return image;
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
  const Image original = Checker();
  std::string error;
  const auto decoded = DecodeImage(EncodePng(original), ImageFormat::Png, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(Image, JpegRoundTripKeepsTheSizeAndRoughColours) {
  Image flat(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) flat.Set(x, y, {200, 100, 50, 255});
  std::string error;
  const auto decoded = DecodeImage(EncodeJpeg(flat), ImageFormat::Jpeg, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 16);
  EXPECT_EQ(decoded->height, 8);
  EXPECT_NEAR(decoded->At(8, 4).r, 200, 6);
}

// A PNG header holds the width at byte 16 and the height at byte 20, highest byte first: 100000 is
// written as 00 01 86 A0. The input needs at least 24 bytes.
std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(Image, DamagedOrHugePicturesGiveAnErrorNotACrash) {
  const auto png = EncodePng(Checker());
  const auto jpeg = EncodeJpeg(Checker());
  auto truncated = png;
  truncated.resize(png.size() / 2);
  auto corrupted = png;
  // Bytes 0 to 32, the signature and the header chunk, stay whole, so the damage lies behind a
  // readable size.
  for (std::size_t i = 40; i < corrupted.size(); i += 7) corrupted[i] ^= 0x5A;
  // The chunk after the header (at byte 33) claims some 2 GB: the decoder would read on past the bytes.
  auto overlong = png;
  overlong[33] = 0x76;
  auto truncatedJpeg = jpeg;
  truncatedJpeg.resize(40);
  const std::vector<std::uint8_t> garbage(100, 0xAB);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ImageFormat format;
  };
  const Case cases[] = {
      {"empty", {}, ImageFormat::Png},
      {"garbage", garbage, ImageFormat::Png},
      {"truncated png", truncated, ImageFormat::Png},
      {"corrupted png", corrupted, ImageFormat::Png},
      {"png with a chunk longer than the file", overlong, ImageFormat::Png},
      {"huge png", WithPngSize(png, 100000, 100000), ImageFormat::Png},
      {"zero-width png", WithPngSize(png, 0, 3), ImageFormat::Png},
      {"png given as jpeg", png, ImageFormat::Jpeg},
      {"truncated jpeg", truncatedJpeg, ImageFormat::Jpeg},
      {"garbage jpeg", garbage, ImageFormat::Jpeg},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so an earlier message cannot pass for this one.
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, c.format, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

class TextureTest : public test::RenderTest {};

TEST_F(TextureTest, ADamagedPngTextureIsALoggedErrorNamingIt) {
  test::ExpectedError expected("garage/decal.png");
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(Texture::FromBytes(bytes, ImageFormat::Png, "garage/decal.png"));
}

}  // namespace
}  // namespace cs
