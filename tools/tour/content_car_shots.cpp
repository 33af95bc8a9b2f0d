// Every car of the database as the game builds it: from three sides in its stock kit, three-quarter views of each
// kit, a pop-up car with its lamps down and up, every rim design side by side, and the garage's rim and paint
// lists.
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/car_light_controller.h"
#include "content/cars/car_model.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "engine/physics/collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "studio.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"
#include "walk.h"

#include <glm/geometric.hpp>

namespace cs::tour {
namespace {

/// An empty lit stage with solid ground, once the database has loaded.
bool OpenStage(test::GameHarness& game, const View& view) {
  World& world = game.GetWorld();
  game.WaitFor([&] { return world.ScenePath() == "Scenes/UI/Main" && UIPleaseWait::map.empty(); }, 1800);
  game.Frames(2);
  OpenEmptyStage(game, "Tour/ContentCarStudio");
  LightStudio(world);
  AddCameraAndFloor(world, view);
  Node& ground = world.SceneRoot().AddChild("Ground");
  ground.SetLayer(1);  // "Ground"
  ground.SetLocalPosition({0, -0.5f, 0});
  ground.Add<Collider>(BoxShape{{40, 0.5f, 40}});
  return DataManager::Database() != nullptr;
}

/// The model's car with the parts of suit `kit` (0 the stock one) fitted.
void CarStage(test::GameHarness& game, const std::string& model, int kit, const View& view) {
  if (!OpenStage(game, view)) return;
  const TXDatabase& db = *DataManager::Database();
  const CarDefine* define = db.GetCarDefine(model);
  if (!define) throw std::runtime_error("no car model " + model);
  auto car = define->CreateCar();
  const auto suits = define->GetAllSuits();
  if (kit > 0 && kit < static_cast<int>(suits.size())) {
    for (const auto& [type, path] : suits[kit]->Slots()) {
      if (path->empty()) {
        car->Takedown(type, PositionType::NA);
      } else if (const PartDefine* part = db.GetPartDefine(*path)) {
        car->Equip(PartData::Create(*part), PositionType::NA);
      }
    }
  }
  std::string error;
  if (car->player.expired()) car->InitRuntime(nullptr, &error);
  if (!car_objects::CreateCarObject(game.GetWorld(), car, false, false)) throw std::runtime_error("did not build");
  // The soft shadow the game lays under a car, on the stage's floor where the car stands.
  if (SceneRenderer* scene = SceneRenderer::For(game.GetWorld())) {
    auto& shadow = game.GetWorld().SceneRoot().AddChild("Shadow").Add<BlobShadow>();
    shadow.Setup(scene->GetRenderer().Device(), 0.75f);
    shadow.hasGround = true;
  }
  game.WaitFor([] { return UIPleaseWait::map.empty(); }, 900);
  game.Frames(4);
}

/// The model's car with its pop-up lamps down (an extra picture), then raised with the headlights on.
void PopUpStage(test::GameHarness& game, const std::string& model) {
  CarStage(game, model, 0, {{3.4f, 1.5f, 5.6f}, {0, 0.55f, 0.6f}, 30});
  Picture(game, "down");
  std::vector<CarLightController*> units;
  game.GetWorld().SceneRoot().GetAllInChildren(units);
  std::vector<DriftCarV4*> cars;
  game.GetWorld().SceneRoot().GetAllInChildren(cars);
  for (DriftCarV4* car : cars) {
    car->lightStates.UpRatio = 1;
    car->lightStates.LightType = 2;
  }
  for (CarLightController* unit : units) {
    unit->SetPopupHeadlight(1);
    unit->SetLightType(2);
  }
  game.Frames(4);
}

/// Every rim design in a row, each in a tyre-sized ring of floor space.
void RimStage(test::GameHarness& game) {
  if (!OpenStage(game, {{0, 0.45f, 4.2f}, {0, 0.36f, 0}, 40})) return;
  World& world = game.GetWorld();
  for (int type = 0; type < 10; ++type) {
    const std::string path = "Part/_Rims/Rim" + std::to_string(type);
    if (!world.GetResources().FindTemplate(path)) throw std::runtime_error("no " + path);
    Node& rim = world.Instantiate(path, &world.SceneRoot());
    const float x = -1.68f + (type % 5) * 0.84f, y = type < 5 ? 0.78f : 0.26f;
    rim.SetLocalPosition({x, y, 0});
  }
  game.Frames(4);
}

/// Into the garage and onto the car's modify page.
PageGarage* ToModifyPage(test::GameHarness& game) {
  PageGarage* page = IntoGarage(game);
  if (!page) return nullptr;
  page->ClickedCar();
  game.Frames(30);
  return page->looker() && page->modifyPage() ? page : nullptr;
}

void GarageRims(test::GameHarness& game) {
  PageGarage* page = ToModifyPage(game);
  if (!page) return;
  for (auto& node : page->looker()->nodes)
    if (node.Live() && node->partType == PartType::Rim && node->positionType == PositionType::FL && !node->partsKit) {
      page->modifyPage()->facade.OnPartClick(*node);
      break;
    }
  game.Frames(100);
}

void GaragePaints(test::GameHarness& game) {
  PageGarage* page = ToModifyPage(game);
  if (!page) return;
  page->modifyPage()->__SectionChanged(2);
  game.Frames(30);
  for (auto& node : page->looker()->nodesPaint)
    if (node.Live() && node->paintPosition == PaintPosition::BODY) page->modifyPage()->color.OnColorClick(*node);
  game.Frames(100);
}

}  // namespace

void AddContentCarShots(std::vector<Shot>& shots) {
  // Every body in the car folder, so that a car added as data is shot without a change here.
  std::vector<std::string> models;
  for (const cars::CarModel& model : cars::LoadCarModels()) models.push_back(model.folder);
  const std::pair<const char*, View> sides[] = {{"front", {{0, 0.9f, 7.5f}, {0, 0.6f, 0}, 30}},
                                                {"side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}}},
                                                {"rear", {{0, 1.0f, -7.5f}, {0, 0.62f, 0}, 30}}};
  for (const std::string& id : models) {
    for (const auto& [side, view] : sides)
      shots.push_back({"content", "car-" + id + "-" + side, {}, [id, view = view](test::GameHarness& game) {
                         CarStage(game, id, 0, view);
                       }});
    for (int kit = 0; kit < 3; ++kit)
      shots.push_back({"content", "car-" + id + "-kit" + std::to_string(kit), {}, [id, kit](test::GameHarness& game) {
                         CarStage(game, id, kit, {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36});
                       }});
  }
  shots.push_back({"content", "car-AKI-HB-popups", {}, [](test::GameHarness& game) { PopUpStage(game, "AKI-HB"); }});
  shots.push_back({"content", "car-rims-all", {}, RimStage});
  shots.push_back({"content", "car-garage-rims", {}, GarageRims});
  shots.push_back({"content", "car-garage-paints", {}, GaragePaints});
}

}  // namespace cs::tour
