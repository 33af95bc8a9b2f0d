#include "ui/screens/menu_stage.h"

#include "car/camera/scene_camera_aids.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cs {
namespace {

// The stage is a photo studio's cove: a round floor that curves up into a wall all round, so the orbit camera
// finds no corner or edge from any side. The car stands on a dark turntable at its centre.
constexpr float kFloorRadius = 11;  // m, flat floor
constexpr float kCoveRadius = 4;    // m, the curve from floor to wall
constexpr float kWallHeight = 18;   // m, above the curve
constexpr int kProfileSteps = 10;   // along the curve
constexpr int kAroundSteps = 72;    // round the axis
constexpr float kSlabSize = 40;     // m, the floor's collider
constexpr float kTurntableRadius = 2.9f;
constexpr float kTurntableThickness = 0.03f;  // m, standing on the floor
constexpr Vec3 kCameraPosition{-3.7f, 2.3f, 4.2f};
constexpr Vec3 kCameraTarget{1.4f, 0.7f, 1.0f};  // beside the car: it stands right of the menu
// A stage without a car looks away from the centre, where the main car may still stand from the screen before,
// at the bare cove under its light band.
constexpr Vec3 kBareCameraPosition{1.0f, 1.6f, -4.5f};
constexpr Vec3 kBareCameraTarget{-2.0f, -3.8f, -13.0f};

/// The cove's profile from the centre outwards: (radius, height) and the surface's inward normal there.
struct ProfilePoint {
  Vec2 at, normal;
  float shade;  // baked light: bright where the softboxes fall, dimmer up the wall
};

std::vector<ProfilePoint> CoveProfile() {
  std::vector<ProfilePoint> profile;
  // A pool of light round the car, fading to the cove's foot, and the wall darkening upwards.
  for (float r : {0.0f, 2.5f, 5.0f, 7.5f, 10.0f}) profile.push_back({{r, 0}, {0, 1}, 1.0f - 0.05f * r});
  for (int i = 1; i <= kProfileSteps; ++i) {
    const float a = glm::half_pi<float>() * static_cast<float>(i) / kProfileSteps;
    const Vec2 at{kFloorRadius + kCoveRadius * std::sin(a), kCoveRadius * (1 - std::cos(a))};
    profile.push_back({at, {-std::sin(a), std::cos(a)}, 0.48f - 0.1f * static_cast<float>(i) / kProfileSteps});
  }
  const float wallR = kFloorRadius + kCoveRadius;
  for (float y : {kCoveRadius + 2, kCoveRadius + 6, kCoveRadius + kWallHeight})
    profile.push_back({{wallR, y}, {-1, 0}, std::max(0.12f, 0.36f - 0.03f * (y - kCoveRadius))});
  return profile;
}

/// A profile revolved about the vertical axis, facing inwards; baked light rides in the vertex colours.
std::shared_ptr<Mesh> MakeRevolved(const std::vector<ProfilePoint>& profile) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<Rgba8> colours;
  for (const ProfilePoint& point : profile) {
    for (int j = 0; j <= kAroundSteps; ++j) {
      const float theta = glm::two_pi<float>() * static_cast<float>(j) / kAroundSteps;
      const float c = std::cos(theta), s = std::sin(theta);
      p.push_back({point.at.x * c, point.at.y, point.at.x * s});
      n.push_back({point.normal.x * c, point.normal.y, point.normal.x * s});
      uv.push_back({static_cast<float>(j) / kAroundSteps, point.at.y});
      const auto v = static_cast<std::uint8_t>(255 * point.shade);
      colours.push_back({v, v, v, 255});
    }
  }
  std::vector<std::uint32_t> idx;
  const auto row = static_cast<std::uint32_t>(kAroundSteps + 1);
  for (std::uint32_t k = 0; k + 1 < profile.size(); ++k) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kAroundSteps); ++j) {
      const std::uint32_t a = k * row + j, b = a + 1, c = a + row + 1, d = a + row;
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  }
  auto mesh = Mesh::Create();
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetColours(std::move(colours));
  mesh->SetIndices(0, std::move(idx));
  return mesh;
}

void Light(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  Environment& env = scene->GetRenderer().Env();
  env = Environment{};
  // A warm key light from high behind the camera's right against the cool fill of the cove.
  env.sunDirection = glm::normalize(Vec3(0.45f, -0.75f, 0.5f));
  env.sunColour = {2.9f, 2.6f, 2.2f};
  env.skyZenith = {0.10f, 0.14f, 0.24f};
  env.skyHorizon = {0.12f, 0.13f, 0.17f};  // also the fog, which darkens the top of the cove
  env.groundColour = {0.10f, 0.10f, 0.12f};
  env.ambient = 1.4f;
  env.fogDensity = 0.02f;
  env.fogStart = 10;
}

void Show(Node& node, std::shared_ptr<Mesh> mesh, World& world, Vec3 srgb, bool shadows) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = {MakeMatte(scene->GetRenderer().Device(), srgb)};
  renderer.castShadows = shadows;
  renderer.isStatic = true;
}

void ShowLamp(Node& node, std::shared_ptr<Mesh> mesh, World& world, Vec3 srgb, float power) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = {MakeLamp(scene->GetRenderer().Device(), srgb, power)};
  renderer.castShadows = false;
  renderer.isStatic = true;
}

}  // namespace

Ref<Node> BuildMenuStage(Node& root, bool showsCar) {
  World& world = root.GetWorld();
  Light(world);

  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  eye.Add<Camera>();
  const Mat4 pose = glm::inverse(glm::lookAtLH(showsCar ? kCameraPosition : kBareCameraPosition,
                                               showsCar ? kCameraTarget : kBareCameraTarget, Vec3(0, 1, 0)));
  eye.SetPosition(Vec3(pose[3]));
  eye.SetRotation(glm::quat_cast(glm::mat3(pose)));
  eye.Add<CameraUIBreath>();  // a held camera's slow breath keeps the stand alive

  // The cove, its collider a slab whose top is the floor's face.
  Node& ground = root.AddChild("Ground");
  ground.SetLayer(PhysicsLayers::Index("Ground"));
  Show(ground, MakeRevolved(CoveProfile()), world, {0.25f, 0.27f, 0.31f}, false);
  Node& slab = ground.AddChild("Slab");
  slab.SetLayer(PhysicsLayers::Index("Ground"));
  slab.SetPosition({0, -0.1f, 0});
  slab.Add<Collider>(BoxShape{Vec3(kSlabSize, 0.2f, kSlabSize) / 2.0f});

  // The turntable the car stands on, ringed with the house orange; a stage without a car has none, since an empty
  // one under a screen's cards reads as something missing.
  if (showsCar) {
    const Quat flat = glm::angleAxis(glm::radians(90.0f), kForward);
    Node& ring = root.AddChild("TurntableRing");
    ring.SetPosition({0, 0.01f, 0});
    ring.SetRotation(flat);
    ShowLamp(ring, MakeCylinder(kTurntableRadius + 0.06f, 0.02f, 96), world, {1.0f, 0.42f, 0.06f}, 0.8f);
    Node& table = root.AddChild("Turntable");
    table.SetPosition({0, kTurntableThickness / 2, 0});
    table.SetRotation(flat);
    Show(table, MakeCylinder(kTurntableRadius, kTurntableThickness, 96), world, {0.16f, 0.16f, 0.17f}, false);
  }

  // Softboxes overhead and two tall strip lights standing in the cove, so that the paint has lights to mirror.
  for (int i = 0; i < 3; ++i) {
    Node& box = root.AddChild("Softbox");
    box.SetPosition({-2.5f + i * 2.5f, 6.5f, -1.0f});
    ShowLamp(box, MakeBox({1.8f, 0.06f, 3.2f}), world, {1.0f, 0.97f, 0.92f}, 5);
  }
  // A band of cool light running round the cove's curve gives the room a horizon behind the car.
  Node& band = root.AddChild("LightBand");
  std::vector<ProfilePoint> strip;
  for (float degrees : {52.0f, 56.0f}) {
    const float a = glm::radians(degrees);
    const Vec2 normal{-std::sin(a), std::cos(a)};
    const Vec2 at = Vec2(kFloorRadius + kCoveRadius * std::sin(a), kCoveRadius * (1 - std::cos(a))) + 0.03f * normal;
    strip.push_back({at, normal, 1});
  }
  ShowLamp(band, MakeRevolved(strip), world, {0.55f, 0.85f, 1.0f}, 1.3f);

  Node& locator = root.AddChild("CarLocator");
  // A soft shadow under the car ties it to the floor.
  SceneRenderer* scene = showsCar ? SceneRenderer::For(world) : nullptr;
  if (scene) {
    auto& shadow = locator.AddChild("Shadow").Add<BlobShadow>();
    shadow.Setup(scene->GetRenderer().Device(), 0.75f);
    shadow.hasGround = true;
    shadow.groundPoint = {0, kTurntableThickness, 0};  // on the turntable, not under it
  }
  return Ref<Node>(locator);
}

}  // namespace cs
