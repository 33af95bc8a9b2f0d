/*
 * Builds start and end pieces from templates and checks how they settle on the ground, return to
 * their places and are destroyed. The fixture registers one small gantry for each start path, with
 * pieces at heights chosen to fall on either side of the ground search. Creating an element
 * collects its active pieces, and a world step has to pass before their settled positions are
 * read. Destruction also completes with a step, so the tests hold a reference that empties itself.
 */
#include "events/race/race_element.h"

#include "engine/base/clock.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

using Quarlo::Net::RoomElement;

/// A sloped ground and the start gantry templates: one piece 0.5 m above the ground, one 1.5 m above.
class RaceElementTest : public testing::Test {
 protected:
  void SetUp() override {
    Node& ground = world.SceneRoot().AddChild("Ground");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    constexpr float kHalf = 50;
    // A flat 100 m square at y = 0. The index order gives both triangles a normal pointing up by
    // the right-hand rule.
    ground.Add<Collider>(MeshShape{{{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}},
                                   {0, 2, 1, 0, 3, 2}});
    for (const char* path : RaceElement::StartPoints) {
      resources.AddTemplate(path, [](Node& root) {
        root.Add<RaceElement>();
        Node& low = root.AddChild("Low");
        // Within the 1 m search distance, so this piece is pulled down to the ground; the one at
        // 1.5 m below is not.
        low.SetLocalPosition({0, 0.5f, 0});
        low.Add<RaceElementPart>();
        Node& high = root.AddChild("High");
        high.SetLocalPosition({2, 1.5f, 0});
        high.Add<RaceElementPart>();
        Node& off = root.AddChild("Off");
        off.Add<RaceElementPart>();
        // Switched off so that a count of two units proves inactive pieces are skipped.
        off.SetActive(false);
      });
    }
  }
  // Members are destroyed in reverse order, physics first. Clearing here removes the colliders
  // while the physics system still exists.
  void TearDown() override { world.Clear(); }

  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
};

TEST_F(RaceElementTest, TemplatesByKindAndVariant) {
  // An end piece has a single template, so its variant number is ignored, even one as high as 5.
  EXPECT_EQ(RaceElement::GetResourcePath(RoomElement::EndPoint, 5), "TRACK_ELEMENT/RACE_END");
  EXPECT_EQ(RaceElement::GetResourcePath(RoomElement::StartPoint, 0), "TRACK_ELEMENT/RACE_START_LIGHT_A");
  EXPECT_EQ(RaceElement::GetResourcePath(RoomElement::StartPoint, 2), "TRACK_ELEMENT/RACE_START_LIGHT_B");
}

TEST_F(RaceElementTest, AVariantFromARoomOrReplayOutsideTheTableMakesNothing) {
  // Valid variants are 0 to 2, so -1 and 3 sit just outside either end.
  for (int variant : {-1, 3, 1000}) {
    test::ExpectedError guard("unknown StartPoint, index");
    EXPECT_EQ(RaceElement::GetResourcePath(RoomElement::StartPoint, variant), std::nullopt);
    EXPECT_EQ(RaceElement::Create(world, RoomElement::StartPoint, variant), nullptr);
  }
  test::ExpectedError guard("unknown MuteAudiences, index 0");
  EXPECT_EQ(RaceElement::Create(world, RoomElement::MuteAudiences, 0), nullptr);
}

TEST_F(RaceElementTest, PiecesSitOnTheGroundNearThemAndGoBackWhereTheyWere) {
  RaceElement* element = RaceElement::Create(world, RoomElement::StartPoint, 1);
  ASSERT_TRUE(element);
  EXPECT_EQ(element->type, RoomElement::StartPoint);
  EXPECT_EQ(element->index, 1);
  ASSERT_EQ(element->GetUnits().size(), 2u) << "only active pieces";
  world.Step(1.0f / 60);
  Node& low = element->units[0]->GetNode();
  Node& high = element->units[1]->GetNode();
  // Pieces rest 0.01 m above the surface they find, not exactly on it.
  EXPECT_NEAR(low.Position().y, 0.01f, 1e-4f);
  EXPECT_NEAR(glm::dot(low.TransformDirection(kForward), kUp), 1, 1e-4f) << "modelled with forward as up";
  EXPECT_NEAR(high.Position().y, 1.5f, 1e-4f) << "ground more than 1 m below is out of reach";

  low.SetPosition({5, 3, 5});
  // Brings the piece back to its settled height of 0.01 m, not to the 0.5 m at which the template
  // made it.
  element->ResetTransfrom();
  EXPECT_NEAR(low.Position().x, 0, 1e-4f);
  EXPECT_NEAR(low.Position().y, 0.01f, 1e-4f);
}

TEST_F(RaceElementTest, DisposingTwiceDestroysOnce) {
  RaceElement* element = RaceElement::Create(world, RoomElement::StartPoint, 0);
  ASSERT_TRUE(element);
  // Taken before disposal because the reference turns empty when the node is destroyed, which a
  // raw pointer could not show.
  Ref<Node> node = element->GetNode();
  element->Dispose();
  element->Dispose();
  // The element is still readable here: disposing sets the flag at once, and the node goes with
  // the next step.
  EXPECT_TRUE(element->disposed);
  world.Step(1.0f / 60);
  EXPECT_FALSE(node);
}

}  // namespace
}  // namespace cs
