/*
 * Exercises small scene components and developer tools: the start lights, the pit stop pane, rope
 * physics, number formatting, the frame counter, and the mesh normal and timing aids. SceneRig
 * supplies a bare world that tests step by chosen amounts, while the rope, the formatting and the
 * timer's ticks are driven directly. Several parts keep static hooks or instances, and the tests
 * that use them clear these at the end so that nothing reaches later tests.
 */
#include "car/assembly/car_structure.h"
#include "car/presentation/developer_diagnostics.h"
#include "car/presentation/fps_counter.h"
#include "car/presentation/rope_simulation_v3.h"
#include "car/presentation/scene_props.h"
#include "car/presentation/start_signal_tower.h"
#include "car/presentation/steering_test_rig.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <array>

namespace cs {
namespace {

struct SceneRig {
  SceneRig() : world(resources) {}
  void Step(float seconds) { world.Step(seconds); }
  Resources resources;
  World world;
};

TEST(StartSignalTower, LightsOneMoreLampEachSecondAndCatchesUpAfterALongFrame) {
  SceneRig rig;
  Node& node = rig.world.SceneRoot().AddChild("tower");
  auto& tower = node.Add<StartSignalTower>();
  // Lit and unlit objects alternate, so the lit object of lamp k, counted from 0, is at index 2k.
  std::array<Ref<Node>*, 10> lamps{&tower.L1ON,  &tower.L1OFF, &tower.L2ON,  &tower.L2OFF, &tower.L3ON,
                                   &tower.L3OFF, &tower.L4ON,  &tower.L4OFF, &tower.L5ON,  &tower.L5OFF};
  for (auto* lamp : lamps) *lamp = node.AddChild("lamp");
  // A value that is no lamp count, so the later 3 can only come from the callback.
  std::int32_t told = -1;
  tower.NoticeParent([&told](std::int32_t signal) { told = signal; });
  rig.Step(0);
  tower.startRace();
  rig.Step(0.5f);
  EXPECT_EQ(tower.GetSignal(), 0);
  rig.Step(3.0f);  // 0.5 s to 3.5 s in one frame
  EXPECT_EQ(tower.GetSignal(), 3);
  EXPECT_EQ(told, 3);
  for (int k = 0; k < 5; ++k) EXPECT_EQ((*lamps[2 * static_cast<std::size_t>(k)])->Active(), k < 3) << "lamp " << k + 1;
  // Brings the time since the start to 6.5 s, past the end of the sequence.
  rig.Step(3.0f);
  EXPECT_EQ(tower.GetSignal(), 0) << "dark again after 6 s";
  EXPECT_FALSE(tower.start);
  // A peer's count: lamps 1 … i; a value from a replay beyond the lamps lights them all and nothing else.
  tower.SetSignal(2);
  EXPECT_TRUE(tower.L2ON->Active());
  EXPECT_FALSE(tower.L3ON->Active());
  // A count beyond the five lamps must not index past them.
  tower.SetSignal(99);
  EXPECT_TRUE(tower.L5ON->Active());
}

TEST(PITStop, APaneStaysTwoSecondsAndStaysShutTwoSecondsAfterItFades) {
  SceneRig rig;
  Node& pit = rig.world.SceneRoot().AddChild("pit");
  auto& stop = pit.Add<PITStop>();
  Node& carNode = rig.world.SceneRoot().AddChild("car");
  Node& pane = rig.world.SceneRoot().AddChild("pane");
  int shown = 0, faded = 0;
  // The hooks are static and capture locals by reference, so they must be cleared before the test
  // returns.
  PITStop::ShowPane = [&] {
    ++shown;

    return &pane;
  };
  PITStop::FadeOutPane = [&](Node&) { ++faded; };
  rig.Step(0);
  stop.car = carNode.Add<CarStructure>();
  auto park = [&](bool in, float seconds) {
    // The pit is at the origin: 1 m away counts as parked, 10 m as gone.
    carNode.SetPosition(in ? Vec3(0, 0, 1) : Vec3(0, 0, 10));
    for (int i = 0, n = static_cast<int>(seconds * 10); i < n; ++i) rig.Step(0.1f);
  };
  park(true, 2.5f);  // from engine time 0: the first 2 s after start count as just after a hide
  EXPECT_EQ(shown, 1);
  // The pane comes up at about 2 s. At 3.5 s it has been up about 1.5 s and must still stand,
  // though the car has left; by 5 s its 2 s are over and it has faded.
  park(false, 1.0f);
  EXPECT_EQ(faded, 0) << "the pane stays its full 2 s";
  park(false, 1.5f);
  EXPECT_EQ(faded, 1);
  // The fade came at about 4 s, so at 5.8 s the pane is still held back, while the next 2 s go
  // past that limit and show it again.
  park(true, 0.8f);
  EXPECT_EQ(shown, 1) << "not again within 2 s of the fade";
  park(true, 2.0f);
  EXPECT_EQ(shown, 2);
  PITStop::ShowPane = nullptr;
  PITStop::FadeOutPane = nullptr;
}

TEST(Rope, AnAcceleratingAnchorSwingsTheStringBackAndAStoppedStepMovesNothing) {
  // The four lengths give four points, the first at the anchor, so index 3 is the last. Hanging
  // straight down it is 0.11 below the anchor, at about y 0.89.
  RopeSimulationV3 rope({0, 1, 0}, {0, -1, 0}, {0, 0.03f, 0.03f, 0.05f}, 0.9f, 5);
  for (int i = 0; i < 60; ++i) rope.update({0, 1, 0}, 1.0f / 60);
  const Vec3 hanging = rope.getPt(3)->pos;
  EXPECT_NEAR(hanging.z, 0, 1e-3f);
  EXPECT_LT(hanging.y, 0.9f);
  float z = 0;
  for (int i = 0; i < 20; ++i) {
    // The step grows from about 0.008 to 0.167 along z, so the anchor is accelerating and not just
    // moving steadily.
    z += 0.5f * (i + 1) * (1.0f / 60) * (1.0f / 60) * 60;  // speeding up along +z
    rope.update({0, 1, z}, 1.0f / 60);
  }
  EXPECT_LT(rope.getPt(3)->pos.z, z) << "the charm trails behind its mount";
  const Vec3 before = rope.getPt(3)->pos;
  // With no time passing, even a far jump of the anchor must leave the points alone.
  rope.update({5, 5, 5}, 0);
  EXPECT_EQ(rope.getPt(3)->pos, before);
  EXPECT_EQ(rope.getPt(4), nullptr);
  EXPECT_EQ(rope.getPt(-1), nullptr);
}

TEST(Rope, AStrapThatWouldSinkIsHeldOnTheGround) {
  // Hanging freely, the 0.27 long strap would reach y -0.17, so the ground has to hold it up.
  RopeSimulationV3 rope({0, 0.1f, 0}, {0, -1, 0}, {0, 0.12f, 0.15f}, 0.55f, 3.5f);
  rope.checkGround = true;
  // A flat floor at y 0: no hit while the downward probe ends above it, otherwise the floor point
  // straight below.
  rope.ground = [](Vec3 from, float length) -> std::optional<Vec3> {
    if (from.y - length > 0) return std::nullopt;
    return Vec3(from.x, 0, from.z);
  };
  for (int i = 0; i < 30; ++i) rope.update({0, 0.1f, 0}, 1.0f / 60);
  EXPECT_GE(rope.getPt(2)->pos.y, 0);
}

TEST(DeveloperRigs, NumbersAreCutTowardZeroAndTheCounterRoundsHalfToEven) {
  // One decimal is kept and the rest dropped; rounding would give -2.6 and 2.6.
  EXPECT_FLOAT_EQ(TESTACKMANANGLE::getNumber(-2.57f), -2.5f);
  EXPECT_FLOAT_EQ(TESTACKMANANGLE::getNumber(2.57f), 2.5f);
  EXPECT_EQ(TESTACKMANANGLE::Describe(10, 20, 30), "SERVO ANGLE: 10\nL ANGLE: 20\nR ANGLE: 30\nACKMAN ANGLE: 10");
  // Frames divided by seconds, to a whole number: 1 / 2.5 is 0.4 and gives 0, 3 / 2.5 is 1.2 and
  // gives 1.
  EXPECT_EQ(FPSCounter::Rate(1, 2.5), 0);
  EXPECT_EQ(FPSCounter::Rate(3, 2.5), 1);
  EXPECT_EQ(FPSCounter::Rate(60, 1), 60);
}

TEST(DeveloperRigs, TheCounterShowsItselfAsTheSettingsSaidBeforeItExisted) {
  FPSCounter::ins.Reset();
  // Called while no counter exists, so the choice has to be kept until one starts. It then acts on
  // the counter's parent, which is what the test looks at.
  FPSCounter::SetVisible(false);
  SceneRig rig;
  Node& holder = rig.world.SceneRoot().AddChild("counter");
  holder.AddChild("text").Add<FPSCounter>().dontDestroy = false;
  rig.Step(0);
  EXPECT_FALSE(holder.Active());
  FPSCounter::SetVisible(true);
  EXPECT_TRUE(holder.Active());
  FPSCounter::ins.Reset();
}

TEST(Diagnostics, TheRingSelfTestKeepsTheLastTen) {
  const auto lines = TestCircleList::Test();
  ASSERT_EQ(lines.size(), 3u);
  // Nine entries do not fill the ring, so all are listed. After 15 the oldest five are gone, and
  // after 20 the oldest ten.
  EXPECT_EQ(lines[0], "0, 1, 2, 3, 4, 5, 6, 7, 8, ");
  EXPECT_EQ(lines[1], "5, 6, 7, 8, 9, 10, 11, 12, 13, 14, ");
  EXPECT_EQ(lines[2], "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, ");
}

TEST(Diagnostics, NormalsOneDegreeApartCountOnceAndTheStrideSkipsVertices) {
  const Vec3 a{0, 1, 0}, b = AngleAxis(1, kRight) * a;
  EXPECT_TRUE(ShowMeshFilterNormals::AreNormalsClose(a, b, 2));
  EXPECT_FALSE(ShowMeshFilterNormals::AreNormalsClose(a, Vec3(0), 2));
  // The normals are one degree apart, inside the 2 degree limit, so b counts as a repeat and the
  // sum is just a.
  const Vec3 sum = ShowMeshFilterNormals::SumDistinctNormals({a, b}, 2);
  EXPECT_NEAR(glm::length(sum - a), 0, 1e-5f);
  EXPECT_EQ(ShowMeshFilterNormals::SumDistinctNormals({}, 2), Vec3(0));

  SceneRig rig;
  Node& node = rig.world.SceneRoot().AddChild("mesh");
  auto mesh = Mesh::Create();
  // The first two vertices share a position but have different normals, which gives the summed
  // line something to add up.
  mesh->SetPositions({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  mesh->SetNormals({a, b, a, a, a, a});
  node.Add<MeshRenderer>().mesh = mesh;
  auto& viewer = node.Add<ShowMeshFilterNormals>();
  // Strides 0 and 1 both draw all six normals; stride 3 draws those of vertices 0 and 3. Six
  // summed lines follow in every case.
  for (const auto& [stride, drawn] : {std::pair{0, 6}, {1, 6}, {3, 2}}) {
    viewer.stride = stride;
    const auto lines = viewer.Lines();
    ASSERT_EQ(static_cast<int>(lines.size()), drawn + 6);
    // The shared position's summed line counts both normals.
    EXPECT_NEAR(glm::length(lines[static_cast<std::size_t>(drawn)].to - lines[static_cast<std::size_t>(drawn)].from),
                viewer.normalLength * 2, 1e-5f);
  }
}

TEST(Diagnostics, TheTimerReportsOnceAfterTheZoneAndResetsWhenLeftBackwards) {
  SceneRig rig;
  auto& timer = rig.world.SceneRoot().AddChild("timer").Add<TEST_TIME_COUNTER>();
  float x = 0;
  for (int frame = 0; frame < 100; ++frame) timer.Tick(x += 0.5f, 1.0f / 60);  // 30 m/s, 108 km/h
  EXPECT_EQ(timer.speedIndex, 11) << "one speed mark a frame";
  EXPECT_NE(timer.result1.find("0 - 10KPH 0s"), std::string::npos);
  // A position behind the start clears the timer and the speed marks.
  timer.Tick(-1, 1.0f / 60);
  EXPECT_EQ(timer.timer, 0);
  EXPECT_EQ(timer.speedIndex, 0);
  // The position runs from 1 to 1050.5 m, past the 1000 m mark, so the report has been made and
  // the first text cleared by the end.
  for (int frame = 0; frame < 2100; ++frame) timer.Tick(x = 1 + frame * 0.5f, 1.0f / 60);
  EXPECT_TRUE(timer.result1.empty()) << "reported once past the zone";
  EXPECT_NE(timer.result2.find("1000meters"), std::string::npos);
}

}  // namespace
}  // namespace cs
