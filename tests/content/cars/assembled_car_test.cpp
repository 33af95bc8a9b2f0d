#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "content/cars/register_cars.h"
#include "core/reflection.h"
#include "data/data_fixture.h"
#include "data/tx_database.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace cs::test {
namespace {

/// The real database over the generated car and parts, in a world with physics.
class AssembledCar : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    RegisterCars(*resources);
    physics = std::make_unique<PhysicsSystem>(*world);
    Reflection::Init(*world);
  }
  void TearDown() override {
    physics.reset();
    DataTest::TearDown();
  }

  CarStructure& BuildStarter() { return Build(Db().GetCarDefine(0, true)); }

  CarStructure& Build(const CarDefine& define) {
    NewProfile();
    car = define.CreateCar();
    std::string error;
    if (car->player.expired()) car->InitRuntime(nullptr, &error);
    CarStructure* built = car_objects::CreateCarObject(*world, car, false, false);
    if (!built) throw std::runtime_error("the starter car did not build");
    return *built;
  }

  static int CountNamed(const Node& root, const std::string& name) {
    int count = root.Name() == name ? 1 : 0;
    for (const Node& child : root.Children()) count += CountNamed(child, name);
    return count;
  }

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
  const DamageFilter front = [](PartType t) {
    return t == PartType::Front_Bumper || t == PartType::Hood || t == PartType::BodyMain;
  };
  built.ApplyDeform(front, {-0.75f, 0.4f, 2.2f}, {0, 0, -1}, 1.0f, 0.5f, 0.5f, {0, 0, 20});
  EXPECT_TRUE(bumper->IsDroped());
  EXPECT_FALSE(hood->IsDroped());
  EXPECT_FALSE(rear->IsDroped());
  EXPECT_EQ(rear->health, 100) << "the rear never took the front's hit";
  const Vec3 start = bumper->GetNode().Position();
  for (int i = 0; i < 30; ++i) world->Step(World::kFixedStep);
  EXPECT_GT(glm::length(bumper->GetNode().Position() - start), 0.1f) << "it tumbles away";
}

TEST_F(AssembledCar, AnIdleCarShowsItsPlaceholderInPlaceOfItsBodyAndBack) {
  CarStructure& built = BuildStarter();
  Node& root = built.GetNode();
  auto* car = root.Get<DriftCarV4>();
  ASSERT_NE(car, nullptr);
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
  car->SetIdle(true);
  EXPECT_EQ(CountNamed(root, "Ghost_IM"), 1);
}

}  // namespace
}  // namespace cs::test
