#include "content/cars/car_details.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs::cars {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
const Rgba8 kBlack = Shade(0.035f);
const Rgba8 kDarkGrey = Shade(0.12f);
const Rgba8 kChromeTint = Shade(0.85f);
const Rgba8 kFabric = Shade(0.16f);

/// Where the nose (front) or tail face lies at x, y.
float FaceZ(const ShellShape& shape, bool front, float x, float y) {
  return shape.FaceZ(front, x, y);
}

/// A patch of the nose or tail face, raised by `lift`, made of a small grid so it follows the bow.
void FacePatch(MeshBuilder& out, const ShellShape& shape, bool front, Surface surface, Rgba8 colour, float x0, float x1,
               float y0, float y1, float lift) {
  constexpr int kColumns = 6, kRows = 3;
  const auto first = static_cast<std::uint32_t>(out.positions.size());
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const float x = glm::mix(x0, x1, static_cast<float>(c) / kColumns),
                  y = glm::mix(y0, y1, static_cast<float>(r) / kRows);
      const float z = FaceZ(shape, front, std::abs(x), y) + (front ? lift : -lift);
      out.Vertex({x, y, z}, {0.02f, 0.02f}, colour);
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const std::uint32_t a = first + r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
      if (front == (x1 > x0)) {
        out.Quad(surface, a, b, e, d);
      } else {
        out.Quad(surface, a, d, e, b);
      }
    }
}

/// A lamp unit: dark housing proud of the face, lens within it.
void LampUnit(MeshBuilder& out, const ShellShape& shape, bool front, Surface lens, float x0, float x1, float y0,
              float y1) {
  FacePatch(out, shape, front, kMatte, kBlack, x0, x1, y0, y1, 0.004f);
  const float inX = x1 > x0 ? 0.01f : -0.01f;
  if (lens == kHeadLamp) {
    // A clear lens shows its chrome reflector behind a cool grey glass, so that it reads on white paint too.
    FacePatch(out, shape, front, kMetal, kChromeTint, x0 + inX * 0.6f, x1 - inX * 0.6f, y0 + 0.005f, y1 - 0.005f,
              0.0055f);
    FacePatch(out, shape, front, lens, Tint(0.5f, 0.56f, 0.64f), x0 + inX * 1.2f, x1 - inX * 1.2f, y0 + 0.01f,
              y1 - 0.01f, 0.007f);
    return;
  }
  FacePatch(out, shape, front, lens, kWhite, x0 + inX, x1 - inX, y0 + 0.008f, y1 - 0.008f, 0.007f);
}

/// Both sides of a symmetric unit.
template <class Fn>
void BothSides(Fn fn) {
  fn(1.0f);
  fn(-1.0f);
}

}  // namespace

namespace {
// Where each pop-up pod's lid lies in the bonnet: across, from the centre line, and back from the nose.
constexpr float kPodInner = 0.36f, kPodOuter = 0.7f, kPodFront = 0.16f, kPodBack = 0.56f, kPodLine = 0.008f;
constexpr float kPodDepth = 0.1f;  // m from the lid down to the lamp's face
}  // namespace

Vec3 PopUpHinge(const ShellShape& shape, float side) {
  const float x = side * (kPodInner + kPodOuter) / 2, z = shape.FrontZ() - kPodBack + kPodLine;
  return {x, shape.TopY(z, std::abs(x)) + 0.004f, z};
}

MeshBuilder PopUpPod(const ShellShape& shape, float side) {
  MeshBuilder out;
  // The lid, inside the shut lines and following the bonnet's bow, in the body's paint.
  const float x0 = side * (kPodInner + kPodLine), x1 = side * (kPodOuter - kPodLine);
  const float zB = shape.FrontZ() - kPodBack + kPodLine, zF = shape.FrontZ() - kPodFront - kPodLine;
  const float xLo = std::min(x0, x1), xHi = std::max(x0, x1);
  constexpr int kColumns = 6, kRows = 6;
  const auto first = static_cast<std::uint32_t>(out.positions.size());
  float lowest = 1e9f;
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const float x = glm::mix(xLo, xHi, static_cast<float>(c) / kColumns),
                  z = glm::mix(zB, zF, static_cast<float>(r) / kRows);
      const float y = shape.TopY(z, std::abs(x)) + 0.004f;
      lowest = std::min(lowest, y);
      out.Vertex({x, y, z}, {0.02f, 0.02f});
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const std::uint32_t a = first + r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
      out.Quad(kPaint, a, b, e, d);
    }
  // Under the lid, hidden in the bonnet while down: the pod's housing and, on its underside, the lamp's glass,
  // which looks ahead once the pod is up.
  const float width = xHi - xLo, length = zF - zB;
  const Vec3 middle{(xLo + xHi) / 2, lowest - 0.006f - kPodDepth / 2, (zB + zF) / 2};
  out.Box(kMatte, Translate(middle), {width - 0.01f, kPodDepth, length - 0.01f}, kBlack);
  const float face = middle.y - kPodDepth / 2;
  out.Box(kMetal, Translate({middle.x, face - 0.002f, middle.z}), {width - 0.04f, 0.004f, length - 0.04f}, kChromeTint);
  out.Box(kHeadLamp, Translate({middle.x, face - 0.005f, middle.z}), {width - 0.06f, 0.004f, length - 0.06f},
          Tint(0.5f, 0.56f, 0.64f));
  return out;
}

/// Closed pop-up lamps: the lids lie in the bonnet, so they show as shut lines, with a slim parking and
/// indicator lamp in the nose below each. The pods themselves are separate pieces (`PopUpPod`).
MeshBuilder PopUpLamps(const ShellShape& shape) {
  MeshBuilder out;
  const float belt = shape.Model().belt.At(shape.EndSectionZ(true));
  const float zFront = shape.FrontZ() - kPodFront, zBack = shape.FrontZ() - kPodBack;
  constexpr float kInner = kPodInner, kOuter = kPodOuter, kLine = kPodLine;
  auto line = [&](Vec3 a, Vec3 b) {
    constexpr int kSegments = 8;
    for (int k = 0; k < kSegments; ++k) {
      const Vec3 p = glm::mix(a, b, (k + 0.5f) / kSegments);
      const Vec3 d = (b - a) / static_cast<float>(kSegments);
      const float y = shape.TopY(p.z, std::abs(p.x)) + 0.001f;
      const float along = glm::length(d) + 0.004f;
      const bool acrossX = std::abs(d.x) > std::abs(d.z);
      out.Box(kMatte, Translate({p.x, y, p.z}), acrossX ? Vec3{along, 0.004f, kLine} : Vec3{kLine, 0.004f, along},
              kBlack);
    }
  };
  BothSides([&](float s) {
    line({s * kInner, 0, zFront}, {s * kOuter, 0, zFront});
    line({s * kInner, 0, zBack}, {s * kOuter, 0, zBack});
    line({s * kInner, 0, zBack}, {s * kInner, 0, zFront});
    line({s * kOuter, 0, zBack}, {s * kOuter, 0, zFront});
    // A closed nose carries its parking lamps in the bumper instead.
    if (shape.Model().nose == "closed") return;
    LampUnit(out, shape, true, kHeadLamp, s * 0.3f, s * 0.52f, belt + 0.015f, belt + 0.06f);
    LampUnit(out, shape, true, kAmberLamp, s * 0.52f, s * 0.62f, belt + 0.015f, belt + 0.06f);
  });
  return out;
}

MeshBuilder FrontLamps(const ShellShape& shape) {
  if (shape.Model().popUpLamps) return PopUpLamps(shape);
  MeshBuilder out;
  const float belt = shape.Model().belt.At(shape.EndSectionZ(true));
  if (shape.Model().headLamps == "quad") {
    // Four round lamps behind one glass, a kidney grille between them.
    BothSides([&](float s) {
      FacePatch(out, shape, true, kMatte, kBlack, s * 0.2f, s * 0.6f, belt - 0.005f, belt + 0.1f, 0.004f);
      for (float x : {0.3f, 0.48f}) {
        // Low enough in the panel that the bonnet's rounded edge never cuts into the rings.
        const float y = belt + 0.04f, z = FaceZ(shape, true, x, y) + 0.0085f;
        out.Lathe(kMetal, Translate({s * x, y, z}), {{0.042f, -0.004f}, {0.042f, 0.002f}, {0.035f, 0.004f}}, 20,
                  kChromeTint);
        out.Lathe(kHeadLamp, Translate({s * x, y, z}), {{0.035f, 0.003f}, {0.025f, 0.006f}, {0.0f, 0.007f}}, 20,
                  Tint(0.62f, 0.66f, 0.72f));
        out.Lathe(kMetal, Translate({s * x, y, z}), {{0.01f, 0.0075f}, {0.0f, 0.009f}}, 10, kChromeTint);
      }
      FacePatch(out, shape, true, kMatte, kBlack, s * 0.02f, s * 0.17f, belt - 0.02f, belt + 0.09f, 0.006f);
      FacePatch(out, shape, true, kMetal, kChromeTint, s * 0.015f, s * 0.175f, belt + 0.088f, belt + 0.098f, 0.008f);
    });
    return out;
  }
  if (shape.Model().headLamps == "slim") {
    // Narrow swept slits at the wing tops and a thin bar of indicators below.
    BothSides([&](float s) {
      LampUnit(out, shape, true, kHeadLamp, s * 0.34f, s * 0.66f, belt + 0.018f, belt + 0.06f);
      FacePatch(out, shape, true, kMetal, kChromeTint, s * 0.35f, s * 0.65f, belt + 0.03f, belt + 0.036f, 0.0095f);
      LampUnit(out, shape, true, kAmberLamp, s * 0.2f, s * 0.34f, belt + 0.03f, belt + 0.052f);
    });
    return out;
  }
  BothSides([&](float s) {
    auto span = [&](float a, float b) { return std::pair{s * a, s * b}; };
    auto [hx0, hx1] = span(0.2f, 0.5f);
    // Slim units under the bonnet's rounded edge, which would cut into taller ones.
    LampUnit(out, shape, true, kHeadLamp, hx0, hx1, belt + 0.008f, belt + 0.078f);
    auto [ax0, ax1] = span(0.5f, 0.6f);
    LampUnit(out, shape, true, kAmberLamp, ax0, ax1, belt + 0.008f, belt + 0.07f);
    // Two projector rings in each headlamp, and a chrome strip under them.
    for (float x : {0.28f, 0.42f}) {
      const float y = belt + 0.043f;
      const float z = FaceZ(shape, true, x, y) + 0.0085f;
      out.Lathe(kMetal, Translate({s * x, y, z}),
                {{0.027f, -0.004f}, {0.027f, 0.002f}, {0.021f, 0.004f}, {0.016f, 0.0f}}, 18, kChromeTint);
      out.Lathe(kHeadLamp, Translate({s * x, y, z}), {{0.016f, 0.0f}, {0.0f, 0.003f}}, 12, Tint(0.62f, 0.66f, 0.72f));
    }
    FacePatch(out, shape, true, kMetal, kChromeTint, s * 0.21f, s * 0.49f, belt + 0.016f, belt + 0.024f, 0.0085f);
  });
  return out;
}

MeshBuilder RearLamps(const ShellShape& shape) {
  MeshBuilder out;
  const float belt = shape.Model().belt.At(shape.EndSectionZ(false));
  if (shape.Model().tailLamps == "round") {
    // Twin round lamps each side on a black panel.
    FacePatch(out, shape, false, kMatte, kBlack, -0.66f, 0.66f, belt - 0.01f, belt + 0.11f, 0.004f);
    BothSides([&](float s) {
      for (int k = 0; k < 2; ++k) {
        const float x = 0.38f + k * 0.16f, y = belt + 0.05f;
        const float z = FaceZ(shape, false, x, y) - 0.0085f;
        out.Lathe(kMetal, Translate({s * x, y, z}) * RotateY(180),
                  {{0.058f, -0.004f}, {0.058f, 0.002f}, {0.05f, 0.004f}}, 20, kChromeTint);
        out.Lathe(k == 0 ? kTailLamp : kAmberLamp, Translate({s * x, y, z}) * RotateY(180),
                  {{0.05f, 0.003f}, {0.0f, 0.01f}}, 20, kWhite);
      }
      FacePatch(out, shape, false, kHeadLamp, kWhite, s * 0.16f, s * 0.26f, belt + 0.025f, belt + 0.075f, 0.0085f);
    });
    return out;
  }
  if (shape.Model().tailLamps == "bar") {
    // One red bar across the whole tail, the reverse lamps set into its middle.
    LampUnit(out, shape, false, kTailLamp, -0.68f, 0.68f, belt + 0.02f, belt + 0.085f);
    FacePatch(out, shape, false, kHeadLamp, kWhite, -0.1f, 0.1f, belt + 0.035f, belt + 0.07f, 0.0088f);
    for (int rib = 0; rib < 2; ++rib) {
      const float y = belt + 0.04f + rib * 0.025f;
      FacePatch(out, shape, false, kMatte, Shade(0.25f), -0.66f, -0.12f, y, y + 0.004f, 0.0088f);
      FacePatch(out, shape, false, kMatte, Shade(0.25f), 0.12f, 0.66f, y, y + 0.004f, 0.0088f);
    }
    return out;
  }
  BothSides([&](float s) {
    LampUnit(out, shape, false, kTailLamp, s * 0.13f, s * 0.56f, belt + 0.01f, belt + 0.115f);
    LampUnit(out, shape, false, kAmberLamp, s * 0.56f, s * 0.67f, belt + 0.01f, belt + 0.09f);
    // White reverse lamp inboard, and ribs across the red lens.
    FacePatch(out, shape, false, kHeadLamp, kWhite, s * 0.14f, s * 0.24f, belt + 0.03f, belt + 0.095f, 0.0085f);
    for (int rib = 0; rib < 3; ++rib) {
      const float y = belt + 0.035f + rib * 0.028f;
      FacePatch(out, shape, false, kMatte, Shade(0.25f), s * 0.25f, s * 0.55f, y, y + 0.004f, 0.0088f);
    }
  });
  // Black garnish between the lamps.
  FacePatch(out, shape, false, kMatte, kBlack, -0.13f, 0.13f, belt + 0.015f, belt + 0.11f, 0.005f);
  return out;
}

MeshBuilder BodyTrim(const ShellShape& shape) {
  MeshBuilder out;
  const CarModel& m = shape.Model();
  const float belt = m.belt.At(shape.EndSectionZ(true));
  // Slim grille between the headlamps, with two bars; a closed nose is smooth paint there.
  if (m.nose != "closed") {
    FacePatch(out, shape, true, kMatte, kBlack, -0.19f, 0.19f, belt + 0.012f, belt + 0.074f, 0.003f);
    for (int bar = 0; bar < 2; ++bar) {
      const float y = belt + 0.03f + bar * 0.024f;
      FacePatch(out, shape, true, kMetal, Shade(0.6f), -0.18f, 0.18f, y, y + 0.007f, 0.006f);
    }
  }
  // Wipers parked on the cowl.
  const float zw = m.lines.windscreenBase - 0.07f;
  for (float x : {-0.42f, 0.08f}) {
    const float y = shape.TopY(zw, std::abs(x) + 0.2f) + 0.012f;
    out.Box(kMatte, Translate({x + 0.22f, y, zw}) * RotateY(-4), {0.48f, 0.012f, 0.016f}, kBlack);
  }
  // Cowl vent strip.
  const float zc = m.lines.windscreenBase - 0.02f;
  out.Box(kMatte, Translate({0, shape.TopY(zc, 0.0f) + 0.002f, zc}), {1.1f, 0.01f, 0.05f}, kBlack);
  return out;
}

MeshBuilder FrontBumperTrim(const ShellShape& shape) {
  MeshBuilder out;
  const float sill = shape.Model().sill.At(shape.EndSectionZ(true)) - shape.Kit().frontLip;
  // A closed nose's parking and indicator lamps: long units in the bumper's corners, level with the plate.
  auto cornerLamps = [&](float y) {
    if (shape.Model().nose != "closed") return;
    BothSides([&](float s) {
      LampUnit(out, shape, true, kHeadLamp, s * 0.3f, s * 0.54f, y - 0.025f, y + 0.025f);
      LampUnit(out, shape, true, kAmberLamp, s * 0.54f, s * 0.68f, y - 0.025f, y + 0.025f);
    });
  };
  if (shape.Kit().openMouth) {
    // One wide mouth over a black splitter, with brake ducts at its ends.
    const float y0 = sill + 0.03f, y1 = sill + 0.16f;
    FacePatch(out, shape, true, kMatte, kBlack, -0.56f, 0.56f, y0, y1, 0.002f);
    for (int bar = 0; bar < 2; ++bar) {
      const float y = y0 + 0.035f + bar * 0.05f;
      FacePatch(out, shape, true, kMatte, Shade(0.16f), -0.55f, 0.55f, y, y + 0.008f, 0.005f);
    }
    FacePatch(out, shape, true, kMatte, Shade(0.06f), -0.7f, 0.7f, sill - 0.005f, sill + 0.02f, 0.03f);
    BothSides([&](float s) {
      FacePatch(out, shape, true, kMatte, kBlack, s * 0.6f, s * 0.7f, y0 + 0.02f, y1 - 0.02f, 0.003f);
      const float z = shape.FrontZ() - 0.22f, y = sill + 0.22f;
      const float x = shape.SideX(z, y) + 0.004f;
      out.Box(kAmberLamp, Translate({s * x, y, z}), {0.01f, 0.035f, 0.09f}, kWhite);
    });
    const float py = y1 + 0.06f;
    FacePatch(out, shape, true, kMatte, kBlack, -0.175f, 0.175f, py - 0.05f, py + 0.05f, 0.006f);
    FacePatch(out, shape, true, kMatte, Shade(0.92f), -0.165f, 0.165f, py - 0.042f, py + 0.042f, 0.01f);
    cornerLamps(py);
    return out;
  }
  // Intake with a mesh of bars.
  const float y0 = sill + 0.04f, y1 = sill + 0.12f;
  FacePatch(out, shape, true, kMatte, kBlack, -0.42f, 0.42f, y0, y1, 0.002f);
  for (int bar = 0; bar < 3; ++bar) {
    const float y = y0 + 0.016f + bar * 0.022f;
    FacePatch(out, shape, true, kMatte, Shade(0.12f), -0.41f, 0.41f, y, y + 0.006f, 0.005f);
  }
  // Plate above the intake: a dark frame, a white face and raised characters.
  const float py = y1 + 0.065f;
  FacePatch(out, shape, true, kMatte, kBlack, -0.175f, 0.175f, py - 0.06f, py + 0.06f, 0.006f);
  FacePatch(out, shape, true, kMatte, Shade(0.92f), -0.165f, 0.165f, py - 0.052f, py + 0.052f, 0.01f);
  for (int c = 0; c < 4; ++c) {
    const float x = -0.105f + c * 0.07f;
    FacePatch(out, shape, true, kMatte, Tint(0.1f, 0.3f, 0.15f), x - 0.018f, x + 0.018f, py - 0.04f, py + 0.015f,
              0.012f);
  }
  // Fog lamps in the corners, and amber side markers.
  BothSides([&](float s) {
    LampUnit(out, shape, true, kHeadLamp, s * 0.47f, s * 0.6f, y0 + 0.01f, y1 - 0.01f);
    const float z = shape.FrontZ() - 0.22f, y = sill + 0.2f;
    const float x = shape.SideX(z, y) + 0.004f;
    out.Box(kAmberLamp, Translate({s * x, y, z}), {0.01f, 0.035f, 0.09f}, kWhite);
  });
  cornerLamps(py);
  return out;
}

MeshBuilder RearBumperTrim(const ShellShape& shape) {
  MeshBuilder out;
  const float belt = shape.Model().belt.At(shape.EndSectionZ(false));
  const float py = belt - 0.13f;
  FacePatch(out, shape, false, kMatte, kBlack, -0.175f, 0.175f, py - 0.06f, py + 0.06f, 0.006f);
  FacePatch(out, shape, false, kMatte, Shade(0.92f), -0.165f, 0.165f, py - 0.052f, py + 0.052f, 0.01f);
  for (int c = 0; c < 4; ++c) {
    const float x = -0.105f + c * 0.07f;
    FacePatch(out, shape, false, kMatte, Tint(0.1f, 0.3f, 0.15f), x - 0.018f, x + 0.018f, py - 0.04f, py + 0.015f,
              0.012f);
  }
  const BodyKit& kit = shape.Kit();
  const float sill = shape.Model().sill.At(shape.EndSectionZ(false)) - kit.rearLip;
  // A dark rubbing strip across the bumper's face, the red reflectors set into its ends: it breaks the tall
  // panel under the lamps and shows where the bumper stands out furthest.
  const float strip = std::min(sill + kit.rearLip + 0.17f, py - 0.1f);
  FacePatch(out, shape, false, kMatte, Shade(0.09f), -0.74f, 0.74f, strip, strip + 0.035f, 0.006f);
  BothSides([&](float s) {
    LampUnit(out, shape, false, kTailLamp, s * 0.5f, s * 0.68f, strip + 0.009f, strip + 0.026f);
    // Red side markers on the bumper's flanks, answering the amber ones at the front.
    const float z = shape.RearZ() + 0.2f, y = strip + 0.02f;
    const float x = shape.SideX(z, y) + 0.004f;
    out.Box(kTailLamp, Translate({s * x, y, z}), {0.01f, 0.03f, 0.08f}, kWhite);
  });
  if (kit.diffuser) {
    // A black tray under the bumper with upright fins.
    FacePatch(out, shape, false, kMatte, kBlack, -0.62f, 0.62f, sill + 0.004f, sill + 0.07f, 0.004f);
    for (int fin = -3; fin <= 3; ++fin) {
      const float x = fin * 0.16f, y = sill + 0.04f;
      const float z = FaceZ(shape, false, std::abs(x), y) - 0.03f;
      out.Box(kMatte, Translate({x, y, z}), {0.012f, 0.07f, 0.1f}, Shade(0.06f));
    }
  }
  if (kit.rearDucts) {
    // Outlets behind the rear wheels with two slats each.
    BothSides([&](float s) {
      FacePatch(out, shape, false, kMatte, kBlack, s * 0.5f, s * 0.7f, sill + 0.03f, sill + 0.12f, 0.003f);
      for (int slat = 0; slat < 2; ++slat) {
        const float y = sill + 0.06f + slat * 0.03f;
        FacePatch(out, shape, false, kMatte, Shade(0.18f), s * 0.51f, s * 0.69f, y, y + 0.008f, 0.006f);
      }
    });
  }
  return out;
}

MeshBuilder SkirtTrim(const ShellShape& shape, float side) {
  MeshBuilder out;
  if (!shape.Kit().diffuser) return out;
  // A black strake along the bottom of the aero kit's skirt, from arch to arch.
  const CarModel& m = shape.Model();
  const float z0 = m.RearAxle() + m.archRadius + 0.06f, z1 = m.FrontAxle() - m.archRadius - 0.06f;
  constexpr int kSegments = 8;
  for (int k = 0; k < kSegments; ++k) {
    const float z = glm::mix(z0, z1, (k + 0.5f) / kSegments);
    const float y = m.sill.At(z) - shape.Kit().skirtDrop + 0.025f;
    const float x = shape.SideX(z, y) + 0.006f;
    out.Box(kMatte, Translate({side * x, y, z}), {0.03f, 0.018f, (z1 - z0) / kSegments + 0.004f}, kBlack);
  }
  return out;
}

MeshBuilder DoorTrim(const ShellShape& shape, float side) {
  MeshBuilder out;
  const CarModel& m = shape.Model();
  // Mirror at the front of the door on a short stalk; its glass faces backwards.
  const float zm = m.lines.doorFront - 0.14f, ym = m.belt.At(zm) + 0.08f;
  const float xm = shape.SideX(zm, m.belt.At(zm) - 0.01f);
  // A black sail in the window's corner carries a slim housing in the body's colour, swept back a little,
  // rounded at its outer end.
  out.Box(kMatte, Translate({side * (xm - 0.012f), ym - 0.04f, zm + 0.03f}), {0.03f, 0.045f, 0.13f}, Shade(0.05f));
  out.Box(kPaint, Translate({side * (xm + 0.02f), ym - 0.025f, zm + 0.005f}), {0.05f, 0.02f, 0.035f}, kWhite);
  const Mat4 housing = Translate({side * (xm + 0.075f), ym + 0.005f, zm}) * RotateY(side * 8);
  out.Box(kPaint, housing, {0.09f, 0.075f, 0.05f}, kWhite);
  out.Ellipsoid(kPaint, housing * Translate({side * 0.045f, 0, 0}), {0.022f, 0.0375f, 0.025f}, 8, kWhite);
  out.Box(kMetal, housing * Translate({side * 0.008f, 0, -0.026f}), {0.09f, 0.065f, 0.004f}, Shade(0.55f));
  // A slim protective moulding along the door, at the height where the flank starts to tuck under.
  const float z0 = m.lines.doorRear + 0.02f, z1 = m.lines.doorFront - 0.02f;
  constexpr int kSegments = 10;
  for (int k = 0; k < kSegments; ++k) {
    const float z = glm::mix(z0, z1, (k + 0.5f) / kSegments);
    const float y = m.sill.At(z) + 0.24f;
    const float x = shape.SideX(z, y) + 0.004f;
    out.Box(kMatte, Translate({side * x, y, z}), {0.012f, 0.03f, (z1 - z0) / kSegments + 0.002f}, Shade(0.08f), 0.003f);
  }
  // Flush handle towards the back of the door.
  const float zh = m.lines.doorRear + 0.16f, yh = m.belt.At(zh) - 0.05f;
  const float xh = shape.SideX(zh, yh);
  out.Box(kMatte, Translate({side * (xh + 0.003f), yh, zh}), {0.012f, 0.032f, 0.14f}, kBlack);
  out.Box(kMetal, Translate({side * (xh + 0.008f), yh + 0.004f, zh}), {0.008f, 0.012f, 0.12f}, kChromeTint);
  return out;
}

MeshBuilder ExhaustTip(const ShellShape& shape, float x) {
  MeshBuilder out;
  // The tip stands a few centimetres out of the bumper's tucked-under lower edge.
  const float z = shape.RearZ() + 0.12f;
  const float y = shape.Model().sill.At(shape.EndSectionZ(false)) - 0.07f;
  out.Lathe(kMetal, Translate({x, y, z}),
            {{0.032f, -0.1f}, {0.046f, 0.04f}, {0.05f, 0.1f}, {0.045f, 0.11f}, {0.038f, 0.09f}}, 20, kChromeTint);
  out.Lathe(kMatte, Translate({x, y, z}), {{0.038f, 0.09f}, {0.0f, 0.06f}}, 16, kBlack);
  out.Cylinder(kMetal, Translate({x, y + 0.01f, z + 0.3f}), 0.03f, 0.4f, 10, Shade(0.35f));
  return out;
}

MeshBuilder WingFoot(const ShellShape& shape, float x, float height) {
  MeshBuilder out;
  const float z = shape.RearZ() + 0.25f, y = shape.TopY(z, std::abs(x));
  out.Box(kPaint, Translate({x, y + 0.1f * height - 0.01f, z}) * RotateX(-12), {0.025f, 0.2f * height, 0.12f}, kWhite);
  return out;
}

MeshBuilder WingBlade(const ShellShape& shape, float span, float raise) {
  MeshBuilder out;
  const float z = shape.RearZ() + 0.22f, y = shape.TopY(z, 0.45f) + 0.19f + raise;
  // An aerofoil of unit span: thick leading edge, thin trailing edge, end plates at ±span/2.
  constexpr int kSpan = 8;
  const std::vector<Vec2> foil = {{0.13f, 0},        {0.09f, 0.018f},   {0.0f, 0.016f}, {-0.12f, 0.004f},
                                  {-0.13f, -0.002f}, {-0.05f, -0.008f}, {0.08f, -0.01f}};
  std::vector<std::uint32_t> ids;
  for (int s = 0; s <= kSpan; ++s) {
    const float x = (static_cast<float>(s) / kSpan - 0.5f) * span;
    for (const auto& f : foil) ids.push_back(out.Vertex({x, y + f.y - f.x * 0.12f, z + f.x}, {0.05f, 0.95f}, kWhite));
  }
  const int n = static_cast<int>(foil.size());
  for (int s = 0; s < kSpan; ++s)
    for (int k = 0; k < n; ++k) {
      const std::uint32_t a = ids[s * n + k], b = ids[s * n + (k + 1) % n], c = ids[(s + 1) * n + (k + 1) % n],
                          d = ids[(s + 1) * n + k];
      out.Quad(kPaint, a, d, c, b);
    }
  for (float side : {-0.5f, 0.5f})
    out.Box(kMatte, Translate({side * span, y - 0.02f, z}), {0.006f, 0.12f, 0.3f}, kBlack);
  return out;
}

MeshBuilder LipSpoiler(const ShellShape& shape, float height) {
  MeshBuilder out;
  const float z = shape.RearZ() + 0.1f;
  constexpr int kSteps = 10;
  std::vector<std::uint32_t> front, back, topRow;
  for (int s = 0; s <= kSteps; ++s) {
    const float x = (static_cast<float>(s) / kSteps - 0.5f) * 1.3f;
    const float y = shape.TopY(z, std::abs(x));
    front.push_back(out.Vertex({x, y - 0.002f, z + 0.07f}, {0.5f, 0.5f}, kWhite));
    topRow.push_back(out.Vertex({x, y + 0.035f * height, z - 0.02f * height}, {0.5f, 0.5f}, kWhite));
    back.push_back(out.Vertex({x, y - 0.005f, z - 0.045f}, {0.5f, 0.5f}, kWhite));
  }
  for (int s = 0; s < kSteps; ++s) {
    out.Quad(kPaint, front[s], topRow[s], topRow[s + 1], front[s + 1]);
    out.Quad(kPaint, topRow[s], back[s], back[s + 1], topRow[s + 1]);
  }
  return out;
}

float DashboardDrop(const CarModel& model) {
  // The stock dash tops out near 0.92 m; the bonnet meets the windscreen at the cowl.
  const float cowl = model.deck.At(model.lines.windscreenBase);
  return std::max(0.0f, 0.92f - cowl);
}

namespace {
/// `profile` (z, y), a closed outline, swept across x from x0 to x1 and capped, with smooth shading round the
/// outline; drawn from both sides so that its winding does not matter.
void Sweep(MeshBuilder& out, const std::vector<Vec2>& profile, float x0, float x1, Rgba8 colour) {
  const auto n = static_cast<std::uint32_t>(profile.size());
  Vec2 centre(0);
  for (Vec2 p : profile) centre += p / static_cast<float>(n);
  for (int winding = 0; winding < 2; ++winding) {
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (Vec2 p : profile) {
      out.Vertex({x0, p.y, p.x}, {0.01f, 0.01f}, colour);
      out.Vertex({x1, p.y, p.x}, {0.01f, 0.01f}, colour);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t j = (i + 1) % n;
      const std::uint32_t a = base + 2 * i, b = base + 2 * j, c = b + 1, d = a + 1;
      if (winding == 0)
        out.Quad(kMatte, a, b, c, d);
      else
        out.Quad(kMatte, d, c, b, a);
    }
    for (float x : {x0, x1}) {
      const auto cap = static_cast<std::uint32_t>(out.positions.size());
      const auto middle = out.Vertex({x, centre.y, centre.x}, {0.01f, 0.01f}, colour);
      for (Vec2 p : profile) out.Vertex({x, p.y, p.x}, {0.01f, 0.01f}, colour);
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = cap + 1 + i, b = cap + 1 + (i + 1) % n;
        if ((winding == 0) == (x == x0))
          out.Triangle(kMatte, middle, a, b);
        else
          out.Triangle(kMatte, middle, b, a);
      }
    }
  }
}

std::vector<Vec2> Lowered(std::vector<Vec2> profile, float drop) {
  for (Vec2& p : profile) p.y -= drop;
  return profile;
}
}  // namespace

namespace {
// The centre stack's face, from the tunnel up to where it meets the dash.
constexpr float kStackBottomY = 0.42f, kStackBottomZ = 0.15f, kStackTopZ = 0.2f;
float StackTopY(const CarModel& model) {
  return 0.7f - DashboardDrop(model);
}
/// A point on the stack's face at height y, standing `out` in front of it.
Vec3 OnStack(const CarModel& model, float x, float y, float out = 0.006f) {
  const float t = (y - kStackBottomY) / (StackTopY(model) - kStackBottomY);
  return {x, y, kStackBottomZ + (kStackTopZ - kStackBottomZ) * t - out};
}
}  // namespace

float StackTilt(const CarModel& model) {
  return -glm::degrees(std::atan2(kStackTopZ - kStackBottomZ, StackTopY(model) - kStackBottomY));
}

Vec3 GaugeHolder(const CarModel& model, bool left) {
  return OnStack(model, left ? -0.05f : 0.05f, kStackBottomY + 0.03f, 0.012f);
}

MeshBuilder Cabin(const ShellShape& shape, bool rightHandDrive) {
  MeshBuilder out;
  const float driver = rightHandDrive ? 0.37f : -0.37f;
  // Dashboard: a padded top rolling down into a knee roll, stopping short of the windscreen's foot and low enough
  // to stay under the bonnet line, however raked the glass. Before the driver it steps back into a recess for
  // the dials under a hooded binnacle; a console falls from its middle to the tunnel.
  const float drop = DashboardDrop(shape.Model());
  const float nose = std::min(0.78f, shape.Model().lines.windscreenBase - 0.04f);
  const std::vector<Vec2> dash = {{nose, 0.84f},   {nose - 0.06f, 0.875f}, {0.36f, 0.885f}, {0.28f, 0.87f},
                                  {0.23f, 0.84f},  {0.21f, 0.79f},         {0.22f, 0.72f},  {0.26f, 0.665f},
                                  {0.33f, 0.645f}, {nose, 0.66f}};
  const std::vector<Vec2> recess = {{nose, 0.84f},    {nose - 0.03f, 0.86f}, {0.47f, 0.86f},
                                    {0.465f, 0.745f}, {0.34f, 0.73f},        {0.26f, 0.715f},
                                    {0.26f, 0.665f},  {0.33f, 0.645f},       {nose, 0.66f}};
  const std::vector<Vec2> visor = {{0.49f, 0.85f},   {0.475f, 0.905f}, {0.43f, 0.935f}, {0.36f, 0.945f},
                                   {0.30f, 0.93f},   {0.29f, 0.915f},  {0.35f, 0.925f}, {0.42f, 0.918f},
                                   {0.455f, 0.895f}, {0.465f, 0.85f}};
  const float cluster0 = driver - 0.21f, cluster1 = driver + 0.21f;
  Sweep(out, Lowered(dash, drop), -0.68f, cluster0, kDarkGrey);
  Sweep(out, Lowered(recess, drop), cluster0, cluster1, kDarkGrey);
  Sweep(out, Lowered(dash, drop), cluster1, 0.68f, kDarkGrey);
  Sweep(out, Lowered(visor, drop), cluster0 + 0.01f, cluster1 - 0.01f, Shade(0.06f));
  // A bright strip runs across the passenger's side of the dash's face.
  const float stripFrom = driver > 0 ? -0.66f : cluster1 + 0.02f, stripTo = driver > 0 ? cluster0 - 0.02f : 0.66f;
  out.Box(kMetal, Translate({(stripFrom + stripTo) / 2, 0.8f - drop, 0.207f}), {stripTo - stripFrom, 0.012f, 0.004f},
          Shade(0.55f));
  // The binnacle's cheeks close the recess at either side.
  for (float x : {cluster0, cluster1})
    out.Box(kMatte, Translate({x, 0.8f - drop, 0.39f}), {0.02f, 0.13f, 0.16f}, Shade(0.06f));
  // Centre stack: vents over a radio over the gauge pod, sloping into the tunnel.
  const CarModel& m = shape.Model();
  const float top = StackTopY(m);
  const std::vector<Vec2> stack = {{0.24f, top + 0.04f}, {kStackTopZ, top}, {kStackBottomZ, kStackBottomY},
                                   {0.24f, 0.38f},       {0.34f, 0.45f},    {0.34f, top + 0.04f}};
  Sweep(out, stack, -0.14f, 0.14f, Shade(0.09f));
  const Mat4 tilt = RotateX(StackTilt(m));
  for (float x : {-0.065f, 0.065f}) {
    out.Box(kMatte, Translate(OnStack(m, x, top - 0.03f)) * tilt, {0.1f, 0.045f, 0.008f}, kBlack);
    for (int slat = -1; slat <= 1; ++slat)
      out.Box(kMetal, Translate(OnStack(m, x, top - 0.03f + slat * 0.013f, 0.011f)) * tilt, {0.09f, 0.003f, 0.004f},
              Shade(0.4f));
  }
  out.Box(kMatte, Translate(OnStack(m, 0, top - 0.085f)) * tilt, {0.19f, 0.05f, 0.01f}, Shade(0.2f));
  out.Box(kHeadLamp, Translate(OnStack(m, 0.03f, top - 0.085f, 0.012f)) * tilt, {0.07f, 0.015f, 0.003f},
          Tint(0.3f, 0.9f, 0.5f));
  // Centre console and tunnel, carpet, door cards and the rear bench.
  out.Box(kMatte, Translate({0, 0.36f, -0.2f}), {0.24f, 0.14f, 0.8f}, kDarkGrey);
  out.Box(kMatte, Translate({0, 0.22f, -0.1f}), {1.4f, 0.02f, 1.6f}, Shade(0.1f, 0.6f));
  for (float s : {-1.0f, 1.0f}) {
    const float x = shape.SideX(0.0f, 0.6f) - 0.09f;
    out.Box(kMatte, Translate({s * x, 0.6f, 0.05f}), {0.04f, 0.42f, 1.1f}, kFabric);
    out.Box(kMatte, Translate({s * (x - 0.04f), 0.74f, 0.05f}), {0.08f, 0.03f, 1.0f}, Shade(0.1f));
  }
  out.Box(kMatte, Translate({0, 0.35f, -0.95f}), {1.2f, 0.16f, 0.45f}, kFabric);
  out.Box(kMatte, Translate({0, 0.62f, -1.15f}) * RotateX(-18), {1.2f, 0.5f, 0.1f}, kFabric);
  out.Box(kMatte, Translate({0, 0.93f, -1.3f}), {1.2f, 0.02f, 0.3f}, Shade(0.08f));
  // Glovebox line and the outer vents across the dash's face.
  out.Box(kMatte, Translate({-driver, 0.74f - drop, 0.215f}), {0.34f, 0.004f, 0.006f}, kBlack);
  for (float x : {-0.58f, 0.58f}) out.Box(kMatte, Translate({x, 0.79f - drop, 0.208f}), {0.08f, 0.05f, 0.01f}, kBlack);
  return out;
}

MeshBuilder SeatMesh(int style) {
  MeshBuilder out;
  if (style == 1) {
    // Reclining road seat: flat cushion, square back, separate headrest on two posts.
    const Rgba8 cloth = Tint(0.32f, 0.3f, 0.27f);
    out.Box(kMatte, Translate({0, 0.12f, 0.02f}), {0.48f, 0.11f, 0.5f}, cloth, 0.02f);
    const Mat4 back = Translate({0, 0.16f, -0.23f}) * RotateX(-14);
    out.Box(kMatte, back * Translate({0, 0.29f, 0}), {0.48f, 0.56f, 0.12f}, cloth, 0.02f);
    for (float x : {-0.07f, 0.07f})
      out.Cylinder(kMetal, back * Translate({x, 0.6f, 0}) * RotateX(90), 0.006f, 0.08f, 6, Shade(0.6f));
    out.Box(kMatte, back * Translate({0, 0.7f, 0.0f}), {0.26f, 0.13f, 0.09f}, cloth, 0.02f);
    out.Box(kMetal, Translate({0, 0.04f, 0}), {0.36f, 0.06f, 0.44f}, Shade(0.2f));
    return out;
  }
  // Bucket seat with bolsters; origin on the floor under the seat. The racing shell is blue with a
  // harness slot in its back.
  const Rgba8 cloth = style == 2 ? Tint(0.06f, 0.1f, 0.3f) : Shade(0.14f);
  const Rgba8 bolster = style == 2 ? Tint(0.08f, 0.14f, 0.45f) : Tint(0.25f, 0.06f, 0.05f);
  out.Box(kMatte, Translate({0, 0.12f, 0.02f}), {0.44f, 0.1f, 0.48f}, cloth, 0.0f);
  for (float s : {-1.0f, 1.0f}) out.Box(kMatte, Translate({s * 0.22f, 0.16f, 0.02f}), {0.07f, 0.12f, 0.46f}, bolster);
  const Mat4 back = Translate({0, 0.16f, -0.23f}) * RotateX(-18);
  out.Box(kMatte, back * Translate({0, 0.32f, 0}), {0.44f, 0.64f, 0.1f}, cloth);
  for (float s : {-1.0f, 1.0f})
    out.Box(kMatte, back * Translate({s * 0.22f, 0.28f, 0.04f}), {0.07f, 0.5f, 0.14f}, bolster);
  out.Box(kMatte, back * Translate({0, 0.72f, 0.0f}), {style == 2 ? 0.4f : 0.26f, 0.16f, 0.1f}, cloth);
  if (style == 2)
    for (float x : {-0.08f, 0.08f}) out.Box(kMatte, back * Translate({x, 0.6f, 0.052f}), {0.05f, 0.1f, 0.004f}, kBlack);
  out.Box(kMetal, Translate({0, 0.04f, 0}), {0.36f, 0.06f, 0.44f}, Shade(0.2f));
  return out;
}

MeshBuilder SteeringWheelMesh(int style) {
  MeshBuilder out;
  // Rim in the local x-y plane, turning about z; the boss towards −z (the driver). The deep dish stands its rim
  // towards the driver on drilled metal spokes; the small suede wheel has a yellow top marker.
  const float radius = style == 2 ? 0.165f : 0.18f, dish = style == 1 ? -0.07f : 0.0f;
  std::vector<Vec3> rim;
  for (int s = 0; s <= 28; ++s) {
    const float a = 2 * kPi * s / 28;
    rim.push_back({radius * std::cos(a), radius * std::sin(a), dish});
  }
  out.Tube(kMatte, Mat4(1), rim, style == 2 ? 0.019f : 0.016f, 8, style == 2 ? Shade(0.18f) : Shade(0.06f));
  if (style == 1) {
    for (float a : {90.0f, 210.0f, 330.0f})
      out.Box(kMetal, RotateZ(a) * Translate({0.1f, 0, dish * 0.5f}) * RotateY(-21), {0.2f, 0.04f, 0.006f},
              Shade(0.8f));
    out.Box(kMatte, Translate({0, radius, dish}), {0.02f, 0.03f, 0.04f}, Tint(0.8f, 0.1f, 0.05f));
  } else if (style == 2) {
    for (float a : {0.0f, 180.0f})
      out.Box(kMatte, RotateZ(a) * Translate({0.085f, -0.02f, 0.02f}), {0.17f, 0.05f, 0.012f}, Shade(0.1f));
    out.Box(kMatte, Translate({0, radius, 0}), {0.02f, 0.03f, 0.045f}, Tint(0.95f, 0.8f, 0.1f));
  } else {
    for (float a : {0.0f, 180.0f, 270.0f})
      out.Box(kMatte, RotateZ(a) * Translate({0.09f, 0, 0.02f}), {0.18f, 0.035f, 0.012f}, Shade(0.1f));
  }
  out.Cylinder(kMatte, Translate({0, 0, -0.01f}), 0.05f, 0.05f, 14, Shade(0.08f));
  out.Cylinder(kMatte, Translate({0, 0, 0.12f}), 0.025f, 0.2f, 8, Shade(0.1f));
  return out;
}

namespace {
/// A round dial facing −z: dark face, white ticks and an orange needle.
void Dial(MeshBuilder& out, Vec3 at, float radius, int ticks) {
  out.Cylinder(kMatte, Translate(at), radius + 0.006f, 0.01f, 20, Shade(0.2f));
  out.Cylinder(kMatte, Translate(at - Vec3(0, 0, 0.004f)), radius, 0.004f, 20, Shade(0.03f));
  for (int t = 0; t < ticks; ++t) {
    const float a = glm::radians(225.0f - 270.0f * t / (ticks - 1));
    const Vec3 p = at + Vec3(std::cos(a), std::sin(a), 0) * (radius * 0.82f) - Vec3(0, 0, 0.0065f);
    out.Box(kHeadLamp, Translate(p) * RotateZ(glm::degrees(a)), {radius * 0.2f, 0.004f, 0.001f}, kWhite);
  }
  const float needle = glm::radians(160.0f);
  out.Box(kAmberLamp,
          Translate(at + Vec3(std::cos(needle), std::sin(needle), 0) * (radius * 0.4f) - Vec3(0, 0, 0.008f)) *
              RotateZ(glm::degrees(needle)),
          {radius * 0.8f, 0.005f, 0.001f}, kWhite);
}
}  // namespace

MeshBuilder SpeedometerMesh(int style) {
  MeshBuilder out;
  out.Box(kMatte, Translate({0, 0, 0.01f}), {0.34f, 0.13f, 0.01f}, Shade(0.05f));
  if (style == 1) {
    // Three dials, the rev counter large in the middle.
    Dial(out, {-0.12f, -0.01f, 0}, 0.04f, 7);
    Dial(out, {0, 0, 0}, 0.06f, 13);
    Dial(out, {0.12f, -0.01f, 0}, 0.04f, 9);
  } else if (style == 2) {
    // A digital dash: a cyan rev bar over a lit read-out.
    out.Box(kMatte, Translate({0, 0, 0}), {0.3f, 0.1f, 0.006f}, Shade(0.02f));
    for (int k = 0; k < 10; ++k)
      out.Box(kHeadLamp, Translate({-0.12f + k * 0.027f, 0.025f, -0.004f}), {0.02f, 0.02f, 0.004f},
              k < 7 ? Tint(0.2f, 0.9f, 1.0f) : Tint(1.0f, 0.3f, 0.1f));
    out.Box(kHeadLamp, Translate({0, -0.025f, -0.004f}), {0.09f, 0.03f, 0.004f}, Tint(0.9f, 0.9f, 0.9f));
  } else {
    Dial(out, {-0.075f, 0, 0}, 0.055f, 9);
    Dial(out, {0.075f, 0, 0}, 0.055f, 13);
  }
  return out;
}

MeshBuilder GaugeMesh(int style) {
  MeshBuilder out;
  if (style == 1) {
    // A larger dial in an orange cup.
    out.Cylinder(kMatte, Translate({0, 0, 0.012f}), 0.036f, 0.03f, 20, Tint(0.9f, 0.4f, 0.05f));
    Dial(out, {0, 0, 0}, 0.03f, 9);
  } else if (style == 2) {
    // A square digital read-out.
    out.Box(kMatte, Translate({0, 0, 0.006f}), {0.06f, 0.04f, 0.014f}, Shade(0.08f));
    out.Box(kHeadLamp, Translate({0, 0, -0.002f}), {0.046f, 0.022f, 0.004f}, Tint(0.3f, 1.0f, 0.4f));
  } else {
    Dial(out, {0, 0, 0}, 0.026f, 7);
  }
  return out;
}

MeshBuilder ShifterMesh(int style) {
  MeshBuilder out;
  out.Box(kMatte, Translate({0, 0.0f, 0}), {0.12f, 0.02f, 0.14f}, kBlack);
  if (style == 1) {
    // Tall chrome lever with a white ball.
    out.Cylinder(kMetal, Translate({0, 0.13f, 0}) * RotateX(90), 0.007f, 0.26f, 8, Shade(0.9f));
    out.Ellipsoid(kMatte, Translate({0, 0.27f, 0}), {0.028f, 0.028f, 0.028f}, 8, Shade(0.95f));
  } else if (style == 2) {
    // Short throw with a red teardrop knob and a boot.
    out.Cylinder(kMatte, Translate({0, 0.03f, 0}) * RotateX(90), 0.035f, 0.05f, 10, Shade(0.06f));
    out.Cylinder(kMetal, Translate({0, 0.08f, 0}) * RotateX(90), 0.008f, 0.1f, 8, Shade(0.5f));
    out.Ellipsoid(kMatte, Translate({0, 0.14f, 0}), {0.022f, 0.035f, 0.022f}, 8, Tint(0.8f, 0.08f, 0.05f));
  } else {
    out.Cylinder(kMetal, Translate({0, 0.09f, 0}) * RotateX(90), 0.008f, 0.18f, 8, Shade(0.5f));
    out.Ellipsoid(kMatte, Translate({0, 0.19f, 0}), {0.025f, 0.025f, 0.025f}, 6, Shade(0.1f));
  }
  return out;
}

MeshBuilder HandBrakeMesh(int style) {
  MeshBuilder out;
  if (style == 1) {
    // Upright hydraulic lever with a red grip.
    out.Box(kMetal, Translate({0, 0.02f, 0}), {0.06f, 0.04f, 0.1f}, Shade(0.3f));
    out.Box(kMetal, Translate({0, 0.14f, 0.02f}) * RotateX(15), {0.02f, 0.24f, 0.02f}, Shade(0.75f));
    out.Box(kMatte, Translate({0, 0.25f, 0.05f}) * RotateX(15), {0.03f, 0.09f, 0.03f}, Tint(0.8f, 0.08f, 0.05f));
  } else if (style == 2) {
    // Long chrome lever with a black button.
    out.Box(kMetal, Translate({0, 0.07f, 0.07f}) * RotateX(-24), {0.03f, 0.03f, 0.3f}, Shade(0.9f));
    out.Box(kMatte, Translate({0, 0.135f, 0.21f}) * RotateX(-24), {0.022f, 0.022f, 0.025f}, kBlack);
  } else {
    out.Box(kMatte, Translate({0, 0.06f, 0.05f}) * RotateX(-20), {0.035f, 0.035f, 0.24f}, Shade(0.08f));
    out.Box(kMetal, Translate({0, 0.1f, 0.16f}) * RotateX(-20), {0.02f, 0.02f, 0.03f}, Shade(0.6f));
  }
  return out;
}

MeshBuilder CharmMesh() {
  MeshBuilder out;
  out.Box(kMatte, Translate({0, -0.1f, 0}), {0.035f, 0.05f, 0.008f}, Tint(0.8f, 0.15f, 0.1f));
  out.Box(kMatte, Translate({0, -0.07f, 0}), {0.002f, 0.06f, 0.002f}, Tint(0.9f, 0.8f, 0.2f));
  return out;
}

MeshBuilder HarnessMesh(bool on, Rgba8 strap) {
  MeshBuilder out;
  if (on) {
    for (float s : {-0.08f, 0.08f})
      out.Tube(kMatte, Mat4(1), {{s, 0.7f, -0.3f}, {s * 0.8f, 0.55f, -0.12f}, {s * 0.6f, 0.2f, 0.05f}}, 0.012f, 4,
               strap);
    out.Box(kMatte, Translate({0, 0.2f, 0.1f}), {0.36f, 0.02f, 0.03f}, strap);
  } else {
    for (float s : {-0.14f, 0.14f})
      out.Tube(kMatte, Mat4(1), {{s, 0.7f, -0.3f}, {s * 1.4f, 0.4f, -0.25f}, {s * 1.6f, 0.15f, -0.1f}}, 0.012f, 4,
               strap);
  }
  return out;
}

MeshBuilder RollCageMesh(const ShellShape& shape) {
  MeshBuilder out;
  const Rgba8 tube = Shade(0.15f);
  const float z = -0.6f, w = 0.62f, top = shape.TopY(z, 0.0f) - 0.05f;
  out.Tube(
      kMetal, Mat4(1),
      {{-w, 0.22f, z}, {-w, top - 0.12f, z}, {-0.45f, top, z}, {0.45f, top, z}, {w, top - 0.12f, z}, {w, 0.22f, z}},
      0.02f, 8, tube);
  for (float s : {-1.0f, 1.0f}) {
    out.Tube(
        kMetal, Mat4(1),
        {{s * 0.45f, top, z}, {s * 0.5f, top - 0.02f, -0.05f}, {s * 0.62f, 0.9f, 0.55f}, {s * 0.64f, 0.22f, 0.62f}},
        0.02f, 8, tube);
    out.Tube(kMetal, Mat4(1), {{s * 0.45f, top, z}, {s * 0.5f, 0.3f, -1.4f}}, 0.02f, 8, tube);
  }
  return out;
}

MeshBuilder DriverBody(Vec3 wheel) {
  MeshBuilder out;
  const Rgba8 suit = Tint(0.08f, 0.12f, 0.35f), gloves = Shade(0.05f);
  // Hips at the origin, reclined torso, thighs forward to the pedals.
  const Mat4 torso = RotateX(-20);
  out.Box(kMatte, torso * Translate({0, 0.28f, 0}), {0.38f, 0.5f, 0.22f}, suit, 0.0f);
  out.Ellipsoid(kMatte, torso * Translate({0, 0.53f, 0}), {0.2f, 0.07f, 0.11f}, 6, suit);
  out.Cylinder(kMatte, torso * Translate({0, 0.6f, 0}) * RotateX(90), 0.05f, 0.1f, 8, suit);
  for (float s : {-1.0f, 1.0f}) {
    out.Tube(kMatte, Mat4(1), {{s * 0.1f, 0.02f, 0.0f}, {s * 0.11f, 0.08f, 0.42f}, {s * 0.12f, -0.1f, 0.62f}}, 0.065f,
             8, suit);
    out.Box(kMatte, Translate({s * 0.12f, -0.16f, 0.7f}), {0.1f, 0.08f, 0.22f}, gloves);
    const Vec3 shoulder = Vec3(torso * Vec4(s * 0.19f, 0.5f, 0, 1));
    const Vec3 hand = wheel + Vec3(s * 0.16f, 0.06f, -0.03f);
    const Vec3 elbow = (shoulder + hand) * 0.5f + Vec3(s * 0.1f, -0.12f, 0);
    out.Tube(kMatte, Mat4(1), {shoulder, elbow, hand - glm::normalize(hand - elbow) * 0.05f}, 0.045f, 8, suit);
  }
  return out;
}

MeshBuilder DriverHelmet(bool distant) {
  MeshBuilder out;
  // Helmet around the head's origin; the visor looks along +z.
  out.Ellipsoid(kPaint, Translate({0, 0.02f, -0.01f}), {0.135f, 0.15f, 0.155f}, distant ? 6 : 10, kWhite);
  out.Ellipsoid(kGlass, Translate({0, 0.02f, 0.06f}) * Scale({1, 0.45f, 0.8f}), {0.125f, 0.125f, 0.12f},
                distant ? 5 : 8, kWhite);
  out.Box(kMatte, Translate({0, -0.1f, 0.1f}), {0.13f, 0.05f, 0.06f}, Shade(0.1f));
  out.Box(kPaint, Translate({0, 0.15f, -0.04f}), {0.03f, 0.02f, 0.22f}, Tint(0.9f, 0.4f, 0.1f));
  return out;
}

MeshBuilder DriverHands(Vec3 wheel) {
  MeshBuilder out;
  for (float s : {-1.0f, 1.0f})
    out.Ellipsoid(kMatte, Translate(wheel + Vec3(s * 0.16f, 0.06f, -0.03f)), {0.045f, 0.05f, 0.04f}, 6, Shade(0.06f));
  return out;
}

MeshBuilder EngineBay(const ShellShape& shape) {
  MeshBuilder out;
  const float z = shape.Model().FrontAxle() + 0.18f;
  // Firewall and strut towers are the body's own, in its paint. The towers stand inboard of the wells' walls
  // and the inner wings are dark, so that the arches show dark wells rather than bright bay walls.
  for (float s : {-1.0f, 1.0f})
    out.Cylinder(kPaint, Translate({s * 0.41f, 0.53f, z - 0.15f}) * RotateX(90), 0.09f, 0.12f, 16, Shade(0.9f));
  out.Box(kPaint, Translate({0, 0.51f, z - 0.5f}), {1.3f, 0.5f, 0.03f}, Shade(0.8f));
  return out;
}

MeshBuilder EngineMesh(const ShellShape& shape, int cylinders, Rgba8 cover) {
  MeshBuilder bay;
  MeshBuilder& out = bay;
  const float z = shape.Model().FrontAxle() + 0.18f;
  const Rgba8 alloy = Shade(0.55f), black = kBlack;
  const int n = std::clamp(cylinders, 2, 8);
  auto bore = [&](int c) { return z - 0.24f + 0.48f / n * (c + 0.5f); };
  // Inline engine along the car: block, head, cam cover with a spark plug strip, sump.
  out.Box(kMetal, Translate({0, 0.44f, z}), {0.36f, 0.32f, 0.58f}, Shade(0.3f));
  out.Box(kMetal, Translate({0, 0.64f, z}), {0.32f, 0.1f, 0.56f}, alloy);
  out.Box(kPaint, Translate({0, 0.715f, z}), {0.26f, 0.06f, 0.52f}, kWhite, 0.0f);
  out.Box(kMetal, Translate({0, 0.722f, z}), {0.28f, 0.05f, 0.54f}, cover);
  out.Box(kMatte, Translate({0, 0.752f, z}), {0.07f, 0.012f, 0.44f}, black);
  for (int c = 0; c < n; ++c)
    out.Cylinder(kMatte, Translate({0, 0.765f, bore(c)}) * RotateX(90), 0.013f, 0.03f, 6, Tint(0.2f, 0.2f, 0.6f));
  // Intake plenum and runners on the right, exhaust manifold on the left.
  out.Box(kMetal, Translate({0.26f, 0.7f, z}), {0.12f, 0.12f, 0.5f}, alloy);
  for (int c = 0; c < n; ++c)
    out.Tube(kMetal, Mat4(1), {{0.26f, 0.66f, bore(c)}, {0.2f, 0.6f, bore(c)}, {0.16f, 0.6f, bore(c)}}, 0.022f, 8,
             alloy);
  out.Cylinder(kMetal, Translate({0.26f, 0.7f, z + 0.32f}), 0.04f, 0.14f, 12, alloy);
  for (int c = 0; c < n; ++c)
    out.Tube(kMetal, Mat4(1), {{-0.17f, 0.55f, bore(c)}, {-0.25f, 0.5f, z - 0.1f + c * 0.2f / n}, {-0.25f, 0.35f, z}},
             0.022f, 8, Tint(0.45f, 0.3f, 0.22f));
  // Radiator with its fan, battery, washer bottle, strut towers, firewall and bay floor.
  const float front = shape.FrontZ() - 0.22f;
  out.Box(kMatte, Translate({0, 0.5f, front}), {0.72f, 0.34f, 0.05f}, Shade(0.12f));
  out.Box(kMetal, Translate({0, 0.5f, front - 0.03f}), {0.66f, 0.3f, 0.01f}, Shade(0.35f));
  out.Cylinder(kMatte, Translate({0, 0.5f, front - 0.08f}), 0.14f, 0.04f, 16, black);
  out.Box(kMatte, Translate({-0.5f, 0.58f, z + 0.15f}), {0.18f, 0.18f, 0.25f}, Shade(0.08f));
  out.Box(kMatte, Translate({-0.5f, 0.68f, z + 0.15f}), {0.17f, 0.02f, 0.24f}, Tint(0.8f, 0.1f, 0.1f));
  out.Box(kMatte, Translate({0.52f, 0.55f, z + 0.3f}), {0.1f, 0.18f, 0.12f}, Tint(0.9f, 0.9f, 0.8f));
  out.Box(kMatte, Translate({0.3f, 0.74f, z - 0.44f}), {0.14f, 0.1f, 0.1f}, Shade(0.2f));
  // The bay's floor stops behind the bumper, so that it never shows under the nose as a dark shelf.
  const float floorFront = std::min(z + 0.6f, shape.FrontZ() - 0.2f);
  out.Box(kMatte, Translate({0, 0.3f, (z - 0.4f + floorFront) / 2}), {1.2f, 0.02f, floorFront - z + 0.4f},
          Shade(0.06f, 0.5f));
  for (float s : {-1.0f, 1.0f})
    out.Box(kMatte, Translate({s * 0.64f, 0.5f, z + 0.05f}), {0.02f, 0.4f, 0.95f}, Shade(0.06f, 0.4f));
  // Sits low enough that the closed bonnet clears it.
  MeshBuilder lowered;
  lowered.Append(bay, Translate({0, -0.07f, 0}));
  return lowered;
}

MeshBuilder HeatShield(const ShellShape& shape) {
  MeshBuilder out;
  const float z = shape.Model().FrontAxle() + 0.18f;
  out.Box(kMetal, Translate({-0.26f, 0.6f, z}) * RotateZ(20), {0.02f, 0.14f, 0.46f}, Shade(0.9f));
  return out;
}

MeshBuilder AirFilter(int level) {
  MeshBuilder out;
  const float size = 0.06f + 0.012f * level;
  const Rgba8 filter = level == 0 ? Shade(0.1f) : Tint(0.8f, 0.1f, 0.1f);
  out.Lathe(kMatte, Mat4(1),
            {{0.04f, -0.02f}, {size, 0.02f}, {size * 0.8f, 0.12f + 0.02f * level}, {0.0f, 0.13f + 0.02f * level}}, 16,
            filter, false);
  out.Cylinder(kMetal, Translate({0, 0, -0.04f}), 0.045f, 0.06f, 12, Shade(0.7f));
  return out;
}

MeshBuilder Intercooler(int level) {
  MeshBuilder out;
  if (level == 0) return out;
  const float width = 0.45f + 0.1f * level, height = 0.12f + 0.03f * level;
  out.Box(kMetal, Mat4(1), {width, height, 0.05f + 0.01f * level}, Shade(0.6f));
  for (int fin = 0; fin < 6 + level * 2; ++fin)
    out.Box(kMatte, Translate({0, -height * 0.45f + fin * height * 0.9f / (5 + level * 2), 0.028f + 0.005f * level}),
            {width - 0.04f, 0.006f, 0.002f}, Shade(0.2f));
  for (float s : {-1.0f, 1.0f})
    out.Box(kMetal, Translate({s * (width * 0.5f + 0.02f), 0, 0}), {0.04f, height + 0.02f, 0.07f}, Shade(0.7f));
  return out;
}

MeshBuilder TurboA(int level) {
  MeshBuilder out;
  if (level == 0) return out;
  const float r = 0.06f + 0.01f * level;
  out.Lathe(kMetal, RotateY(90), {{r, -0.04f}, {r * 1.05f, 0.0f}, {r, 0.04f}, {r * 0.45f, 0.06f}, {0.0f, 0.06f}}, 18,
            Shade(0.7f));
  out.Cylinder(kMetal, Translate({0.06f, 0, 0}) * RotateY(90), r * 0.5f, 0.08f, 12, Shade(0.75f));
  return out;
}

MeshBuilder TurboB(int level) {
  MeshBuilder out;
  if (level == 0) return out;
  const float r = 0.055f + 0.01f * level;
  out.Lathe(kMetal, RotateY(-90), {{r, -0.04f}, {r * 1.05f, 0.0f}, {r, 0.04f}, {0.0f, 0.05f}}, 18,
            Tint(0.4f, 0.3f, 0.25f));
  out.Tube(kMetal, Mat4(1), {{0, -r, 0}, {0, -r - 0.1f, 0.02f}, {0, -r - 0.2f, -0.05f}}, 0.03f, 8,
           Tint(0.4f, 0.3f, 0.25f));
  return out;
}

}  // namespace cs::cars
