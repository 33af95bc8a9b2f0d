/*
 * Drives one donut circle through its scoring states by placing a simulated car at chosen angles
 * on the ring and calling Check once per frame. The fixture builds the circle at the origin, and
 * At and Sweep turn angles into car poses and add up the points Check returns. Sounds, tips and
 * pop-up texts land in a recorder and combo changes in a small stand-alone combo, so a test can
 * compare payment, feedback and state after the same sweep. Reset has to run before the first
 * check because it hands the circle its combo.
 */
#include "events/race/donut_circle.h"

#include "engine/physics/physics_system.h"
#include "engine/render/material.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace cs {
namespace {

struct Recorder : CourseFeedback {
  std::vector<std::string> texts;
  std::vector<std::string> sounds;
  std::vector<std::string> tips;
  void PopOutText(std::string_view text, Vec4, Vec2, float, float) override { texts.emplace_back(text); }
  void PlaySound(std::string_view path, float, float) override { sounds.emplace_back(path); }
  void ShowTip(std::string_view tip, float) override { tips.emplace_back(tip); }
};

// Starts at 1 and rises by 0.1 per call, so the first completed lap is paid at 1.1.
struct Combo : ICombo {
  float value = 1;
  int interrupted = 0;
  void AddCombo() override { value += 0.1f; }
  void Interrupt() override {
    value = 1;
    ++interrupted;
  }
  float GetCombo() const override { return value; }
};

class DonutCircleTest : public testing::Test {
 protected:
  void SetUp() override {
    Node& node = world.SceneRoot().AddChild("Donut");
    node.Add<MeshRenderer>().materials = {Material::Create(nullptr)};
    node.Add<TriggerMaterial>();
    donut = &node.Add<DonutCircle>();
    // The last argument decides whether the circle shows itself: with false it still pays but pops
    // no text and plays no sound.
    donut->Reset(nullptr, &combo, true);
  }
  /// The car drifting nose-in on the ring's middle at sector-angle `degrees` (counter-clockwise from +x).
  float At(float degrees, bool drifting = true) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    car.position = {9.5f * std::cos(a), 0, 9.5f * std::sin(a)};
    // The ring is centred on the origin, so the negated position points the nose at the centre.
    // The 9.5 m used above is midway between the inner radius of 7 m and the outer one of 12 m.
    car.forward = glm::normalize(-car.position);
    car.toggleDrift = drifting;
    return donut->Check(car, 1.0f / 60, feedback);
  }
  /// Sweeps from `from` to `to` degrees in 5° steps; the points paid.
  float Sweep(float from, float to) {
    float paid = 0;
    const float step = to > from ? 5.0f : -5.0f;
    // Whole-degree steps are exact in float, so the end angle is not lost to rounding. From 2 to
    // 357 this makes 72 checks, three in each of the 24 sectors of 15°.
    for (float d = from; step > 0 ? d <= to : d >= to; d += step) paid += At(d);
    return paid;
  }
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  Recorder feedback;
  Combo combo;
  JudgedCar car;
  DonutCircle* donut = nullptr;
};

TEST_F(DonutCircleTest, ALapPaysThreeSharesThenTheBonusWithTheRaisedCombo) {
  // Eight sectors make a share of 2 points, so 24 sectors pay 3 × 2 = 6. The lap stays open until
  // the car enters the first sector again.
  EXPECT_FLOAT_EQ(Sweep(2, 357), 6);
  EXPECT_EQ(donut->state, DonutCircle::State::Acting);
  // The combo rises before the bonus is worked out: 3 × 1.1 = 3.3.
  EXPECT_FLOAT_EQ(At(362), 3.3f) << "re-entering the first sector closes the lap";
  EXPECT_EQ(feedback.texts, (std::vector<std::string>{"+2.0!", "+2.0!", "+2.0!", "Bonus+3.3!"}));
  EXPECT_EQ(donut->lapCount, 1);
  EXPECT_EQ(donut->fillCount, 1);
  EXPECT_FLOAT_EQ(combo.value, 1.1f);
}

TEST_F(DonutCircleTest, AFrameThatPaysTheLastShareAndTheBonusHandsTheRaceBoth) {
  // The last angle reached is 337°, in the 23rd sector, so the third share is still one sector
  // away.
  Sweep(2, 340);  // 23 sectors filled, two shares paid
  // One jump over the last sector and back into the first: its share and the lap's bonus in one check.
  const float paid = At(365);
  EXPECT_NEAR(paid, 2 + 3 * 1.1f, 1e-4f);
  EXPECT_NEAR(donut->gotScore, 6 + 3.3f, 1e-4f);
  EXPECT_EQ(feedback.texts.back(), "Bonus+3.3!");
}

TEST_F(DonutCircleTest, LaterLapsPayLessAndTheWrongWayPaysTheSame) {
  struct Lap {
    int lapCount;
    float multiplier;
  };
  // The multiplier stops falling at the third lap, which is why 3 and 7 expect the same tenth.
  for (const Lap lap : {Lap{1, 1}, Lap{2, 0.5f}, Lap{3, 0.1f}, Lap{7, 0.1f}}) {
    donut->lapCount = lap.lapCount;
    EXPECT_FLOAT_EQ(donut->GetScoreMultipliler(), lap.multiplier) << lap.lapCount;
  }
  // The loop left lapCount at 7, so the circle is reset before a sweep is expected to pay the full
  // 6.
  donut->Reset(nullptr, &combo, true);
  EXPECT_FLOAT_EQ(Sweep(-2, -357), 6) << "clockwise fills the sectors backwards";
}

TEST_F(DonutCircleTest, StraighteningFailsTheAttemptAndTheCircleRestsThreeSeconds) {
  combo.value = 1.3f;
  // Stops at 87°, six sectors in, before the first share is due.
  Sweep(2, 90);
  At(95, false);
  EXPECT_EQ(donut->state, DonutCircle::State::Disabled);
  EXPECT_EQ(combo.interrupted, 1);
  EXPECT_EQ(feedback.tips, (std::vector<std::string>{"straighten"}));
  EXPECT_EQ(feedback.sounds.back(), "Sound/UI/ERROR");
  // 179 frames of 1/60 s are 2.98 s, just short of the rest. The two checks that follow bring it
  // to 3.02 s.
  for (int frame = 0; frame < 179; ++frame) At(100);
  EXPECT_EQ(donut->state, DonutCircle::State::Disabled);
  At(100);
  At(100);
  EXPECT_EQ(donut->state, DonutCircle::State::Ready) << "after 3 s";
  EXPECT_EQ(donut->lapCount, 1) << "a failed attempt counts as a lap";
}

TEST_F(DonutCircleTest, LeavingTheRingFailsSilentlyAndAHiddenCircleStillScores) {
  Sweep(2, 45);
  // The drift flag is still set from the sweep, so distance alone ends this attempt. Unlike
  // straightening, it leaves the combo untouched.
  car.position = {30, 0, 0};
  donut->Check(car, 1.0f / 60, feedback);
  EXPECT_EQ(donut->state, DonutCircle::State::Disabled);
  EXPECT_EQ(combo.interrupted, 0);
  EXPECT_TRUE(feedback.tips.empty());

  donut->Reset(nullptr, &combo, false);
  // Emptied so that the checks below see only what the hidden circle produces.
  feedback.texts.clear();
  feedback.sounds.clear();
  EXPECT_FLOAT_EQ(Sweep(2, 357), 6);
  EXPECT_TRUE(feedback.texts.empty());
  EXPECT_TRUE(feedback.sounds.empty());
}

TEST_F(DonutCircleTest, TheRingIsWidenedByAMetreAndSharesFollowTheSegmentCount) {
  car.toggleDrift = true;
  car.position = {13, 0, 0};  // exactly radius + 1 away
  car.forward = {-1, 0, 0};
  donut->Check(car, 1.0f / 60, feedback);
  EXPECT_EQ(donut->state, DonutCircle::State::Ready);
  // 24 / 5 is cut to 4 sectors a share, and a share is worth 6 / 5 = 1.2 points, so the lap pays 6
  // × 1.2 = 7.2 rather than 6.
  donut->scoreSegments = 5;  // every 4 sectors, six shares a lap
  EXPECT_NEAR(Sweep(2, 357), 6 * 6.0f / 5, 1e-4f);
  donut->scoreSegments = 0;  // outside 1 to 24: one share a lap, never a division by zero
  // The previous sweep left a filled, unfinished lap, which has to be dropped before a new one can
  // pay.
  donut->Reset(nullptr, &combo, true);
  EXPECT_FLOAT_EQ(Sweep(2, 357), 6);
}

TEST_F(DonutCircleTest, TheGeneratedRingHas48VerticesAndTwoTrianglesASector) {
  donut->ReGenerate();
  ASSERT_TRUE(donut->pmesh);
  EXPECT_EQ(donut->vertices.size(), 48u);
  // The list holds vertex indices: two triangles of three for each of the 24 sectors.
  EXPECT_EQ(donut->triangles.size(), 24u * 6);
  // Vertices alternate between the edges, odd ones on the outer radius and even ones on the inner,
  // lifted 0.1 m above the ground.
  EXPECT_NEAR(glm::length(donut->vertices[1] - Vec3(0, 0.1f, 0)), 12, 1e-3f);
  EXPECT_NEAR(glm::length(donut->vertices[0] - Vec3(0, 0.1f, 0)), 7, 1e-3f);
}

}  // namespace
}  // namespace cs
