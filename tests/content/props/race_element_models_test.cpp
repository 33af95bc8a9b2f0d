/*
 * Checks the start and end structures of a race: that their pieces settle on the ground, and that
 * the start lights run through their countdown. Each test registers the models, creates an element
 * in a small physics world, advances time in fixed steps and reads the nodes back. Elements are
 * disposed of before the next variant is created, so that only one stands in the world at a time.
 */
#include "content/props/race_element_models.h"

#include "car/presentation/start_signal_tower.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_element.h"

#include <gtest/gtest.h>

#include <string>

namespace cs {
namespace {

using Quarlo::Net::RoomElement;

class RaceElementModelsTest : public testing::Test {
 protected:
  void SetUp() override {
    Node& ground = world.SceneRoot().AddChild("Ground");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    constexpr float kHalf = 50;
    // A square of 100 by 100 at height 0, made of two triangles wound so that their normals point
    // up.
    ground.Add<Collider>(MeshShape{{{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}},
                                   {0, 2, 1, 0, 3, 2}});
    props::RegisterRaceElements(resources);
  }
  // Clears the world while the physics system and the resources are still alive.
  void TearDown() override { world.Clear(); }
  void Run(float seconds) {
    // Run(1.0f / 60) makes exactly one step, because t then equals the limit and the loop ends.
    for (float t = 0; t < seconds; t += 1.0f / 60) world.Step(1.0f / 60);
  }

  // The order matters: the world is built on the resources and the physics on the world, and
  // destruction runs the other way.
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
};

TEST_F(RaceElementModelsTest, EveryElementStandsOnTheGroundInPiecesWithBodies) {
  const std::pair<RoomElement, int> elements[] = {{RoomElement::StartPoint, 0},
                                                  {RoomElement::StartPoint, 1},
                                                  {RoomElement::StartPoint, 2},
                                                  {RoomElement::EndPoint, 0}};
  for (auto [kind, variant] : elements) {
    SCOPED_TRACE(*RaceElement::GetResourcePath(kind, variant));
    RaceElement* element = RaceElement::Create(world, kind, variant);
    ASSERT_TRUE(element);
    element->GetNode().SetPosition({0, 0.5f, 0});
    const auto& units = element->GetUnits();
    ASSERT_GE(units.size(), 2u);
    int bodies = 0;
    for (const auto& unit : units) {
      EXPECT_NEAR(glm::dot(unit->GetNode().TransformDirection(kForward), kUp), 1, 1e-4f) << "forward is up";
      bodies += unit->GetNode().Get<Rigidbody>() != nullptr;
    }
    EXPECT_GE(bodies, 1);
    Run(1.0f / 60);
    // Free fall from half a metre takes about 0.3 s, so being down after a single step means the
    // pieces are placed on the ground rather than dropped.
    for (const auto& unit : units) EXPECT_NEAR(unit->GetNode().Position().y, 0.01f, 0.02f) << "on the ground";
    const bool lights = element->GetNode().Get<StartSignalTower>() != nullptr;
    EXPECT_EQ(lights, kind == RoomElement::StartPoint);
    element->Dispose();
    Run(1.0f / 60);
  }
}

TEST_F(RaceElementModelsTest, StartLightsLightOneLampASecondAndGoDarkAtSix) {
  for (int variant = 0; variant < 3; ++variant) {
    RaceElement* element = RaceElement::Create(world, RoomElement::StartPoint, variant);
    ASSERT_TRUE(element);
    auto* tower = element->GetNode().Get<StartSignalTower>();
    ASSERT_TRUE(tower);
    const Ref<Node> lit[] = {tower->L1ON, tower->L2ON, tower->L3ON, tower->L4ON, tower->L5ON};
    const Ref<Node> dark[] = {tower->L1OFF, tower->L2OFF, tower->L3OFF, tower->L4OFF, tower->L5OFF};
    Run(0.1f);
    tower->startRace();
    // The half second moves the checks to the middle between two switches: the first comes 1.5 s
    // after the start, with one lamp lit, and the last at 6.5 s, with none.
    Run(0.5f);
    for (int second = 1; second <= 5; ++second) {
      Run(1);
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lit[k]->Active(), k < second) << "variant " << variant << " lamp " << k + 1 << " at " << second;
        EXPECT_EQ(dark[k]->Active(), k >= second);
      }
    }
    Run(1);
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(lit[k]->Active()) << "go";
    element->Dispose();
  }
}

}  // namespace
}  // namespace cs
