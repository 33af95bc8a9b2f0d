/*
 * Tests the tools around driving paths: saving and loading recorded points, the colour for a
 * speed, and the arrows drawn along a curve. Loading must either bring back the points or leave
 * the recorder as it was. The arrow tests build a small world with a flat ground collider and step
 * it once, then generate arrows from a curve and check the mesh arrays.
 */
#include "data/data_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/ai/path_arrows.h"
#include "events/ai/path_recorder.h"
#include "events/ai/path_showers.h"
#include "events/course/path_curve.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cs {
namespace {

TEST(PathRecorder, TheStringFormReadsBackEveryPointAndADamagedOneIsRefused) {
  PathRecorder recorder;
  recorder.points = {{10.5f, 1, -3}, {12, 1.25f, -1}, {15.75f, 1.5f, 2}};
  const std::string text = recorder.SaveToString();
  PathRecorder read;
  ASSERT_TRUE(read.LoadFromString(text));
  ASSERT_EQ(read.points.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(glm::distance(read.points[i], recorder.points[i]), 1e-5f) << i;

  // One point that the saved text does not hold, so a partly done load would show as another
  // count.
  read.points = {{1, 2, 3}};
  // Three kinds of damage: text that is not base64, a recording cut in half, and legal base64 that
  // holds no recording.
  for (const std::string& bad : {std::string("not base64!"), text.substr(0, text.size() / 2), std::string("AAAA")}) {
    EXPECT_FALSE(read.LoadFromString(bad)) << bad;
    ASSERT_EQ(read.points.size(), 1u) << "a refused string changes nothing";
  }
}

TEST(PathRecorder, AFileOfTheDataFolderReadsBackAndAMissingOneIsRefused) {
  const auto folder = std::filesystem::temp_directory_path() / "cs-path-recorder-test";
  // Clears what an interrupted earlier run may have left, so the file found below was written by
  // this one.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A copy, not a reference: the path is set anew below and put back at the end.
  const std::string previous = PersistentDataPath();  // NOLINT(performance-unnecessary-copy-initialization)
  SetPersistentDataPath(folder.string());
  PathRecorder recorder;
  recorder.points = {{1, 2, 3}, {4, 5, 6}};
  // Only the top folder exists at this point, so saving has to create Resources/Temp itself.
  ASSERT_TRUE(recorder.SaveToFile("dockside"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Resources/Temp/dockside.json"));
  PathRecorder read;
  ASSERT_TRUE(read.LoadFromFile("dockside"));
  EXPECT_EQ(read.points, recorder.points);
  EXPECT_FALSE(read.LoadFromFile("nowhere"));
  // The failed load must leave the points of the earlier good one in place.
  EXPECT_EQ(read.points, recorder.points);
  // The data path is shared by the whole program, so later tests would otherwise use the folder
  // deleted below.
  SetPersistentDataPath(previous);
  std::filesystem::remove_all(folder);
}

TEST(ManualPathShower, SpeedBandsStartAtTheirLowerEdge) {
  // Pairs such as 59.9 and 60, or 139.9 and 140, stand on either side of an edge: the edge itself
  // already has the upper band's colour.
  const struct {
    float kph;
    Vec4 colour;
  } rows[] = {{59.9f, {1, 1, 1, 1}},
              {60, {0, 0, 1, 1}},
              {80, {0, 1, 1, 1}},
              {100, {0, 1, 0, 1}},
              {139.9f, {1, 0.92156863f, 0.015686275f, 1}},
              {140, {1, 0, 1, 1}},
              {150, {1, 0, 0, 1}}};
  for (const auto& row : rows) EXPECT_EQ(ManualPathShower::GetColor(row.kph), row.colour) << row.kph;
}

class PathArrowsTest : public testing::Test {
 protected:
  PathArrowsTest() {
    Node& ground = world.SceneRoot().AddChild("Ground");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    // A square of 200 m at height 0, made of two triangles that share the diagonal from corner 0
    // to corner 2.
    ground.Add<Collider>(
        MeshShape{{{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}}, {0, 2, 1, 0, 3, 2}});
    // Comes before any arrows are generated, so the physics world has taken in the ground by the
    // time they are laid on it.
    world.Step(World::kFixedStep);
    arrows = &world.SceneRoot().AddChild("pathArrows").Add<PathArrows>();
    arrows->path = &curve;
  }
  // The order of these members matters: the world is built on the resources and the physics on the
  // world, and they are destroyed in reverse.
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  PathCurve curve;
  PathArrows* arrows = nullptr;
};

TEST_F(PathArrowsTest, ChevronsLieOnTheGroundAlongTheCurveAndFadeInOverTheirStep) {
  // The key points hang 0.5 m above the ground, so vertices at height 0 prove that the arrows were
  // laid onto it and do not just follow the curve.
  curve.CreatePoint({0, 0.5f, 0});
  curve.CreatePoint({0, 0.5f, 40});
  arrows->ColorSinXStep = 20;
  arrows->GenerateArrows();
  const float spacing = arrows->H + arrows->GAP;
  // A chevron has four triangles, so 12 indices, over six vertices of its own.
  const auto count = arrows->triangles.size() / 12;
  // The slack of 1.5 arrows leaves room for how the two ends of the curve are filled.
  EXPECT_NEAR(static_cast<float>(count), 40 / spacing, 1.5f);
  EXPECT_EQ(arrows->vertices.size(), count * 6);
  EXPECT_EQ(arrows->pmesh->TriangleCount(), static_cast<int>(count * 4));
  for (const Vec3& v : arrows->vertices) EXPECT_NEAR(v.y, 0, 1e-3f);
  EXPECT_EQ(arrows->colors.front().a, 0) << "the first arrow starts the fade";
  // With six vertices to an arrow, index 30 belongs to the sixth arrow and index 6 to the second.
  EXPECT_GT(arrows->colors[30].a, arrows->colors[6].a);
}

TEST_F(PathArrowsTest, ACurveOfOneKeyPointMakesNoArrows) {
  curve.CreatePoint({0, 0.5f, 0});
  test::ExpectedError refused("Path key point count < 2!");
  arrows->GenerateArrows();
  // Checked on the index list: a refused curve must not leave a partial mesh behind.
  EXPECT_TRUE(arrows->triangles.empty());
}

}  // namespace
}  // namespace cs
