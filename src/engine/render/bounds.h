#pragma once
// Axis-aligned boxes and view frusta, for culling.
#include "engine/base/maths.h"

#include <array>

namespace cs {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};

  Vec3 Centre() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  bool Empty() const { return max.x < min.x; }
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  /// The world box around this local box moved by `matrix`.
  Bounds Transformed(const Mat4& matrix) const;
  static Bounds None() { return {Vec3(1e30f), Vec3(-1e30f)}; }
};

/// The six planes of a camera's view volume, normals pointing inwards.
struct Frustum {
  std::array<Vec4, 6> planes{};

  static Frustum FromViewProjection(const Mat4& viewProjection);
  bool Intersects(const Bounds& box) const;
};

}  // namespace cs
