#pragma once
// The spring that pops race feedback up to its size and away again.

namespace cs {

/// Displayed size v with goal g: a = (g − v) × 400; s += a t; x += s t; s ×= 1 / (25 t + 1); v = x. A frame
/// longer than kMaxStep is taken as equal steps of at most kMaxStep, so a slow frame cannot blow it up.
struct PopSpring {
  static constexpr float kMaxStep = 0.05f;  // s

  float speed = 0, scale = 0, acl = 0;  // s, x, a

  /// One frame of t seconds from the shown size v toward g; returns the new shown size.
  float Step(float v, float g, float t);
};

}  // namespace cs
