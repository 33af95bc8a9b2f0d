// The starter car as the game builds it from an owned car: its model, then every fitted part from the
// database. Views round it and a crashed car.
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/world.h"
#include "studio.h"
#include "tour.h"
#include "ui/framework/ui_please_wait.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cs::tour {
namespace {

void Stage(test::GameHarness& game, const View& view, bool crashed) {
  World& world = game.GetWorld();
  // The car is built from the loaded database: let start-up finish and open the main menu first.
  game.WaitFor([&] { return world.ScenePath() == "Scenes/UI/Main" && UIPleaseWait::map.empty(); }, 1800);
  game.Frames(2);
  OpenEmptyStage(game, "Tour/AssemblyStudio");
  LightStudio(world);
  AddCameraAndFloor(world, view);
  Node& root = world.SceneRoot();
  // Solid ground under the car, so that it settles on its wheels and a loose bumper lands.
  Node& ground = root.AddChild("Ground");
  ground.SetLayer(1);  // "Ground"
  ground.SetLocalPosition({0, -0.5f, 0});
  ground.Add<Collider>(BoxShape{{40, 0.5f, 40}});
  const TXDatabase* db = DataManager::Database();
  if (!db) return;
  auto car = db->GetCarDefine(0, true).CreateCar();
  std::string error;
  if (car->player.expired()) car->InitRuntime(nullptr, &error);
  CarStructure* built = car_objects::CreateCarObject(world, car, false, false);
  if (!built) return;
  if (crashed) {
    const DamageFilter front = [](PartType t) {
      return t == PartType::Front_Bumper || t == PartType::Hood || t == PartType::BodyMain ||
             t == PartType::Head_Light || t == PartType::FL_Fender;
    };
    built->ApplyDeform(front, {-0.75f, 0.45f, 2.2f}, glm::normalize(Vec3(0.5f, 0, -1)), 1.0f, 0.8f, 0.5f, {0, 0, 20});
  }
  // The start-up's overlay must be gone, and any the build raised.
  game.WaitFor([] { return UIPleaseWait::map.empty(); }, 900);
  game.Frames(crashed ? 24 : 3);
}

void Add(std::vector<Shot>& shots, const std::string& name, View view, bool crashed = false) {
  shots.push_back({"assembly", name, {}, [view, crashed](test::GameHarness& game) { Stage(game, view, crashed); }});
}

}  // namespace

void AddAssemblyShots(std::vector<Shot>& shots) {
  Add(shots, "assembled-front", {{0, 0.9f, 7.5f}, {0, 0.6f, 0}, 30});
  Add(shots, "assembled-side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}});
  Add(shots, "assembled-rear", {{0, 1.0f, -7.5f}, {0, 0.62f, 0}, 30});
  Add(shots, "assembled-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36});
  Add(shots, "assembled-crashed", {{-4.6f, 1.5f, 5.4f}, {0, 0.5f, 0.6f}, 40}, true);
}

}  // namespace cs::tour
