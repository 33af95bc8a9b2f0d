#pragma once
// Livery image bytes: a portable picture of a built car's paint, as hosted for online play and kept in replays.
// int32 body length, JPEG body picture, int32 window length, PNG window picture (little-endian).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace cs {

class CarStructure;
class Material;
class RenderDevice;

class LiveryImageBytes {
 public:
  static constexpr int kBodyJpegQuality = 85;

  /// The livery image bytes of a built car; a picture the car lacks has length 0. Main thread, with the renderer.
  static std::vector<std::uint8_t> EncodeLiveryToImageBytes(CarStructure& car);
  /// The body as painted (paint colour, applique and body livery flattened) as JPEG; none when the car has no
  /// body livery texture or nothing draws.
  static std::optional<std::vector<std::uint8_t>> EncodeBodyLivery(CarStructure& car);
  /// The window livery as PNG; none when the car has no window livery texture or nothing draws.
  static std::optional<std::vector<std::uint8_t>> EncodeWindowLivery(CarStructure& car);
  /// Developer check: encodes the car's livery image bytes and applies them back onto the same car.
  static void TestEncodeBodyLivery(CarStructure& car);
  /// Adds the drawn image's colour onto the target.
  static std::shared_ptr<Material> GetImageAddColorMat(RenderDevice& device);
  /// Blends the drawn image over the target by its alpha.
  static std::shared_ptr<Material> GetImageAlphaBlendMat(RenderDevice& device);

  /// Applies livery image bytes to a built car. 8 bytes or fewer change nothing. Lengths that do not fit the
  /// input throw std::invalid_argument before anything is decoded or applied.
  static void DecodeLiveryImageBytes(CarStructure& car, std::span<const std::uint8_t> bytes);
  /// The two pictures framed as livery image bytes; an empty picture has length 0.
  static std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> body, std::span<const std::uint8_t> window);
};

}  // namespace cs
