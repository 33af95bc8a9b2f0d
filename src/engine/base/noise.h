#pragma once
// Smooth two-dimensional gradient noise.

namespace cs {

/// Perlin noise at (x, y), from 0 to 1; 0.5 at every whole-number point. The same everywhere, every run.
float PerlinNoise(float x, float y);

}  // namespace cs
