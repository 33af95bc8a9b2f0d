/*
 * Gathers vertices and per-surface triangle lists in plain arrays, then turns them into an engine
 * mesh in one go. Cylinders and ellipsoids are just lathe profiles; lathes, tubes and boxes add
 * their vertices first, then quads that refer to them by index. Positions, uvs and colours are
 * parallel arrays, so growth goes through Vertex, which keeps them equally long. Transforms are
 * applied as vertices go in, and normals are left to Build, so shapes added after Build do not
 * reach the mesh it returned.
 */
#include "content/cars/mesh_builder.h"
#include "engine/base/colour_byte.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cs::cars {
namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;

}  // namespace

// The alpha byte carries occlusion, not opacity.
Rgba8 Shade(float grey, float occlusion) {
  return {UnitToByte(grey), UnitToByte(grey), UnitToByte(grey), UnitToByte(occlusion)};
}
Rgba8 Tint(float r, float g, float b, float occlusion) {
  return {UnitToByte(r), UnitToByte(g), UnitToByte(b), UnitToByte(occlusion)};
}

Mat4 Translate(Vec3 offset) {
  return glm::translate(Mat4(1), offset);
}
Mat4 RotateX(float degrees) {
  return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(1, 0, 0));
}
Mat4 RotateY(float degrees) {
  return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(0, 1, 0));
}
Mat4 RotateZ(float degrees) {
  return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(0, 0, 1));
}
Mat4 Scale(Vec3 factors) {
  return glm::scale(Mat4(1), factors);
}

std::uint32_t MeshBuilder::Vertex(Vec3 position, Vec2 uv, Rgba8 colour) {
  positions.push_back(position);
  uvs.push_back(uv);
  colours.push_back(colour);
  return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshBuilder::Triangle(Surface surface, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices[surface].insert(indices[surface].end(), {a, b, c});
}

// Either split keeps the turning order a, b, c, d, so the choice of diagonal never changes which
// way the face points.
void MeshBuilder::Quad(Surface surface, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Split along the shorter diagonal, so folded quads stay smooth.
  if (glm::distance(positions[a], positions[c]) <= glm::distance(positions[b], positions[d])) {
    Triangle(surface, a, b, c);
    Triangle(surface, a, c, d);
  } else {
    Triangle(surface, a, b, d);
    Triangle(surface, b, c, d);
  }
}

void MeshBuilder::Box(Surface surface, const Mat4& at, Vec3 size, Rgba8 colour, float bevel) {
  const Vec3 h = size * 0.5f;
  // Six faces, each its own four vertices. Left-handed: counter-clockwise seen from outside is front-facing
  // when the winding below is used with the renderer's back-face culling.
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * sign;
      const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      const Vec3 centre = n * h;
      // The bevel shrinks a face within its own plane; the plane itself stays at the half-size.
      const float hu = glm::dot(glm::abs(u), h) - bevel, hv = glm::dot(glm::abs(v), h) - bevel;
      std::uint32_t q[4];
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int c = 0; c < 4; ++c) {
        const Vec3 p = centre + u * (corners[c][0] * hu) + v * (corners[c][1] * hv);
        q[c] = Vertex(Vec3(at * Vec4(p, 1)), {corners[c][0] * 0.5f + 0.5f, corners[c][1] * 0.5f + 0.5f}, colour);
      }
      // u and v are the same for both signs and u × v points along the positive axis, so the
      // negative face needs the reverse order to face outwards.
      if (sign > 0) {
        Quad(surface, q[0], q[1], q[2], q[3]);
      } else {
        Quad(surface, q[0], q[3], q[2], q[1]);
      }
    }
  }
}

// The profile's direction decides the facing: running towards +z at a constant radius faces away
// from the axis, and the reverse order faces inwards. It needs at least two points, since v
// divides by rings − 1.
void MeshBuilder::Lathe(Surface surface, const Mat4& at, const std::vector<Vec2>& profile, int sides, Rgba8 colour,
                        bool smooth) {
  const int rings = static_cast<int>(profile.size());
  auto ring = [&](int r, std::uint32_t& first) {
    first = static_cast<std::uint32_t>(positions.size());
    // One vertex more than there are sides: the last stands where the first does but has u = 1, so
    // the texture does not run backwards across the seam.
    for (int s = 0; s <= sides; ++s) {
      const float a = kTau * s / sides;
      const Vec3 p{profile[r].x * std::cos(a), profile[r].x * std::sin(a), profile[r].y};
      Vertex(Vec3(at * Vec4(p, 1)), {static_cast<float>(s) / sides, static_cast<float>(r) / (rings - 1)}, colour);
    }
  };
  std::uint32_t previous = 0;
  for (int r = 0; r < rings; ++r) {
    std::uint32_t current = 0;
    ring(r, current);
    if (r > 0) {
      for (int s = 0; s < sides; ++s) Quad(surface, previous + s, previous + s + 1, current + s + 1, current + s);
      // For hard edges the ring is laid down again, so the next band starts from vertices of its
      // own and shares no normals with this one. The last ring has no band after it.
      if (!smooth && r + 1 < rings) ring(r, current);
    }
    previous = current;
  }
}

void MeshBuilder::Cylinder(Surface surface, const Mat4& at, float radius, float length, int sides, Rgba8 colour) {
  const float h = length * 0.5f;
  // The doubled rim points give bands of no height, which Build drops. With 8 sides, five bands
  // make 80 triangles, of which 32 survive: 16 on the wall and 8 on each cap.
  Lathe(surface, at, {{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, sides, colour, false);
}

void MeshBuilder::Ellipsoid(Surface surface, const Mat4& at, Vec3 radii, int rings, Rgba8 colour) {
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = std::numbers::pi_v<float> * r / rings;
    profile.push_back({std::sin(a), -std::cos(a)});
  }
  // The unit half circle runs from the −z pole to the +z pole and is stretched before `at`
  // applies. Twice as many sides as rings gives the same angular step both ways.
  Lathe(surface, at * Scale(radii), profile, rings * 2, colour);
}

void MeshBuilder::Tube(Surface surface, const Mat4& at, const std::vector<Vec3>& path, float radius, int sides,
                       Rgba8 colour) {
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The direction runs from the previous point to the next, clamped at the ends. Those two
    // points must differ, or there is no direction to normalise. The ends stay open.
    const Vec3 forward = glm::normalize(path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0]);
    // The helper must not lie along the path, or the cross product vanishes; steep stretches
    // therefore use x instead of y.
    const Vec3 helper = std::abs(forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 side = glm::normalize(glm::cross(helper, forward)), up = glm::cross(forward, side);
    const auto first = static_cast<std::uint32_t>(positions.size());
    for (int s = 0; s <= sides; ++s) {
      const float a = kTau * s / sides;
      const Vec3 p = path[i] + (side * std::cos(a) + up * std::sin(a)) * radius;
      Vertex(Vec3(at * Vec4(p, 1)), {static_cast<float>(s) / sides, 0}, colour);
    }
    if (i > 0)
      for (int s = 0; s < sides; ++s) Quad(surface, previous + s, previous + s + 1, first + s + 1, first + s);
    previous = first;
  }
}

void MeshBuilder::Append(const MeshBuilder& other, const Mat4& at) {
  const auto base = static_cast<std::uint32_t>(positions.size());
  for (std::size_t i = 0; i < other.positions.size(); ++i)
    Vertex(Vec3(at * Vec4(other.positions[i], 1)), other.uvs[i], other.colours[i]);
  // A mirroring transform turns triangles inside out, so two corners are swapped to keep them
  // facing outwards.
  const bool flips = glm::determinant(glm::mat3(at)) < 0;
  for (int s = 0; s < kSurfaceCount; ++s) {
    const auto& from = other.indices[s];
    for (std::size_t i = 0; i < from.size(); i += 3) {
      if (flips) {
        Triangle(Surface(s), base + from[i], base + from[i + 2], base + from[i + 1]);
      } else {
        Triangle(Surface(s), base + from[i], base + from[i + 1], base + from[i + 2]);
      }
    }
  }
}

void MeshBuilder::MirrorX(bool mirrorUv) {
  // Append reads its source while growing this builder, so passing *this directly would chase an
  // ever-growing size.
  MeshBuilder copy = *this;
  if (mirrorUv)
    for (auto& uv : copy.uvs) uv.x = 1 - uv.x;
  Append(copy, Scale({-1, 1, 1}));
}

// Call it once the shape is complete: the bounds cover the vertices present now, on all surfaces.
// For tile (0.5, 0, 1, 0.5), a vertex midway along z and at the top gets uv (0.75, 0.5).
void MeshBuilder::ProjectUvs(Vec4 tile) {
  if (positions.empty()) return;
  Vec3 lo = positions[0], hi = positions[0];
  for (const auto& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The floor keeps a part that is flat along some axis from dividing by zero.
  const Vec3 span = glm::max(hi - lo, Vec3(1e-4f));
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Vec3 t = (positions[i] - lo) / span;
    uvs[i] = {glm::mix(tile.x, tile.z, t.z), glm::mix(tile.y, tile.w, t.y)};
  }
}

// Counts triangles as gathered, including those without area that Build leaves out.
int MeshBuilder::TriangleCount() const {
  std::size_t count = 0;
  for (const auto& list : indices) count += list.size() / 3;
  return static_cast<int>(count);
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
  auto mesh = Mesh::Create();
  mesh->SetPositions(positions);
  mesh->SetUvs(uvs);
  mesh->SetColours(colours);
  int last = 0;
  // Sub-mesh numbers must match Surface values, so empty lists below the last used one are still
  // set: a mesh with only kMetal gets three sub-meshes, the first two empty.
  for (int s = 0; s < kSurfaceCount; ++s)
    if (!indices[s].empty()) last = s;
  // A triangle with two corners in one place (a lathe's pole, the seam of a hard edge) covers no pixel: it is left
  // out. A dent moves every vertex by where it stands, so such corners never part.
  std::vector<std::uint32_t> kept;
  for (int s = 0; s <= last; ++s) {
    kept.clear();
    const std::vector<std::uint32_t>& list = indices[s];
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      const Vec3 a = positions[list[i]], b = positions[list[i + 1]], c = positions[list[i + 2]];
      if (a == b || b == c || c == a) continue;
      kept.insert(kept.end(), {list[i], list[i + 1], list[i + 2]});
    }
    mesh->SetIndices(s, kept);
  }
  mesh->RecalculateNormals();
  return mesh;
}

}  // namespace cs::cars
