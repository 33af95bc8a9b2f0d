/*
 * Checks the scene side of physics: how Collider and Rigidbody components on nodes create, move
 * and remove bodies in the PhysicsWorld that a PhysicsSystem owns. The helpers build nodes for a
 * fixed obstacle, a kinematic car and a loose part, and Step advances the whole world so that node
 * and body poses are exchanged. Contacts come back through Probe, a component that writes what it
 * hears into a Heard owned by the test. That record can still be read after the probe's node has
 * been destroyed.
 */
#include "engine/physics/collider.h"
#include "engine/physics/contact_handler.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cs {
namespace {

/// What a probe heard; kept by the test, so that it outlives the probe's node.
struct Heard {
  // Lines and others grow together, one entry per report, so the same index belongs to the same
  // report. Normals grow only on a collision enter and do not share that index.
  std::vector<std::string> lines;
  std::vector<Collider*> others;
  std::vector<Vec3> normals;
};

/// Notes what its node hears, and can act on a report.
struct Probe : Component, ContactHandler {
  explicit Probe(Heard& heard) : heard(heard) {}
  // Must outlive the probe, so tests create the record before the node's component.
  Heard& heard;
  std::function<void(Probe&)> onEnter;

  void OnCollisionEnter(const Collision& c) override {
    Note("enter", c.other);
    // A report without contact points is stored as a zero vector, which keeps one normal per
    // enter.
    heard.normals.push_back(c.points.empty() ? Vec3(0) : c.points[0].normal);
    // Runs last, because it may destroy the node and this probe with it; no member may be touched
    // afterwards.
    if (onEnter) onEnter(*this);
  }
  void OnCollisionExit(const Collision& c) override { Note("exit", c.other); }
  void OnTriggerEnter(Collider* other) override { Note("trigger enter", other); }
  void OnTriggerExit(Collider* other) override { Note("trigger exit", other); }

 private:
  void Note(const char* what, Collider* other) {
    heard.lines.emplace_back(what);
    heard.others.push_back(other);
  }
};

class PhysicsComponentsTest : public testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(World::kFixedStep);
  }

  // A collider with no Rigidbody beside it, for things that stay where they are put.
  Node& Solid(Node& parent, std::string name, Vec3 position, Vec3 halfExtents, int layer = 0) {
    Node& node = parent.AddChild(std::move(name));
    node.SetLocalPosition(position);
    node.SetLayer(layer);
    node.Add<Collider>(BoxShape{halfExtents});
    return node;
  }

  // Made kinematic before the collider is added, so the car does not fall. Its box is 2 m wide,
  // 1.2 m high and 4 m long.
  Node& Car(Node& parent, Vec3 position) {
    Node& node = parent.AddChild("Car");
    node.SetLocalPosition(position);
    node.SetLayer(carLayer);
    node.Add<Rigidbody>().SetKinematic(true);
    node.Add<Collider>(BoxShape{{1, 0.6f, 2}});
    return node;
  }

  // A cube with 0.5 m edges given as a convex hull. The collider comes before the Rigidbody here,
  // the other way round than in Car, so both orders are put to use.
  Node& LoosePart(Node& parent, Vec3 position) {
    Node& node = parent.AddChild("Bumper");
    node.SetLocalPosition(position);
    const float h = 0.25f;
    node.Add<Collider>(ConvexHullShape{
        {{-h, -h, -h}, {h, -h, -h}, {-h, h, -h}, {h, h, -h}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}}});
    auto& body = node.Add<Rigidbody>();
    body.SetMass(10);
    body.SetDrag(0.05f);
    return node;
  }

  Resources resources;
  World world{resources};
  PhysicsSystem system{world};  // made after the world, so it goes first
  PhysicsWorld& physics = system.Physics();
  const int ground = PhysicsLayers::Index("Ground");
  const int carLayer = PhysicsLayers::Index("CarCollider");
};

TEST_F(PhysicsComponentsTest, LooseBodiesMoveTheirNodesAndKinematicBodiesFollowTheirs) {
  Node& root = world.SceneRoot();
  Solid(root, "Road", {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
  Node& part = LoosePart(root, {0, 5, 0});
  Node& car = Car(root, {10, 0.7f, 0});
  Step(300);
  // The road's top is at y = 0 (-0.5 + 0.5), so the cube rests with its centre at its half height,
  // 0.25.
  EXPECT_NEAR(part.Position().y, 0.25f, 0.02f) << "fell and came to rest on the road";
  EXPECT_TRUE(part.Get<Rigidbody>()->IsSleeping());
  EXPECT_NEAR(car.Position().y, 0.7f, 1e-5f) << "a kinematic body does not fall";

  // A kinematic body takes its pose from the node during the next step, so the body can be checked
  // only after Step.
  car.SetPosition({10, 0.7f, 3});
  Step();
  const BodyId carBody = car.Get<Collider>()->Body();
  EXPECT_EQ(physics.GetPose(carBody).position, Vec3(10, 0.7f, 3));
  EXPECT_EQ(physics.Layer(carBody), carLayer);

  // Moving a loose body's node teleports it; so does Teleport, which also stops it.
  part.SetPosition({0, 3, 0});
  Step();
  // The part was asleep. Being below 3 shows that the move woke it, and being above 2.9 that it
  // started from the new place, not from the road.
  EXPECT_LT(part.Position().y, 3);
  EXPECT_GT(part.Position().y, 2.9f);
  part.Get<Rigidbody>()->Teleport({5, 2, 5}, Quat(1, 0, 0, 0));
  EXPECT_EQ(part.Get<Rigidbody>()->Velocity(), Vec3(0));
  // No Step comes between, so Teleport has to reach the body directly.
  EXPECT_EQ(physics.GetPose(part.Get<Collider>()->Body()).position, Vec3(5, 2, 5));
}

TEST_F(PhysicsComponentsTest, ContactsReachTheHandlersOnBothNodesAndAHandlerMayDestroyItsNode) {
  Node& root = world.SceneRoot();
  Node& wall = Solid(root, "Wall", {0, 1, 20.1f}, {5, 1, 0.1f});
  Heard wallProbe, carProbe;
  wall.Add<Probe>(wallProbe);
  Node& car = Car(root, {0, 1, 0});
  // Destroys the node from inside its own report, while the physics is still delivering the
  // others.
  car.Add<Probe>(carProbe).onEnter = [](Probe& probe) { probe.GetNode().Destroy(); };
  const BodyId carBody = car.Get<Collider>()->Body();

  // The body's life is checked before each round because the node may no longer be used once the
  // handler has destroyed it. The limit of 30 frames ends the loop if no contact comes.
  for (int frame = 0; frame < 30 && physics.IsAlive(carBody); ++frame) {
    car.SetPosition(car.Position() + Vec3(0, 0, 70 * World::kFixedStep));
    Step();
  }
  ASSERT_EQ(carProbe.lines, std::vector<std::string>{"enter"});
  EXPECT_EQ(carProbe.others[0], wall.Get<Collider>());
  // The normal points towards the node that hears it: -z for the car in front of the wall, +z for
  // the wall.
  EXPECT_NEAR(carProbe.normals[0].z, -1, 1e-3f);
  EXPECT_FALSE(physics.IsAlive(carBody)) << "its collider went with the node at once";
  ASSERT_EQ(wallProbe.lines, std::vector<std::string>{"enter"}) << "the wall heard the car before it went";
  EXPECT_NEAR(wallProbe.normals[0].z, 1, 1e-3f);

  Step(2);
  EXPECT_EQ(wallProbe.lines, (std::vector<std::string>{"enter", "exit"}));
  // The exit still has to reach the wall, but the other collider can no longer be named. Handlers
  // must therefore expect a null pointer on exit.
  EXPECT_EQ(wallProbe.others[1], nullptr) << "the car's collider is gone";
}

TEST_F(PhysicsComponentsTest, TriggersTellWhoEntersAndLeaves) {
  Node& root = world.SceneRoot();
  Node& gate = root.AddChild("PitStop");
  gate.SetLocalPosition({0, 1, 10});
  gate.SetLayer(PhysicsLayers::Index("Trigger"));
  gate.Add<Collider>(BoxShape{{3, 2, 1}}).SetTrigger(true);
  Heard probe;
  gate.Add<Probe>(probe);
  Node& car = Car(root, {0, 1, 0});
  // The gate spans z = 9 to 11 and the car reaches 2 m each way. Moving 0.5 m a frame, it touches
  // at about z = 7, is clear at about z = 13 and ends at 60 * 0.5 = 30.
  for (int frame = 0; frame < 60; ++frame) {
    car.SetPosition(car.Position() + Vec3(0, 0, 0.5f));
    Step();
  }
  EXPECT_EQ(probe.lines, (std::vector<std::string>{"trigger enter", "trigger exit"}));
  EXPECT_EQ(probe.others[0], car.Get<Collider>());
  EXPECT_NEAR(car.Position().z, 30, 1e-4f) << "nothing stopped the car";
}

TEST_F(PhysicsComponentsTest, ACollidersBodyFollowsItsNodesLayerActivityAndScale) {
  Node& road = Solid(world.SceneRoot(), "Road", {0, -0.5f, 0}, {5, 0.5f, 5}, ground);
  Collider& collider = *road.Get<Collider>();
  const LayerMask groundMask = PhysicsLayers::Mask({"Ground"});
  // Casts a new ray on every call, down from y = 10 and against the Ground layer only, so each
  // check sees the present state of the body.
  auto hit = [&] { return physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, groundMask); };
  ASSERT_TRUE(hit());
  EXPECT_EQ(system.ColliderOf(hit()->body), &collider);

  road.SetLayer(0);
  Step();
  EXPECT_FALSE(hit());
  road.SetLayer(ground);
  road.SetLocalScale({1, 4, 1});  // now 4 m thick, centred at -0.5
  Step();
  ASSERT_TRUE(hit());
  // The scale turns the half height of 0.5 into 2, and -0.5 + 2 = 1.5.
  EXPECT_NEAR(hit()->point.y, 1.5f, 1e-3f);

  const int bodies = physics.BodyCount();
  road.SetActive(false);
  // Switching a node off takes its body away at once, with no step in between, and switching it on
  // brings one back.
  EXPECT_EQ(physics.BodyCount(), bodies - 1);
  EXPECT_FALSE(hit());
  road.SetActive(true);
  EXPECT_EQ(physics.BodyCount(), bodies);
  EXPECT_TRUE(hit());
}

TEST_F(PhysicsComponentsTest, LoadingASceneFiftyTimesLeavesTheBodyCountFlat) {
  resources.AddScene("Scenes/Map/Arena", [this](Node& root) {
    Solid(root, "Road", {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
    Solid(root, "Wall", {0, 1, 20}, {20, 1, 0.2f});
    Car(root, {0, 0.7f, 0});
    LoosePart(root, {0, 3, 0});
  });
  // Lives in the scene root but is marked to survive loads, so it adds one body to each count.
  Node& kept = Car(world.SceneRoot(), {100, 0.7f, 0});
  world.KeepAcrossLoads(kept);
  std::vector<int> counts;
  for (int load = 0; load < 50; ++load) {
    bool done = false;
    world.LoadScene("Scenes/Map/Arena", [&](const SceneLoad&) { done = true; });
    // The load finishes in a later frame, so the world is stepped until the callback has come, ten
    // frames at most.
    for (int frame = 0; frame < 10 && !done; ++frame) Step();
    ASSERT_TRUE(done);
    Step(3);
    counts.push_back(physics.BodyCount());
  }
  // Four bodies from the scene, road, wall, car and bumper, plus the kept car.
  EXPECT_EQ(counts.front(), 5);
  EXPECT_EQ(counts.back(), counts.front());
  EXPECT_TRUE(physics.IsAlive(kept.Get<Collider>()->Body())) << "the kept car keeps its body";
}

TEST_F(PhysicsComponentsTest, AColliderInAWorldWithoutPhysicsSaysSo) {
  Resources otherResources;
  // A world with no PhysicsSystem attached. Adding a collider has to report that and carry on
  // without a body.
  World bare(otherResources);
  test::ExpectedError expected("has no physics");
  bare.SceneRoot().AddChild("Crate").Add<Collider>();
}

}  // namespace
}  // namespace cs
