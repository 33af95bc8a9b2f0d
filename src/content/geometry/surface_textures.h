#pragma once
// Procedural surface textures: asphalt grain with patches, and a fine grain for concrete and earth.
#include "engine/render/material.h"
#include "engine/render/texture.h"

#include <cstdint>

namespace cs {

/// Tiling asphalt: fine aggregate, darker patches and lighter wear, seeded.
TextureRef MakeAsphaltTexture(std::uint32_t seed);
/// Tiling neutral grain around mid grey, for surfaces tinted by their vertex colours.
TextureRef MakeGrainTexture(std::uint32_t seed);

/// Tiling value noise in 0 … 1 with the given period, shared by textures and terrain.
float TilingNoise(float x, float y, int period, std::uint32_t seed);
/// A hash of two integers and a seed, in 0 … 1.
float Hash01(int x, int y, std::uint32_t seed);

}  // namespace cs
