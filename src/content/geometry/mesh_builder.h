#pragma once
// Mesh building shared by the generators: quads, boxes, lofted strips along a line, and baked occlusion.
#include "engine/base/maths.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cs {

/// One station of a line that strips are lofted along: a point, its unit right-hand side, and its distance.
struct LineStation {
  Vec3 position{0};
  Vec3 right{1, 0, 0};
  float distance = 0;  // metres along the line
};

/// Gathers triangles with normals, UVs and vertex colours (rgb tint, alpha baked occlusion), then makes a mesh.
class MeshBuilder {
 public:
  std::uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Rgba8 colour);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  /// Corners in order round the face; the face looks towards (b − a) × (c − a), left-handed.
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba8 colour, Vec2 uvSize = {1, 1});
  /// A box of `size` at `centre` turned by `yaw` degrees; the bottom face is left out when `open`.
  void AddBox(Vec3 centre, Vec3 size, float yaw, Rgba8 colour, bool open = true);
  /// A vertical cylinder of `sides` faces, `radius` wide, from `base` up `height`.
  void AddCylinder(Vec3 base, float radius, float height, int sides, Rgba8 colour);
  /// A strip across the line from `from` to `to` metres to the right of each station, raised by `lift`;
  /// colour may vary along it. UVs: u across in metres / `uvScale`, v along.
  void AddStrip(const std::vector<LineStation>& line, float from, float to, float lift, Rgba8 colour,
                float uvScale = 1);
  /// A wall standing on the line at `offset` metres to the right, `height` tall and `thickness` thick, facing
  /// both ways, with a top.
  void AddWall(const std::vector<LineStation>& line, float offset, float height, float thickness, Rgba8 colour,
               float uvScale = 1);

  /// Darkens the vertex alpha towards the ground (ambient occlusion baked by height above `groundY`).
  void BakeHeightOcclusion(float groundY, float height, float floor = 0.45f);

  bool Empty() const { return indices_.empty(); }
  std::size_t TriangleCount() const { return indices_.size() / 3; }
  std::shared_ptr<Mesh> Build() const;
  /// The triangles as they are, for a mesh collider.
  const std::vector<Vec3>& Positions() const { return positions_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Rgba8> colours_;
  std::vector<std::uint32_t> indices_;
};

/// sRGB bytes from "#rrggbb"; white for anything else.
Rgba8 ParseHexColour(const std::string& hex);
/// `colour` scaled in brightness (rgb) and with `occlusion` in alpha.
Rgba8 Shade(Rgba8 colour, float brightness, float occlusion = 1);

}  // namespace cs
