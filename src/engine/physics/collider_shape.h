#pragma once
// The shapes a collider can take, in the body's own frame (metres).
#include "engine/base/maths.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace cs {

struct BoxShape {
  Vec3 halfExtents{0.5f};
};

struct SphereShape {
  float radius = 0.5f;
};

/// Upright along the local y axis; `height` runs tip to tip and includes both caps.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2;
};

/// The convex hull of the points; the only shape besides the primitives a loose (dynamic) body may have.
struct ConvexHullShape {
  std::vector<Vec3> points;
};

/// A triangle mesh for static and kinematic colliders; three indices per triangle.
struct MeshShape {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
};

/// A grid of heights: sample (column c, row r) sits at local (c × spacing.x, heights[r × columns + c], r × spacing.y).
struct HeightFieldShape {
  int columns = 0;
  int rows = 0;
  Vec2 spacing{1, 1};
  std::vector<float> heights;
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, ConvexHullShape, MeshShape, HeightFieldShape>;

}  // namespace cs
