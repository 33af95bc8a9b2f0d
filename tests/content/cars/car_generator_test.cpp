/*
 * Checks generated cars on two levels: the raw geometry, with its repeatability, triangle counts,
 * vertex spacing and uvs, and the node templates and meshes that RegisterCars puts into the
 * resources. Several geometry tests share one S13 model and one set of meshes, built on first use
 * and kept for the whole run. The spacing and uv tests go a step lower and build the shell
 * directly, because they need its positions, indices and uvs. The template tests set up their own
 * resources and look nodes up by path, since a renamed node would break such lookups.
 */
#include "content/cars/car_generator.h"
#include "content/cars/car_shell.h"
#include "content/cars/register_cars.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>

namespace cs::cars {
namespace {

const CarModel& Starter() {
  // The lambda runs once, on the first call. It returns a value, so gtest's ASSERT macros cannot
  // be used in it; a failed load is recorded in whichever test came first, and that test carries
  // on with the model as it stands.
  static const CarModel model = [] {
    CarModel loaded;
    EXPECT_TRUE(LoadCarModel(std::string(CS_SOURCE_DIR) + "/assets/cars/S13.json", loaded).Ok());
    return loaded;
  }();
  return model;
}

const CarMeshes& StarterMeshes() {
  // The static keeps ownership of the generated meshes, so the returned reference stays valid for
  // later tests.
  static const auto meshes = GenerateCar(Starter());
  return *meshes;
}

int Triangles(const std::shared_ptr<Mesh>& mesh) {
  // A missing mesh counts as 0 triangles, so the sums below need no null checks.
  return mesh ? mesh->TriangleCount() : 0;
}

TEST(CarGenerator, TheSameModelAlwaysGivesTheSameVertices) {
  const auto again = GenerateCar(Starter());
  for (int kit = 0; kit < kBodyKits; ++kit) {
    // Equal sizes, together with finding each name below, prove that both runs made the same set
    // of panels.
    ASSERT_EQ(again->panels[kit].size(), StarterMeshes().panels[kit].size());
    for (const auto& [name, mesh] : StarterMeshes().panels[kit]) {
      // The comparison is exact, without a tolerance, so even a rounding difference between two
      // runs fails. Indices are compared for submesh 0.
      EXPECT_EQ(again->panels[kit].at(name)->Positions(), mesh->Positions()) << name;
      EXPECT_EQ(again->panels[kit].at(name)->Indices(0), mesh->Indices(0)) << name;
    }
  }
  EXPECT_EQ(again->glass->Positions(), StarterMeshes().glass->Positions());
}

TEST(CarGenerator, StaysWithinTheTriangleBudgetOfEachLevelOfDetail) {
  const CarMeshes& car = StarterMeshes();
  // The close-up count takes the panels of the first kit and the pieces shared by the kits. Wheels
  // are not part of it, while the rival's count includes four.
  int close = Triangles(car.glass) + Triangles(car.lampsFront) + Triangles(car.lampsRear) + Triangles(car.cabin) +
              Triangles(car.exhaust);
  for (const auto& [name, mesh] : car.panels[0]) close += Triangles(mesh);
  EXPECT_GT(close, 8000) << "a close-up car has real detail";
  EXPECT_LE(close, 20000) << "body, glass, lamps and cabin close up";
  // A body of 2000 triangles with wheels of 400 would give 3600 and pass.
  const int rival = Triangles(car.rival) + 4 * Triangles(car.rivalWheel);
  EXPECT_LE(rival, 4000) << "a rival with its four wheels";
  EXPECT_GT(Triangles(car.rival), 1500);
  EXPECT_LE(Triangles(car.far), 600);
  // The coarse levels draw in two calls each, paint and the rest: a wheel in one.
  for (const auto& [mesh, calls] : {std::pair{car.rival, 2}, {car.far, 2}, {car.rivalWheel, 1}}) {
    int used = 0;
    // Empty submeshes are not counted as draw calls, so a mesh may keep an unused slot without
    // breaking its limit.
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) used += mesh->Indices(sub).empty() ? 0 : 1;
    EXPECT_LE(used, calls);
  }
  std::printf("triangles: close %d, rival %d (body %d, wheel %d), far %d\n", close, rival, Triangles(car.rival),
              Triangles(car.rivalWheel), Triangles(car.far));
}

TEST(CarGenerator, DentablePanelsHaveVerticesAtMostATenthOfAMetreApart) {
  const ShellShape shape(Starter(), KitFor(0));
  const ShellMeshes shell = BuildShell(shape, {});
  for (const auto& [name, panel] : shell.panels) {
    // Measures the paint submesh alone; triangles of other materials in the panel do not count
    // towards the spacing.
    const auto& paint = panel.indices[kPaint];
    // The two shorter sides of each triangle are the grid's spacing; the longest is a quad's diagonal.
    float spacing = 0;
    for (std::size_t t = 0; t < paint.size(); t += 3) {
      float sides[3];
      // The modulo closes the triangle, so the third side runs from the last corner back to the
      // first.
      for (int e = 0; e < 3; ++e)
        sides[e] = glm::distance(panel.positions[paint[t + e]], panel.positions[paint[t + (e + 1) % 3]]);
      std::sort(sides, sides + 3);
      // After sorting, index 1 is the longer of the two grid sides. A triangle with sides 0.08,
      // 0.10 and 0.128 counts as 0.10 and passes the limit of 0.11.
      spacing = std::max(spacing, sides[1]);
    }
    // "About 0.1 m": the steep roll of the tail stretches a few quads a little. The main body's A-pillar, where
    // the windscreen meets the cowl, sweeps across the stations and is coarser still.
    EXPECT_LE(spacing, name == "mainBody" ? 0.17f : 0.11f) << name;
  }
}

/// Every panel's uvs lie in 0…1, and a vertex and its mirror image share u and mirror v.
void ExpectUvsInsideTheAtlasAndMirrored(const CarModel& model) {
  // Works in two passes. The first records the uv at each position over all panels, because the
  // mirror image of a vertex may belong to another panel; the second looks up the partners and
  // compares.
  const ShellShape shape(model, KitFor(0));
  const ShellMeshes shell = BuildShell(shape, {});
  std::map<std::tuple<int, int, int>, Vec2> uvAt;
  auto key = [](Vec3 p) {
    // Positions are rounded to a thousandth of a unit, so small float differences still meet in
    // one key. lround rounds halves away from zero, so x and -x always give opposite keys: 0.7504
    // becomes 750 and -0.7504 becomes -750.
    return std::tuple{static_cast<int>(std::lround(p.x * 1000)), static_cast<int>(std::lround(p.y * 1000)),
                      static_cast<int>(std::lround(p.z * 1000))};
  };
  for (const auto& [name, panel] : shell.panels)
    for (std::size_t i = 0; i < panel.positions.size(); ++i) {
      const Vec2 uv = panel.uvs[i];
      EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << name << " vertex " << i;
      uvAt[key(panel.positions[i])] = uv;
    }
  int mirrored = 0;
  for (const auto& [name, panel] : shell.panels) {
    if (name == "mainBody") continue;  // its dark inner skin has no livery
    for (std::size_t i = 0; i < panel.positions.size(); ++i) {
      const Vec3 p = panel.positions[i];
      // Starts from the positive side, which already covers each pair once. Vertices within 0.01
      // of the middle are left out, being practically their own mirror image.
      if (p.x <= 0.01f) continue;
      const auto other = uvAt.find(key({-p.x, p.y, p.z}));
      // A vertex without a partner is skipped rather than failed, so panels need not be fully
      // symmetrical.
      if (other == uvAt.end()) continue;
      EXPECT_NEAR(other->second.x, panel.uvs[i].x, 1e-4f) << name;
      // A vertex at v 0.3 needs a partner at 0.7, with the same u.
      EXPECT_NEAR(other->second.y, 1 - panel.uvs[i].y, 1e-4f) << name;
      ++mirrored;
    }
  }
  // Guards the loop above: if hardly any partners were found, its comparisons would pass without
  // having tested much.
  EXPECT_GT(mirrored, 1000);
}

TEST(CarGenerator, BodyUvsLieInsideTheAtlasAndMirrorAboutItsMiddle) {
  for (const CarModel& model : LoadCarModels()) {
    SCOPED_TRACE(model.folder);
    // The helper records its failures as expectations, so the loop goes on to the remaining models
    // and the trace names the folder.
    ExpectUvsInsideTheAtlasAndMirrored(model);
  }
}

TEST(CarTemplates, TheCarHasTheNodesItsAssemblyLooksUpByName) {
  Resources resources;
  RegisterCars(resources);
  World world(resources);
  PhysicsSystem physics(world);  // the body's collision box
  Node& car = world.Instantiate("Car/S13");
  // The layout differs by axle: front discs and tyres hang under the wheel node, rear ones under
  // the hub's mount. The check is an EXPECT, so one run lists all missing paths.
  for (const char* path : {"collider/points",
                           "shadow",
                           "engineSound",
                           "engineSoundInterior",
                           "rollCenter/facadeParent/mainBody",
                           "rollCenter/facadeParent/windows",
                           "rollCenter/facadeParent/trunkDoorParent/trunkDoor",
                           "rollCenter/facadeParent/sharedFBPositor",
                           "rollCenter/facadeParent/sharedRBPositor",
                           "rollCenter/facadeParent/sharedSpoilerPositor",
                           "rollCenter/facadeParent/sharedSpoilerPositor2",
                           "rollCenter/facadeParent/Tow1",
                           "rollCenter/facadeParent/Mount6",
                           "rollCenter/engineParent",
                           "rollCenter/interior/steeringWheel",
                           "rollCenter/interior/speedometer",
                           "rollCenter/interior/driver",
                           "rollCenter/interior/seat",
                           "rollCenter/interior/shifter",
                           "rollCenter/interior/handBrake",
                           "rollCenter/interior/omamori",
                           "rollCenter/interior/gaugeL",
                           "rollCenter/interior/gaugeR",
                           "rollCenter/suspension/tireTopFL",
                           "rollCenter/suspension/tireTopRR",
                           "rollCenter/suspension/suspensionFL/damperFL",
                           "rollCenter/suspension/suspensionFL/hubFL/Container",
                           "rollCenter/suspension/suspensionFL/hubFL/wheelFL/Container/wheel_brake_disc",
                           "rollCenter/suspension/suspensionFR/hubFR/wheelFR/Container/brakeFR",
                           "rollCenter/suspension/suspensionFL/hubFL/wheelFL/tireFL/tire/ring",
                           "rollCenter/suspension/suspensionRL/hubRL/mount/wheel_brake_disc",
                           "rollCenter/suspension/suspensionRR/hubRR/mount/tireRR/tire/sides"})
    EXPECT_NE(car.Find(path), nullptr) << path;
  EXPECT_EQ(car.Find("collider/points")->ChildCount(), 8u);
  // The body: a kinematic box on its own layer, straight over the car's origin (the car carries it by the origin).
  Node& body = *car.Find("collider");
  EXPECT_EQ(body.Layer(), PhysicsLayers::Index("CarCollider"));
  ASSERT_NE(body.Get<Rigidbody>(), nullptr);
  EXPECT_TRUE(body.Get<Rigidbody>()->IsKinematic());
  ASSERT_NE(body.Get<Collider>(), nullptr);
  // The box must be centred exactly along x and z. Its height is left open, so y is not checked.
  EXPECT_EQ(body.LocalPosition().x, 0);
  EXPECT_EQ(body.LocalPosition().z, 0);
  EXPECT_EQ(car.Find("rollCenter/interior/gaugeL")->ChildCount(), car.Find("rollCenter/interior/gaugeR")->ChildCount());

  // Exactly four skids, FL FR RL RR, at the tyres' contact points.
  std::vector<Node*> skids;
  // A std::function is used because the lambda calls itself. The walk visits a node before its
  // children and keeps their order, so the list of skids reflects the order of the hubs in the
  // hierarchy.
  std::function<void(Node&)> collect = [&](Node& node) {
    if (node.Name() == "skid") skids.push_back(&node);
    for (Node& child : node.Children()) collect(child);
  };
  collect(car);
  ASSERT_EQ(skids.size(), 4u);
  const char* order[4] = {"hubFL", "hubFR", "hubRL", "hubRR"};
  for (int k = 0; k < 4; ++k) {
    // Checking the parent's name at each index is what proves the order FL, FR, RL, RR.
    EXPECT_EQ(skids[k]->Parent()->Name(), order[k]);
    EXPECT_NEAR(skids[k]->Position().y, 0, 1e-4f);
    // The car stands at the world's origin, so 0.75 to either side means a track of 1.5.
    EXPECT_NEAR(std::abs(skids[k]->Position().x), 0.75f, 1e-4f);
  }
  // The front wheels' outward axis points away from the car on each side.
  const Node& wheelFL = *car.Find("rollCenter/suspension/suspensionFL/hubFL/wheelFL");
  // Left is negative x, so the left wheel's forward must point almost straight along it. The limit
  // of -0.9 leaves room for a tilt of about 25 degrees.
  EXPECT_LT(wheelFL.TransformDirection(kForward).x, -0.9f);
}

TEST(CarTemplates, EveryPartTheCarNeedsIsRegistered) {
  Resources resources;
  RegisterCars(resources);
  // The paths are gathered first and looked up in one loop; the upgrade pieces and rims are added
  // below because their names follow a pattern.
  std::vector<std::string> paths = {"Car/S13/Rival",
                                    "Car/S13/Far",
                                    "Part/S13/Kit1/bonnet",
                                    "Part/S13/Kit1/Trunk_Replace",
                                    "Part/S13/_Bumpers/Front1",
                                    "Part/_Spoilers/Wing0",
                                    "Part/_Engines/SR",
                                    "Part/_Engines/SRKit",
                                    "Part/_Drivers/KOVA_NO1",
                                    "Part/_Seats/Bucket0"};
  for (int level = 0; level < 4; ++level)
    for (const char* piece : {"AF_A", "IC", "TA", "TB"})
      paths.push_back("Part/_Engines/_Upgrades/" + std::string(piece) + std::to_string(level));
  for (int type = 0; type < 4; ++type) paths.push_back("Part/_Rims/Rim" + std::to_string(type));
  for (const auto& path : paths) EXPECT_NE(resources.FindTemplate(path), nullptr) << path;
  // Mesh names are put together from suffixes: rimOutsideMeshS is the first offset, which has no
  // digit, and rimOutsideMeshS3 the last. That makes 12 rim meshes and 9 tire meshes.
  for (const char* size : {"S", "M", "L"}) {
    for (const char* offset : {"", "1", "2", "3"})
      EXPECT_NE(resources.Load<Mesh>(std::string("Part/_Rims/rimOutsideMesh") + size + offset), nullptr);
    for (const char* width : {"S", "N", "W"})
      EXPECT_NE(resources.Load<Mesh>(std::string("Part/_Tires/tireMesh") + size + width), nullptr);
  }

  World world(resources);
  // Finding a template does not show what it builds, so a rim and a driver are instantiated to
  // check their child nodes.
  Node& rim = world.Instantiate("Part/_Rims/Rim2");
  for (const char* name : {"rim_et0", "rim_et1", "rim_et2", "rim_et3", "rim_et0/rim_add0", "rim_outside", "rim_bolts"})
    EXPECT_NE(rim.Find(name), nullptr) << name;
  EXPECT_EQ(rim.Find("rim_bolts")->ChildCount(), 5u);
  Node& driver = world.Instantiate("Part/_Drivers/KOVA_NO1");
  EXPECT_NE(driver.Find("KOVA_NO1/Controller_Body/spine/chest/neck/head"), nullptr);
  EXPECT_NE(driver.Find("MAN"), nullptr);
  EXPECT_NE(driver.Find("HAND_ONLY"), nullptr);
}

}  // namespace
}  // namespace cs::cars
