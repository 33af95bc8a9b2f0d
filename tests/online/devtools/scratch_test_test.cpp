// The graphics test components: where a scratch lands, the smoothed outline directions of a hard-edged box,
// and the line between two objects.
#include "online/devtools/scratch_test.h"

#include "online/devtools/line2obj.h"
#include "online/devtools/soft_outline_test.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace cs::Online {
namespace {

// Collects the T components of the world and returns the first, or null when there are none, so
// each test asserts on the pointer before using it.
template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

class ScratchScene : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Frames(2);
    PageManager::LoadScene(ScratchTest::ScenePath);
    ASSERT_TRUE(ui.WaitForScene(ScratchTest::ScenePath));
    game.Frames(2);
  }
  test::GameHarness game{test::HarnessOptions{.scene = "Scenes/UI/Main"}};
  // Declared after game because it is built from it; members are destroyed in reverse order, so
  // the driver goes before the harness.
  test::UiDriver ui{game};
};

TEST_F(ScratchScene, EachCornerScratchLandsNearItsCornerOfTheTexture) {
  auto* scratch = Find<ScratchTest>(game.GetWorld());
  ASSERT_TRUE(scratch);
  // Front buttons aim at small y, left buttons at small x. With the tolerances below, Front left
  // accepts x from 0.125 to 0.375 and y from 0.05 to 0.2.
  const struct {
    const char* button;
    float x, y;
  } corners[] = {{"Dev/Front left", 0.25f, 0.125f},
                 {"Dev/Front right", 0.75f, 0.125f},
                 {"Dev/Rear left", 0.25f, 0.875f},
                 {"Dev/Rear right", 0.75f, 0.875f}};
  for (const auto& corner : corners) {
    // The check is on ranges, so one lucky tap would prove little; each button has to stay in
    // bounds twenty times.
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(ui.Tap(corner.button)) << ui.LastError();
      const Vec4 hit = scratch->LastHit();
      EXPECT_LE(std::abs(hit.x - corner.x), 0.125f) << corner.button;
      EXPECT_LE(std::abs(hit.y - corner.y), 0.075f) << corner.button;
      EXPECT_TRUE(hit.z >= 0.1f && hit.z <= 0.9f) << hit.z;
      EXPECT_TRUE(hit.w >= 0.1f && hit.w <= 0.2f) << hit.w;
    }
  }
}

TEST_F(ScratchScene, SoftOutlineJoinsTheNormalsOfVerticesThatShareAPlace) {
  auto* outline = Find<SoftOutlineTest>(game.GetWorld());
  ASSERT_TRUE(outline);
  auto* body = outline->GetNode().Get<MeshRenderer>();
  ASSERT_TRUE(body && body->mesh);
  // The mesh's own normals are the yardstick twice: for the number of smoothed directions, and for
  // their exact values after the restore.
  const auto& normals = body->mesh->Normals();

  ASSERT_TRUE(ui.Tap("Dev/Soft outline")) << ui.LastError();
  ASSERT_EQ(outline->tangents.size(), 1u);  // the box alone: the drawn directions are not outlined themselves
  const auto& soft = outline->tangents[0];
  ASSERT_EQ(soft.size(), normals.size());
  // Every corner of a box is shared by three faces: its direction points out along the diagonal.
  for (const Vec4& tangent : soft) {
    EXPECT_EQ(tangent.w, 0);
    EXPECT_NEAR(glm::length(Vec3(tangent)), 1, 1e-5f);
    // Three perpendicular unit normals add up to (±1, ±1, ±1), whose length is √3, so each
    // component is about 0.577. z needs no check: with length 1 it is what x and y leave over.
    EXPECT_NEAR(std::abs(tangent.x), 1 / std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(std::abs(tangent.y), 1 / std::sqrt(3.0f), 1e-5f);
  }
  // Two positions for each normal, the two ends of a drawn line: 24 normals would give 48
  // positions.
  EXPECT_EQ(outline->directions->mesh->Positions().size(), 2 * normals.size());

  ASSERT_TRUE(ui.Tap("Dev/Restore outline")) << ui.LastError();
  for (std::size_t i = 0; i < normals.size(); ++i) EXPECT_EQ(Vec3(outline->tangents[0][i]), normals[i]);
}

TEST_F(ScratchScene, TheLineRunsBetweenItsTwoObjectsWithARayDownFromEach) {
  auto* line = Find<Line2Obj>(game.GetWorld());
  ASSERT_TRUE(line);
  // Moving one target first shows that the line follows current positions; the frame after it lets
  // the component update its points.
  line->target1->SetPosition(line->target1->Position() + Vec3(0, 0, 2));
  game.Frames(1);
  const auto& points = line->lineRenderer->points;
  ASSERT_EQ(points.size(), 4u);
  // The points run from the foot of the first ray up to target0, across to target1 and down to the
  // foot of the second ray.
  EXPECT_EQ(points[1], line->target0->Position());
  EXPECT_EQ(points[2], line->target1->Position());
  EXPECT_EQ(points[0], points[1] - Vec3(0, Line2Obj::RayLength, 0));
  EXPECT_EQ(points[3], points[2] - Vec3(0, Line2Obj::RayLength, 0));
  EXPECT_FLOAT_EQ(line->lineRenderer->width, Line2Obj::Width);
}

}  // namespace
}  // namespace cs::Online
