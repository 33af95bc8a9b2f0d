/*
 * Sets up a bare scene for pictures in separate steps. OpenEmptyStage has to come first, because
 * the camera and floor are hung on the root of whatever scene is current. The floor and the light
 * both need a SceneRenderer, so without one the stage gets just its camera.
 */
#include "studio.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/world.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cs::tour {

void OpenEmptyStage(test::GameHarness& game, const std::string& path) {
  World& world = game.GetWorld();
  Resources& resources = world.GetResources();
  // Registers the path once, so a later call with the same path loads the scene already there.
  if (!resources.FindScene(path)) resources.AddScene(path, [](Node&) {});
  bool loaded = false;
  world.LoadScene(path, [&](const SceneLoad&) { loaded = true; });
  game.WaitFor([&] { return loaded; }, 60);
  // The player's car lives across scenes; the studio shows only the car it builds itself.
  if (MainCar::mainCar.Live()) MainCar::mainCar->Hide();
  game.Frames(1);
}

void AddCameraAndFloor(World& world, const View& view) {
  Node& root = world.SceneRoot();
  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.Add<Camera>();
  camera.fieldOfView = view.fieldOfView;
  camera.nearPlane = 0.05f;
  // lookAtLH maps world space to eye space, so its inverse is the camera's own pose: column 3
  // holds the position and the upper 3x3 the rotation. The line from eye to target must not run
  // parallel to kUp, or no sideways axis can be worked out.
  const Mat4 pose = glm::inverse(glm::lookAtLH(view.eye, view.target, kUp));
  eye.SetPosition(Vec3(pose[3]));
  eye.SetRotation(glm::quat_cast(glm::mat3(pose)));
  if (SceneRenderer* scene = SceneRenderer::For(world)) {
    Node& floor = root.AddChild("Floor");
    auto& ground = floor.Add<MeshRenderer>();
    ground.mesh = MakeGround({80, 80}, 8);
    ground.materials = {MakeMatte(scene->GetRenderer().Device(), {0.42f, 0.42f, 0.43f})};
  }
}

void LightStudio(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  Environment& env = scene->GetRenderer().Env();
  // Resets every field before the ones below are set, so nothing from an earlier scene's light
  // carries over.
  env = Environment{};
  env.sunDirection = glm::normalize(Vec3(-0.6f, -0.55f, -0.5f));
  env.sunColour = {3.0f, 2.6f, 2.1f};
  env.skyZenith = {0.07f, 0.18f, 0.48f};
  env.skyHorizon = {0.55f, 0.6f, 0.68f};
  env.groundColour = {0.2f, 0.19f, 0.18f};
  env.fogDensity = 0.004f;
  env.fogStart = 40;
  env.ambient = 1.5f;
}

}  // namespace cs::tour
