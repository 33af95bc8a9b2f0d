/*
 * Checks the car and part data against what can be built and sold from it: cars are assembled in
 * their suits, parts and rims are instantiated, prices are compared and applique images are
 * measured. The fixture registers the cars and adds physics to the world before a test body runs.
 * A test then goes from a define in the database to runtime data, and where geometry matters on to
 * nodes in the world. Nodes built inside a loop are destroyed in the same pass, so they do not
 * pile up.
 */
#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/suspension_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "content/cars/car_appliques.h"
#include "content/cars/register_cars.h"
#include "core/math_utils.h"
#include "core/reflection.h"
#include "data/data_fixture.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace cs::test {
namespace {

/// The shipped database over the generated cars and parts, in a world with physics.
class CarCatalogue : public DataTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the steps after it dereference resources and world.
    DataTest::SetUp();
    RegisterCars(*resources);
    physics = std::make_unique<PhysicsSystem>(*world);
    Reflection::Init(*world);
  }
  void TearDown() override {
    // The physics system was built on a reference to the world, so it is released before the base
    // fixture tears down.
    physics.reset();
    DataTest::TearDown();
  }

  /// A new car of `define` wearing suit `kit`.
  std::shared_ptr<CarData> CarInKit(const CarDefine& define, int kit) {
    auto car = define.CreateCar();
    const Suit& suit = *define.GetAllSuits().at(kit);
    for (const auto& [type, path] : suit.Slots()) {
      // An empty path means the suit leaves that slot bare, so the part the car came with is taken
      // off. Otherwise the path must be known to the database, because the looked-up define is
      // dereferenced at once.
      if (path->empty()) {
        car->Takedown(type, PositionType::NA);
      } else {
        car->Equip(PartData::Create(*Db().GetPartDefine(*path)), PositionType::NA);
      }
    }
    return car;
  }

  static int Renderers(const Node& node) {
    // Counts this node and then recurses, so a part whose meshes sit on nested children still
    // counts as visible.
    int count = node.Get<MeshRenderer>() ? 1 : 0;
    for (const Node& child : node.Children()) count += Renderers(child);
    return count;
  }

  std::unique_ptr<PhysicsSystem> physics;
};

// What an item is worth at the game's own rate when it is sold: ten cash for one gold.
int Worth(Price price) {
  // For example 300 cash and 5 gold are worth 350, which makes mixed prices comparable as one
  // number.
  return price.cash + 10 * price.gold;
}

TEST_F(CarCatalogue, EveryCarBuildsInEveryKitAndEveryPartItCanTake) {
  ASSERT_GE(Db().carDefines().size(), 6u);  // the game's six, and any added since
  for (const CarDefine& define : Db().carDefines()) {
    SCOPED_TRACE(define.modelName);
    ASSERT_EQ(define.GetAllSuits().size(), 3u) << "three body kits";
    for (int kit = 0; kit < 3; ++kit) {
      auto car = CarInKit(define, kit);
      std::string error;
      ASSERT_TRUE(car->InitRuntime(nullptr, &error)) << error;
      CarStructure* built = car_objects::CreateCarObject(*world, car, false, false);
      ASSERT_NE(built, nullptr) << "kit " << kit;
      EXPECT_GE(built->GetAllDamageParts().size(), 7u) << "kit " << kit;
      built->GetNode().Destroy();
      // One step passes between kits, so the world has run without the destroyed car before the
      // next one is built.
      world->Step(World::kFixedStep);
    }
    for (const auto& [path, part] : Db().partMap) {
      // A part that suits several models is built again under each of them, and the trace names
      // the model that failed.
      if (!part->IsSuitForModel(define.modelName)) continue;
      Node* piece = car_objects::CreatePartObject(*world, *part);
      ASSERT_NE(piece, nullptr) << path;
      // Mirrors live on the doors and the grille on the body; every other part shows something of its own.
      if (part->type != PartType::Mirror && part->type != PartType::Front_Face) {
        EXPECT_GT(Renderers(*piece), 0) << path;
      }
      piece->Destroy();
    }
  }
  for (const auto& [path, rim] : Db().rimMap) {
    Node& piece = world->Instantiate("Part/" + ResourceUtils::TrimExtension(path));
    EXPECT_GT(Renderers(piece), 0) << path;
    piece.Destroy();
  }
  world->Step(World::kFixedStep);
}

TEST_F(CarCatalogue, TheHatchbackCarriesBothRearWheelsOnOneBeamAndKeepsItsWheelbase) {
  auto car = Db().GetCarDefine("AKI-HB")->CreateCar();
  std::string error;
  ASSERT_TRUE(car->InitRuntime(nullptr, &error)) << error;
  CarStructure* built = car_objects::CreateCarObject(*world, car, false, false);
  ASSERT_NE(built, nullptr);
  Node& root = built->GetNode();
  // The solid axle flag is held both by the body roll and by the driving layout, so the two are
  // checked together.
  ASSERT_TRUE(root.Get<BodyRoll>()->rearSolidAxle);
  ASSERT_TRUE(root.Get<DriftCarV4>()->layout.chassis.rearSolidAxle);
  const SuspensionStructure& s = *built->suspension;
  EXPECT_EQ(s.hubRL->Parent(), s.hubRR->Parent());
  EXPECT_EQ(s.hubRL->Parent(), s.suspensionRL.TryGet());
  EXPECT_NEAR(s.AxleDistance(), 2.4f, 1e-4f);
  // The wheels stand where the body's arches are: at the axles, a track apart.
  const float rearZ = root.Find("rollCenter/suspension/rearAxle")->Position().z;
  EXPECT_NEAR(s.tireFL->Position().z - rearZ, 2.4f, 0.02f);
  // Right minus left is positive, so x grows to the car's right. The tolerance accepts a track
  // from 1.30 to 1.54.
  EXPECT_NEAR(s.tireRR->Position().x - s.tireRL->Position().x, 1.42f, 0.12f);
}

TEST_F(CarCatalogue, BuyingThenSellingNeverGains) {
  for (const CarDefine* define : Db().shopCarDefines) {
    auto car = define->CreateCar();
    std::string error;
    ASSERT_TRUE(car->InitRuntime(nullptr, &error)) << error;
    // A car must lose value on resale, hence the strict comparison. Parts, rims and tires below
    // may break even, which also lets through an item worth 0 both ways.
    EXPECT_LT(Worth(car->GetSellPrice()), Worth(car->GetBuyPrice(false))) << define->modelName;
    EXPECT_EQ(car->GetBuyPrice(false).gold, 0) << define->modelName << ": a shop car sells for cash";
  }
  for (const auto& [path, part] : Db().partMap) {
    const Price buy = PartData::Create(*part)->GetBuyPrice();
    EXPECT_LE(Worth(MathUtils::GetSellPrice(buy)), Worth(buy)) << path;
  }
  for (const auto& [path, rim] : Db().rimMap)
    for (int size = 0; size < 3; ++size)
      for (int et = 0; et < 4; ++et)
        for (int colour = 0; colour < rim->ColorCount(); ++colour) {
          auto data = RimData::Create(rim, static_cast<RimSize>(size), static_cast<RimET>(et), colour);
          EXPECT_LE(Worth(data->GetSellPrice()), Worth(data->GetBuyPrice())) << path;
        }
  for (const TireDefine* tire : Db().GetTireDefines()) {
    auto data = TireData::Create(*tire, TireSide::N);
    EXPECT_LE(Worth(data->GetSellPrice()), Worth(data->GetBuyPrice())) << tire->tireName;
  }
}

TEST_F(CarCatalogue, AFirstUpgradeTakesTwoRunsAndASecondCarLessThanAnHour) {
  // A decent run earns the middle of a solo track's five tiers; a run with its menus takes four minutes.
  int tiers = 0, sum = 0;
  for (const TrackDefine& track : Db().dBTracks.tracks) {
    if (!track.validSolo || track.solo.rewards.size() != 5) continue;
    sum += track.solo.rewards[2];
    ++tiers;
  }
  ASSERT_GT(tiers, 0);
  // Integer division rounds the average reward down. The starting coins come from a fresh profile.
  const int run = sum / tiers, start = NewProfile()->coins;
  // Upgrades are what makes the car faster: engine stages and intake parts.
  int cheapest = 1 << 30;
  auto first = [&](const auto& levels) {
    // Index 1 is the first step up from the entry at index 0. Levels that cost gems are passed
    // over, since runs are counted in coins here.
    if (levels.size() > 1 && levels[1].gems == 0) cheapest = std::min(cheapest, static_cast<int>(levels[1].coins));
  };
  for (const auto& [path, engine] : Db().engineMap) {
    first(engine->levels);
    first(engine->camshaftsLevels);
    first(engine->transmissionLevels);
    first(engine->ecuLevels);
  }
  EXPECT_GT(cheapest, start + run) << "one run is not enough";
  // With 1000 coins at the start and 400 a run, the cheapest upgrade would have to cost from 1401
  // to 1800.
  EXPECT_LE(cheapest, start + 2 * run) << "two runs are";
  int secondCar = 1 << 30;
  for (const CarDefine* define : Db().shopCarDefines) {
    if (define->modelName == "S13") continue;
    secondCar = std::min(secondCar, Worth(define->CreateCar()->GetBuyPrice(false)));
  }
  // Fifteen runs of four minutes make the hour.
  EXPECT_LE(secondCar, start + 15 * run);
}

TEST_F(CarCatalogue, EveryAppliqueIsAPatternThatLeavesPaintShowing) {
  const auto appliques = Db().GetAppliqueDefines();
  EXPECT_EQ(appliques.size(), 8u);
  for (const AppliqueDefine* applique : appliques) {
    // Drops everything up to the first slash and then the extension. Without a slash, find gives
    // npos, adding 1 wraps to 0, and the whole path is kept.
    const std::string name = ResourceUtils::TrimExtension(applique->path.substr(applique->path.find('/') + 1));
    const auto& known = cars::AppliqueNames();
    ASSERT_NE(std::find(known.begin(), known.end(), name), known.end()) << applique->path;
    const Image image = cars::AppliqueImage(name);
    int opaque = 0;
    // Alpha is the fourth byte of each pixel. A pixel counts as soon as its alpha is above 0,
    // however faint.
    for (std::size_t a = 3; a < image.rgba.size(); a += 4) opaque += image.rgba[a] > 0;
    const int pixels = image.width * image.height;
    // For an image of 100 by 100 pixels the covered count must lie above 100 and below 9000.
    EXPECT_GT(opaque, pixels / 100) << name;
    EXPECT_LT(opaque, pixels * 9 / 10) << name;
  }
}

}  // namespace
}  // namespace cs::test
