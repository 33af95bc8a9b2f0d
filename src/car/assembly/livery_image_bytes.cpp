#include "car/assembly/livery_image_bytes.h"

#include "car/assembly/car_structure.h"
#include "engine/render/texture.h"

#include <stdexcept>

namespace cs {

namespace {

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t value = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                              (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

void WriteInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

}  // namespace

void LiveryImageBytes::DecodeLiveryImageBytes(CarStructure& car, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kFields = 8;
  if (bytes.size() <= kFields) return;
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t bodyLength = ReadInt32(bytes, 0);
  if (bodyLength < 0 || 8 + bodyLength > size) {
    throw std::invalid_argument("livery image bytes: body length " + std::to_string(bodyLength) + " does not fit " +
                                std::to_string(size) + " bytes");
  }
  std::int64_t windowLength = ReadInt32(bytes, static_cast<std::size_t>(4 + bodyLength));
  if (8 + bodyLength + windowLength > size) {
    throw std::invalid_argument("livery image bytes: window length " + std::to_string(windowLength) + " does not fit " +
                                std::to_string(size) + " bytes");
  }
  TextureSettings settings;
  settings.mips = true;
  if (bodyLength > 0) {
    const auto body = bytes.subspan(4, static_cast<std::size_t>(bodyLength));
    car.ApplyExternalDecal(Texture::FromBytes(body, ImageFormat::Jpeg, "hosted body livery", settings));
  }
  if (windowLength > 0) {
    const auto window = bytes.subspan(static_cast<std::size_t>(8 + bodyLength), static_cast<std::size_t>(windowLength));
    car.ApplyExternalWindowPaper(Texture::FromBytes(window, ImageFormat::Png, "hosted window livery", settings));
  }
}

std::vector<std::uint8_t> LiveryImageBytes::Frame(std::span<const std::uint8_t> body,
                                                  std::span<const std::uint8_t> window) {
  std::vector<std::uint8_t> out;
  out.reserve(8 + body.size() + window.size());
  WriteInt32(out, static_cast<std::int32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  WriteInt32(out, static_cast<std::int32_t>(window.size()));
  out.insert(out.end(), window.begin(), window.end());
  return out;
}

}  // namespace cs
