// The starter car as the game builds it from an owned car: its model, then every fitted part from the
// database. Views round it, and what an owner does to it: crashes, repairs, previews, wheels, paint, the drive
// side, turbo upgrades and a turn driven on the studio floor.
#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/interior_structure.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/catalogue.h"
#include "data/color_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/folders.h"
#include "data/part_data.h"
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

#include <functional>

namespace cs::tour {
namespace {

/// What a shot does to the built car before the picture, given the car's data and the built car.
using Action = std::function<void(test::GameHarness&, CarData&, CarStructure&)>;

/// Holds fixed controls, as a player holding keys would.
struct HeldKeys final : IDriverInput {
  DriveData held;
  bool Progressively() const override { return false; }
  void Tick(float) override {}
  DriveData Data() const override { return held; }
  MovementType movementType() const override { return MovementType::Player; }
};

void AimCamera(World& world, const View& view) {
  Camera* camera = Camera::Main(world);
  if (!camera) return;
  const Mat4 pose = glm::inverse(glm::lookAtLH(view.eye, view.target, kUp));
  camera->GetNode().SetPosition(Vec3(pose[3]));
  camera->GetNode().SetRotation(glm::quat_cast(glm::mat3(pose)));
  camera->fieldOfView = view.fieldOfView;
}

const DamageFilter kFrontHit = [](PartType t) {
  return t == PartType::Front_Bumper || t == PartType::Hood || t == PartType::BodyMain || t == PartType::Head_Light ||
         t == PartType::FL_Fender;
};

void Stage(test::GameHarness& game, const View& view, const Action& action) {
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
  // The start-up's overlay must be gone, and any the build raised.
  game.WaitFor([] { return UIPleaseWait::map.empty(); }, 900);
  game.Frames(3);
  if (action) action(game, *car, *built);
}

void Add(std::vector<Shot>& shots, const std::string& name, View view, const Action& action = {}) {
  shots.push_back({"assembly", name, {}, [view, action](test::GameHarness& game) { Stage(game, view, action); }});
}

/// The front left corner meets a wall square on at 72 km/h. The hit is the one the car's collider computes for it:
/// damage and scratch of 0.05 per m/s of approach, both at their cap of 1, over a range of half the scratch, in the
/// front left zone's part types. The loose pieces then settle on the floor.
void CrashAt72(test::GameHarness& game, CarData&, CarStructure& built) {
  DriftCarV4* driven = built.car();
  if (!driven) throw std::runtime_error("the car has no controller");
  driven->Reset();
  driven->movement->SetSpeed(20);  // 72 km/h
  game.Frames(1);
  const Node& car = built.GetNode();
  const float approach = 20, damage = std::min(approach * 0.05f, 1.0f);
  const float scratch = std::min(approach * 0.05f + damage * 0.25f, 1.0f);
  built.ApplyDeform(CollideZone::FL, car.TransformPoint({-0.62f, 0.45f, 2.2f}), car.Rotation() * Vec3(0, 0, -1), damage,
                    scratch, 0.5f * scratch, *driven);
  driven->movement->SetSpeed(0);
  game.Frames(60);
}

Action PreviewHoods(bool close) {
  return [close](test::GameHarness& game, CarData& car, CarStructure& built) {
    const TXDatabase& db = *DataManager::Database();
    const auto hoods = db.GetPartDefines(car.modelName, PartType::Hood, PositionType::NA);
    if (hoods.empty()) throw std::runtime_error("no bonnets to preview");
    for (int i = 0; i < 10; ++i) {
      built.AddPreview(*hoods[static_cast<std::size_t>(i) % hoods.size()], PositionType::NA);
      game.Frames(1);
    }
    if (close) {
      if (auto rims = db.GetRimDefineDefaultDatas(RimSize::Big, RimET::ET2); !rims.empty())
        built.AddPreview(rims.back(), PositionType::FL);
      const auto dampers = db.GetPartDefines(car.modelName, PartType::Damper, PositionType::NA);
      if (!dampers.empty()) built.AddPreview(*dampers.back(), PositionType::NA);
      game.Frames(2);
      built.ClearPreview();
    } else {
      // The last bonnet of the list, which the stock car does not wear.
      built.AddPreview(*hoods.back(), PositionType::NA);
    }
    game.Frames(3);
  };
}

Action Repaint(bool cage) {
  return [cage](test::GameHarness& game, CarData& car, CarStructure& built) {
    const TXDatabase& db = *DataManager::Database();
    if (cage) {
      // The harness that comes with a roll cage.
      const PartDefine* withCage = nullptr;
      for (const PartDefine* harness : db.GetPartDefines(car.modelName, PartType::Harness, PositionType::NA))
        if (harness->path.find("HARNESS_CAM") != std::string::npos) withCage = harness;
      if (!withCage) throw std::runtime_error("no harness with a cage for the starter car");
      built.Install(PartData::Create(*withCage), PositionType::NA);
      built.facadeParent->SetActive(false);
    }
    if (!cage) {
      // A wing that shares the body's paint, to show that it changes with the panels.
      for (const PartDefine* wing : db.GetPartDefines(car.modelName, PartType::Spoiler, PositionType::NA))
        if (DBSpoilers::IsSharedSpoiler(wing->path)) {
          built.Install(PartData::Create(*wing), PositionType::NA);
          break;
        }
    }
    auto colour = std::make_shared<ColorData>(car.color ? *car.color : ColorData{});
    colour->body = {236, 92, 18, 255};
    colour->rollGage = {30, 200, 230, 255};
    colour->hose = {40, 90, 230, 255};
    car.color = colour;
    built.ApplyColor(colour);
    game.Frames(3);
  };
}

Action DriveSide(bool left) {
  return [left](test::GameHarness& game, CarData& car, CarStructure& built) {
    const TXDatabase& db = *DataManager::Database();
    const auto gauges = db.GetPartDefines(car.modelName, PartType::Gauge, PositionType::NA);
    if (!gauges.empty()) built.interior->InstallGauge(PartData::Create(*gauges[0]));
    car.leftRudder = left;
    built.interior->ReAdjustRudder();
    built.facadeParent->SetActive(false);
    game.Frames(3);
  };
}

Action Turbo(bool top) {
  return [top](test::GameHarness& game, CarData& car, CarStructure& built) {
    if (top) {
      car.engine->intakeKit->TurboLevel = DataManager::Database()->dbEngines.intakeLevels.MaxTurboLevel();
      built.Install(car.engine);
    }
    game.Frames(2);
    if (Node* hood = built.GetInstalled(PartType::Hood)) hood->SetActive(false);
    game.Frames(2);
  };
}

void DriveLeftTurn(test::GameHarness& game, CarData&, CarStructure& built) {
  {
    static HeldKeys keys;
    keys.held = {};
    keys.held.throttle = 1;
    DriftCarV4& driven = *built.car();
    driven.SetDriverInput(keys);
    driven.Reset();
    driven.movement->SetSpeed(8);  // rolling at 29 km/h, as out of a corner's entry
    game.Frames(10);
    keys.held.throttle = 0.3f;
    keys.held.steer = -1;
    game.Frames(40);
    Node& node = built.GetNode();
    const Vec3 forward = node.Rotation() * Vec3(0, 0, 1), right = node.Rotation() * Vec3(1, 0, 0);
    const Vec3 at = node.Position();
    AimCamera(game.GetWorld(),
              {at + forward * 3.6f + right * 2.4f + Vec3(0, 0.55f, 0), at + forward * 1.2f + Vec3(0, 0.35f, 0), 40});
    game.Frames(1);
    driven.input = nullptr;
  }
}

const View kFrontLeftClose{{-3.4f, 1.3f, 5.2f}, {-0.2f, 0.45f, 1.6f}, 38};

}  // namespace

void AddAssemblyShots(std::vector<Shot>& shots) {
  Add(shots, "assembled-front", {{0, 0.9f, 7.5f}, {0, 0.6f, 0}, 30});
  Add(shots, "assembled-side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}});
  Add(shots, "assembled-rear", {{0, 1.0f, -7.5f}, {0, 0.62f, 0}, 30});
  Add(shots, "assembled-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36});
  Add(shots, "assembled-three-quarter-rear", {{-4.4f, 1.5f, -5.2f}, {0, 0.6f, -0.2f}, 36});
  Add(shots, "assembled-crashed", {{-4.6f, 1.5f, 5.4f}, {0, 0.5f, 0.6f}, 40},
      [](test::GameHarness& game, CarData&, CarStructure& built) {
        built.ApplyDeform(kFrontHit, {-0.75f, 0.45f, 2.2f}, glm::normalize(Vec3(0.5f, 0, -1)), 1.0f, 0.8f, 0.5f,
                          {0, 0, 20});
        game.Frames(21);
      });

  // Everything under the body: rims with lugs, tyres, discs and calipers, dampers, the cabin and the engine.
  Add(shots, "pieces-body-hidden", {{3.2f, 1.9f, 3.6f}, {0, 0.5f, 0.2f}, 40},
      [](test::GameHarness& game, CarData&, CarStructure& built) {
        built.facadeParent->SetActive(false);
        game.Frames(2);
      });
  // A light knock on the front left corner: dents and scratches there alone.
  Add(shots, "crash-corner-dent", kFrontLeftClose, [](test::GameHarness& game, CarData&, CarStructure& built) {
    built.ApplyDeform(kFrontHit, {-0.78f, 0.42f, 2.2f}, glm::normalize(Vec3(0.4f, 0, -1)), 0.45f, 0.7f, 0.35f,
                      {0, 0, 8});
    game.Frames(3);
  });
  // The hit of a 72 km/h crash into a wall: the bumper is knocked off onto the floor, the bonnet stays.
  Add(shots, "crash-72kmh", {{-5.5f, 2.4f, 10.5f}, {0, 0.4f, 6.0f}, 40},
      [](test::GameHarness& game, CarData& car, CarStructure& built) {
        CrashAt72(game, car, built);
        AimCamera(game.GetWorld(), {built.GetNode().Position() + Vec3(-5.0f, 2.2f, 5.5f),
                                    built.GetNode().Position() + Vec3(-0.4f, 0.3f, 2.0f), 44});
        game.Frames(2);
      });
  // The quick repair puts the bumper back, still dented; the full one restores every panel.
  Add(shots, "repair-quick", kFrontLeftClose, [](test::GameHarness& game, CarData& car, CarStructure& built) {
    CrashAt72(game, car, built);
    car.TapRepair();
    built.TapRepair();
    built.GetNode().SetPosition({0, built.GetNode().Position().y, 0});
    built.GetNode().SetRotation(Quat(1, 0, 0, 0));
    game.Frames(3);
  });
  Add(shots, "repair-full", kFrontLeftClose, [](test::GameHarness& game, CarData& car, CarStructure& built) {
    CrashAt72(game, car, built);
    car.Repair();
    built.ClearDeforms();
    built.CollectDropedParts(true);
    built.GetNode().SetPosition({0, built.GetNode().Position().y, 0});
    built.GetNode().SetRotation(Quat(1, 0, 0, 0));
    game.Frames(3);
  });
  // A boot lid below half health swings on its hinge while the car brakes hard.
  Add(shots, "trunk-swinging", {{-4.2f, 1.6f, -5.0f}, {0, 0.7f, -1.2f}, 38},
      [](test::GameHarness& game, CarData&, CarStructure& built) {
        built.trunkDoor->health = 40;
        static HeldKeys keys;
        keys.held = {};
        keys.held.throttle = 1;
        DriftCarV4& driven = *built.car();
        driven.SetDriverInput(keys);
        game.Frames(90);
        keys.held = {};
        keys.held.brake = 1;
        game.Frames(12);
        const Vec3 at = built.GetNode().Position();
        AimCamera(game.GetWorld(), {at + Vec3(-3.6f, 1.5f, -4.4f), at + Vec3(0, 0.7f, -1.2f), 38});
        game.Frames(1);
        driven.input = nullptr;
      });
  // Ten bonnets and a rim, a damper and an engine previewed in turn, then the garage closes its previews.
  Add(shots, "preview-hood", {{4.6f, 1.6f, 5.4f}, {0, 0.55f, 0.4f}, 36}, PreviewHoods(false));
  Add(shots, "preview-closed", {{4.6f, 1.6f, 5.4f}, {0, 0.55f, 0.4f}, 36}, PreviewHoods(true));
  // Big rims on the front pair and small on the rear, in tyres of the same height.
  Add(shots, "rims-big-front-small-rear", {{8.5f, 0.6f, 0}, {0, 0.5f, 0}, 30},
      [](test::GameHarness& game, CarData& car, CarStructure& built) {
        for (auto [position, rim] : {std::pair{PositionType::FL, car.rimFL}, std::pair{PositionType::FR, car.rimFR},
                                     std::pair{PositionType::RL, car.rimRL}, std::pair{PositionType::RR, car.rimRR}}) {
          auto sized = rim->Clone();
          const bool front = position == PositionType::FL || position == PositionType::FR;
          sized->size = front ? RimSize::Big : RimSize::Small;
          built.Install(sized, position);
        }
        game.Frames(3);
      });
  // The widest offset, 10 cm of flange and negative camber on the front pair; the rear stays stock.
  Add(shots, "wheels-offset-flange-camber", {{0, 0.55f, 7.0f}, {0, 0.45f, 0}, 26},
      [](test::GameHarness& game, CarData& car, CarStructure& built) {
        for (auto [position, rim] : {std::pair{PositionType::FL, car.rimFL}, std::pair{PositionType::FR, car.rimFR}}) {
          auto wide = rim->Clone();
          wide->ET = RimET::ET3;
          built.Install(wide, position);
        }
        CarConfigData config = car.config ? *car.config : CarConfigData{};
        config.flangeF = 0.1f;
        config.camberF = -5;
        built.ApplyConfig(config);
        game.Frames(3);
      });
  // A new colour: every panel and the shared spoiler change; glass and rims keep theirs. The cage and the heat
  // shield take their own colours.
  Add(shots, "repaint", {{-4.4f, 1.7f, -5.2f}, {0, 0.6f, -0.2f}, 36}, Repaint(false));
  // An applique on the new paint, shown on the panels before the livery bake has run.
  Add(shots, "repaint-applique", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36},
      [](test::GameHarness& game, CarData& car, CarStructure& built) {
        Repaint(false)(game, car, built);
        auto applique = std::make_shared<AppliqueData>();
        applique->path = "_Applique/STRIPES_RACE.png";
        built.ApplyApplique(applique);
        game.Frames(2);
      });
  Add(shots, "repaint-cage", {{-2.2f, 2.3f, -2.8f}, {0, 0.7f, -0.3f}, 44}, Repaint(true));
  Add(shots, "repaint-heat-shield", {{1.0f, 1.9f, 3.3f}, {0, 0.6f, 1.35f}, 40},
      [](test::GameHarness& game, CarData& car, CarStructure& built) {
        Repaint(false)(game, car, built);
        if (Node* hood = built.GetInstalled(PartType::Hood)) hood->SetActive(false);
        game.Frames(2);
      });
  // Left-hand drive: wheel, dials, driver and gauges move across; seen from above with the body lifted off.
  Add(shots, "drive-side-right", {{0.0f, 2.6f, -0.9f}, {0, 0.7f, 0.35f}, 50}, DriveSide(false));
  Add(shots, "drive-side-left", {{0.0f, 2.6f, -0.9f}, {0, 0.7f, 0.35f}, 50}, DriveSide(true));
  // The turbo's first and top levels under the open bonnet.
  Add(shots, "turbo-level0", {{1.0f, 1.7f, 3.0f}, {-0.1f, 0.6f, 1.35f}, 36}, Turbo(false));
  Add(shots, "turbo-top", {{1.0f, 1.7f, 3.0f}, {-0.1f, 0.6f, 1.35f}, 36}, Turbo(true));
  // Driven through a left turn on the studio floor: the front wheels steer and stay in their arches.
  Add(shots, "driving-turn", {{0, 3, 6}, {0, 0.4f, 0}, 36}, DriveLeftTurn);
}

}  // namespace cs::tour
