#include "ui/screens/menu_stage.h"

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

namespace cs {
namespace {

constexpr Vec2 kFloorSize{80, 80};           // m
constexpr Vec3 kFloorSlab{80, 0.2f, 80};     // m, the collider under the floor's face
constexpr Vec3 kBackdropSize{80, 14, 0.4f};  // m, the back wall; the side walls are as long
constexpr float kBackdropDistance = 14;      // m behind the car
constexpr float kSideDistance = 18;          // m to either side of the car
constexpr Vec3 kCameraPosition{-3.7f, 2.3f, 4.2f};
constexpr Vec3 kCameraTarget{1.4f, 0.7f, 1.0f};  // beside the car: it stands right of the menu

void Light(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  Environment& env = scene->GetRenderer().Env();
  env = Environment{};
  env.sunDirection = glm::normalize(Vec3(0.45f, -0.75f, 0.5f));  // high, from behind the camera's right
  env.sunColour = {2.9f, 2.7f, 2.4f};
  env.skyZenith = {0.10f, 0.16f, 0.30f};
  env.skyHorizon = {0.46f, 0.47f, 0.50f};
  env.groundColour = {0.10f, 0.10f, 0.11f};
  env.ambient = 1.5f;
  env.fogDensity = 0.012f;
  env.fogStart = 18;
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

}  // namespace

Ref<Node> BuildMenuStage(Node& root, bool showsCar) {
  World& world = root.GetWorld();
  Light(world);

  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  eye.Add<Camera>();
  const Mat4 pose = glm::inverse(glm::lookAtLH(kCameraPosition, kCameraTarget, Vec3(0, 1, 0)));
  eye.SetPosition(Vec3(pose[3]));
  eye.SetRotation(glm::quat_cast(glm::mat3(pose)));

  // The floor: a smooth grey studio floor, its collider a slab whose top is the floor's face.
  Node& ground = root.AddChild("Ground");
  ground.SetLayer(PhysicsLayers::Index("Ground"));
  Show(ground, MakeGround(kFloorSize, 8), world, {0.30f, 0.31f, 0.33f}, false);
  Node& slab = ground.AddChild("Slab");
  slab.SetLayer(PhysicsLayers::Index("Ground"));
  slab.SetPosition({0, -kFloorSlab.y / 2, 0});
  slab.Add<Collider>(BoxShape{kFloorSlab / 2.0f});

  // Dark walls behind and beside the car, each with a lit band along its foot, so no edge of the room shows.
  struct Wall {
    const char* name;
    Vec3 position;
    float yaw;  // degrees
  };
  const Wall walls[] = {{"Backdrop", {0, kBackdropSize.y / 2, -kBackdropDistance}, 0},
                        {"LeftWall", {-kSideDistance, kBackdropSize.y / 2, 0}, 90},
                        {"RightWall", {kSideDistance, kBackdropSize.y / 2, 0}, -90}};
  for (const Wall& wall : walls) {
    Node& node = root.AddChild(wall.name);
    node.SetPosition(wall.position);
    node.SetRotation(glm::angleAxis(glm::radians(wall.yaw), Vec3(0, 1, 0)));
    Show(node, MakeBox(kBackdropSize), world, {0.16f, 0.17f, 0.19f}, false);
    Node& band = node.AddChild("Band");
    band.SetPosition({0, -kBackdropSize.y / 2 + 0.6f, kBackdropSize.z / 2 + 0.02f});
    Show(band, MakeBox({kBackdropSize.x, 0.08f, 0.02f}), world, {1.0f, 0.42f, 0.06f}, false);
  }

  Node& locator = root.AddChild("CarLocator");
  // A soft shadow under the car ties it to the floor.
  SceneRenderer* scene = showsCar ? SceneRenderer::For(world) : nullptr;
  if (scene) {
    auto& shadow = locator.AddChild("Shadow").Add<BlobShadow>();
    shadow.Setup(scene->GetRenderer().Device(), 0.75f);
    shadow.hasGround = true;
  }
  return Ref<Node>(locator);
}

}  // namespace cs
