#include "content/tracks/scenery_ground.h"

#include "content/geometry/surface_textures.h"

#include <algorithm>

namespace cs {

namespace {

constexpr float kPatchScale = 38;   // m: a patch is this order of size
constexpr float kMottleScale = 11;  // m
constexpr float kWearReach = 10;    // m beyond the shoulder that tyres and feet wear the ground

Rgba8 Mix(Rgba8 a, Rgba8 b, float t) {
  auto channel = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::clamp(x + (y - x) * t, 0.0f, 255.0f));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

float SmoothStep(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

GroundMaterials ReadGroundMaterials(const TrackFile& file) {
  GroundMaterials ground;
  ground.base = ParseHexColour(file.palette.ground);
  for (const std::string& patch : file.palette.patches) ground.patches.push_back(ParseHexColour(patch));
  ground.seed = file.seed;
  return ground;
}

Rgba8 GroundColour(const GroundMaterials& ground, Vec3 p, float away) {
  Rgba8 colour = ground.base;
  for (std::size_t k = 0; k < ground.patches.size(); ++k) {
    const std::uint32_t salt = ground.seed + 31 + 7 * static_cast<std::uint32_t>(k);
    // Two octaves: broad fields with ragged edges.
    const float scale = kPatchScale * (1 + 0.35f * static_cast<float>(k));
    const float n = 0.75f * TilingNoise(p.x / scale, p.z / scale, 64, salt) +
                    0.25f * TilingNoise(p.x / (scale * 0.3f), p.z / (scale * 0.3f), 64, salt + 3);
    colour = Mix(colour, ground.patches[k], SmoothStep(0.52f, 0.62f, n));
  }
  // Near the road: worn earth, darker; further out the material with a light mottle.
  const float wear = std::clamp(1 - away / kWearReach, 0.0f, 1.0f);
  const float mottle = 0.9f + 0.14f * TilingNoise(p.x / kMottleScale, p.z / kMottleScale, 64, ground.seed + 9);
  return Shade(colour, mottle * (1 - 0.25f * wear), 1 - 0.25f * wear);
}

Rgba8 VergeColour(const GroundMaterials& ground, Rgba8 verge, Vec3 p, float away) {
  // Dry tufts every few metres, and here and there the land beyond showing through.
  const float tufts = TilingNoise(p.x / 4, p.z / 4, 64, ground.seed + 13);
  const float bare = SmoothStep(0.5f, 0.75f, TilingNoise(p.x / 17, p.z / 17, 64, ground.seed + 17));
  const Rgba8 dry = ground.patches.size() > 1 ? ground.patches[1] : ground.base;
  const Rgba8 grass = Mix(verge, dry, 0.35f * SmoothStep(0.45f, 0.85f, tufts));
  const Rgba8 land = GroundColour(ground, p, away);
  return Shade(Mix(grass, land, 0.2f + 0.45f * bare), 0.92f + 0.12f * tufts);
}

Rgba8 RidgeColour(Rgba8 near, Rgba8 haze, float height) {
  return Mix(near, haze, std::clamp(0.05f + 0.5f * height, 0.0f, 1.0f));
}

}  // namespace cs
