/*
 * Gives a lamp unit its lit states as child nodes and hands them to the light controller. Each lit
 * state is a copy of the unit's mesh cut down to one lens surface, slightly enlarged and given a
 * glowing material; it starts inactive. Front units get side lamps and headlamps with flares, rear
 * units get brake, tail and reversing lamps, and both get signals. Without a scene renderer the
 * nodes are still made, with materials created from a null argument.
 */
#include "content/props/car_lamps.h"

#include "car/presentation/car_light_controller.h"
#include "car/presentation/light_flare_face_2_camera.h"
#include "content/cars/mesh_builder.h"
#include "engine/render/image.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace cs::props {

namespace {

using cars::Surface;

constexpr float kFlareSize = 0.32f;  // m across

struct Glow {
  Vec3 srgb;
  float intensity;
};

constexpr Glow kHeadlight{{1.0f, 0.97f, 0.9f}, 9};
// Side lamps glow a soft warm white through the amber lens; a signal flashes deep orange, so the two read apart.
constexpr Glow kSideLamp{{1.0f, 0.88f, 0.66f}, 1.1f};
constexpr Glow kSignal{{1.0f, 0.4f, 0.02f}, 5};
// Brake and tail light the same lens surface, so intensity does most to tell them apart.
constexpr Glow kBrake{{1.0f, 0.05f, 0.03f}, 8};
constexpr Glow kTail{{0.9f, 0.04f, 0.03f}, 3};
constexpr Glow kReverse{{1.0f, 1.0f, 1.0f}, 7};

std::shared_ptr<Material> GlowMaterial(World& world, Glow glow, bool additive) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return Material::Create(nullptr);
  auto material = MakeLamp(scene->GetRenderer().Device(), glow.srgb, glow.intensity);
  if (!material) return Material::Create(nullptr);
  if (additive) {
    // The blend, depth and queue changes go on a clone, so they don't reach other users of the
    // material MakeLamp returned.
    material = material->Clone();
    material->blend = BlendState::Additive();
    material->depthWrite = false;
    material->cull = CullMode::Off;
    material->queue = kQueueTransparent;
    material->castsShadows = false;
  }
  material->castsShadows = false;
  return material;
}

/// A copy of one lens surface of the unit's mesh, drawn a hair proud of it in its own glow.
Node& LitLens(Node& unit, const Mesh& lamps, Surface surface, Glow glow, const char* name, float proud) {
  auto lens = lamps.Clone();
  // Other surfaces are emptied, not removed, so the kept one retains its index and still matches
  // its slot in the material list.
  for (int sub = 0; sub < lens->SubMeshCount(); ++sub)
    if (sub != surface) lens->SetIndices(sub, {});
  Node& node = unit.AddChild(name);
  // Scaling works from the unit's origin: at 0.004, a point half a metre away moves out by 2 mm,
  // enough to keep the lit copy from fighting the lens beneath for depth.
  node.SetLocalScale(Vec3(1 + proud));
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(lens);
  renderer.materials.assign(cars::kSurfaceCount, GlowMaterial(unit.GetWorld(), glow, false));
  node.SetActive(false);
  return node;
}

/// The middle of one side's vertices of a surface, in the unit's space.
Vec3 LensCentre(const Mesh& lamps, Surface surface, float side) {
  Vec3 sum(0);
  int count = 0;
  if (surface < lamps.SubMeshCount()) {
    for (std::uint32_t index : lamps.Indices(surface)) {
      // Walks indices, not vertices, so a vertex shared by several triangles counts once for each
      // use. Points exactly at x = 0 belong to neither side.
      const Vec3 p = lamps.Positions()[index];
      if (p.x * side <= 0) continue;
      sum += p;
      ++count;
    }
  }
  // With no such surface or no vertices on that side the result is the unit's origin, which avoids
  // dividing by zero.
  return count ? sum / static_cast<float>(count) : Vec3(0);
}

std::shared_ptr<Mesh> FlareQuad() {
  cars::MeshBuilder quad;
  const float h = kFlareSize / 2;
  const auto a = quad.Vertex({-h, -h, 0}, {0, 0});
  const auto b = quad.Vertex({h, -h, 0}, {1, 0});
  const auto c = quad.Vertex({h, h, 0}, {1, 1});
  const auto d = quad.Vertex({-h, h, 0}, {0, 1});
  quad.Quad(cars::kHeadLamp, a, b, c, d);
  return quad.Build();
}

/// The flare's glare: bright at the middle, fading to nothing at the quad's edge, added to what is behind it.
std::shared_ptr<Material> FlareMaterial(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return Material::Create(nullptr);
  // A weak pointer lets flares share one material while something still uses it; once the last
  // user is gone, the next call builds it again.
  static std::weak_ptr<Material> shared;
  if (auto made = shared.lock()) return made;
  auto material = scene->GetRenderer().Device().MakeMaterial("shaders/unlit");
  if (!material) return GlowMaterial(world, {{1.0f, 0.93f, 0.8f}, 2.2f}, true);
  constexpr int kSide = 32;
  Image glare(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Samples pixel centres, running from -0.969 to 0.969, so the glare is symmetric about the
      // middle.
      const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
      const float fall = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
      // Squaring softens the falloff: halfway out, 0.5 gives 63 of 255. Beyond the unit circle the
      // value is 0, and black adds nothing under additive blending, so the quad's corners don't
      // show.
      const auto v = static_cast<std::uint8_t>(255 * fall * fall);
      glare.Set(x, y, {v, v, v, 255});
    }
  }
  material->SetTexture("uMainTex", Texture::FromImage(glare));
  material->SetColour("uColour", {1.0f, 0.95f, 0.85f, 1});
  material->blend = BlendState::Additive();
  material->depthWrite = false;
  material->cull = CullMode::Off;
  material->queue = kQueueTransparent;
  material->castsShadows = false;
  shared = material;
  return material;
}

/// A flare in front of each headlamp; its mount's down axis points out of the lamp, along the car's nose.
void AddFlares(Node& lit, const Mesh& lamps) {
  static const std::shared_ptr<Mesh> quad = FlareQuad();
  // Fetched once for both sides. The flares hang under the lit headlamp node, so they belong to
  // that state and need no controller field of their own.
  auto material = FlareMaterial(lit.GetWorld());
  for (float side : {-1.0f, 1.0f}) {
    Node& mount = lit.AddChild(side < 0 ? "flareMountL" : "flareMountR");
    mount.SetLocalPosition(LensCentre(lamps, cars::kHeadLamp, side) + Vec3(0, 0, 0.03f));
    mount.SetLocalRotation(LookRotation(kUp, -kForward));
    Node& flare = mount.AddChild("flare");
    flare.SetRotation(glm::identity<Quat>());
    auto& renderer = flare.Add<MeshRenderer>();
    renderer.mesh = quad;
    renderer.materials.assign(cars::kSurfaceCount, material);
    flare.Add<lightFlareFace2Camera>();
  }
}

}  // namespace

void FitLampObjects(Node& unit, CarLightController& lights, bool front) {
  auto* renderer = unit.Get<MeshRenderer>();
  // A unit without a mesh leaves the controller untouched.
  if (!renderer || !renderer->mesh) return;
  const Mesh& lamps = *renderer->mesh;
  lights.sig_off = unit.AddChild("sig_off");
  // Signal and side lamp copy the same amber lens, so the signal stands further out, 0.004 against
  // 0.002, and covers the side lamp when both are lit. The brake copy lies over the tail copy in
  // the same way.
  lights.sig_on = LitLens(unit, lamps, cars::kAmberLamp, kSignal, "sig_on", 0.004f);
  if (front) {
    lights.side_on = LitLens(unit, lamps, cars::kAmberLamp, kSideLamp, "side_on", 0.002f);
    Node& head = LitLens(unit, lamps, cars::kHeadLamp, kHeadlight, "light_on", 0.002f);
    AddFlares(head, lamps);
    // Front units finish here, so the shared brake flag and the brake and reversing fields are set
    // for rear units only.
    lights.light_on = head;
    return;
  }
  lights.share_brake_light = true;
  lights.brake_off = unit.AddChild("brake_off");
  lights.brake_on = LitLens(unit, lamps, cars::kTailLamp, kBrake, "brake_on", 0.003f);
  lights.brake_on_half = LitLens(unit, lamps, cars::kTailLamp, kTail, "brake_on_half", 0.002f);
  // On a rear unit the head lamp surface serves as the reversing lens.
  lights.reverse_on = LitLens(unit, lamps, cars::kHeadLamp, kReverse, "reverse_on", 0.002f);
}

}  // namespace cs::props
