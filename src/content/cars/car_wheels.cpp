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
constexpr int kTireSides = 22;     // around a tyre in full
constexpr int kDistantSides = 16;  // around a tyre or a rim barrel seen from afar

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
  // Each design's own base shade; the rim's colour set tints it further.
  const Rgba8 shades[kRimTypes] = {kRimSilver,   kRimSilver,   Shade(0.9f),  Tint(0.85f, 0.78f, 0.55f),
                                   Shade(0.42f), Shade(0.92f), Shade(0.16f), Tint(0.62f, 0.45f, 0.28f),
                                   Shade(0.7f),  Shade(0.85f)};
  const Rgba8 colour = shades[std::clamp(type, 0, kRimTypes - 1)];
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
    case 3:  // six split spokes
      for (int s = 0; s < 6; ++s) {
        const float a = 2 * kPi * s / 6;
        Spoke(out, a - 0.07f, 0.065f, r, 0.035f, 0.03f, hubZ, face, 0.022f, colour);
        Spoke(out, a + 0.07f, 0.065f, r, 0.035f, 0.03f, hubZ, face, 0.022f, colour);
      }
      break;
    case 4:  // seven slim straight spokes
      for (int s = 0; s < 7; ++s) Spoke(out, 2 * kPi * s / 7, 0.06f, r, 0.03f, 0.022f, hubZ, face, 0.03f, colour);
      break;
    case 5:  // turbofan: sixteen blades swept round a flat face
      out.Lathe(kMetal, Mat4(1), {{0.095f, hubZ + 0.006f}, {0.075f, hubZ}}, 32, colour);
      for (int s = 0; s < 16; ++s) {
        const float a = 2 * kPi * s / 16;
        Spoke(out, a, 0.07f, 0.125f, 0.03f, 0.036f, hubZ, hubZ + 0.008f, 0.014f, colour);
        Spoke(out, a + 0.14f, 0.12f, r, 0.04f, 0.05f, hubZ + 0.008f, face, 0.014f, colour);
      }
      break;
    case 6: {  // steel wheel: a pressed disc with four round-ended slots
      out.Lathe(kMetal, Mat4(1), {{r, face - 0.004f}, {0.16f, hubZ + 0.02f}, {0.1f, hubZ + 0.006f}, {0.075f, hubZ}}, 36,
                colour);
      for (int s = 0; s < 4; ++s)
        Spoke(out, 2 * kPi * s / 4 + kPi / 4, 0.115f, 0.155f, 0.045f, 0.05f, hubZ + 0.022f, hubZ + 0.026f, 0.004f,
              Shade(0.04f));
      break;
    }
    case 7:  // deep dish with eight short spokes
      out.Lathe(kMetal, Mat4(1), {{r, face}, {0.14f, face - 0.004f}}, 36, Shade(0.85f));
      for (int s = 0; s < 8; ++s)
        Spoke(out, 2 * kPi * s / 8, 0.06f, 0.145f, 0.03f, 0.034f, hubZ, face - 0.004f, 0.024f, colour);
      break;
    case 8:  // five Y-shaped spokes
      for (int s = 0; s < 5; ++s) {
        const float a = 2 * kPi * s / 5;
        Spoke(out, a, 0.06f, 0.13f, 0.04f, 0.036f, hubZ, hubZ + 0.012f, 0.026f, colour);
        Spoke(out, a - 0.16f, 0.12f, r, 0.026f, 0.026f, hubZ + 0.01f, face, 0.022f, colour);
        Spoke(out, a + 0.16f, 0.12f, r, 0.026f, 0.026f, hubZ + 0.01f, face, 0.022f, colour);
      }
      break;
    default:  // aero disc: a flat face with five narrow vents near the rim
      out.Lathe(kMetal, Mat4(1), {{r, face}, {0.075f, hubZ + 0.004f}}, 36, colour);
      for (int s = 0; s < 5; ++s)
        Spoke(out, 2 * kPi * s / 5 + kPi / 5, 0.15f, r - 0.012f, 0.03f, 0.05f, face - 0.005f, face + 0.002f, 0.003f,
              Shade(0.05f));
      break;
  }
  return out;
}

MeshBuilder RimAccent(int type) {
  MeshBuilder out;
  const float face = kRimLipZ - 0.05f + 0.012f;
  const Rgba8 cap = (type == 3 || type == 7) ? Shade(0.15f) : type == 6 ? Shade(0.8f) : Shade(0.6f);
  out.Lathe(kMetal, Mat4(1), {{0.042f, face}, {0.03f, face + 0.012f}, {0.0f, face + 0.014f}}, 20, cap);
  return out;
}

MeshBuilder RimOutside(RimSize size, int offset, WheelDetail detail) {
  MeshBuilder out;
  const int sides = detail == WheelDetail::Full ? 32 : kDistantSides;
  const float r = RimRadius(size);
  const float inner = kRimInnerZ - kRimOffsetStep * offset;
  // Polished lip, then the barrel running in to the inner flange; the inside is darker.
  out.Lathe(kMetal, Mat4(1),
            {{r + 0.02f, kRimLipZ - 0.014f},
             {r + 0.016f, kRimLipZ},
             {r + 0.004f, kRimLipZ - 0.004f},
             {r - 0.012f, kRimLipZ - 0.02f}},
            sides, kRimSilver);
  // Inside of the barrel, seen through the spokes: dull and dark, but the same metal, so a rim's barrel is one draw.
  out.Lathe(kMetal, Mat4(1), {{r - 0.012f, kRimLipZ - 0.02f}, {r - 0.016f, kRimLipZ - 0.03f}, {r - 0.016f, inner}},
            sides, Shade(0.45f, 0.5f));
  return out;
}

MeshBuilder LugNut(int style) {
  MeshBuilder out;
  if (style == 1) {  // anodised gold, with a washer
    out.Lathe(kMetal, Mat4(1), {{0.013f, 0}, {0.013f, 0.003f}, {0.009f, 0.003f}, {0.009f, 0.013f}, {0, 0.015f}}, 6,
              Tint(0.95f, 0.72f, 0.2f), false);
  } else if (style == 2) {  // long red tuner nuts, round and slim
    out.Lathe(kMetal, Mat4(1), {{0.008f, 0}, {0.008f, 0.024f}, {0.006f, 0.028f}, {0, 0.028f}}, 10,
              Tint(0.85f, 0.08f, 0.06f), false);
  } else {
    out.Lathe(kMetal, Mat4(1), {{0.009f, 0}, {0.009f, 0.01f}, {0.007f, 0.016f}, {0, 0.016f}}, 6, Shade(0.85f), false);
  }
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

MeshBuilder TireRing(TireWidth width, WheelDetail detail) {
  MeshBuilder out;
  const float h = TireWidthOf(width) * 0.5f, r = kTireRadius;
  // Tread with four grooves, rounded into the shoulders; seen from afar, a plain tread between the same shoulders.
  std::vector<Vec2> profile = {{r - 0.03f, -h - 0.006f}, {r - 0.008f, -h}, {r, -h + 0.016f}};
  const int ribs = detail == WheelDetail::Full ? 3 : 0;
  for (int rib = 0; rib < ribs; ++rib) {
    const float z0 = -h + 0.016f + (2 * h - 0.032f) * rib / ribs,
                z1 = -h + 0.016f + (2 * h - 0.032f) * (rib + 1) / ribs;
    if (rib > 0) profile.push_back({r - 0.009f, z0 + 0.002f});
    profile.push_back({r, z0 + 0.005f});
    profile.push_back({r, z1 - 0.005f});
    if (rib + 1 < ribs) profile.push_back({r - 0.009f, z1 - 0.002f});
  }
  if (ribs == 0) profile.push_back({r, h - 0.016f});
  profile.push_back({r - 0.008f, h});
  profile.push_back({r - 0.03f, h + 0.006f});
  out.Lathe(kMatte, Mat4(1), profile, detail == WheelDetail::Full ? kTireSides : kDistantSides, kRubber);
  return out;
}

MeshBuilder TireSides(RimSize size, TireWidth width, WheelDetail detail) {
  MeshBuilder out;
  const float h = TireWidthOf(width) * 0.5f, r = kTireRadius, rim = RimRadius(size) + 0.012f;
  const bool full = detail == WheelDetail::Full;
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> profile;
    const int steps = full ? 4 : 2;
    for (int s = 0; s <= steps; ++s) {
      const float t = static_cast<float>(s) / steps;
      const float radius = (r - 0.03f) + (rim - (r - 0.03f)) * t;
      const float bulge = 0.018f * std::sin(t * kPi) - 0.02f * t;
      profile.push_back({radius, side * (h + 0.006f + bulge)});
    }
    if (side < 0) std::reverse(profile.begin(), profile.end());
    MeshBuilder wall;
    wall.Lathe(kMatte, Mat4(1), profile, full ? kTireSides : kDistantSides, kRubberSide);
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

MeshBuilder Caliper(Rgba8 colour, int segments) {
  MeshBuilder out;
  constexpr float kFace = 0.12f;
  // A block straddling the disc's edge towards the back, with rounded ends; more segments make it longer.
  for (int s = 0; s < segments; ++s) {
    const float a = kPi * 0.62f + s * 0.09f;
    const Vec3 at{0.138f * std::cos(a), 0.138f * std::sin(a), kFace + 0.012f};
    out.Box(kMatte, Translate(at) * RotateZ(glm::degrees(a)), {0.05f, 0.03f, 0.05f}, colour);
  }
  return out;
}

MeshBuilder Damper(Rgba8 spring, Rgba8 body) {
  MeshBuilder out;
  out.Cylinder(kMetal, Translate({0, 0.14f, 0}) * RotateX(90), 0.028f, 0.28f, 8, body);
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

MeshBuilder AxleBeam(float length) {
  MeshBuilder out;
  // The axle tube across the car, with the differential's round housing in its middle.
  out.Cylinder(kMatte, RotateY(90), 0.035f, length, 10, Shade(0.14f));
  out.Cylinder(kMatte, Translate({0, 0, 0.02f}), 0.11f, 0.12f, 14, Shade(0.18f));
  out.Cylinder(kMetal, Translate({0, 0, -0.05f}), 0.085f, 0.03f, 14, Shade(0.3f));
  return out;
}

}  // namespace cs::cars
