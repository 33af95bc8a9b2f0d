#pragma once
// Gathers triangles into sub-meshes while a car part is generated, then hands over an engine Mesh.
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cs::cars {

/// The sub-mesh a surface belongs to; every car mesh uses this order, so one material list fits all.
enum Surface : int {
  kPaint = 0,  // body colour under the clear coat
  kMatte,      // vertex-coloured plastics, rubber, fabric, wells and floor
  kMetal,      // vertex-coloured polished metal: rims, exhaust, discs
  kGlass,
  kHeadLamp,
  kTailLamp,
  kAmberLamp,
  kSurfaceCount
};

inline constexpr Rgba8 kWhite{255, 255, 255, 255};
Rgba8 Shade(float grey, float occlusion = 1);
Rgba8 Tint(float r, float g, float b, float occlusion = 1);

/// Vertices with uv and colour, indices per surface. Shared vertices shade smooth; a hard edge is two vertices.
class MeshBuilder {
 public:
  std::uint32_t Vertex(Vec3 position, Vec2 uv = {}, Rgba8 colour = kWhite);
  void Triangle(Surface surface, std::uint32_t a, std::uint32_t b, std::uint32_t c);
  /// a b c d counter-clockwise seen from outside.
  void Quad(Surface surface, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

  /// A box with hard edges, centred on `at`'s origin.
  void Box(Surface surface, const Mat4& at, Vec3 size, Rgba8 colour, float bevel = 0);
  /// A surface of revolution about local z: `profile` holds (radius, z) pairs; `sides` around.
  void Lathe(Surface surface, const Mat4& at, const std::vector<Vec2>& profile, int sides, Rgba8 colour,
             bool smooth = true);
  /// A tube along local z, closed at both ends.
  void Cylinder(Surface surface, const Mat4& at, float radius, float length, int sides, Rgba8 colour);
  void Ellipsoid(Surface surface, const Mat4& at, Vec3 radii, int rings, Rgba8 colour);
  /// A tube of `radius` following `path`.
  void Tube(Surface surface, const Mat4& at, const std::vector<Vec3>& path, float radius, int sides, Rgba8 colour);
  /// Copies `other` in, moved by `at`.
  void Append(const MeshBuilder& other, const Mat4& at = Mat4(1));
  /// Adds a copy mirrored in x (left from right), uv mirrored about u = 0.5 when `mirrorUv`.
  void MirrorX(bool mirrorUv = false);
  /// Overrides every uv with a planar side projection (z, y) into the rectangle `tile` (u0, v0, u1, v1).
  void ProjectUvs(Vec4 tile);

  int TriangleCount() const;
  bool Empty() const { return positions.empty(); }
  std::shared_ptr<Mesh> Build() const;

  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Rgba8> colours;
  std::vector<std::uint32_t> indices[kSurfaceCount];
};

Mat4 Translate(Vec3 offset);
Mat4 RotateX(float degrees);
Mat4 RotateY(float degrees);
Mat4 RotateZ(float degrees);
Mat4 Scale(Vec3 factors);

}  // namespace cs::cars
