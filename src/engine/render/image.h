#pragma once
// Pictures in memory, and the PNG and JPEG codecs. Bytes from other players go only through these.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

/// An 8-bit colour, as in vertex colours and pictures.
struct Rgba8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Rgba8&) const = default;
};

/// RGBA pixels. Row 0 is the BOTTOM row, as on screen and in GL; the file codecs flip.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  /// The pixel `x` from the left and `y` from the bottom.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 colour);
};

enum class ImageFormat { Png, Jpeg };

/// Largest side a decoded picture may have; bigger ones are refused before anything is allocated.
inline constexpr int kMaxImageSide = 4096;

/// Decodes PNG or JPEG bytes. Damaged, truncated or oversized pictures give nullopt and a reason in `error`.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, std::string& error);
/// Rasterises one of the game's own SVG pictures at its own size, or at `width` x `height` when both are above 0.
/// Never for bytes from other players.
std::optional<Image> RasteriseSvg(std::string_view svg, int width, int height, std::string& error);
std::vector<std::uint8_t> EncodePng(const Image& image);
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality = 90);
/// Writes a PNG file; logs and returns false when it cannot.
bool SavePng(const Image& image, const std::string& path);

}  // namespace cs
