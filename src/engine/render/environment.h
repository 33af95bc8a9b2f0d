#pragma once
// A venue's light: sky gradient and sun, key and ambient light, fog, exposure. All colours linear.
#include "engine/base/maths.h"

namespace cs {

struct Environment {
  /// Direction the sunlight travels (from the sun towards the ground).
  Vec3 sunDirection{-0.45f, -0.55f, 0.7f};
  Vec3 sunColour{3.2f, 2.75f, 2.2f};  // warm key light, linear, may exceed 1
  Vec3 skyZenith{0.10f, 0.24f, 0.62f};
  Vec3 skyHorizon{0.62f, 0.72f, 0.86f};
  Vec3 groundColour{0.16f, 0.15f, 0.14f};  // what lies under the horizon, for reflections and bounce
  float ambient = 1.6f;                    // strength of the cool sky light
  float fogDensity = 0.006f;               // per metre; fog takes the horizon's colour
  float fogStart = 15;                     // metres clear of fog around the camera
  float exposure = 1.0f;
  float sunSize = 0.9995f;  // cosine of the sun disc's radius
};

/// Picture quality. Low: no multisampling and no shadow map. Medium: multisampling. High: multisampling and a
/// sun shadow map.
enum class Quality { Low, Medium, High };

}  // namespace cs
