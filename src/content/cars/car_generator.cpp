/*
 * Builds the meshes of one car from its model, in two sets. The detailed set comes from a loop
 * over the body kits: a shell is built for the kit, trim is appended to its panels while they are
 * still builders, and pieces that do not vary by kit are made on the stock pass. The reduced set,
 * for rivals and distant cars, samples the stock shell again with its own settings, gathers the
 * parts in one builder and folds the non-paint surfaces together last.
 */
#include "content/cars/car_generator.h"

#include "content/cars/car_details.h"
#include "content/cars/car_shell.h"
#include "content/cars/car_wheels.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs::cars {
namespace {

/// An eight-sided wheel for far views.
void SimpleWheel(MeshBuilder& out, const Mat4& at, int sides) {
  const float r = kTireRadius, h = 0.11f;
  // `out` may already hold vertices, so the new indices start at this offset. Side s owns base +
  // 2s on the rim at -h and base + 2s + 1 on the rim at +h.
  const auto base = static_cast<std::uint32_t>(out.positions.size());
  for (int s = 0; s < sides; ++s) {
    const float a = 2 * std::numbers::pi_v<float> * s / sides;
    for (float z : {-h, h})
      out.Vertex(Vec3(at * Vec4(r * std::cos(a), r * std::sin(a), z, 1)), {0.02f, 0.02f}, Shade(0.1f));
  }
  const auto hubOut = out.Vertex(Vec3(at * Vec4(0, 0, h, 1)), {0.02f, 0.02f}, Shade(0.6f));
  const auto hubIn = out.Vertex(Vec3(at * Vec4(0, 0, -h, 1)), {0.02f, 0.02f}, Shade(0.1f));
  for (int s = 0; s < sides; ++s) {
    // The modulo joins the last side to the first: with 7 sides, s = 6 takes its b pair from side
    // 0 instead of running on into the hub vertices.
    const std::uint32_t a0 = base + s * 2, a1 = base + s * 2 + 1, b0 = base + ((s + 1) % sides) * 2, b1 = b0 + 1;
    out.Quad(kMatte, a0, b0, b1, a1);
    out.Triangle(kMetal, hubOut, a1, b1);
    out.Triangle(kMatte, hubIn, b0, a0);
  }
}

/// Wheels at rest in their arches, for the merged meshes.
template <class Fn>
void ForEachWheel(const CarModel& m, Fn fn) {
  for (float z : {m.FrontAxle(), m.RearAxle()})
    for (float side : {-1.0f, 1.0f}) {
      const float track = (z > 0 ? m.frontTrack : m.rearTrack) * 0.5f;
      // The quarter turn points the wheel's +z face away from the car on either side. A track of
      // 1.5 puts the centres at x = ±0.75.
      fn(Translate({side * track, m.wheelRadius, z}) * RotateY(side * 90));
    }
}

/// Far away every surface but the paint is drawn as plain vertex-coloured plastic, each in the colour its own
/// material would give it: two draws a car instead of seven.
void FlattenSurfaces(MeshBuilder& mesh) {
  const Vec3 tints[kSurfaceCount] = {Vec3(1),
                                     Vec3(1),
                                     Vec3(0.75f),
                                     Vec3(0.07f, 0.09f, 0.11f),
                                     Vec3(0.8f, 0.85f, 0.9f),
                                     Vec3(0.6f, 0.03f, 0.02f),
                                     Vec3(0.85f, 0.4f, 0.05f)};
  mesh.colours.resize(mesh.positions.size(), kWhite);
  // Triangles share vertices, and a wheel's outer rim is used by two surfaces, so this flag keeps
  // a colour from being multiplied twice. The first surface to reach a vertex decides its tint.
  std::vector<bool> tinted(mesh.positions.size(), false);
  for (int s = kMetal; s < kSurfaceCount; ++s) {
    for (std::uint32_t i : mesh.indices[s]) {
      if (tinted[i]) continue;
      tinted[i] = true;
      Rgba8& c = mesh.colours[i];
      auto scale = [](std::uint8_t v, float f) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
      c = {scale(c.r, tints[s].r), scale(c.g, tints[s].g), scale(c.b, tints[s].b), c.a};
    }
    mesh.indices[kMatte].insert(mesh.indices[kMatte].end(), mesh.indices[s].begin(), mesh.indices[s].end());
    mesh.indices[s].clear();
  }
}

/// Lamp units as a rival shows them: for each surface of `lamps` on each side of the car, one block filling
/// what that surface covers. A few dozen triangles where the real units take a thousand.
MeshBuilder LampBlocks(const MeshBuilder& lamps) {
  MeshBuilder out;
  for (int s = 0; s < kSurfaceCount; ++s)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 lo(1e9f), hi(-1e9f);
      Vec4 colour(0);
      for (std::uint32_t i : lamps.indices[s]) {
        const Vec3 p = lamps.positions[i];
        // An index is sorted by its own x, with x = 0 counted as right, so a triangle across the
        // middle gives corners to both blocks.
        if ((p.x < 0) != (side < 0)) continue;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        const Rgba8 c = i < lamps.colours.size() ? lamps.colours[i] : kWhite;
        // w counts the indices added, so the mean weighs a vertex by how often triangles use it.
        colour += Vec4(c.r, c.g, c.b, 1);
      }
      // With nothing of this surface on this side, lo and hi are still inverted and the mean would
      // divide by zero.
      if (colour.w == 0) continue;
      // A flat lens has no depth along one axis; the minimum of 0.01 keeps its block from
      // collapsing.
      const Vec3 size = glm::max(hi - lo, Vec3(0.01f));
      const Vec4 mean = colour / colour.w;
      const Rgba8 shade{static_cast<std::uint8_t>(mean.r), static_cast<std::uint8_t>(mean.g),
                        static_cast<std::uint8_t>(mean.b), 255};
      out.Box(static_cast<Surface>(s), Translate((lo + hi) * 0.5f), size, shade);
    }
  return out;
}

/// The stock body in one piece, sampled as `detail` says; with the lamps and trim when `withDetails`, and with
/// plain wheels of `wheelSides` sides when there are any.
std::shared_ptr<Mesh> MergedBody(const CarModel& model, const ShellDetail& detail, bool withDetails, int wheelSides) {
  const ShellShape shape(model, KitFor(0));
  ShellMeshes shell = BuildShell(shape, detail);
  MeshBuilder all;
  for (auto& [name, panel] : shell.panels) all.Append(panel);
  all.Append(shell.glass);
  if (withDetails) {
    all.Append(LampBlocks(FrontLamps(shape)));
    all.Append(LampBlocks(RearLamps(shape)));
    all.Append(BodyTrim(shape));
  }
  if (wheelSides > 0) ForEachWheel(model, [&](const Mat4& at) { SimpleWheel(all, at, wheelSides); });
  // Must follow the last append, or the wheels' metal would stay in a sub-mesh of its own.
  FlattenSurfaces(all);
  return all.Build();
}

/// A rival's wheel about its own axis: a plain tyre round a five-spoke face, one draw.
std::shared_ptr<Mesh> RivalWheel() {
  MeshBuilder wheel;
  SimpleWheel(wheel, Mat4(1), 12);
  // Spokes run from the axle out to 0.2. Centred at z = 0.112 and 0.01 thick, they reach 0.117 and
  // stand 0.007 proud of the wheel's face at 0.11.
  for (int s = 0; s < 5; ++s)
    wheel.Box(kMetal, RotateZ(72.0f * s) * Translate({0.1f, 0, 0.112f}), {0.2f, 0.045f, 0.01f}, Shade(0.8f));
  FlattenSurfaces(wheel);
  return wheel.Build();
}

}  // namespace

// Expects curves and panel lines already moved by the body shift, as LoadCarModel leaves them,
// because the wheels are placed from the axles and the panels from those curves.
std::shared_ptr<const CarMeshes> GenerateCar(const CarModel& model) {
  auto out = std::make_shared<CarMeshes>();
  out->model = model;
  for (int kit = 0; kit < kBodyKits; ++kit) {
    const ShellShape shape(model, KitFor(model, kit));
    ShellMeshes shell = BuildShell(shape, {});
    shell.panels["mainBody"].Append(BodyTrim(shape));
    shell.panels["mainBody"].Append(EngineBay(shape));
    shell.panels["frontBumper"].Append(FrontBumperTrim(shape));
    shell.panels["rearBumper"].Append(RearBumperTrim(shape));
    shell.panels["doorL"].Append(DoorTrim(shape, -1));
    shell.panels["doorR"].Append(DoorTrim(shape, 1));
    shell.panels["skirtL"].Append(SkirtTrim(shape, -1));
    shell.panels["skirtR"].Append(SkirtTrim(shape, 1));
    for (auto& [name, panel] : shell.panels) out->panels[kit][name] = panel.Build();
    if (kit == 0) {
      out->glass = shell.glass.Build();
      // Works on a copy of the builder and moves indices alone; the vertices keep their places, so
      // the joined sub-mesh draws the same triangles.
      MeshBuilder once = shell.glass;
      for (int sub = 1; sub < kSurfaceCount; ++sub) {
        once.indices[0].insert(once.indices[0].end(), once.indices[sub].begin(), once.indices[sub].end());
        once.indices[sub].clear();
      }
      out->glassOnce = once.Build();
      out->lampsFront = FrontLamps(shape).Build();
      out->lampsRear = RearLamps(shape).Build();
      out->exhaustX = model.rightHandDrive ? -0.5f : 0.5f;
      out->exhaust = ExhaustTip(shape, out->exhaustX).Build();
      out->cabin = Cabin(shape, model.rightHandDrive).Build();
      out->lipSpoiler = LipSpoiler(shape).Build();
      out->wingFoot = WingFoot(shape, 0).Build();
      out->wingBlade = WingBlade(shape, 1).Build();
      // The hinge lies on the centre line where the rear screen meets the boot lid, at the deck's
      // height there.
      out->trunkHinge = {0, model.deck.At(model.lines.deckFront), model.lines.deckFront};
      if (model.popUpLamps) {
        for (int k = 0; k < 2; ++k) {
          const float side = k == 0 ? -1.0f : 1.0f;
          const Vec3 hinge = PopUpHinge(shape, side);
          out->popUpHinges[k] = hinge;
          MeshBuilder pod;
          // Moving the pod by -hinge puts the hinge at the mesh's origin, so turning its node
          // swings the lid about that edge. The node must then stand at the stored hinge to bring
          // the pod back into the bonnet.
          pod.Append(PopUpPod(shape, side), Translate(-hinge));
          out->popUpPods[k] = pod.Build();
        }
      }
    }
  }
  out->rival = MergedBody(model, {.stations = 14, .rowStep = 2, .panels = false, .arches = true}, true, 0);
  out->rivalWheel = RivalWheel();
  // At this distance the lamps, trim and arches are left out, and seven-sided wheels are baked in,
  // so they cannot turn or steer.
  out->far = MergedBody(model, {.stations = 7, .rowStep = 8, .panels = false, .arches = false}, false, 7);
  return out;
}

}  // namespace cs::cars
