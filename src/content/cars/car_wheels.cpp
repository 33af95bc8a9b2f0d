#include "content/cars/car_wheels.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <numbers>

namespace cs::cars {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
const Rgba8 kRimSilver = Shade(0.78f);
const Rgba8 kRubber = Shade(0.1f);
const Rgba8 kRubberSide = Shade(0.13f);

/// A flat wedge-shaped spoke from radius r0 to r1 at angle `angle`, its face at z0 (hub) to z1 (rim).
void Spoke(MeshBuilder& out, float angle, float r0, float r1, float width0, float width1, float z0, float z1,
           float thickness, Rgba8 colour) {
  const Vec2 dir{std::cos(angle), std::sin(angle)}, across{-dir.y, dir.x};
  constexpr int kSegments = 3;
  for (int s = 0; s < kSegments; ++s) {
    const float t0 = static_cast<float>(s) / kSegments, t1 = static_cast<float>(s + 1) / kSegments;
    auto at = [&](float t, float sideSign, float depth) {
      const float r = r0 + (r1 - r0) * t, w = (width0 + (width1 - width0) * t) * 0.5f;
      const float dish = z0 + (z1 - z0) * (t * t);  // curves out towards the lip
      const Vec2 p = dir * r + across * (sideSign * w);
      return Vec3(p.x, p.y, dish - depth);
    };
    const Vec3 a = at(t0, -1, 0), b = at(t1, -1, 0), c = at(t1, 1, 0), d = at(t0, 1, 0);
    const Vec3 ea = at(t0, -1, thickness), eb = at(t1, -1, thickness), ec = at(t1, 1, thickness),
               ed = at(t0, 1, thickness);
    auto quad = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
      const auto i0 = out.Vertex(p0, {}, colour), i1 = out.Vertex(p1, {}, colour), i2 = out.Vertex(p2, {}, colour),
                 i3 = out.Vertex(p3, {}, colour);
      const Vec3 n = glm::cross(p1 - p0, p2 - p0);
      const Vec3 centre = (a + c) * 0.5f - Vec3(0, 0, thickness * 0.5f);
      if (glm::dot(n, (p0 + p2) * 0.5f - centre) < 0) {
        out.Quad(kMetal, i0, i3, i2, i1);
      } else {
        out.Quad(kMetal, i0, i1, i2, i3);
      }
    };
    quad(a, b, c, d);    // face
    quad(a, ea, eb, b);  // sides
    quad(d, c, ec, ed);
  }
}

}  // namespace

float RimRadius(RimSize size) {
  constexpr float kBase = 0.22f;
  switch (size) {
    case RimSize::S:
      return kBase * 0.9f;
    case RimSize::L:
      return kBase * 1.12f;
    default:
      return kBase;
  }
}

MeshBuilder RimSpokes(int type, int offset) {
  MeshBuilder out;
  const float r = RimRadius(RimSize::M) - 0.012f;
  const float face = kRimLipZ - 0.02f;
  const float hubZ = face - 0.03f - offset * 0.025f;  // the hub sinks deeper as the rim widens: dish
  const Rgba8 colour = type == 2 ? Shade(0.9f) : type == 3 ? Tint(0.85f, 0.78f, 0.55f) : kRimSilver;
  // Hub: a raised ring round the lugs.
  out.Lathe(kMetal, Mat4(1), {{0.075f, hubZ - 0.02f}, {0.068f, hubZ}, {0.058f, hubZ + 0.012f}, {0.0f, hubZ + 0.012f}},
            24, colour);
  switch (type) {
    case 0:  // five broad spokes
      for (int s = 0; s < 5; ++s)
        Spoke(out, 2 * kPi * s / 5 + kPi / 10, 0.06f, r, 0.055f, 0.075f, hubZ, face, 0.025f, colour);
      break;
    case 1:  // mesh: ten thin crossing spokes
      for (int s = 0; s < 10; ++s) {
        Spoke(out, 2 * kPi * s / 10, 0.06f, r, 0.02f, 0.02f, hubZ, face, 0.018f, colour);
        Spoke(out, 2 * kPi * s / 10 + 0.12f, 0.06f, r, 0.018f, 0.018f, hubZ + 0.004f, face - 0.006f, 0.012f, colour);
      }
      break;
    case 2: {  // dish with round windows: twelve short spokes on a flat disc
      out.Lathe(kMetal, Mat4(1), {{0.11f, face - 0.006f}, {0.1f, hubZ + 0.005f}, {0.075f, hubZ}}, 36, colour);
      for (int s = 0; s < 12; ++s)
        Spoke(out, 2 * kPi * s / 12, 0.105f, r, 0.026f, 0.05f, face - 0.006f, face, 0.012f, colour);
      break;
    }
    default:  // six split spokes
      for (int s = 0; s < 6; ++s) {
        const float a = 2 * kPi * s / 6;
        Spoke(out, a - 0.07f, 0.065f, r, 0.035f, 0.03f, hubZ, face, 0.022f, colour);
        Spoke(out, a + 0.07f, 0.065f, r, 0.035f, 0.03f, hubZ, face, 0.022f, colour);
      }
      break;
  }
  return out;
}

MeshBuilder RimAccent(int type) {
  MeshBuilder out;
  const float face = kRimLipZ - 0.05f + 0.012f;
  const Rgba8 cap = type == 3 ? Shade(0.15f) : Shade(0.6f);
  out.Lathe(kMetal, Mat4(1), {{0.042f, face}, {0.03f, face + 0.012f}, {0.0f, face + 0.014f}}, 20, cap);
  return out;
}

MeshBuilder RimOutside(RimSize size, int offset) {
  MeshBuilder out;
  const float r = RimRadius(size);
  const float inner = kRimInnerZ - kRimOffsetStep * offset;
  // Polished lip, then the barrel running in to the inner flange; the inside is darker.
  out.Lathe(kMetal, Mat4(1),
            {{r + 0.02f, kRimLipZ - 0.014f},
             {r + 0.016f, kRimLipZ},
             {r + 0.004f, kRimLipZ - 0.004f},
             {r - 0.012f, kRimLipZ - 0.02f}},
            32, kRimSilver);
  // Inside of the barrel, seen through the spokes.
  out.Lathe(kMatte, Mat4(1), {{r - 0.012f, kRimLipZ - 0.02f}, {r - 0.016f, kRimLipZ - 0.03f}, {r - 0.016f, inner}}, 32,
            Shade(0.45f, 0.5f));
  return out;
}

MeshBuilder LugNut() {
  MeshBuilder out;
  out.Lathe(kMetal, Mat4(1), {{0.009f, 0}, {0.009f, 0.01f}, {0.007f, 0.016f}, {0, 0.016f}}, 6, Shade(0.85f), false);
  return out;
}

Vec3 LugPosition(int index) {
  const float a = 2 * kPi * index / kLugs + kPi / 2;
  const float face = kRimLipZ - 0.05f + 0.012f;
  return {0.05f * std::cos(a), 0.05f * std::sin(a), face};
}

float TireWidthOf(TireWidth width) {
  constexpr float kNormal = 0.215f;
  switch (width) {
    case TireWidth::S:
      return kNormal * 0.81f;
    case TireWidth::W:
      return kNormal * 1.24f;
    default:
      return kNormal;
  }
}

MeshBuilder TireRing(TireWidth width) {
  MeshBuilder out;
  const float h = TireWidthOf(width) * 0.5f, r = kTireRadius;
  // Tread with four grooves, rounded into the shoulders.
  std::vector<Vec2> profile = {{r - 0.03f, -h - 0.006f}, {r - 0.008f, -h}, {r, -h + 0.016f}};
  const int ribs = 3;
  for (int rib = 0; rib < ribs; ++rib) {
    const float z0 = -h + 0.016f + (2 * h - 0.032f) * rib / ribs,
                z1 = -h + 0.016f + (2 * h - 0.032f) * (rib + 1) / ribs;
    if (rib > 0) profile.push_back({r - 0.009f, z0 + 0.002f});
    profile.push_back({r, z0 + 0.005f});
    profile.push_back({r, z1 - 0.005f});
    if (rib + 1 < ribs) profile.push_back({r - 0.009f, z1 - 0.002f});
  }
  profile.push_back({r - 0.008f, h});
  profile.push_back({r - 0.03f, h + 0.006f});
  out.Lathe(kMatte, Mat4(1), profile, 28, kRubber);
  return out;
}

MeshBuilder TireSides(RimSize size, TireWidth width) {
  MeshBuilder out;
  const float h = TireWidthOf(width) * 0.5f, r = kTireRadius, rim = RimRadius(size) + 0.012f;
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> profile;
    constexpr int kSteps = 4;
    for (int s = 0; s <= kSteps; ++s) {
      const float t = static_cast<float>(s) / kSteps;
      const float radius = (r - 0.03f) + (rim - (r - 0.03f)) * t;
      const float bulge = 0.018f * std::sin(t * kPi) - 0.02f * t;
      profile.push_back({radius, side * (h + 0.006f + bulge)});
    }
    if (side < 0) std::reverse(profile.begin(), profile.end());
    MeshBuilder wall;
    wall.Lathe(kMatte, Mat4(1), profile, 28, kRubberSide);
    out.Append(wall);
  }
  return out;
}

MeshBuilder BrakeDisc() {
  MeshBuilder out;
  constexpr float kFace = 0.12f;  // behind the spokes, in wheel space
  const Rgba8 iron = Tint(0.42f, 0.4f, 0.38f);
  out.Lathe(kMetal, Translate({0, 0, kFace}),
            {{0.075f, -0.012f}, {0.15f, -0.012f}, {0.15f, 0.012f}, {0.085f, 0.012f}, {0.08f, 0.03f}, {0.0f, 0.03f}}, 24,
            iron, false);
  return out;
}

MeshBuilder Caliper(Rgba8 colour) {
  MeshBuilder out;
  constexpr float kFace = 0.12f;
  // A block straddling the disc's edge towards the back, with rounded ends.
  for (int s = 0; s < 6; ++s) {
    const float a = kPi * 0.62f + s * 0.09f;
    const Vec3 at{0.138f * std::cos(a), 0.138f * std::sin(a), kFace + 0.012f};
    out.Box(kMatte, Translate(at) * RotateZ(glm::degrees(a)), {0.05f, 0.03f, 0.05f}, colour);
  }
  return out;
}

MeshBuilder Damper(Rgba8 spring) {
  MeshBuilder out;
  out.Cylinder(kMetal, Translate({0, 0.14f, 0}) * RotateX(90), 0.028f, 0.28f, 8, Shade(0.25f));
  out.Cylinder(kMetal, Translate({0, 0.32f, 0}) * RotateX(90), 0.012f, 0.1f, 6, Shade(0.8f));
  out.Cylinder(kMetal, Translate({0, 0.2f, 0}) * RotateX(90), 0.055f, 0.012f, 10, Shade(0.3f));
  std::vector<Vec3> coil;
  for (int s = 0; s <= 48; ++s) {
    const float t = s / 48.0f, a = t * 2 * kPi * 6;
    coil.push_back({0.045f * std::cos(a), 0.2f + 0.16f * t, 0.045f * std::sin(a)});
  }
  out.Tube(kMatte, Mat4(1), coil, 0.008f, 4, spring);
  return out;
}

}  // namespace cs::cars
