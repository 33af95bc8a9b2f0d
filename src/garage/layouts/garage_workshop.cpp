#include "garage/layouts/garage_workshop.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/planar_mirror.h"
#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/ui_garage_point_looker.h"

#include <cmath>

namespace cs {
namespace {

// The room: the car stands at the origin facing +Z; the camera's home is at the front left.
constexpr float kHalfWidth = WorkshopRoom::halfWidth;
constexpr float kBackZ = WorkshopRoom::backZ;
constexpr float kFrontZ = WorkshopRoom::frontZ;
constexpr float kHeight = WorkshopRoom::height;
constexpr int kMirrorLayer = 6;         // the floor's own layer, kept out of its reflection
constexpr float kTurntableTop = 0.03f;  // m above the floor, above the lift's plates too

// The palette: warm concrete, charcoal steel, the house orange, cool daylight.
constexpr Vec3 kConcrete{0.27f, 0.265f, 0.255f};
constexpr Vec3 kWall{0.46f, 0.47f, 0.49f};
constexpr Vec3 kSteel{0.13f, 0.14f, 0.16f};
constexpr Vec3 kOrange{1.0f, 0.42f, 0.06f};
constexpr Vec3 kRubber{0.05f, 0.05f, 0.055f};

void Light(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  Environment& env = scene->GetRenderer().Env();
  env = Environment{};
  // The key light falls from the skylights, high and a little from the front right; the room fills it in.
  env.sunDirection = glm::normalize(Vec3(-0.35f, -0.85f, -0.4f));
  env.sunColour = {2.0f, 1.85f, 1.6f};
  env.skyZenith = {0.30f, 0.34f, 0.40f};
  env.skyHorizon = {0.40f, 0.41f, 0.43f};
  env.groundColour = {0.16f, 0.15f, 0.14f};
  env.ambient = 1.7f;
  env.fogDensity = 0.01f;
  env.fogStart = 12;
}

struct Dresser {
  World& world;
  RenderDevice* device;

  Node& Piece(Node& parent, const char* name, Vec3 position, std::shared_ptr<Mesh> mesh,
              std::shared_ptr<Material> material, float yaw = 0) {
    Node& node = parent.AddChild(name);
    node.SetLocalPosition(position);
    if (yaw != 0) node.SetLocalRotation(glm::angleAxis(glm::radians(yaw), kUp));
    if (device) {
      auto& renderer = node.Add<MeshRenderer>();
      renderer.mesh = std::move(mesh);
      renderer.materials = {std::move(material)};
      renderer.isStatic = true;
    }
    return node;
  }
  std::shared_ptr<Material> Matte(Vec3 srgb) { return device ? MakeMatte(*device, srgb) : nullptr; }
  std::shared_ptr<Material> Paint(Vec3 srgb) { return device ? MakePaint(*device, srgb) : nullptr; }
  std::shared_ptr<Material> Chrome(Vec3 srgb) { return device ? MakeChrome(*device, srgb) : nullptr; }
  std::shared_ptr<Material> Lamp(Vec3 srgb, float power) { return device ? MakeLamp(*device, srgb, power) : nullptr; }
  Node& Box(Node& parent, const char* name, Vec3 position, Vec3 size, std::shared_ptr<Material> material,
            float yaw = 0) {
    return Piece(parent, name, position, MakeBox(size), std::move(material), yaw);
  }
};

/// A roller tool chest: red drawers with bright handles.
void ToolChest(Dresser& d, Node& parent, Vec3 at, float yaw) {
  Node& chest =
      d.Box(parent, "ToolChest", at + Vec3(0, 0.55f, 0), {1.1f, 1.0f, 0.55f}, d.Paint({0.72f, 0.08f, 0.06f}), yaw);
  for (int i = 0; i < 5; ++i) {
    const float y = -0.36f + i * 0.18f;
    d.Box(chest, "Handle", Vec3(0, y, 0.285f), {0.8f, 0.025f, 0.02f}, d.Chrome({0.8f, 0.8f, 0.82f}));
  }
  d.Box(chest, "Top", {0, 0.52f, 0}, {1.14f, 0.04f, 0.58f}, d.Matte(kSteel));
  for (float x : {-0.48f, 0.48f}) {
    for (float z : {-0.2f, 0.2f}) d.Box(chest, "Castor", {x, -0.52f, z}, {0.07f, 0.07f, 0.07f}, d.Matte(kRubber));
  }
}

/// A stack of tires on their sides.
void TireStack(Dresser& d, Node& parent, Vec3 at, int count) {
  for (int i = 0; i < count; ++i) {
    Node& tire = d.Piece(parent, "Tire", at + Vec3(0.02f * (i % 2), 0.12f + i * 0.235f, 0),
                         MakeCylinder(0.32f, 0.22f, 24), d.Matte(kRubber));
    // The cylinder runs along x: stood on end, it lies flat.
    tire.SetRotation(glm::angleAxis(glm::radians(i * 17.0f), kUp) * glm::angleAxis(glm::radians(90.0f), kForward));
  }
}

}  // namespace

WorkshopRefs BuildWorkshop(Node& root) {
  World& world = root.GetWorld();
  Light(world);
  SceneRenderer* scene = SceneRenderer::For(world);
  Dresser d{world, scene ? &scene->GetRenderer().Device() : nullptr};
  WorkshopRefs refs;

  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  eye.Add<Camera>();
  refs.camera = Ref<Node>(eye);

  // The floor: sealed concrete that mirrors the car faintly, on a slab collider on the "Ground" layer.
  Node& ground = root.AddChild("Ground");
  ground.SetLayer(PhysicsLayers::Index("Ground"));
  Node& slab = ground.AddChild("Slab");
  slab.SetLayer(PhysicsLayers::Index("Ground"));
  slab.SetPosition({0, -0.1f, 0});
  slab.Add<Collider>(BoxShape{Vec3(kHalfWidth, 0.1f, (kFrontZ - kBackZ) / 2 + 2)});
  d.Piece(ground, "Concrete", {0, 0, (kFrontZ + kBackZ) / 2}, MakeGround({2 * kHalfWidth, kFrontZ - kBackZ}, 8),
          d.Matte(kConcrete));
  if (d.device) {
    // The sealer: the room's reflection added faintly over the concrete.
    Node& mirror = ground.AddChild("Mirror");
    mirror.SetLayer(kMirrorLayer);
    mirror.SetPosition({0, 0.002f, (kFrontZ + kBackZ) / 2});
    auto& surface = mirror.Add<MeshRenderer>();
    surface.mesh = MakeGround({2 * kHalfWidth, kFrontZ - kBackZ}, 8);
    auto material = d.device->MakeMaterial("shaders/mirror");
    material->SetColour("uColour", Vec4(0.2f, 0.2f, 0.21f, 1));
    material->blend = BlendState::Additive();
    material->depthWrite = false;
    material->queue = kQueueTransparent;
    material->castsShadows = false;
    surface.materials = {material};
    surface.castShadows = false;
    auto& reflection = mirror.Add<PlanarMirror>();
    reflection.surface = surface.materials[0];
    reflection.cullingMask = ~(1u << kMirrorLayer);
    reflection.resolution = 1024;
    refs.floorMirror = Ref<Node>(mirror);
  }
  Node& shop = root.AddChild("GarageScene");
  refs.garageScene = Ref<Node>(shop);
  // Painted bay lines and the lift's plates, just above the floor.
  for (float x : {-2.1f, 2.1f})
    d.Box(shop, "BayLine", {x, 0.004f, 0.8f}, {0.09f, 0.008f, 7.5f}, d.Matte({0.85f, 0.7f, 0.1f}));
  for (float x : {-0.9f, 0.9f}) {
    d.Box(shop, "LiftPlate", {x, 0.01f, 0}, {0.55f, 0.02f, 4.2f}, d.Matte({0.22f, 0.23f, 0.25f}));
  }

  // Walls, ceiling and the light strips that make the key light believable.
  Node& room = shop.AddChild("Room");
  d.Box(room, "BackWall", {0, kHeight / 2, kBackZ - 0.1f}, {2 * kHalfWidth + 0.4f, kHeight, 0.2f}, d.Matte(kWall));
  d.Box(room, "LeftWall", {-kHalfWidth - 0.1f, kHeight / 2, (kFrontZ + kBackZ) / 2}, {0.2f, kHeight, kFrontZ - kBackZ},
        d.Matte(kWall));
  d.Box(room, "RightWall", {kHalfWidth + 0.1f, kHeight / 2, (kFrontZ + kBackZ) / 2}, {0.2f, kHeight, kFrontZ - kBackZ},
        d.Matte(kWall));
  d.Box(room, "Ceiling", {0, kHeight + 0.1f, (kFrontZ + kBackZ) / 2}, {2 * kHalfWidth + 0.4f, 0.2f, kFrontZ - kBackZ},
        d.Matte({0.18f, 0.18f, 0.2f}));
  // The front wall with the roller door the cars come in by, seen whenever the camera looks past the car's nose.
  d.Box(room, "FrontWall", {0, kHeight / 2, kFrontZ + 0.1f}, {2 * kHalfWidth + 0.4f, kHeight, 0.2f}, d.Matte(kWall));
  constexpr float kDoorWidth = 5.2f, kDoorHeight = 3.8f;
  Node& door = d.Box(room, "RollerDoor", {0, kDoorHeight / 2, kFrontZ - 0.03f}, {kDoorWidth, kDoorHeight, 0.06f},
                     d.Matte({0.36f, 0.38f, 0.41f}));
  for (int i = 1; i < 12; ++i) {
    d.Box(door, "Slat", {0, -kDoorHeight / 2 + i * kDoorHeight / 12, -0.035f}, {kDoorWidth - 0.1f, 0.03f, 0.01f},
          d.Matte(kSteel));
  }
  for (float side : {-1.0f, 1.0f}) {
    d.Box(room, "DoorPost", {side * (kDoorWidth / 2 + 0.12f), kDoorHeight / 2, kFrontZ - 0.08f},
          {0.24f, kDoorHeight, 0.16f}, d.Paint(kOrange));
  }
  d.Box(room, "DoorHead", {0, kDoorHeight + 0.2f, kFrontZ - 0.1f}, {kDoorWidth + 0.48f, 0.4f, 0.2f}, d.Matte(kSteel));
  // A dado of darker panels along the foot of every wall, with the house stripe above it.
  d.Box(room, "BackDado", {0, 0.6f, kBackZ + 0.01f}, {2 * kHalfWidth, 1.2f, 0.04f}, d.Matte({0.2f, 0.21f, 0.23f}));
  d.Box(room, "BackStripe", {0, 1.28f, kBackZ + 0.02f}, {2 * kHalfWidth, 0.12f, 0.04f}, d.Lamp(kOrange, 1.6f));
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (kHalfWidth - 0.01f);
    d.Box(room, "SideDado", {x, 0.6f, (kFrontZ + kBackZ) / 2}, {0.04f, 1.2f, kFrontZ - kBackZ},
          d.Matte({0.2f, 0.21f, 0.23f}));
    d.Box(room, "SideStripe", {x, 1.28f, (kFrontZ + kBackZ) / 2}, {0.04f, 0.12f, kFrontZ - kBackZ},
          d.Lamp(kOrange, 1.6f));
  }
  for (int i = 0; i < 3; ++i) {
    const float z = -3.5f + i * 3.5f;
    for (float x : {-2.6f, 2.6f}) {
      Node& strip = d.Box(room, "LightStrip", {x, kHeight - 0.05f, z}, {0.22f, 0.06f, 2.4f}, d.Matte(kSteel));
      d.Box(strip, "Tube", {0, -0.04f, 0}, {0.14f, 0.03f, 2.3f}, d.Lamp({1.0f, 0.96f, 0.9f}, 6));
    }
  }

  // The rim rack on the back wall: a steel rail with hooks for the rims the player keeps.
  Node& rack = room.AddChild("RimRack");
  rack.SetPosition({0, 2.35f, kBackZ + 0.05f});
  d.Box(rack, "Rail", {0, 0.45f, 0.05f}, {6.6f, 0.08f, 0.1f}, d.Matte(kSteel));
  for (int i = 0; i < 6; ++i) {
    const float x = -2.75f + i * 1.1f;
    Node& hook = rack.AddChild("Hook");
    hook.SetLocalPosition({x, 0, 0.36f});
    d.Box(rack, "Peg", {x, 0.3f, 0.2f}, {0.05f, 0.05f, 0.35f}, d.Chrome({0.7f, 0.7f, 0.72f}));
    refs.rimSlots.emplace_back(hook);
  }

  // Props along the walls, clear of the car and the camera's orbit.
  Node& props = shop.AddChild("PartsOnFloor");
  refs.partsOnFloor = Ref<Node>(props);
  ToolChest(d, props, {-5.6f, 0, kBackZ + 0.6f}, 0);
  ToolChest(d, props, {6.7f, 0, 1.8f}, -90);
  TireStack(d, props, {-6.6f, 0, -2.2f}, 5);
  TireStack(d, props, {-6.6f, 0, -1.4f}, 3);
  TireStack(d, props, {6.5f, 0, -4.6f}, 4);
  Node& bench =
      d.Box(props, "Workbench", {4.2f, 0.9f, kBackZ + 0.45f}, {2.6f, 0.08f, 0.8f}, d.Matte({0.45f, 0.33f, 0.2f}));
  for (float x : {-1.2f, 1.2f}) d.Box(bench, "Leg", {x, -0.45f, 0}, {0.08f, 0.9f, 0.7f}, d.Matte(kSteel));
  d.Box(bench, "Vice", {0.8f, 0.1f, 0.1f}, {0.3f, 0.14f, 0.2f}, d.Paint({0.1f, 0.3f, 0.6f}));
  d.Box(props, "Pegboard", {4.2f, 2.0f, kBackZ + 0.03f}, {2.6f, 1.2f, 0.03f}, d.Matte({0.55f, 0.45f, 0.32f}));
  for (int i = 0; i < 5; ++i) {
    d.Box(props, "Spanner", {3.3f + i * 0.42f, 2.0f, kBackZ + 0.07f}, {0.05f, 0.55f - i * 0.06f, 0.02f},
          d.Chrome({0.75f, 0.75f, 0.78f}));
  }
  // A jack and a drum by the right wall.
  Node& jack = d.Box(props, "Jack", {3.6f, 0.12f, -3.2f}, {0.35f, 0.16f, 1.0f}, d.Paint({0.85f, 0.55f, 0.05f}), 20);
  d.Box(jack, "Handle", {0, 0.35f, 0.7f}, {0.04f, 0.04f, 0.9f}, d.Matte(kSteel));
  d.Piece(props, "Drum", {-6.5f, 0.45f, 3.4f}, MakeCylinder(0.3f, 0.9f, 24), d.Paint({0.08f, 0.3f, 0.55f}))
      .SetRotation(glm::angleAxis(glm::radians(90.0f), kForward));

  // The showroom for cars for sale: pale walls, a turntable and banks of light, nothing of the player's about.
  Node& showroom = root.AddChild("ShopScene");
  refs.shopScene = Ref<Node>(showroom);
  const Vec3 pale{0.78f, 0.79f, 0.8f};
  d.Box(showroom, "BackWall", {0, kHeight / 2, kBackZ - 0.1f}, {2 * kHalfWidth + 0.4f, kHeight, 0.2f}, d.Matte(pale));
  d.Box(showroom, "FrontWall", {0, kHeight / 2, kFrontZ + 0.1f}, {2 * kHalfWidth + 0.4f, kHeight, 0.2f}, d.Matte(pale));
  for (float side : {-1.0f, 1.0f}) {
    d.Box(showroom, "SideWall", {side * (kHalfWidth + 0.1f), kHeight / 2, (kFrontZ + kBackZ) / 2},
          {0.2f, kHeight, kFrontZ - kBackZ}, d.Matte(pale));
  }
  d.Box(showroom, "Ceiling", {0, kHeight + 0.1f, (kFrontZ + kBackZ) / 2},
        {2 * kHalfWidth + 0.4f, 0.2f, kFrontZ - kBackZ}, d.Matte({0.6f, 0.6f, 0.62f}));
  const Quat flat = glm::angleAxis(glm::radians(90.0f), kForward);
  d.Piece(showroom, "TurntableRing", {0, 0.01f, 0}, MakeCylinder(2.95f, 0.02f, 64), d.Lamp(kOrange, 1.2f))
      .SetRotation(flat);
  d.Piece(showroom, "Turntable", {0, kTurntableTop / 2, 0}, MakeCylinder(2.9f, kTurntableTop, 64),
          d.Matte({0.12f, 0.12f, 0.13f}))
      .SetRotation(flat);
  for (int i = 0; i < 4; ++i) {
    d.Box(showroom, "LightBank", {-3.9f + i * 2.6f, kHeight - 0.05f, -1.0f}, {1.6f, 0.05f, 4.0f},
          d.Lamp({1.0f, 0.98f, 0.95f}, 4));
  }
  d.Box(showroom, "Banner", {0, 3.2f, kBackZ + 0.02f}, {6.0f, 0.5f, 0.04f}, d.Lamp(kOrange, 1.8f));
  showroom.SetActive(false);

  Node& locator = root.AddChild("CarLocator");
  refs.carLocator = Ref<Node>(locator);
  if (scene) {
    auto& shadow = locator.AddChild("Shadow").Add<BlobShadow>();
    // Dark and a little wider than the car: the floor's sealer adds the car's bright reflection over it.
    shadow.Setup(scene->GetRenderer().Device(), 0.9f);
    shadow.width = 2.3f;
    shadow.hasGround = true;
    // On the lift's plates and the showroom's turntable, which would otherwise hide it.
    shadow.groundPoint = {0, kTurntableTop, 0};
  }
  return refs;
}

}  // namespace cs
