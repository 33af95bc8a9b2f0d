/*
 * Walks the course curve in short chords, drops an arrow each time the distance walked reaches the
 * spacing, and uploads the collected vertices as one mesh. Each arrow is first placed on the
 * ground as a whole, then each of its corners is grounded again so that it follows uneven road.
 * GenerateArrows sets H and groundMask, which AddArrow and its ray casts depend on, so it has to
 * run before an arrow is added by hand.
 */
#include "events/ai/path_arrows.h"

#include "core/math_utils.h"
#include "engine/base/colour_byte.h"
#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "events/course/path_curve.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

namespace {
constexpr int kStepsPerSegment = 100;
constexpr float kArrowRayRise = 3;  // m
constexpr float kVertexRayRise = 2;
constexpr float kVertexRayLength = 4;

}  // namespace

// Casts straight down and gives the hit point and its normal. Empty when the world has no physics
// or nothing on the ground mask is in reach; both callers then fall back to the position they were
// given.
std::optional<std::pair<Vec3, Vec3>> PathArrows::Ground(Vec3 from, float length) const {
  const PhysicsSystem* physics = PhysicsSystem::Of(GetWorld());
  if (!physics) return std::nullopt;
  const auto hit = physics->Physics().Raycast(from, {0, -1, 0}, length, groundMask);
  if (!hit) return std::nullopt;
  return std::make_pair(hit->point, hit->normal);
}

void PathArrows::GenerateArrows() {
  // Height of an isosceles triangle with base L and tip angle TAngle: 0.9 / tan(30°) is about 1.56
  // m at the defaults, which makes the spacing about 1.76 m.
  H = L * 0.5f / std::tan(TAngle / 2 * MathUtils::kDegToRad);
  groundMask = PhysicsLayers::Mask({"Ground"});
  vertices.clear();
  colors.clear();
  normals.clear();
  uvs.clear();
  triangles.clear();
  pmesh = Mesh::Create();
  if (MeshRenderer* shown = GetNode().Get<MeshRenderer>()) {
    mf = *shown;
    shown->mesh = pmesh;
  }
  // By now the renderer already shows the new mesh, so a course that is too short leaves it empty
  // instead of keeping the old arrows.
  if (!path || path->KeyCount() < 2) {
    Log::Error("Path key point count < 2!");
    return;
  }
  const float spacing = H + GAP;
  pathDistance = 0;
  float s = 0;
  for (std::size_t k = 1; k < path->KeyCount(); ++k) {
    const auto& from = static_cast<const PathKeyPoint&>(path->Key(k - 1));
    // Tested on the key a segment starts from, so the segment leading into the finish still gets
    // arrows.
    if (from.isFinish) break;
    Vec3 a = path->PointOnSegment(k - 1, k, 0);
    for (int step = 1; step <= kStepsPerSegment; ++step) {
      const Vec3 b = path->PointOnSegment(k - 1, k, static_cast<float>(step) / kStepsPerSegment);
      const float t = glm::length(b - a);
      s += t;
      // At most one arrow per step; what is left in `s` carries over to the next step and across
      // keys. A zero-length step is skipped because it has no heading and would divide by zero.
      if (s >= spacing && t > 0) {
        s -= spacing;
        // Steps back from b by the overshoot. With spacing 1.76, 1.5 m already walked and a 0.5 m
        // step, 0.24 m is left over, so f is 0.52 and the arrow sits 0.26 m past a.
        const float f = Clamp01((t - s) / t);
        AddArrow(a + (b - a) * f, glm::normalize(b - a), kUp);
      }
      a = b;
    }
  }
  std::vector<Rgba8> colours;
  colours.reserve(colors.size());
  for (const Vec4& c : colors) colours.push_back({UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a)});
  pmesh->SetPositions(vertices);
  pmesh->SetColours(std::move(colours));
  pmesh->SetNormals(normals);
  pmesh->SetUvs(uvs);
  pmesh->SetIndices(0, triangles);
  pmesh->MarkChanged();
  Log::Info("generated path arrow triangle count : {}", triangles.size() / 3);
}

void PathArrows::AddArrow(float time) {
  if (!path) return;
  // The normal is the up axis tilted square to the tangent; a vertical tangent gives no side, so
  // plain up is used.
  const Vec3 tangent = path->TangentAt(time);
  const Vec3 side = glm::cross(kUp, tangent);
  const Vec3 normal = glm::length(side) > 0 ? glm::normalize(glm::cross(tangent, side)) : kUp;
  AddArrow(path->PointAt(time), glm::normalize(tangent), normal);
}

void PathArrows::AddArrow(Vec3 pos, Vec3 heading, Vec3 normal) {
  Vec3 p, n;
  const float groundOffset = path ? path->GroundOffset() : 0;
  if (const auto hit = Ground(pos + Vec3(0, kArrowRayRise, 0), groundOffset + 6)) {
    p = hit->first;
    n = hit->second;
  } else {
    Log::Error("Can not ray ground at path point : ({:.2f}, {:.2f}, {:.2f})", pos.x, pos.y, pos.z);
    p = pos + Vec3(0, kArrowRayRise, 0) - Vec3(0, L, 0);
    n = normal;
  }
  const Vec3 side = glm::normalize(glm::cross(heading, n));
  const float hh = H / 2;
  const float w = L / 2;
  // Taken before the corners are added, since the triangle indices count from this arrow's first
  // vertex.
  const auto s = static_cast<std::uint32_t>(vertices.size());
  const Vec3 tip = p + heading * hh;
  const Vec3 wingA = p - heading * hh - side * w;
  const Vec3 wingB = p - heading * hh + side * w;
  // The tip and wings, then the same three moved back by half of H. The notch therefore lies at p
  // and the arms end H behind it; the four triangles below fill the two arms, all wound the same
  // way.
  for (const Vec3& v : {tip, wingA, wingB, tip - heading * hh, wingA - heading * hh, wingB - heading * hh}) {
    AddVN(v, n);
  }
  for (const Vec2 uv : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 0), Vec2(0, 0), Vec2(1, 0), Vec2(1, 0)}) uvs.push_back(uv);
  for (const std::uint32_t i : {s, s + 1, s + 3, s + 3, s + 1, s + 4, s, s + 3, s + 2, s + 3, s + 5, s + 2}) {
    triangles.push_back(i);
  }
  if (s > 0) pathDistance += glm::distance(lastPos, p);  // nothing before the first arrow
  lastPos = p;
  // Fraction of the current fade length, used as alpha for the whole arrow: with a step of 50 m,
  // 60 m gives 0.2, and at 100 m it drops back to 0.
  const float fade = pathDistance / ColorSinXStep - std::floor(pathDistance / ColorSinXStep);
  for (int i = 0; i < 6; ++i) colors.push_back({1, 1, 1, fade});
}

void PathArrows::AddVN(Vec3 p, Vec3 normal) {
  if (const auto hit = Ground(p + Vec3(0, kVertexRayRise, 0), kVertexRayLength)) {
    vertices.push_back(hit->first);
    normals.push_back(hit->second);
  } else {
    vertices.push_back(p);
    normals.push_back(normal);
  }
}

}  // namespace cs
