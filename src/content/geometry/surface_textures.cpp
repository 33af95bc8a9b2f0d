/*
 * Builds grey textures pixel by pixel from an integer hash, used both raw for per-pixel grain and
 * as the lattice values of a smooth noise. The same seed gives the same image, and small seed
 * offsets keep the layers independent of each other. The noise periods divide the image size
 * exactly, which makes the textures tile.
 */
#include "content/geometry/surface_textures.h"

#include "engine/base/colour_byte.h"
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>

namespace cs {

float Hash01(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates and large products are fine.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float TilingNoise(float x, float y, int period, std::uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix);
  const float fy = y - static_cast<float>(iy);
  auto at = [&](int a, int b) {
    // `%` keeps the sign of its left side, so the period is added and taken again: with period 8,
    // -1 becomes 7. `period` must be above zero.
    return Hash01(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  // Smoothed weights have zero slope at the lattice points, which hides creases between cells;
  // 0.25 becomes about 0.156.
  const float ux = fx * fx * (3 - 2 * fx);
  const float uy = fy * fy * (3 - 2 * fy);
  const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * ux;
  const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * ux;
  return top + (bottom - top) * uy;
}

namespace {
constexpr int kSize = 256;

}  // namespace

TextureRef MakeAsphaltTexture(std::uint32_t seed) {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Dividing by 4 spans 64 cells over 256 pixels, equal to the period, so the right edge meets
      // the left. Changing one divisor without the other would leave a seam.
      const float grain = Hash01(x, y, seed) * 0.55f + TilingNoise(x / 4.0f, y / 4.0f, kSize / 4, seed) * 0.45f;
      const float patch = TilingNoise(x / 32.0f, y / 32.0f, kSize / 32, seed + 1);
      const float wear = TilingNoise(x / 16.0f, y / 16.0f, kSize / 16, seed + 2);
      float v = 0.62f + 0.2f * (grain - 0.5f) + 0.04f * (wear - 0.5f);
      v -= 0.04f * std::clamp((patch - 0.6f) * 6, 0.0f, 1.0f);  // patched repairs, a little darker
      // The hash exceeds this threshold for about 1.5% of pixels.
      if (Hash01(x, y, seed + 3) > 0.985f) v += 0.2f;           // light stones
      image.Set(x, y, {UnitToByte(v), UnitToByte(v), UnitToByte(v * 1.02f), 255});
    }
  }
  return Texture::FromImage(image);
}

TextureRef MakeGrainTexture(std::uint32_t seed) {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float fine = Hash01(x, y, seed);
      const float blotch = TilingNoise(x / 32.0f, y / 32.0f, kSize / 32, seed + 5);
      // Stays between 0.66 and 0.90, so neither end is clipped.
      const float v = 0.78f + 0.1f * (fine - 0.5f) + 0.14f * (blotch - 0.5f);
      image.Set(x, y, {UnitToByte(v), UnitToByte(v), UnitToByte(v), 255});
    }
  }
  return Texture::FromImage(image);
}

}  // namespace cs
