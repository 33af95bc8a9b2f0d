/*
 * Builds whole cars from the generated templates and the real database, then checks the assembled
 * node tree: its pieces, damage, paint, wheels, lamps, cabin, suspension and levels of detail. A
 * test usually calls Build or BuildStarter, which makes the car data and then the scene object,
 * changes something through CarStructure or a component, steps the world and reads the nodes
 * again. The fixture's car member is the data behind the latest build, so a change to it reaches
 * the scene once the structure is told to apply it. Tests that loop over the cars destroy one and
 * step the world before building the next.
 */
#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/color_part.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/car_light_controller.h"
#include "car/presentation/car_lod.h"
#include "content/cars/car_model.h"
#include "content/cars/car_shell.h"
#include "content/cars/register_cars.h"
#include "core/reflection.h"
#include "data/color_data.h"
#include "data/data_fixture.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cs::test {
namespace {

/// The real database over the generated car and parts, in a world with physics.
class AssembledCar : public DataTest {
 protected:
  // The base goes first because the resources and world used here come from it. The templates are
  // registered before any car is built from them.
  void SetUp() override {
    DataTest::SetUp();
    RegisterCars(*resources);
    physics = std::make_unique<PhysicsSystem>(*world);
    Reflection::Init(*world);
  }
  // Physics was built on the base's world, so it has to go before the base tears that world down.
  void TearDown() override {
    physics.reset();
    DataTest::TearDown();
  }

  CarStructure& BuildStarter() { return Build(Db().GetCarDefine(0, true)); }

  // Starts a new profile and replaces the car member, so read what you need from the previous car
  // first. The runtime is set up here only when the data has no living player. A car that fails to
  // build throws, which ends the test instead of handing back a null structure. The caller
  // destroys the built node if it wants another car in the same world.
  CarStructure& Build(const CarDefine& define) {
    NewProfile();
    car = define.CreateCar();
    std::string error;
    if (car->player.expired()) car->InitRuntime(nullptr, &error);
    CarStructure* built = car_objects::CreateCarObject(*world, car, false, false);
    if (!built) throw std::runtime_error("the starter car did not build");
    return *built;
  }

  // Counts the root itself as well as its descendants, and does not look at whether a node is
  // active, so hidden pieces count too.
  static int CountNamed(const Node& root, const std::string& name) {
    int count = root.Name() == name ? 1 : 0;
    for (const Node& child : root.Children()) count += CountNamed(child, name);
    return count;
  }

  // Searches depth first and returns the first match, or null. Inactive nodes are found as well,
  // which the idle and speedometer tests rely on.
  static const Node* FindNamed(const Node& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (const Node& child : root.Children())
      if (const Node* found = FindNamed(child, name)) return found;
    return nullptr;
  }

  std::shared_ptr<CarData> car;
  std::unique_ptr<PhysicsSystem> physics;
};

TEST_F(AssembledCar, EveryPartOfEveryCarResolvesToAGeneratedTemplate) {
  const TXDatabase& db = Db();
  // A part is looked up for a car when it suits that model, or when its path begins with an
  // underscore, in which case it is looked up for every car.
  for (const CarDefine& car : db.carDefines()) {
    EXPECT_NE(resources->FindTemplate("Car/" + car.path), nullptr) << car.path;
    for (const auto& [path, def] : db.partMap)
      if (def->IsSuitForModel(car.modelName) || def->path.rfind('_', 0) == 0) {
        EXPECT_NE(resources->FindTemplate(def->TemplatePath()), nullptr) << def->TemplatePath();
      }
  }
  for (const auto& [path, def] : db.rimMap)
    EXPECT_NE(resources->FindTemplate("Part/" + ResourceUtils::TrimExtension(path)), nullptr) << path;
  for (const auto& [path, def] : db.engineMap)
    EXPECT_NE(resources->FindTemplate("Part/" + ResourceUtils::TrimExtension(path)), nullptr) << path;
  for (const auto& [path, def] : db.kitMap)
    EXPECT_NE(resources->FindTemplate("Part/" + ResourceUtils::TrimExtension(path)), nullptr) << path;
}

// Takes the same six counts before and after a rebuild. Four bolts and four rings mean one per
// wheel. The count of nodes named "left" has no expected value of its own and serves only to show
// that the rebuild adds or loses none.
TEST_F(AssembledCar, TheStarterCarShowsEveryPieceAndRebuildingDuplicatesNothing) {
  CarStructure& built = BuildStarter();
  Node& root = built.GetNode();
  auto count = [&] {
    return std::array<int, 6>{CountNamed(root, "rim_bolts"),
                              CountNamed(root, "ring"),
                              static_cast<int>(built.installs().size()),
                              CountNamed(root, "HS"),
                              static_cast<int>(built.GetAllDamageParts().size()),
                              CountNamed(root, "left")};
  };
  const auto first = count();
  EXPECT_EQ(first[0], 4);
  EXPECT_EQ(first[1], 4);
  EXPECT_EQ(first[2], 13);  // the stock suit, engine, kit and interior
  EXPECT_EQ(first[3], 1);
  EXPECT_GT(first[4], 8);
  for (const char* holder : {"brakeFL", "brakeRR", "damperFL", "damperRR", "seat", "steeringWheel", "speedometer",
                             "driver", "engineParent", "tireRL"}) {
    const Node* found = FindNamed(root, holder);
    ASSERT_NE(found, nullptr) << holder;
    EXPECT_NE(found->ChildCount(), 0u) << holder << " holds nothing";
  }
  built.ReConstruct();
  world->Step(World::kFixedStep);
  EXPECT_EQ(count(), first);
}

TEST_F(AssembledCar, EveryCarBuildsWithItsStockSuitOnFourWheels) {
  for (const CarDefine& define : Db().carDefines()) {
    SCOPED_TRACE(define.modelName);
    CarStructure& built = Build(define);
    Node& root = built.GetNode();
    EXPECT_EQ(CountNamed(root, "rim_bolts"), 4);
    EXPECT_EQ(CountNamed(root, "ring"), 4);
    EXPECT_GE(built.GetAllDamageParts().size(), 7u) << "main body, boot lid, bumpers, bonnet and lamps";
    for (const char* holder : {"brakeFL", "damperRR", "engineParent", "steeringWheel", "tireRL"}) {
      const Node* found = FindNamed(root, holder);
      ASSERT_NE(found, nullptr) << holder;
      EXPECT_NE(found->ChildCount(), 0u) << holder << " holds nothing";
    }
    // The old car is destroyed and the world stepped before the next build, so two cars do not
    // stand in the same place.
    root.Destroy();
    world->Step(World::kFixedStep);
  }
}

TEST_F(AssembledCar, AHardFrontCornerHitDentsOnlyTheFrontAndKnocksTheBumperOff) {
  CarStructure& built = BuildStarter();
  DamagePart* bumper = built.GetPart(PartType::Front_Bumper)->RootDamagePart();
  DamagePart* hood = built.GetPart(PartType::Hood)->RootDamagePart();
  DamagePart* rear = built.GetPart(PartType::Rear_Bumper)->RootDamagePart();
  ASSERT_NE(bumper, nullptr);
  ASSERT_NE(hood, nullptr);
  ASSERT_NE(rear, nullptr);
  // The filter picks the parts the hit may reach. The rear bumper is left out, so its health must
  // stay at 100 however hard the blow is.
  const DamageFilter front = [](PartType t) {
    return t == PartType::Front_Bumper || t == PartType::Hood || t == PartType::BodyMain;
  };
  // The hit point is the front left corner, since -x is left and +z is ahead, and the direction
  // points back into the car. The bonnet is in the filter too, yet it has to stay on.
  built.ApplyDeform(front, {-0.75f, 0.4f, 2.2f}, {0, 0, -1}, 1.0f, 0.5f, 0.5f, {0, 0, 20});
  EXPECT_TRUE(bumper->IsDroped());
  EXPECT_FALSE(hood->IsDroped());
  EXPECT_FALSE(rear->IsDroped());
  EXPECT_EQ(rear->health, 100) << "the rear never took the front's hit";
  // The start is read after the bumper has come off, so the distance measures its own movement
  // over 30 steps and not the blow.
  const Vec3 start = bumper->GetNode().Position();
  for (int i = 0; i < 30; ++i) world->Step(World::kFixedStep);
  EXPECT_GT(glm::length(bumper->GetNode().Position() - start), 0.1f) << "it tumbles away";
}

// A light hit marks the bumper without dropping it. The mesh's colours are compared vertex by
// vertex with originColours, so the two lists must be equally long before the loop can index both.
TEST_F(AssembledCar, AScratchScuffsTheBumpersOwnColoursAndARepairGivesThemBack) {
  CarStructure& built = BuildStarter();
  DamagePart* bumper = built.GetPart(PartType::Front_Bumper)->RootDamagePart();
  ASSERT_NE(bumper, nullptr);
  ASSERT_FALSE(bumper->originColours.empty()) << "the generated bumper carries its trim shades";
  const DamageFilter front = [](PartType t) { return t == PartType::Front_Bumper; };
  built.ApplyDeform(front, {-0.75f, 0.4f, 2.2f}, {0, 0, -1}, 0.2f, 1.0f, 0.5f, {0, 0, 5});
  ASSERT_FALSE(bumper->IsDroped());
  const auto& shown = bumper->GetNode().Get<MeshRenderer>()->mesh->Colours();
  ASSERT_EQ(shown.size(), bumper->originColours.size());
  int kept = 0, scuffed = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Rgba8 was = bumper->originColours[i];
    EXPECT_EQ(shown[i].a, was.a) << "occlusion stays, vertex " << i;
    // A scratch alpha of 255 marks a vertex the hit did not touch, which must show its original
    // colour exactly. At any lower value the vertex counts as scuffed if its red, green and blue
    // add up to less than before: 200, 40, 40 turning into 150, 60, 60 drops from 280 to 270 and
    // counts.
    if (bumper->scratchColors[i].a == 255) {
      kept += shown[i] == was;
    } else {
      scuffed += shown[i].r + shown[i].g + shown[i].b < was.r + was.g + was.b;
    }
  }
  EXPECT_GT(scuffed, 0);
  EXPECT_GT(kept, static_cast<int>(shown.size()) / 2) << "away from the hit the bumper looks as built";
  built.ClearDeforms();
  EXPECT_EQ(bumper->GetNode().Get<MeshRenderer>()->mesh->Colours(), bumper->originColours);
}

TEST_F(AssembledCar, DrivenForwardsEveryWheelRollsForwards) {
  Node& ground = world->SceneRoot().AddChild("Ground");
  ground.SetLayer(PhysicsLayers::Index("Ground"));
  ground.SetLocalPosition({0, -0.5f, 0});
  ground.Add<Collider>(BoxShape{{40, 0.5f, 40}});
  CarStructure& built = BuildStarter();
  for (int i = 0; i < 10; ++i) world->Step(World::kFixedStep);  // settles on its wheels
  auto* driven = built.GetNode().Get<DriftCarV4>();
  ASSERT_NE(driven, nullptr);
  SuspensionStructure& s = *built.suspension;
  const Ref<Node> tires[4] = {s.tireFL, s.tireFR, s.tireRL, s.tireRR};
  // Reset comes before SetSpeed, so the 6 m/s is set on a car that has already been reset.
  driven->Reset();  // rolls on, driverless, from 6 m/s
  driven->movement->SetSpeed(6);
  // Frame by frame, the point of each tyre on top is carried ahead of its hub by rolling forwards.
  const Node& car = built.GetNode();
  float ahead[4] = {};
  for (int frame = 0; frame < 20; ++frame) {
    Vec3 top[4];
    for (int w = 0; w < 4; ++w) {
      ASSERT_TRUE(tires[w].Live());
      // Stores the point 0.3 m above the hub in the tyre's own space, so that it turns with the
      // tyre during the step. It is taken afresh each frame, which keeps the turn small; followed
      // for longer, the point would go over the front and come back.
      top[w] = tires[w]->InverseTransformPoint(tires[w]->Position() + Vec3(0, 0.3f, 0));
    }
    world->Step(World::kFixedStep);
    for (int w = 0; w < 4; ++w) {
      const Vec3 hub = car.InverseTransformPoint(tires[w]->Position());
      // Measuring in the car's space takes out the car's own travel. A tyre that turns 0.1 radians
      // forwards carries the point 0.3 * sin(0.1), about 0.03 m, ahead of its hub, while one
      // rolling backwards adds a negative amount.
      ahead[w] += (car.InverseTransformPoint(tires[w]->TransformPoint(top[w])) - hub).z;
    }
  }
  // The rear pair follows the engine's wheel speed, which winds up over a few frames.
  for (int w = 0; w < 4; ++w) EXPECT_GT(ahead[w], w < 2 ? 0.1f : 0.01f) << "wheel " << w << " rolls forwards";
}

// Switches the same built car from right-hand to left-hand drive. The speedometer has a dial for
// either side, and just one may be visible, within a centimetre of the steering wheel across the
// car. A wheel at negative x is on the left.
TEST_F(AssembledCar, TheSpeedometerSitsBehindTheWheelOnEitherDriveSide) {
  CarStructure& built = BuildStarter();
  InteriorStructure& cabin = *built.interior;
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left-hand drive" : "right-hand drive");
    car->leftRudder = left;
    cabin.ReAdjustRudder();
    world->Step(World::kFixedStep);
    const Node& interior = cabin.GetNode();
    const float wheelX = interior.InverseTransformPoint(cabin.steeringWheel->Position()).x;
    int shown = 0;
    for (const char* side : {"left", "right"}) {
      const Node* dial = FindNamed(*cabin.speedometer, side);
      // A dial that exists but is hidden, by itself or through a parent, is passed over, so shown
      // counts what the driver would see.
      if (!dial || !dial->ActiveInHierarchy()) continue;
      ++shown;
      EXPECT_NEAR(interior.InverseTransformPoint(dial->Position()).x, wheelX, 0.01f) << side;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(wheelX < 0, left);
  }
}

TEST_F(AssembledCar, AFixedDamperLocksTheRideHeightAndAnAdjustableOneLetsItMove) {
  CarStructure& built = BuildStarter();
  int fixed = 0, adjustable = 0;
  for (const PartDefine* damper : Db().GetPartDefines(car->modelName, PartType::Damper, PositionType::NA)) {
    SCOPED_TRACE(damper->path);
    built.Install(PartData::Create(*damper), PositionType::NA);
    world->Step(World::kFixedStep);
    const Vec2 range = built.GetSuspensionHeightRange();
    if (built.CanAdjustSuspensionHeight()) {
      ++adjustable;
      EXPECT_LT(range.x, range.y);
      // The two requests lie on either side of zero. A fixed damper must turn both into the same
      // height, while an adjustable one has to keep them apart.
      EXPECT_NE(built.ClampSuspensionHeight(0.9f), built.ClampSuspensionHeight(-0.9f));
    } else {
      ++fixed;
      EXPECT_FLOAT_EQ(range.x, range.y);
      EXPECT_FLOAT_EQ(built.ClampSuspensionHeight(0.9f), built.ClampSuspensionHeight(-0.9f));
    }
  }
  // Both kinds must turn up; without these checks an empty damper list, or one with a single kind,
  // would pass unnoticed.
  EXPECT_GT(fixed, 0);
  EXPECT_GT(adjustable, 0);
}

TEST_F(AssembledCar, AnIdleCarShowsItsPlaceholderInPlaceOfItsBodyAndBack) {
  CarStructure& built = BuildStarter();
  Node& root = built.GetNode();
  auto* car = root.Get<DriftCarV4>();
  ASSERT_NE(car, nullptr);
  // The placeholder is named from racerName, "Ghost" giving "Ghost_IM", so the name has to be set
  // before the car first goes idle. The local car here is the driving component and hides the
  // fixture's car data.
  car->racerName = "Ghost";
  ASSERT_TRUE(built.rollCenter.Live());
  car->SetIdle(true);
  const Node* placeholder = FindNamed(root, "Ghost_IM");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Parent(), &root);
  EXPECT_TRUE(placeholder->Active());
  EXPECT_NE(placeholder->Get<MeshRenderer>(), nullptr);
  EXPECT_FALSE(built.rollCenter->Active());
  if (car->carCollider.Live()) {
    EXPECT_FALSE(car->carCollider->GetNode().Active());
  }
  car->SetIdle(false);
  EXPECT_FALSE(placeholder->Active());
  EXPECT_TRUE(built.rollCenter->Active());
  // Going idle a second time must bring back the same placeholder, so the count stays at one.
  car->SetIdle(true);
  EXPECT_EQ(CountNamed(root, "Ghost_IM"), 1);
}

TEST_F(AssembledCar, PopUpCarsRaiseTheirPodsInFourTenthsAndFixedLampCarsHaveNone) {
  // Which cars have pop-up lamps is the body file's to say; the gift FC and the hatchback must be among them.
  std::map<std::string, bool> bodiesWithPopUps;
  for (const cars::CarModel& model : cars::LoadCarModels()) bodiesWithPopUps[model.folder] = model.popUpLamps;
  EXPECT_TRUE(bodiesWithPopUps["FC3S-VOSK"] && bodiesWithPopUps["AKI-HB"]);
  int popUpCars = 0;
  for (const CarDefine& define : Db().carDefines()) {
    SCOPED_TRACE(define.modelName);
    // The body folder and the car's path are the same key. A car whose path has no body file makes
    // at() throw, which fails the test.
    const bool popUps = bodiesWithPopUps.at(define.path);
    CarStructure& built = Build(define);
    world->Step(World::kFixedStep);  // the lamp units register with the chassis
    ASSERT_NE(built.bodyRoll(), nullptr);
    EXPECT_EQ(built.bodyRoll()->HasLight1(), popUps) << "the race screen's pop-up button";
    if (popUps) {
      ++popUpCars;
      std::vector<CarLightController*> units;
      built.GetNode().GetAllInChildren(units);
      CarLightController* front = nullptr;
      for (CarLightController* unit : units)
        if (unit->HasLight1()) front = unit;
      ASSERT_NE(front, nullptr);
      ASSERT_TRUE(front->PopUpR.Live());
      for (const Ref<Node>& pod : {front->PopUpL, front->PopUpR}) {
        EXPECT_NE(pod->Get<MeshRenderer>(), nullptr) << "a pod is seen";
        EXPECT_NE(pod->Get<ColorPart>(), nullptr) << "its lid takes the body's paint";
      }
      // The lid's front edge, some way ahead of the hinge, climbs as the pod rises.
      const Vec3 lidFront = front->PopUpL->TransformPoint({0, 0, 0.3f});
      auto* driven = built.GetNode().Get<DriftCarV4>();
      ASSERT_NE(driven, nullptr);
      int frames = 0;
      // Raising the pod is a negative turn about x, and angles are read from 0 to 360, so a
      // maximum of 50 degrees would end at 310. The 60-frame cap stops the loop if the pod never
      // gets there.
      while (frames < 60 && std::abs(front->PopUpL->LocalEulerAngles().x - (360 - front->PopUpMaxAngle)) > 0.01f) {
        driven->lightStates.Drive(World::kFixedStep, false, true);  // the pop-up button held
        world->Step(World::kFixedStep);
        ++frames;
      }
      EXPECT_NEAR(frames * World::kFixedStep, 0.4f, 0.03f);
      EXPECT_NEAR(front->PopUpR->LocalEulerAngles().x, 360 - front->PopUpMaxAngle, 0.01f);
      EXPECT_GT(front->PopUpL->TransformPoint({0, 0, 0.3f}).y - lidFront.y, 0.2f);
    }
    built.GetNode().Destroy();
    world->Step(World::kFixedStep);
  }
  // Compares cars with bodies, so a body with pop-up lamps that no car uses makes the numbers
  // differ.
  EXPECT_EQ(popUpCars, std::count_if(bodiesWithPopUps.begin(), bodiesWithPopUps.end(),
                                     [](const auto& body) { return body.second; }));
}

TEST_F(AssembledCar, ARepaintReachesAWingsFeetAsWellAsItsBlade) {
  CarStructure& built = BuildStarter();
  const PartDefine* winged = nullptr;
  // There is no break, so if several paths match, the last one in the map is installed.
  for (const auto& [path, def] : Db().partMap)
    if (def->path.find("SPOILER_T1") != std::string::npos) winged = def;
  ASSERT_NE(winged, nullptr);
  built.Install(PartData::Create(*winged), PositionType::NA);
  // Works on a copy, or on default colours if the car has none, so the colour object the car held
  // before is not altered.
  auto colour = std::make_shared<ColorData>(car->color ? *car->color : ColorData{});
  colour->body = {236, 92, 18, 255};
  car->color = colour;
  built.ApplyColor(colour);
  Node* spoiler = built.GetInstalled(PartType::Spoiler);
  ASSERT_NE(spoiler, nullptr);
  const auto* blade = spoiler->Find("Wing")->Get<MeshRenderer>();
  ASSERT_NE(blade, nullptr);
  for (const char* foot : {"LFoot", "RFoot"}) {
    const auto* feet = spoiler->Find(foot)->Get<MeshRenderer>();
    ASSERT_NE(feet, nullptr) << foot;
    EXPECT_NE(spoiler->Find(foot)->Get<ColorPart>(), nullptr) << foot;
    // The feet must use the same material as the blade, or a later repaint could change one and
    // leave the other.
    EXPECT_EQ(feet->materials.front(), blade->materials.front()) << foot << " keeps a paint of its own";
  }
}

TEST_F(AssembledCar, EveryCarsBonnetClosesOverItsEngine) {
  std::map<std::string, cars::CarModel> models;
  for (const cars::CarModel& model : cars::LoadCarModels()) models[model.folder] = model;
  for (const CarDefine& define : Db().carDefines()) {
    SCOPED_TRACE(define.modelName);
    const auto model = models.find(define.path);
    ASSERT_NE(model, models.end());
    // The body's outline is computed from the same model the car was generated from, which gives a
    // bonnet height at any point without searching the mesh.
    const cars::ShellShape shape(model->second, cars::KitFor(0));
    CarStructure& built = Build(define);
    Node& root = built.GetNode();
    std::vector<MeshRenderer*> renderers;
    built.engineParent->GetAllInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    // Under the bonnet, clear of the nose's curl: the lowest gap between the bonnet and what is beneath it.
    float clearance = 1;
    for (MeshRenderer* renderer : renderers)
      for (Vec3 vertex : renderer->mesh->Positions()) {
        // Takes each engine vertex through world space into the car's space, where the outline is
        // defined. With the bonnet at 0.86 m, a vertex at 0.80 m leaves a gap of 0.06, while one
        // at 0.90 m gives -0.04 and fails the car.
        const Vec3 p = root.InverseTransformPoint(renderer->GetNode().TransformPoint(vertex));
        if (std::abs(p.x) > 0.55f || p.z < model->second.lines.windscreenBase + 0.1f ||
            p.z > shape.EndSectionZ(true) - 0.05f)
          continue;
        clearance = std::min(clearance, shape.TopY(p.z, std::abs(p.x)) - p.y);
      }
    EXPECT_GT(clearance, 0.0f) << "the engine shows through the bonnet";
    root.Destroy();
    world->Step(World::kFixedStep);
  }
}

TEST_F(AssembledCar, ABootLidBelowHalfHealthHangsOpenAndShutsAgainOnceRepaired) {
  CarStructure& built = BuildStarter();
  Node& hinge = *built.trunkDoorParent;
  // Steps the world and returns the hinge angle with a sign, so a lid at 350 degrees reads as -10
  // and can be compared with zero.
  auto openAfter = [&](int frames) {
    for (int f = 0; f < frames; ++f) world->Step(World::kFixedStep);
    const float x = hinge.LocalEulerAngles().x;
    return x > 180 ? x - 360 : x;
  };
  EXPECT_NEAR(openAfter(5), 0, 0.01f);
  // Health is written directly, with no hit, so the lid's movement comes from the health value
  // alone. 40 is under the halfway mark of 50.
  built.trunkDoor->health = 40;
  EXPECT_GT(openAfter(120), 5.0f) << "the loose lid settles about 10 degrees open";
  built.trunkDoor->health = 100;
  EXPECT_NEAR(openAfter(5), 0, 0.01f);
}

}  // namespace
}  // namespace cs::test

namespace cs::test {
namespace {

TEST_F(AssembledCar, FartherLevelsOfDetailHideThePiecesTheyReplaceAndComingCloseBringsThemBack) {
  CarStructure& built = BuildStarter();
  auto* lod = built.GetNode().Get<CarLod>();
  ASSERT_NE(lod, nullptr);
  Node& rollCenter = *built.GetNode().Find("rollCenter");
  // Lists the enabled renderers with a mesh that have the given name on their own node or on a
  // parent below rollCenter. It returns descriptions and not a count, so the comparisons after
  // kFull would notice one piece swapped for another.
  auto shown = [&](const std::string& name) {
    std::vector<std::string> out;
    std::vector<MeshRenderer*> all;
    rollCenter.GetAllInChildren(all);
    for (const MeshRenderer* r : all) {
      bool named = false;
      for (const Node* n = &r->GetNode(); n && n != &rollCenter; n = n->Parent()) named |= n->Name() == name;
      if (named && r->Enabled() && r->mesh) out.push_back(r->GetNode().Describe());
    }
    return out;
  };
  const auto wheels = shown("suspension"), body = shown("facadeParent");
  ASSERT_FALSE(wheels.empty());
  EXPECT_TRUE(shown("lod").empty());

  lod->Show(CarLod::kChase);
  EXPECT_TRUE(shown("rim_bolts").empty()) << "lug nuts go at chase distance";
  EXPECT_TRUE(shown("damperFL").empty());
  EXPECT_EQ(shown("facadeParent"), body) << "the body stays whole";
  EXPECT_FALSE(shown("ring").empty()) << "so do the tyres";

  lod->Show(CarLod::kRival);
  for (const std::string& piece : shown("facadeParent"))
    EXPECT_NE(piece.find("_on"), std::string::npos) << piece << ": only lamps' lit states stay";
  EXPECT_TRUE(shown("suspension").empty());
  EXPECT_EQ(shown("lod").size(), 5u) << "one body and four wheels";
  const auto* paint = built.GetNode().Find("rollCenter/facadeParent/mainBody")->Get<MeshRenderer>();
  const auto* merged = built.GetNode().Find("rollCenter/lod/body")->Get<MeshRenderer>();
  EXPECT_EQ(merged->materials.front(), paint->materials.front()) << "the rival wears the car's own paint";

  lod->Show(CarLod::kFar);
  // At kRival the wheels are four meshes beside the body; at kFar they are part of it, so five
  // becomes one.
  EXPECT_EQ(shown("lod").size(), 1u) << "the far car's wheels are in its one mesh";

  lod->Show(CarLod::kFull);
  EXPECT_EQ(shown("suspension"), wheels);
  EXPECT_EQ(shown("facadeParent"), body);
  EXPECT_TRUE(shown("lod").empty());
}

// The coarse mesh must have fewer than half the triangles, yet reach as far on each axis to within
// a centimetre, so the outline keeps its size when it takes over. Equal sub-mesh counts let the
// same material list serve both.
TEST_F(AssembledCar, TheDriversHelmetHasADistantMakeOfTheSameShapeInFewerTriangles) {
  CarStructure& built = BuildStarter();
  const Node* helmet = FindNamed(built.GetNode(), "helmet");
  ASSERT_NE(helmet, nullptr);
  const MeshRenderer* renderer = helmet->Get<MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh);
  const Mesh& full = *renderer->mesh;
  ASSERT_NE(full.Coarser(), nullptr);
  const Mesh& distant = *full.Coarser();
  EXPECT_EQ(distant.SubMeshCount(), full.SubMeshCount()) << "each sub-mesh keeps its material";
  EXPECT_LT(distant.TriangleCount(), full.TriangleCount() / 2);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(distant.LocalBounds().min[axis], full.LocalBounds().min[axis], 0.01f);
    EXPECT_NEAR(distant.LocalBounds().max[axis], full.LocalBounds().max[axis], 0.01f);
  }
}

TEST_F(AssembledCar, ACoarseCarsShutPopUpPodsLieInItsBodyAndShowOnceTheyRise) {
  const auto& defines = Db().carDefines();
  const auto hatch =
      std::find_if(defines.begin(), defines.end(), [](const CarDefine& d) { return d.path == "AKI-HB"; });
  ASSERT_NE(hatch, defines.end());
  CarStructure& built = Build(*hatch);
  world->Step(World::kFixedStep);  // the lamp units register with the chassis
  std::vector<CarLightController*> units;
  built.GetNode().GetAllInChildren(units);
  const auto front = std::find_if(units.begin(), units.end(), [](auto* unit) { return unit->HasLight1(); });
  ASSERT_NE(front, units.end());
  // Counts the enabled renderers under both pods. The count taken before any level is shown is the
  // full set, which later steps must match exactly.
  auto shown = [&] {
    int count = 0;
    for (const Ref<Node>& pod : {(*front)->PopUpL, (*front)->PopUpR}) {
      std::vector<MeshRenderer*> pieces;
      pod->GetAllInChildren(pieces);
      for (const MeshRenderer* piece : pieces) count += piece->Enabled() ? 1 : 0;
    }
    return count;
  };
  const int whole = shown();
  ASSERT_GT(whole, 0);
  auto* lod = built.GetNode().Get<CarLod>();
  ASSERT_NE(lod, nullptr);
  lod->Show(CarLod::kChase);
  EXPECT_EQ(shown(), whole) << "a chase camera sees the pods as they are";
  for (CarLod::Level level : {CarLod::kRival, CarLod::kFar}) {
    lod->Show(level);
    EXPECT_EQ(shown(), 0) << "shut, they are the coarse body's bonnet";
  }
  auto* driven = built.GetNode().Get<DriftCarV4>();
  ASSERT_NE(driven, nullptr);
  // Show is not called again after this. The pods have to reappear through the world steps alone
  // once popupRatio leaves zero, while the level stays at kFar.
  driven->lightStates.Drive(World::kFixedStep, false, true);  // the pop-up button pressed
  world->Step(World::kFixedStep);
  world->Step(World::kFixedStep);
  EXPECT_GT((*front)->popupRatio, 0);
  EXPECT_EQ(shown(), whole) << "rising, they show over the coarse body";
  EXPECT_EQ(lod->Current(), CarLod::kFar);
}

}  // namespace
}  // namespace cs::test
