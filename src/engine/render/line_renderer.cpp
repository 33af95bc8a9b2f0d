/*
 * Builds a flat ribbon mesh from a list of points just before it is drawn. Each point becomes two
 * vertices, half a width to either side, and each pair of neighbouring points is joined by two
 * triangles. The strip is rebuilt when marked as changed, or at every draw when it faces the
 * camera. The eye and the up direction are brought into the space of the points, which is the
 * space DrawMatrix maps from.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>

namespace cs {

Mat4 LineRenderer::DrawMatrix() const {
  return worldSpace ? Mat4(1) : GetNode().LocalToWorld();
}

void LineRenderer::BeforeDraw() {
  if (!dirty_ && !faceCamera) return;
  dirty_ = false;
  if (!mesh) mesh = Mesh::Create();
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  const std::size_t n = points.size();
  // With fewer than two points the arrays stay empty but are still set below, which clears an
  // earlier strip.
  if (n >= 2) {
    Vec3 eye{0};
    if (faceCamera) {
      if (const Camera* camera = Camera::Main(GetWorld())) eye = camera->GetNode().Position();
      if (!worldSpace) eye = GetNode().InverseTransformPoint(eye);
    }
    const Vec3 up = worldSpace ? GetNode().TransformDirection(kUp) : kUp;
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // An open end stands in for its missing neighbour, giving a one-sided tangent; with `loop`
      // and four points, point 0 looks back to point 3.
      const Vec3 prev = points[i == 0 ? (loop ? n - 1 : 0) : i - 1];
      const Vec3 next = points[i + 1 == n ? (loop ? 0 : n - 1) : i + 1];
      Vec3 tangent = next - prev;
      if (glm::length(tangent) < 1e-6f) tangent = kForward;
      tangent = glm::normalize(tangent);
      const Vec3 facing = faceCamera ? glm::normalize(eye - points[i]) : up;
      Vec3 side = glm::cross(facing, tangent);
      side = glm::length(side) < 1e-6f ? kRight : glm::normalize(side);
      if (i > 0) along += glm::length(points[i] - points[i - 1]);
      positions.push_back(points[i] - side * (width * 0.5f));
      positions.push_back(points[i] + side * (width * 0.5f));
      uvs.push_back({0, along / width});
      uvs.push_back({1, along / width});
    }
    const std::size_t segments = loop ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint32_t>(s * 2);
      const auto b = static_cast<std::uint32_t>(((s + 1) % n) * 2);
      // Segment 0 gives 0, 2, 3 and 0, 3, 1; the modulo joins a loop's last segment to vertices 0
      // and 1.
      indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  }
  mesh->SetColours(std::vector<Rgba8>(positions.size(), colour));
  mesh->SetNormals(std::vector<Vec3>(positions.size(), kUp));
  mesh->SetUvs(std::move(uvs));
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
}

}  // namespace cs
