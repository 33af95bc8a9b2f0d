#include "engine/render/primitives.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

namespace cs {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

/// Appends a quad; corners go clockwise as seen from the side it faces.
void Quad(std::vector<Vec3>& p, std::vector<Vec3>& n, std::vector<Vec2>& uv, std::vector<std::uint32_t>& idx, Vec3 a,
          Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  const auto base = static_cast<std::uint32_t>(p.size());
  p.insert(p.end(), {a, b, c, d});
  n.insert(n.end(), {normal, normal, normal, normal});
  uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> MakeBox(Vec3 size, Rgba8 colour) {
  const Vec3 h = size * 0.5f;
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> idx;
  // Each face: bottom-left, top-left, top-right, bottom-right as seen from outside.
  Quad(p, n, uv, idx, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, -kForward);
  Quad(p, n, uv, idx, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, kForward);
  Quad(p, n, uv, idx, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, -kRight);
  Quad(p, n, uv, idx, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, kRight);
  Quad(p, n, uv, idx, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, kUp);
  Quad(p, n, uv, idx, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, -kUp);
  auto mesh = Mesh::Create();
  mesh->SetColours(std::vector<Rgba8>(p.size(), colour));
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> MakeGround(Vec2 size, int cells, float uvScale) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> idx;
  const int row = cells + 1;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const Vec3 at{(x / float(cells) - 0.5f) * size.x, 0, (z / float(cells) - 0.5f) * size.y};
      p.push_back(at);
      n.push_back(kUp);
      uv.push_back(Vec2(at.x, at.z) / uvScale);
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const auto a = static_cast<std::uint32_t>(z * row + x);
      const std::uint32_t b = a + row, c = a + row + 1, d = a + 1;
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  }
  auto mesh = Mesh::Create();
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> MakeSphere(float radius, int rings, Rgba8 colour) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> idx;
  const int segments = rings * 2;
  for (int r = 0; r <= rings; ++r) {
    const float polar = std::numbers::pi_v<float> * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float around = kTau * s / segments;
      const Vec3 dir{std::sin(polar) * std::sin(around), -std::cos(polar), std::sin(polar) * std::cos(around)};
      p.push_back(dir * radius);
      n.push_back(dir);
      uv.push_back({s / float(segments), r / float(rings)});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s);
      const std::uint32_t b = a + segments + 1;
      // A band at a pole closes in one triangle a step: its other one would have no area.
      if (r != rings - 1) idx.insert(idx.end(), {a, b + 1, b});
      if (r != 0) idx.insert(idx.end(), {a, a + 1, b + 1});
    }
  }
  auto mesh = Mesh::Create();
  mesh->SetColours(std::vector<Rgba8>(p.size(), colour));
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float width, int sides, Rgba8 colour) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> idx;
  const float half = width * 0.5f;
  for (int s = 0; s <= sides; ++s) {
    const float a = kTau * s / sides;
    const Vec3 radial{0, std::cos(a), std::sin(a)};
    p.push_back(Vec3(-half, 0, 0) + radial * radius);
    p.push_back(Vec3(half, 0, 0) + radial * radius);
    n.push_back(radial);
    n.push_back(radial);
    uv.push_back({s / float(sides), 0});
    uv.push_back({s / float(sides), 1});
  }
  for (int s = 0; s < sides; ++s) {
    const auto a = static_cast<std::uint32_t>(s * 2);
    idx.insert(idx.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float x = cap ? half : -half;
    const Vec3 normal = cap ? kRight : -kRight;
    const auto centre = static_cast<std::uint32_t>(p.size());
    p.push_back({x, 0, 0});
    n.push_back(normal);
    uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= sides; ++s) {
      const float a = kTau * s / sides;
      p.push_back({x, std::cos(a) * radius, std::sin(a) * radius});
      n.push_back(normal);
      uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < sides; ++s) {
      const std::uint32_t a = centre + 1 + s;
      if (cap) {
        idx.insert(idx.end(), {centre, a, a + 1});
      } else {
        idx.insert(idx.end(), {centre, a + 1, a});
      }
    }
  }
  auto mesh = Mesh::Create();
  mesh->SetColours(std::vector<Rgba8>(p.size(), colour));
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  return mesh;
}

}  // namespace cs
