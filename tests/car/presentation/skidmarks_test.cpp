/*
 * Exercises a ring of skid-mark sections, the wheels that lay them and the pooled particle
 * effects, all in a handling rig that steps a small world. The section tests call AddSkidMark
 * directly, chaining sections by passing a returned index back in, while the driving tests run a
 * scripted car and read markIndex. Quality is a setting shared between tests, so the fixture sets
 * it to 1 before a test body and to 2 afterwards.
 */
#include "car/presentation/skidmarks.h"
#include "car/dynamics/handling_rig.h"
#include "car/presentation/particle_pool.h"
#include "car/presentation/wheel_skid.h"
#include "core/reflection.h"
#include "data/setting_data.h"
#include "engine/render/particle_emitter.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

using test::DriveScript;
using test::HandlingRig;

struct MarksFixture : testing::Test {
  void SetUp() override { SettingData::Instance().quality = 1; }
  void TearDown() override { SettingData::Instance().quality = 2; }

  Skidmarks& MakeMarks() {
    auto& made = rig.world.SceneRoot().AddChild("Skidmarks").Add<Skidmarks>();
    rig.Run(HandlingRig::kStep);  // the late pass builds the mesh
    return made;
  }

  HandlingRig rig;
};

// Section 1 lies at z = 3, so z = 4.5 is 1.5 m on and gets the old index back, while z = 15 is 12
// m on and gets -1. Neither stores a section, so markIndex stays at 2.
TEST_F(MarksFixture, SectionsCloserThanTwoMetresAreSkippedAndFarOnesBreakTheChain) {
  Skidmarks& marks = MakeMarks();
  ASSERT_TRUE(marks.meshInited);
  EXPECT_EQ(marks.MAX_MARKS, 100);
  const int first = marks.AddSkidMark({0, 0, 0}, kUp, 0.3f, -1);
  const int second = marks.AddSkidMark({0, 0, 3}, kUp, 0.3f, first);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(marks.AddSkidMark({0, 0, 4.5f}, kUp, 0.3f, second), second);
  EXPECT_EQ(marks.AddSkidMark({0, 0, 15}, kUp, 0.3f, second), -1);
  EXPECT_EQ(marks.markIndex, 2);
  // Following the section at index 0 skips the distance tests.
  EXPECT_EQ(marks.AddSkidMark({0, 0, 0.5f}, kUp, 0.3f, 0), 2);
  // Half a metre from section 2, the distance rule alone would return 2; the -1 shows that a
  // negative intensity is refused first.
  EXPECT_EQ(marks.AddSkidMark({0, 0, 1}, kUp, -0.1f, 2), -1);
}

TEST_F(MarksFixture, AMarkIsThirtyCentimetresWideAndDarkensWithIntensity) {
  Skidmarks& marks = MakeMarks();
  // Intensity is held to 1 at most, so 2 is stored as 255, while 0.3 gives 76.5 and is cut to 76.
  const int first = marks.AddSkidMark({0, 0, 0}, kUp, 2, -1);
  const int second = marks.AddSkidMark({0, 0, 3}, kUp, 0.3f, first);
  const Skidmarks::MarkSection& s = marks.skidmarks[second];
  EXPECT_NEAR(glm::length(s.Posl - s.Posr), 0.3f, 1e-5f);
  EXPECT_NEAR(s.Pos.y, 0.02f, 1e-6f);
  EXPECT_EQ(marks.skidmarks[first].Intensity, 255);
  EXPECT_EQ(marks.skidmarks[second].Intensity, 76);
  EXPECT_NEAR(glm::length(marks.skidmarks[first].Posl - marks.skidmarks[first].Posr), 0.3f, 1e-5f);
  // A section owns four vertices and six triangle indices, so section 1 uses colour 6, and index
  // slot 7 points at vertex 6.
  EXPECT_EQ(marks.colors[4 * second + 2].a, 76);
  EXPECT_EQ(marks.triangles[6 * second + 1], static_cast<std::uint32_t>(4 * second + 2));
  rig.Run(HandlingRig::kStep);
  EXPECT_EQ(marks.marksMesh->Positions().size(), 400u);
  EXPECT_FALSE(marks.meshUpdated);
}

TEST_F(MarksFixture, TheRingOverwritesItsOldestSectionAndClearEmptiesIt) {
  Skidmarks& marks = MakeMarks();
  int last = -1;
  // The 101st section wraps round to slot 0. It lands at z = 3, since 100 % 3 is 1, so the zero
  // position checked after Clear cannot be left over from it.
  for (int i = 0; i <= 100; ++i) last = marks.AddSkidMark({0, 0, 3.0f * (i % 3)}, kUp, 0.3f, -1);
  EXPECT_EQ(last, 0);
  marks.Clear();
  EXPECT_EQ(marks.markIndex, 0);
  EXPECT_EQ(marks.skidmarks[0].Pos, Vec3(0));
}

TEST_F(MarksFixture, QualityZeroDrawsNoMarks) {
  // This has to come before MakeMarks, whose step would otherwise build the mesh.
  SettingData::Instance().quality = 0;
  Skidmarks& marks = MakeMarks();
  EXPECT_FALSE(marks.meshInited);
  EXPECT_EQ(marks.AddSkidMark({0, 0, 0}, kUp, 0.3f, -1), -1);
}

struct WheelMarks {
  explicit WheelMarks(HandlingRig& rig) {
    marks = &rig.world.SceneRoot().AddChild("Skidmarks").Add<Skidmarks>();
    // The order fixes the indices in wheels: 2 is the rear left. The pointers belong to the rig's
    // world and die with it.
    for (PositionType position : {PositionType::FL, PositionType::FR, PositionType::RL, PositionType::RR}) {
      auto& wheel = rig.car->GetNode().AddChild("Wheel").Add<WheelSkid>();
      wheel.position = position;
      wheel.SetOwner(*rig.car);
      wheel.BindSkidMarks(*marks);
      wheels.push_back(&wheel);
    }
  }
  Skidmarks* marks;
  std::vector<WheelSkid*> wheels;
};

TEST_F(MarksFixture, ADriftLaysRearMarksThatStay) {
  WheelMarks w(rig);
  // The handbrake and right lock break the rear loose, then throttle from 0.3 s keeps it sliding.
  rig.Launch(70, DriveScript{.throttle = {{0.3f, 1e9f}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}});
  rig.Run(2);
  EXPECT_GT(w.marks->markIndex, 6);
  EXPECT_GT(w.wheels[2]->intensity, 0.25f);
  const int laid = w.marks->markIndex;
  rig.Run(0.5f);
  EXPECT_GE(w.marks->markIndex, laid);
}

TEST_F(MarksFixture, AStandingBurnOutLeavesNoRearMarks) {
  WheelMarks w(rig);
  rig.Launch(0, DriveScript{.throttle = {{0, 1e9f}}, .handBrake = {{0, 1e9f}}});
  rig.Run(1);
  EXPECT_EQ(w.marks->markIndex, 0);
}

TEST_F(MarksFixture, AWheelWithoutAPositionSaysSo) {
  test::ExpectedError guard("'s WheelSkid position not set : ");
  auto& wheel = rig.car->GetNode().AddChild("Wheel").Add<WheelSkid>();
  wheel.SetOwner(*rig.car);
}

TEST_F(MarksFixture, AFinishedPooledEffectIsReusedAndARunningOneIsNot) {
  rig.resources.AddTemplate("FX/hitSpark", [](Node& root) {
    auto& emitter = root.Add<ParticleEmitter>();
    emitter.system->settings.looping = false;
    // A 0.1 s burst of particles living 0.1 s is over well within the one-second run below.
    emitter.system->settings.duration = 0.1f;
    emitter.system->settings.lifetime = {0.1f, 0.1f};
  });
  Reflection::Init(rig.world);
  ParticleEmitter* first = ParticlePool::Create(rig.world, "FX/hitSpark", {1, 2, 3});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNode().Position(), Vec3(1, 2, 3));
  ParticleEmitter* second = ParticlePool::Create(rig.world, "FX/hitSpark");
  EXPECT_NE(first, second);
  rig.Run(1);
  EXPECT_FALSE(first->GetNode().Active());
  EXPECT_EQ(ParticlePool::Create(rig.world, "FX/hitSpark"), first);
  // The container is static and outlives the test, so its node and the reference to it are both
  // dropped here.
  ParticlePool::poolContainer->Destroy();
  ParticlePool::poolContainer.Reset();
}

}  // namespace
}  // namespace cs
