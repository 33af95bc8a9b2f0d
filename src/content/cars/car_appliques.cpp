#include "content/cars/car_appliques.h"

#include "engine/render/texture.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cs::cars {
namespace {

constexpr int kSize = 512;

/// Fills the picture from a pattern over uv (0…1): the pattern gives a colour, or alpha 0 for bare paint.
Image Paint(const std::function<Rgba8(float u, float v)>& pattern) {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.Set(x, y, pattern((x + 0.5f) / kSize, (y + 0.5f) / kSize));
  return image;
}

constexpr Rgba8 kClear{255, 255, 255, 0};
constexpr Rgba8 kInk{22, 22, 26, 255};

/// A smooth value noise in 0…1, the same for the same point.
float Noise(float x, float y) {
  auto hash = [](int i, int j) {
    unsigned h = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(j) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
  };
  const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  const float fx = x - i, fy = y - j;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

}  // namespace

const std::vector<std::string>& AppliqueNames() {
  static const std::vector<std::string> names = {"FC3S-VOSK-SPEC", "STRIPES_RACE", "CHECKER_FADE", "HALFTONE",
                                                 "SIDE_BANDS",     "CAMO",         "TWO_TONE",     "PINSTRIPE"};
  return names;
}

Image AppliqueImage(const std::string& name) {
  if (name == "STRIPES_RACE")  // twin dark stripes over bonnet, roof and boot (the applique whitens the body)
    return Paint([](float, float v) {
      const float d = std::abs(v - 0.5f);
      return (d > 0.012f && d < 0.05f) ? kInk : kClear;
    });
  if (name == "FC3S-VOSK-SPEC")  // the gift car's diagonal bands in orange and black
    return Paint([](float u, float v) {
      const float band = std::fmod(u * 3 + v * 1.5f, 1.0f);
      if (band < 0.12f) return Rgba8{240, 110, 20, 255};
      if (band < 0.18f) return kInk;
      return kClear;
    });
  if (name == "CHECKER_FADE")  // a checker that thins out from the tail forwards
    return Paint([](float u, float v) {
      const int cx = static_cast<int>(u * 48), cy = static_cast<int>(v * 48);
      const bool dark = (cx + cy) % 2 == 0;
      const float keep = 1 - u * 1.6f;
      return dark && Noise(cx * 0.7f, cy * 0.7f) < keep ? kInk : kClear;
    });
  if (name == "HALFTONE")  // dots that grow towards the sills
    return Paint([](float u, float v) {
      const float cell = 1.0f / 64;
      const float cu = (std::floor(u / cell) + 0.5f) * cell, cv = (std::floor(v / cell) + 0.5f) * cell;
      const float edge = std::abs(v - 0.5f) * 2;  // 0 on the roof, 1 at the sills
      const float r = cell * 0.5f * std::clamp((edge - 0.35f) * 1.6f, 0.0f, 1.0f);
      return std::hypot(u - cu, v - cv) < r ? kInk : kClear;
    });
  if (name == "SIDE_BANDS")  // three cyan bands along each flank
    return Paint([](float, float v) {
      const float edge = std::abs(v - 0.5f);
      for (float at : {0.3f, 0.33f, 0.36f})
        if (std::abs(edge - at) < 0.008f) return Rgba8{30, 200, 230, 255};
      return kClear;
    });
  if (name == "CAMO")  // three greens and a dark in blotches
    return Paint([](float u, float v) {
      const float n = Noise(u * 9, v * 9) * 0.65f + Noise(u * 23, v * 23) * 0.35f;
      if (n < 0.32f) return Rgba8{40, 52, 34, 255};
      if (n < 0.48f) return Rgba8{90, 110, 60, 255};
      if (n < 0.62f) return Rgba8{150, 150, 100, 255};
      return kClear;
    });
  if (name == "TWO_TONE")  // dark lower flanks under a thin line
    return Paint([](float, float v) {
      const float edge = std::abs(v - 0.5f);
      if (edge > 0.36f) return kInk;
      if (edge > 0.345f && edge < 0.352f) return Rgba8{200, 160, 60, 255};
      return kClear;
    });
  if (name == "PINSTRIPE")  // fine lines along the shoulders
    return Paint([](float, float v) {
      const float edge = std::abs(v - 0.5f);
      return (std::abs(edge - 0.24f) < 0.003f || std::abs(edge - 0.255f) < 0.002f) ? Rgba8{230, 40, 30, 255} : kClear;
    });
  return Paint([](float, float) { return kClear; });
}

void RegisterAppliques(Resources& resources) {
  for (const std::string& name : AppliqueNames())
    resources.AddAsset<Texture>("Part/_Applique/" + name, [name] { return Texture::FromImage(AppliqueImage(name)); });
}

}  // namespace cs::cars
