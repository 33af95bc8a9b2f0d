/*
 * Drives PhysicsWorld directly, without scene nodes: movement and contacts of kinematic boxes,
 * loose bodies, triggers, rays, overlaps and refused input. A test creates bodies, attaches a log
 * with Listen where it needs the reports, and then moves and steps the world by hand; a kinematic
 * body goes where MoveKinematic sends it in the next Step. Contact reports are delivered during
 * Step, so the logs are read after it. The numbers are chosen so that faces, heights and speeds
 * can be worked out by hand, with a step of one sixtieth of a second.
 */
#include "engine/physics/physics_world.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <vector>

namespace cs {
namespace {

// Two centimetres of slack for resting and touching positions.
constexpr float kTolerance = 0.02f;

// A copy of one contact report. The points are copied out so that a test can read them after the
// listener has returned.
struct Recorded {
  ContactPhase phase;
  BodyId self, other;
  std::vector<ContactPoint> points;
};

class PhysicsWorldTest : public testing::Test {
 protected:
  // Takes half extents, so {1, 0.5f, 2} is a box 2 m wide, 1 m high and 4 m long.
  BodyId Box(BodyKind kind, Vec3 position, Vec3 halfExtents, int layer = 0, float friction = 0.6f) {
    BodyDesc desc;
    desc.shape = BoxShape{halfExtents};
    desc.kind = kind;
    desc.pose.position = position;
    desc.layer = layer;
    desc.material.friction = friction;
    return world.CreateBody(std::move(desc));
  }

  /// Records every report the body receives.
  std::vector<Recorded>& Listen(BodyId body) {
    // The listener and the caller both keep a reference to this log. A std::list does not move its
    // elements when more are added, so the references stay valid after further calls; a vector
    // would break them.
    auto& log = logs.emplace_back();
    world.SetListener(body, [&log](const Contact& c) {
      log.push_back({c.phase, c.self, c.other, {c.points.begin(), c.points.end()}});
    });
    return log;
  }

  static int Count(const std::vector<Recorded>& log, ContactPhase phase) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Recorded& r) { return r.phase == phase; }));
  }

  // Needs at least one contact point, since a zero sum cannot be normalised. Trigger reports have
  // none and must not be passed in.
  static Vec3 MeanNormal(const Recorded& r) {
    Vec3 sum(0);
    for (const auto& p : r.points) sum += p.normal;
    return glm::normalize(sum);
  }

  PhysicsWorld world;
  std::list<std::vector<Recorded>> logs;
  const int ground = PhysicsLayers::Index("Ground");
  const int carLayer = PhysicsLayers::Index("CarCollider");
};

// At 70 m/s a kinematic box covers 1.17 m a step, more than itself and the 0.2 m wall together: from just
// before the wall it would land wholly behind it. The driver stops on the first report, as the car's collider does.
TEST_F(PhysicsWorldTest, FastKinematicBoxReportsTheHitWithTheRightNormalAndDoesNotPassThrough) {
  struct Case {
    const char* name;
    BodyKind obstacleKind;
    float lane;  // x
  };
  // The lanes are 100 m apart, so the second round does not meet the bodies left over from the
  // first.
  for (const Case& c : {Case{"wall", BodyKind::Static, 0}, Case{"kinematic box", BodyKind::Kinematic, 100}}) {
    SCOPED_TRACE(c.name);
    const BodyId obstacle = Box(c.obstacleKind, {c.lane, 1, 20.1f}, {5, 1, 0.1f});  // near face at z = 20
    // Seventeen steps cover 19.83 m, so the box starts at z = -0.23 and then stands at 19.6, just
    // short of the wall. The next step would put its centre at 20.77 and its back at 20.47, past
    // the far face at 20.2, where a check of end positions alone would find no contact.
    const float start = 19.6f - 17 * 70 * PhysicsWorld::kFixedStep;                 // front at 19.9 after 17 steps
    const BodyId car = Box(BodyKind::Kinematic, {c.lane, 1, start}, {1, 0.7f, 0.3f});
    auto& carLog = Listen(car);
    auto& obstacleLog = Listen(obstacle);
    Vec3 position{c.lane, 1, start};
    float speed = 70;
    for (int step = 0; step < 60; ++step) {
      position.z += speed * PhysicsWorld::kFixedStep;
      world.MoveKinematic(car, {position});
      world.Step();
      // The speed test lets only the first report in, so the stop happens once.
      if (Count(carLog, ContactPhase::Enter) > 0 && speed > 0) {
        speed = 0;
        // Takes over the pose at which the sweep stopped the body. With the old target kept, the
        // following moves would press it on into the obstacle.
        position = world.GetPose(car).position;
        EXPECT_LE(position.z + 0.3f, 20 + kTolerance) << "the body went into the wall";
      }
    }
    ASSERT_EQ(Count(carLog, ContactPhase::Enter), 1);
    // The box rests against the obstacle for the remaining steps, and that must not flicker into
    // an exit and a second enter.
    EXPECT_EQ(Count(carLog, ContactPhase::Exit), 0);
    EXPECT_NEAR(glm::dot(MeanNormal(carLog.front()), Vec3(0, 0, -1)), 1, 1e-3f) << "normal points back at the car";
    // Each side gets its own report with itself as self. The obstacle below therefore sees the
    // opposite normal, +z.
    EXPECT_EQ(carLog.front().other, obstacle);
    ASSERT_EQ(Count(obstacleLog, ContactPhase::Enter), 1);
    EXPECT_NEAR(glm::dot(MeanNormal(obstacleLog.front()), Vec3(0, 0, 1)), 1, 1e-3f);
    // The near face at 20 less the half length of 0.3 gives 19.7.
    EXPECT_NEAR(world.GetPose(car).position.z, 19.7f, kTolerance);

    // Backing away ends the contact once.
    for (int step = 0; step < 10; ++step) {
      // One metre in ten steps, well clear of the contact tolerance.
      position.z -= 0.1f;
      world.MoveKinematic(car, {position});
      world.Step();
    }
    EXPECT_EQ(Count(carLog, ContactPhase::Exit), 1);
    EXPECT_EQ(Count(obstacleLog, ContactPhase::Exit), 1);

    // Put back on the far side in one go (a restart, say), it jumps: no sweep, no hit.
    world.MoveKinematic(car, {{c.lane, 1, 60}});
    world.Step();
    // Compared exactly, as a jump has to land precisely where it was sent. The enter count stays
    // at 1 although the obstacle lay in between.
    EXPECT_EQ(world.GetPose(car).position.z, 60);
    EXPECT_EQ(Count(carLog, ContactPhase::Enter), 1);
  }
}

TEST_F(PhysicsWorldTest, PressingIntoAWallReportsPenetrationAsNegativeSeparation) {
  Box(BodyKind::Static, {0, 1, 10.5f}, {5, 1, 0.5f});
  // The wall's near face is at z = 10 and the car's front at 8.02 + 2 = 10.02, so the first step
  // already gives the enter. The report after the second move is then a stay.
  const BodyId car = Box(BodyKind::Kinematic, {0, 1, 8.02f}, {1, 0.5f, 2});  // just touching
  auto& log = Listen(car);
  world.Step();
  world.MoveKinematic(car, {{0, 1, 8.2f}});  // slow enough that the sweep lets it in
  world.Step();
  ASSERT_FALSE(log.empty());
  const Recorded& last = log.back();
  EXPECT_EQ(last.phase, ContactPhase::Stay);
  ASSERT_FALSE(last.points.empty());
  for (const auto& p : last.points) {
    // The front is now at 10.2, which is 0.2 m inside the wall, and depth is reported as a
    // negative distance.
    EXPECT_NEAR(p.separation, -0.2f, kTolerance);
    EXPECT_NEAR(p.point.z, 10, 0.15f);
  }
}

TEST_F(PhysicsWorldTest, RaysFilterByLayerAndReadTheFrictionOfWhatTheyHit) {
  const BodyId road = Box(BodyKind::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, ground, 0.7f);
  const BodyId crate = Box(BodyKind::Static, {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 0, 0.3f);
  BodyDesc zone;
  zone.shape = BoxShape{{3, 3, 3}};
  // Centred on the origin with its top at y = 3, above the crate's 2.5. If rays did hit triggers,
  // it would be the first thing in the way.
  zone.trigger = true;
  world.CreateBody(std::move(zone));

  const Vec3 above{0, 10, 0}, down{0, -1, 0};
  const auto first = world.Raycast(above, down, 20);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body, crate);
  // The crate's top is at 2.5, so the ray from 10 travels 7.5.
  EXPECT_NEAR(first->distance, 7.5f, 1e-3f);
  EXPECT_FLOAT_EQ(first->friction, 0.3f);

  const auto groundOnly = world.Raycast(above, down, 20, PhysicsLayers::Mask({"Ground"}));
  ASSERT_TRUE(groundOnly);
  EXPECT_EQ(groundOnly->body, road);
  EXPECT_FLOAT_EQ(groundOnly->friction, 0.7f);
  EXPECT_NEAR(groundOnly->point.y, 0, 1e-3f);
  EXPECT_NEAR(glm::dot(groundOnly->normal, Vec3(0, 1, 0)), 1, 1e-4f);

  EXPECT_FALSE(world.Raycast(above, down, 20, PhysicsLayers::Mask({"CarCollider"})));
  // Five metres down from y = 10 end at y = 5.
  EXPECT_FALSE(world.Raycast(above, down, 5)) << "too short to reach the crate";
  // An endless ray is allowed and must still find the nearest hit.
  EXPECT_EQ(world.Raycast(above, down, std::numeric_limits<float>::infinity())->body, crate);

  std::vector<RayHit> hits;
  world.RaycastAll(above, down, 20, kAllLayers, hits);
  ASSERT_EQ(hits.size(), 2u) << "the trigger is not hit";
  // Hits are listed from near to far, crate before road.
  EXPECT_EQ(hits[0].body, crate);
  EXPECT_EQ(hits[1].body, road);

  // From inside the crate, the crate is not there; disabled colliders are never there.
  const auto fromInside = world.Raycast({0, 2, 0}, down, 20);
  ASSERT_TRUE(fromInside);
  EXPECT_EQ(fromInside->body, road);
  world.SetEnabled(road, false);
  // The ray starts inside the crate, which it ignores, and the road is switched off, so nothing
  // remains to be hit.
  EXPECT_FALSE(world.Raycast({0, 2, 0}, down, 20));
}

TEST_F(PhysicsWorldTest, GroundRaysFindEveryStaticShapeAtItsHeight) {
  // A slope rising 1 m per 10 m along x, as a mesh and as a height field; a box and a sphere on the flat.
  MeshShape slopeMesh;
  slopeMesh.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 1, 10}, {10, 1, 0}};
  // Both triangles are wound so that the cross product of their first two edges points up, the
  // side from which the rays come.
  slopeMesh.indices = {0, 1, 2, 0, 2, 3};
  HeightFieldShape slopeField;
  slopeField.columns = 3;
  slopeField.rows = 2;
  slopeField.spacing = {5, 10};
  // Two rows of three, with the columns 5 m apart along x. Both rows are the same because the
  // slope does not change along z.
  slopeField.heights = {0, 0.5f, 1, 0, 0.5f, 1};
  struct Case {
    const char* name;
    ColliderShape shape;
    Vec3 at;     // where the collider's own origin sits
    Vec3 probe;  // x, z of the ray, and the height expected there
  };
  // Expected heights are the body's own height plus the shape's: the mesh gives 2 + 7.5 / 10 =
  // 2.75, the field 2 + 2.5 / 10 = 2.25. The field is probed between two columns, so the value has
  // to be interpolated. Box and sphere top out at 1.
  const Case cases[] = {
      {"mesh", slopeMesh, {100, 2, 0}, {107.5f, 2.75f, 5}},
      {"height field", slopeField, {200, 2, 0}, {202.5f, 2.25f, 8}},
      {"box", BoxShape{{1, 1, 1}}, {300, 0, 0}, {300.5f, 1, 0.5f}},
      {"sphere", SphereShape{1}, {400, 0, 0}, {400, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDesc desc;
    desc.shape = c.shape;
    desc.pose.position = c.at;
    desc.layer = ground;
    desc.material.friction = 0.9f;
    const BodyId body = world.CreateBody(std::move(desc));
    ASSERT_TRUE(body);
    const auto hit = world.Raycast({c.probe.x, 10, c.probe.z}, {0, -1, 0}, 20, PhysicsLayers::Mask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->point.y, c.probe.y, 1e-3f);
    // A slope of 1 in 10 has an upward normal part of about 0.995, so the limit takes the slopes
    // as well as the flat tops.
    EXPECT_GT(hit->normal.y, 0.99f);
    EXPECT_FLOAT_EQ(hit->friction, 0.9f);
  }
}

TEST_F(PhysicsWorldTest, AMeshInTheSlotOfADestroyedBoxIsStillHitByRaysStartingJustAboveIt) {
  // A scene left and loaded again: its ground is built in a slot a box of the old scene held.
  world.DestroyBody(Box(BodyKind::Static, {0, 0, 0}, {1, 1, 1}));
  BodyDesc desc;
  MeshShape floor;
  // A flat square of 100 m by 100 m at y = 0, made of two triangles.
  floor.vertices = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
  floor.indices = {0, 1, 2, 0, 2, 3};
  desc.shape = floor;
  desc.layer = ground;
  const BodyId body = world.CreateBody(std::move(desc));
  ASSERT_TRUE(body);
  // The rays go down at x = 3, z = 4, outside the 1 m half extents of the old box. Bounds left
  // over from it would not cover this spot, and the floor would be missed from some of these
  // heights.
  for (const float above : {0.5f, 2.0f, 5.0f, 20.0f}) {
    const auto hit = world.Raycast({3, above, 4}, {0, -1, 0}, 50, PhysicsLayers::Mask({"Ground"}));
    ASSERT_TRUE(hit) << "from " << above << " m";
    EXPECT_EQ(hit->body, body);
  }
}

TEST_F(PhysicsWorldTest, RaysAndClosestPointsAgainstOneColliderIgnoreTheRest) {
  const BodyId car = Box(BodyKind::Kinematic, {0, 1, 0}, {1, 0.5f, 2});
  // Spans z = -6 to -4, between the ray's start at -10 and the car's back at -2. A ray through the
  // whole world would stop here first.
  Box(BodyKind::Static, {0, 1, -5}, {1, 1, 1});  // in the way of the ray below

  const auto hit = world.Raycast(car, {0, 1, -10}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, car);
  EXPECT_NEAR(hit->point.z, -2, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
  EXPECT_FALSE(world.Raycast(car, {0, 1, 0}, {0, 0, 1}, 20)) << "a ray from inside misses";
  EXPECT_FALSE(world.Raycast(car, {0, 1, -10}, {0, 0, 1}, 5)) << "too short";

  // The point lies 2 m beside the box and within its height and length, so only x is pulled in,
  // from 3 to 1.
  const auto closest = world.ClosestPoint(car, {3, 1, 0.5f});
  ASSERT_TRUE(closest);
  EXPECT_NEAR(glm::distance(*closest, Vec3(1, 1, 0.5f)), 0, 1e-3f);
  EXPECT_EQ(world.ClosestPoint(car, {0.5f, 1, 1}), Vec3(0.5f, 1, 1)) << "inside, the point itself";

  MeshShape mesh;
  mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  mesh.indices = {0, 1, 2};
  BodyDesc desc;
  desc.shape = mesh;
  // For a mesh there is no answer at all, so callers have to test the result before using it.
  EXPECT_FALSE(world.ClosestPoint(world.CreateBody(std::move(desc)), {0, 5, 0}));
}

TEST_F(PhysicsWorldTest, ADroppedConvexPartFallsUnderGravityAndComesToRestOnTheGround) {
  EXPECT_EQ(world.Gravity(), Vec3(0, -10, 0));
  Box(BodyKind::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
  BodyDesc part;
  const float h = 0.25f;
  part.shape = ConvexHullShape{
      {{-h, -h, -h}, {h, -h, -h}, {-h, h, -h}, {h, h, -h}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}}};
  part.kind = BodyKind::Dynamic;
  part.mass = 10;
  // Without drag the fall follows the plain formulas used below.
  part.drag = 0;
  part.pose.position = {0, 20, 0};
  const BodyId body = world.CreateBody(std::move(part));
  ASSERT_TRUE(body);

  for (int i = 0; i < 30; ++i) world.Step();  // half a second of free fall
  // Thirty steps are 0.5 s, and 10 * 0.5 gives a speed of 5 downwards.
  EXPECT_NEAR(world.Velocity(body).y, -5, 1e-3f);
  // The exact fall is 1.25 m. Stepping the speed before the position would make it about 1.29 m,
  // which the tolerance of 0.05 still accepts.
  EXPECT_NEAR(world.GetPose(body).position.y, 20 - 0.5f * 10 * 0.25f, 0.05f);

  // Ten more seconds, enough to land, settle and fall asleep.
  for (int i = 0; i < 600; ++i) world.Step();
  EXPECT_NEAR(world.GetPose(body).position.y, h, 0.02f);
  EXPECT_LT(glm::length(world.Velocity(body)), 0.01f);
  EXPECT_TRUE(world.IsSleeping(body));

  // An impulse wakes it and throws it: Δv = impulse / mass.
  world.AddImpulse(body, {0, 50, 0});
  EXPECT_FALSE(world.IsSleeping(body));
  EXPECT_NEAR(world.Velocity(body).y, 5, 1e-3f);

  // Made kinematic, it hangs where the game puts it.
  world.SetKinematic(body, true);
  world.SetPose(body, {{0, 3, 0}});
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(world.GetPose(body).position, Vec3(0, 3, 0));
  world.SetKinematic(body, false);
  for (int i = 0; i < 10; ++i) world.Step();
  // The body hung still for half a second. That it falls now shows that turning it loose again
  // also gets it moving, with no impulse needed.
  EXPECT_LT(world.GetPose(body).position.y, 3);
}

TEST_F(PhysicsWorldTest, AKinematicBodyShovesLooseBodiesAsideAndHearsThem) {
  Box(BodyKind::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
  BodyDesc cone;
  cone.shape = BoxShape{{0.2f, 0.3f, 0.2f}};
  cone.kind = BodyKind::Dynamic;
  cone.pose.position = {0, 0.3f, 5};
  const BodyId prop = world.CreateBody(std::move(cone));
  // Its underside is at 0.7 - 0.6 = 0.1, clear of the road, so the first thing it touches is the
  // prop.
  const BodyId car = Box(BodyKind::Kinematic, {0, 0.7f, 0}, {1, 0.6f, 2});
  auto& log = Listen(car);
  Vec3 position{0, 0.7f, 0};
  for (int step = 0; step < 60; ++step) {
    position.z += 10 * PhysicsWorld::kFixedStep;
    world.MoveKinematic(car, {position});
    world.Step();
  }
  EXPECT_NEAR(world.GetPose(car).position.z, 10, 1e-4f) << "a loose body does not stop the car";
  // After 60 steps at 10 m/s the car's centre is at 10 and its front at 12, so a prop that was
  // pushed has to be beyond 12.
  EXPECT_GT(world.GetPose(prop).position.z, 12) << "the prop was pushed ahead";
  ASSERT_GE(Count(log, ContactPhase::Enter), 1);
  EXPECT_EQ(log.front().other, prop);
}

TEST_F(PhysicsWorldTest, DragSlowsALooseBodyAtItsRate) {
  BodyDesc desc;
  desc.shape = SphereShape{0.5f};
  desc.kind = BodyKind::Dynamic;
  // With gravity off, drag is the only thing that changes the speed.
  desc.useGravity = false;
  desc.drag = 0.5f;
  const BodyId ball = world.CreateBody(std::move(desc));
  world.SetVelocity(ball, {10, 0, 0});
  for (int i = 0; i < 60; ++i) world.Step();
  // After one second at 0.5 the speed is 10 * e^-0.5, about 6.065. Scaling by 1 - 0.5 / 60 in each
  // step would give about 6.053 and miss the tolerance of 0.01, so the decay has to be
  // exponential.
  EXPECT_NEAR(world.Velocity(ball).x, 10 * std::exp(-0.5f), 0.01f);
}

TEST_F(PhysicsWorldTest, TriggersReportEnterAndExitOnceAndPushNothing) {
  BodyDesc zone;
  zone.shape = BoxShape{{2, 2, 2}};
  zone.pose.position = {0, 0, 10};
  zone.trigger = true;
  zone.layer = PhysicsLayers::Index("Trigger");
  const BodyId trigger = world.CreateBody(std::move(zone));
  const BodyId car = Box(BodyKind::Kinematic, {0, 0, 0}, {1, 0.5f, 2});
  auto& triggerLog = Listen(trigger);
  auto& carLog = Listen(car);
  Vec3 position(0);
  // The zone spans z = 8 to 12 and the car reaches 2 m each way, so they overlap while the car's
  // centre is between 6 and 14. At 0.5 m a step that leaves some fifteen steps of stay reports.
  for (int step = 0; step < 60; ++step) {
    position.z += 0.5f;
    world.MoveKinematic(car, {position});
    world.Step();
    EXPECT_NEAR(world.GetPose(car).position.z, position.z, 1e-4f) << "a trigger does not stop the car";
  }
  ASSERT_EQ(Count(triggerLog, ContactPhase::Enter), 1);
  EXPECT_EQ(Count(triggerLog, ContactPhase::Exit), 1);
  EXPECT_GT(Count(triggerLog, ContactPhase::Stay), 3);
  EXPECT_EQ(triggerLog.front().other, car);
  EXPECT_EQ(Count(carLog, ContactPhase::Enter), 1);
  EXPECT_EQ(Count(carLog, ContactPhase::Exit), 1);
  // Trigger reports carry no contact points, so listeners must not read the first one unchecked.
  for (const auto& r : triggerLog) EXPECT_TRUE(r.points.empty());
}

TEST_F(PhysicsWorldTest, AMovingTriggerPassesThroughWallsAndReportsThem) {
  const BodyId wall = Box(BodyKind::Static, {0, 0, 10}, {5, 1, 0.1f});
  BodyDesc zone;
  zone.shape = BoxShape{{1, 1, 1}};
  zone.kind = BodyKind::Kinematic;
  zone.trigger = true;
  const BodyId trigger = world.CreateBody(std::move(zone));
  auto& wallLog = Listen(wall);
  // The wall fills z = 9.9 to 10.1 and the trigger reaches 1 m each way, so they overlap at steps
  // 18 to 22 (z = 9 to 11). The trigger then goes on to z = 20.
  for (int step = 1; step <= 40; ++step) {
    world.MoveKinematic(trigger, {{0, 0, 0.5f * step}});
    world.Step();
    ASSERT_NEAR(world.GetPose(trigger).position.z, 0.5f * step, 1e-4f) << "held up at step " << step;
  }
  EXPECT_EQ(Count(wallLog, ContactPhase::Enter), 1);
  EXPECT_EQ(Count(wallLog, ContactPhase::Exit), 1);
}

TEST_F(PhysicsWorldTest, ListenersMayDestroyBodiesWhileReportsAreDelivered) {
  const BodyId wall = Box(BodyKind::Static, {0, 0, 0}, {10, 1, 1});
  // Both boxes reach to z = -0.9 and so stand 0.1 m inside the wall, whose face is at -1. They are
  // 4 m apart from each other, so the wall is all they touch.
  const BodyId a = Box(BodyKind::Kinematic, {-3, 0, -1.5f}, {1, 0.5f, 0.6f});
  const BodyId b = Box(BodyKind::Kinematic, {3, 0, -1.5f}, {1, 0.5f, 0.6f});
  auto& wallLog = Listen(wall);
  auto& bLog = Listen(b);
  int aCalls = 0;
  world.SetListener(a, [&](const Contact& c) {
    ++aCalls;
    world.DestroyBody(c.self);  // destroys the listener that is running
    world.DestroyBody(b);       // and a body whose reports are still queued
    // Creating a body here may reuse what the two destroyed ones held, while reports for those are
    // still queued. It sits at y = 5, clear of everything.
    const BodyId loose = Box(BodyKind::Kinematic, {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(loose);
  });
  world.Step();
  EXPECT_EQ(aCalls, 1);
  // Reports already queued for a body that has died are dropped, not delivered.
  EXPECT_TRUE(bLog.empty());
  EXPECT_FALSE(world.IsAlive(a));
  EXPECT_FALSE(world.IsAlive(b));
  // The wall and the new loose box.
  EXPECT_EQ(world.BodyCount(), 2);
  // The wall heard a's enter (a was made before b) but not b's, which died first; next step both end.
  ASSERT_EQ(wallLog.size(), 1u);
  EXPECT_EQ(wallLog[0].other, a);
  world.Step();
  // The wall gets an exit for b as well, although it never heard b enter. Listeners cannot count
  // on each exit having had an enter.
  EXPECT_EQ(Count(wallLog, ContactPhase::Exit), 2);
  EXPECT_EQ(wallLog[1].other, a);
  // The handles still name the dead bodies and can be compared, but no longer lead to anything.
  EXPECT_EQ(wallLog[2].other, b);
}

TEST_F(PhysicsWorldTest, LayersThatDoNotCollideNeverTouch) {
  world.SetLayersCollide(carLayer, ground, false);
  Box(BodyKind::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
  // Its underside is at -0.1, so it stands 0.1 m deep in the road and would report that if the two
  // layers collided.
  const BodyId car = Box(BodyKind::Kinematic, {0, 0.4f, 0}, {1, 0.5f, 2}, carLayer);
  // Begins at z = 1.9, just inside the car's front at 2. This one contact shows that the car still
  // collides with other layers.
  const BodyId prop = Box(BodyKind::Static, {0, 0.5f, 2.5f}, {0.5f, 0.5f, 0.6f});
  auto& log = Listen(car);
  world.Step();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].other, prop);
  // Asked with the layers the other way round than they were set, since the rule holds for both
  // orders.
  EXPECT_FALSE(world.LayersCollide(ground, carLayer));
  EXPECT_TRUE(world.LayersCollide(carLayer, 0));
}

TEST_F(PhysicsWorldTest, OverlapsListBodiesInsideByMaskInCreationOrder) {
  const BodyId road = Box(BodyKind::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, ground);
  const BodyId near = Box(BodyKind::Static, {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  // Starts at x = 9.5, out of reach of both queries.
  Box(BodyKind::Static, {10, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  std::vector<BodyId> found;
  world.OverlapSphere({0, 0.5f, 0}, 1, kAllLayers, found);
  EXPECT_EQ(found, (std::vector<BodyId>{road, near}));
  world.OverlapBox({0, 0.5f, 0}, {1, 0.4f, 1}, Quat(1, 0, 0, 0), ~PhysicsLayers::Mask({"Ground"}), found);
  // The list still held two bodies from the sphere query. An overlap replaces what is in it
  // instead of adding to it.
  EXPECT_EQ(found, (std::vector<BodyId>{near}));
}

TEST_F(PhysicsWorldTest, BadShapesAndStaleHandlesAreRefusedWithAReason) {
  {
    // Stands in a block of its own, so that each expected error ends before the next one is set
    // up.
    test::ExpectedError expected("loose body cannot have a mesh");
    BodyDesc desc;
    // A valid triangle, so the mesh itself is fine and only the dynamic kind can be the reason for
    // the refusal.
    desc.shape = MeshShape{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}};
    desc.kind = BodyKind::Dynamic;
    EXPECT_FALSE(world.CreateBody(std::move(desc)));
  }
  {
    test::ExpectedError expected("valid vertex indices");
    BodyDesc desc;
    // One vertex but indices up to 2, which point past the end of the list.
    desc.shape = MeshShape{{{0, 0, 0}}, {0, 1, 2}};
    EXPECT_FALSE(world.CreateBody(std::move(desc)));
  }
  {
    test::ExpectedError expected("height field");
    BodyDesc desc;
    // Two columns by two rows need four heights, and only three are given.
    desc.shape = HeightFieldShape{2, 2, {1, 1}, {0, 0, 0}};
    EXPECT_FALSE(world.CreateBody(std::move(desc)));
  }
  // A refused body leaves nothing behind in the world.
  EXPECT_EQ(world.BodyCount(), 0);
  const BodyId box = Box(BodyKind::Static, {}, {1, 1, 1});
  world.DestroyBody(box);
  test::ExpectedError expected("does not exist");
  // The handle outlived its body. Using it is reported and changes nothing, so it does not bring
  // the body back.
  world.SetPose(box, {});
  EXPECT_FALSE(world.IsAlive(box));
}

}  // namespace
}  // namespace cs
