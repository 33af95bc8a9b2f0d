/*
 * Collects triangles in parallel arrays of positions, normals, UVs and colours, with one index
 * list pointing into them. Each shape appends its own vertices, takes the index of its first one
 * from the current vertex count, and adds triangles relative to it, so shapes can be mixed in any
 * order. Occlusion baking rewrites the alpha of the vertices present at that moment, so it belongs
 * after the shapes and before Build. Build leaves the arrays as they are, and the two colour
 * helpers at the end work without a builder.
 */
#include "content/geometry/mesh_builder.h"
#include "engine/base/colour_byte.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace cs {

// Pushes to all four arrays together, so one index means the same vertex in each; a push to just
// one of them would shift every later vertex.
std::uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Rgba8 colour) {
  positions_.push_back(position);
  normals_.push_back(normal);
  uvs_.push_back(uv);
  colours_.push_back(colour);
  return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba8 colour, Vec2 uvSize) {
  const Vec3 cross = glm::cross(b - a, c - a);
  // Corners a, b and c on one line give a zero cross product, and normalising that would yield
  // NaN, so such a quad takes the up normal. The fourth corner has no say in the normal.
  const Vec3 normal = glm::length(cross) > 1e-9f ? glm::normalize(cross) : kUp;
  const auto ia = AddVertex(a, normal, {0, 0}, colour);
  const auto ib = AddVertex(b, normal, {uvSize.x, 0}, colour);
  const auto ic = AddVertex(c, normal, {uvSize.x, uvSize.y}, colour);
  const auto id = AddVertex(d, normal, {0, uvSize.y}, colour);
  AddTriangle(ia, ib, ic);
  AddTriangle(ia, ic, id);
}

void MeshBuilder::AddBox(Vec3 centre, Vec3 size, float yaw, Rgba8 colour, bool open) {
  const Quat turn = AngleAxis(yaw, kUp);
  const Vec3 h = size * 0.5f;
  // Takes signs of ±1 and gives a corner: with size (2, 1, 4), at(1, 1, -1) is (1, 0.5, -2) from
  // the centre before the turn.
  auto at = [&](float x, float y, float z) { return centre + turn * Vec3(x * h.x, y * h.y, z * h.z); };
  // Each face seen from outside runs clockwise in a left-handed frame: (b − a) × (c − a) points out.
  AddQuad(at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), colour, {size.x, size.z});      // top
  AddQuad(at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1), colour, {size.x, size.y});  // back
  AddQuad(at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1), at(-1, -1, 1), colour, {size.x, size.y});      // front
  AddQuad(at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1), at(-1, -1, -1), colour, {size.z, size.y});  // left
  AddQuad(at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), at(1, -1, 1), colour, {size.z, size.y});      // right
  if (!open) AddQuad(at(-1, -1, 1), at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), colour, {size.x, size.z});
}

void MeshBuilder::AddCylinder(Vec3 base, float radius, float height, int sides, Rgba8 colour) {
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(sides);
  const auto first = static_cast<std::uint32_t>(positions_.size());
  // One pair more than there are sides: the last pair repeats the first position but with u = 1,
  // so the final face doesn't run the texture back to 0. Eight sides make 18 side vertices.
  for (int i = 0; i <= sides; ++i) {
    const float a = step * static_cast<float>(i);
    const Vec3 out{std::sin(a), 0, std::cos(a)};
    const float u = static_cast<float>(i) / static_cast<float>(sides);
    AddVertex(base + out * radius, out, {u, 0}, colour);
    AddVertex(base + out * radius + Vec3(0, height, 0), out, {u, 1}, colour);
  }
  for (int i = 0; i < sides; ++i) {
    const std::uint32_t b0 = first + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    AddTriangle(b0, t0, t1);
    AddTriangle(b0, t1, b1);
  }
  // Only the centre is new here; the cap reuses the side's top vertices, which sit at odd offsets
  // from `first`, and keeps their outward normals.
  const auto centre = AddVertex(base + Vec3(0, height, 0), kUp, {0.5f, 0.5f}, colour);
  for (int i = 0; i < sides; ++i) {
    AddTriangle(centre, first + 2 * (i + 1) + 1, first + 2 * i + 1);
  }
}

void MeshBuilder::AddStrip(const std::vector<LineStation>& line, float from, float to, float lift, Rgba8 colour,
                           float uvScale) {
  if (line.size() < 2) return;
  const auto first = static_cast<std::uint32_t>(positions_.size());
  for (const LineStation& s : line) {
    const Vec3 up{0, 1, 0};
    // Dividing metres by `uvScale`, which must not be zero, lets strips side by side agree on u at
    // their common edge: 3 m at scale 2 is 1.5 for both.
    AddVertex(s.position + s.right * from + up * lift, up, {from / uvScale, s.distance / uvScale}, colour);
    AddVertex(s.position + s.right * to + up * lift, up, {to / uvScale, s.distance / uvScale}, colour);
  }
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const std::uint32_t a = first + 2 * static_cast<std::uint32_t>(i);
    // left edge a, right edge a + 1; seen from above, left → forward-left → forward-right is clockwise.
    AddTriangle(a, a + 2, a + 3);
    AddTriangle(a, a + 3, a + 1);
  }
}

void MeshBuilder::AddWall(const std::vector<LineStation>& line, float offset, float height, float thickness,
                          Rgba8 colour, float uvScale) {
  if (line.size() < 2) return;
  // The offset marks the middle of the wall: offset 5 and thickness 0.2 put the faces at 4.9 and
  // 5.1. Segments share no vertices, and the two ends of the wall stay open.
  const float inner = offset - thickness / 2;
  const float outer = offset + thickness / 2;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const LineStation& a = line[i];
    const LineStation& b = line[i + 1];
    const Vec3 up{0, height, 0};
    const Vec2 uv{(b.distance - a.distance) / uvScale, height / uvScale};
    const Vec3 ai = a.position + a.right * inner, bi = b.position + b.right * inner;
    const Vec3 ao = a.position + a.right * outer, bo = b.position + b.right * outer;
    AddQuad(bi, bi + up, ai + up, ai, colour, uv);  // faces the line's left (the road when offset > 0)
    AddQuad(ao, ao + up, bo + up, bo, colour, uv);
    AddQuad(ai + up, bi + up, bo + up, ao + up, colour, {uv.x, thickness / uvScale});
  }
}

void MeshBuilder::BakeHeightOcclusion(float groundY, float height, float floor) {
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    const float t = std::clamp((positions_[i].y - groundY) / height, 0.0f, 1.0f);
    // The square root lifts the shade quickly near the ground: a quarter of the way up with floor
    // 0.45 gives 0.45 + 0.55 × 0.5 = 0.725. Vertices below the ground get the floor value, those
    // above `height` get 1. `height` must not be zero.
    const float occlusion = floor + (1 - floor) * std::sqrt(t);
    // Taking the lower value instead of multiplying keeps a darker alpha set earlier, for example
    // through Shade.
    colours_[i].a = UnitToByte(std::min(colours_[i].a / 255.0f, occlusion));
  }
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
  auto mesh = Mesh::Create();
  mesh->SetPositions(positions_);
  mesh->SetNormals(normals_);
  mesh->SetUvs(uvs_);
  mesh->SetColours(colours_);
  mesh->SetIndices(0, indices_);
  return mesh;
}

Rgba8 ParseHexColour(const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') return {};
  auto byte = [&](int at) {
    const auto v = std::stoul(hex.substr(at, 2), nullptr, 16);
    return static_cast<std::uint8_t>(v);
  };
  // stoul throws on a pair such as "zz"; the catch turns that into the default colour, the same
  // result as a wrong length.
  try {
    return {byte(1), byte(3), byte(5), 255};
  } catch (const std::exception&) {
    return {};
  }
}

// The incoming alpha is dropped and replaced by the occlusion. Bright channels stop at 255 instead
// of wrapping: 200 at brightness 1.5 would be 300.
Rgba8 Shade(Rgba8 colour, float brightness, float occlusion) {
  auto scale = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c * brightness, 0.0f, 255.0f)); };
  return {scale(colour.r), scale(colour.g), scale(colour.b),
          static_cast<std::uint8_t>(std::clamp(occlusion, 0.0f, 1.0f) * 255)};
}

}  // namespace cs
