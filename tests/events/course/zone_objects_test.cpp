/*
 * Puts scoring objects of a course into a small scene, feeds them hand-placed cars and checks the
 * points they pay and the texts, sounds and tips they give. A common fixture owns the world, the
 * physics, the car and a feedback that only records; the fixtures built on it add one object each.
 * The objects keep state between calls, so the tests call Check once per simulated frame and Reset
 * before a fresh attempt. A car is described just by the fields a test needs, such as probe
 * points, tyres or a closest-point function.
 */
#include "events/course/chase_line.h"
#include "events/course/clipping.h"
#include "events/course/stop_area.h"
#include "events/course/touch_and_go.h"
#include "events/course/wall_zone_text.h"
#include "events/course/yellow_card.h"

#include "engine/physics/physics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cs {
namespace {

/// Notes every text, sound, tip and pop-up the judges give.
struct Recorder : CourseFeedback {
  std::vector<std::string> texts;
  std::vector<std::string> sounds;
  std::vector<std::string> tips;
  std::vector<std::vector<int>> wallScores;
  int raceTips = 0;
  int RaceTips() const override { return raceTips; }
  // Returning the world position itself means that a place on the screen is found for any point,
  // so no text is lost for want of one.
  std::optional<Vec3> WorldToScreen(Vec3 world) const override { return world; }
  void PopOutText(std::string_view text, Vec4, Vec2, float, float) override { texts.emplace_back(text); }
  void PlaySound(std::string_view path, float, float) override { sounds.emplace_back(path); }
  void ShowTip(std::string_view tip, float) override { tips.emplace_back(tip); }
  void WallZoneScore(int angle, int speed, int distance, int score, int total, Vec2) override {
    wallScores.push_back({angle, speed, distance, score, total});
  }
};

class ZoneObjectsTest : public testing::Test {
 protected:
  ZoneObjectsTest() {
    // The clipping rows build their boxes from this template. Registering it in the constructor
    // makes it available before a derived SetUp or a test body creates a row.
    resources.AddTemplate("ClippingPointStripBox", [](Node& root) {
      root.Add<ClippingPointStripBox>();
      Node& box = root.AddChild("box");
      box.Add<MeshRenderer>().materials = {Material::Create(nullptr)};
      box.Add<TriggerMaterial>();
    });
  }
  Node& Root() { return world.SceneRoot(); }
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  Recorder feedback;
  JudgedCar car;
};

// --- Wall zones ---

class TouchAndGoTest : public ZoneObjectsTest {
 protected:
  void SetUp() override {
    Node& zone = Root().AddChild("TouchAndGo");
    Node& plane = zone.AddChild("Plane");
    plane.SetLocalPosition({-5, 0.7f, 20});  // a wall on the left, the plane facing +x
    plane.SetLocalEulerAngles({0, -90, 0});
    plane.SetLocalScale({30, 1.4f, 1});
    plane.Add<TouchPlane>();
    touch = &zone.Add<TouchAndGo>();
    touch->Reset(true);
  }
  /// One pass: the body's probe `gap` metres from the wall for a while, then far away.
  float Pass(float gap, float angle, float kmh) {
    car.angleDrift = angle;
    car.speed = kmh / 3.6f;
    car.colliderPoints = {{-5 + gap, 0.5f, 20}};
    float gain = 0;
    // Nothing is paid while the car is near the wall; the best distance is only kept. The score is
    // settled in the frame in which the probe has left, which is why the last call is the one
    // expected to return true.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(touch->Check(car, 1.0f / 60, feedback, gain));
    car.colliderPoints = {{40, 0.5f, 20}};
    EXPECT_TRUE(touch->Check(car, 1.0f / 60, feedback, gain));
    return gain;
  }
  TouchAndGo* touch = nullptr;
};

TEST_F(TouchAndGoTest, ScoresAThirdEachForClosenessAngleAndSpeed) {
  // A third is worth 5 / 3 points. A gap of 0.25 m is halfway into the 0.5 m band, 30° is half of
  // 60° and 60 km/h is three quarters of 80 km/h; the sum is then rounded.
  EXPECT_FLOAT_EQ(Pass(0.25f, 30, 60), 3) << "0.833 + 0.833 + 1.25 = 2.917";
  EXPECT_FLOAT_EQ(touch->minDist, 0.25f);
  ASSERT_EQ(feedback.wallScores.size(), 1u);
  EXPECT_EQ(feedback.wallScores[0], (std::vector<int>{30, 60, 25, 3, 5}));
  EXPECT_EQ(feedback.sounds, std::vector<std::string>{"Sound/UI/coin04"});
  float gain = 0;
  EXPECT_FALSE(touch->Check(car, 1.0f / 60, feedback, gain)) << "a pass scores once";
}

TEST_F(TouchAndGoTest, NearButNotCloseEnoughShowsZeroes) {
  EXPECT_FLOAT_EQ(Pass(0.7f, 30, 60), 0);
  // A pass at 0.7 m still ends with a result on the screen, but angle and speed are shown as 0
  // because it earned nothing; only the 70 cm are real.
  EXPECT_EQ(feedback.wallScores.at(0), (std::vector<int>{0, 0, 70, 0, 5}));
  touch->Reset(true);
  EXPECT_FLOAT_EQ(Pass(0.5f, 30, 60), 0) << "the scoring band is strictly below half";
}

TEST_F(TouchAndGoTest, AProbeInsideTheWallCountsAsTouching) {
  // The negative distance is held at 0, which gives the full third for closeness; 60° and 80 km/h
  // fill the other two.
  EXPECT_FLOAT_EQ(Pass(-0.3f, 60, 80), 5);
  EXPECT_FLOAT_EQ(touch->minDist, 0);
}

TEST_F(TouchAndGoTest, AHardHitOrAFailedZoneGivesNothing) {
  car.BounceForceMagnitude = 3;
  float gain = 0;
  car.colliderPoints = {{-4.8f, 0.5f, 20}};
  EXPECT_FALSE(touch->Check(car, 1.0f / 60, feedback, gain));
  EXPECT_TRUE(touch->ramWall);
  car.BounceForceMagnitude = 0;
  touch->Reset(true);
  touch->SetFailed();
  EXPECT_FALSE(touch->Check(car, 1.0f / 60, feedback, gain));
  // Infinity is the value before any measurement, so a failed zone does not even look at the
  // distance, although the probe is 0.2 m from the wall.
  EXPECT_TRUE(std::isinf(touch->minDist));
}

TEST_F(TouchAndGoTest, TheLiveLabelDrawsTheFiguresBesideTheCarAndIsMadeOnce) {
  resources.AddTemplate("UI/WallZoneText", [](Node& root) { BuildWallZoneText(root); });
  Node& ui = Root().AddChild("UI");
  // The label is made from the template during this reset, so the template has to be registered
  // first; the reset in SetUp had no parent for it.
  touch->Reset(true, &ui);
  ASSERT_TRUE(touch->wallZoneText);
  WallZoneText& label = touch->wallZoneText.Get();
  car.angleDrift = -31.6f;
  car.speed = 61 / 3.6f;
  car.colliderPoints = {{-4.75f, 0.5f, 20}};
  float gain = 0;
  touch->Check(car, 1.0f / 60, feedback, gain);
  // Check only stores the figures on the label. The texts are written by Refresh, so it has to run
  // before they are read.
  label.Refresh();
  ASSERT_TRUE(label.values[0] && label.values[1] && label.values[2]);
  EXPECT_EQ(label.values[0]->GetText(), "25 cm");
  // The sign of the drift angle is dropped and the value rounded: -31.6 becomes 32.
  EXPECT_EQ(label.values[1]->GetText(), "32");
  EXPECT_EQ(label.values[2]->GetText(), "61 km/h");
  EXPECT_TRUE(label.GetNode().ActiveInHierarchy());
  EXPECT_EQ(ui::ElementOf(label.GetNode()).AnchoredPosition(), label.screenPosition) << "drawn where the judge put it";
  touch->Reset(true, &ui);
  EXPECT_EQ(touch->wallZoneText.TryGet(), &label) << "a second run reuses the label";
  EXPECT_FALSE(label.GetNode().ActiveInHierarchy());
}

// --- Stop area and yellow card ---

struct Combo : ICombo {
  float value = 1;
  int added = 0;
  int interrupted = 0;
  void AddCombo() override { ++added; }
  void Interrupt() override { ++interrupted; }
  float GetCombo() const override { return value; }
};

class StopAreaTest : public ZoneObjectsTest {
 protected:
  void SetUp() override {
    Node& node = Root().AddChild("Stop");
    node.Add<Collider>(BoxShape{{1.5f, 1, 3}});
    Node& mesh = node.AddChild("Mesh");
    mesh.Add<MeshRenderer>().materials = {Material::Create(nullptr)};
    mesh.Add<TriggerMaterial>();
    stop = &node.Add<StopArea>();
    stop->Reset(&combo, true);
    // Check takes no time step for a stop area, so the frame time has to be given through the car.
    car.dt = 1.0f / 60;
  }
  void Park(float yaw, int tyresIn = 4) {
    const Quat turn = AngleAxis(yaw, kUp);
    car.forward = turn * kForward;
    const Vec3 corners[] = {{-0.75f, 0, 1.25f}, {0.75f, 0, 1.25f}, {-0.75f, 0, -1.25f}, {0.75f, 0, -1.25f}};
    // Tyres from index tyresIn on are moved 5 m sideways, well out of a box that reaches 1.5 m to
    // either side.
    for (int i = 0; i < 4; ++i) car.tyres[i] = turn * corners[i] + Vec3(i < tyresIn ? 0 : 5, 0, 0);
  }
  bool Stop(float& gain) {
    car.speed = 0;
    // Two calls are needed: the first only notices that the tyres are in, and the second judges
    // the stop. Its result is therefore not looked at.
    stop->Check(car, feedback, gain);  // tyres in: the box turns green
    return stop->Check(car, feedback, gain);
  }
  Combo combo;
  StopArea* stop = nullptr;
};

TEST_F(StopAreaTest, AStraightStopEitherWayScoresWithTheCombo) {
  combo.value = 2;
  float gain = 0;
  // 170° is a car parked backwards and 10° askew, so both directions have the same tolerance.
  for (float yaw : {10.0f, 170.0f}) {
    stop->Reset(&combo, true);
    Park(yaw);
    EXPECT_TRUE(Stop(gain)) << yaw;
    EXPECT_FLOAT_EQ(gain, 20);
  }
  EXPECT_EQ(feedback.texts.back(), "Nice Parking +20!");
}

TEST_F(StopAreaTest, ACrookedStopDisablesTheBox) {
  float gain = 0;
  // At 15° the outermost tyre is about 1.05 m from the middle, still inside the 1.5 m. The stop
  // fails for its angle and not for a tyre outside.
  Park(15);
  EXPECT_FALSE(Stop(gain));
  EXPECT_FALSE(stop->active);
  EXPECT_EQ(feedback.tips, std::vector<std::string>{"wrongway"});
  EXPECT_EQ(stop->triggerMaterial->meshRenderer->GetMaterial(), TriggerMaterial::MAT_FAIL);
}

TEST_F(StopAreaTest, ThreeTyresInOrARollingCarNeverScore) {
  float gain = 0;
  Park(0, 3);
  EXPECT_FALSE(Stop(gain));
  EXPECT_FALSE(stop->inArea);
  EXPECT_EQ(stop->triggerMaterial->meshRenderer->GetMaterial(), TriggerMaterial::MAT_NORMAL);
  Park(0);
  // There is no tolerance for creeping: even 1 mm/s is not a stop. The box stays active, so the
  // car may still come to rest.
  car.speed = 0.001f;
  stop->Check(car, feedback, gain);
  EXPECT_FALSE(stop->Check(car, feedback, gain));
  EXPECT_TRUE(stop->active);
}

TEST(YellowCard, IsHeldForTwoSecondsAndHiddenTheTickAfter) {
  Resources resources;
  World world{resources};
  YellowCard card(world.SceneRoot().AddChild("Card"));
  EXPECT_FALSE(card.CardShown());
  JudgedCar car;
  card.GiveYellow();
  std::vector<std::pair<bool, bool>> ticks;
  for (int i = 0; i < 5; ++i) {
    // The fourth tick completes the two seconds and ends the yellow state, but the card is taken
    // down only by the fifth.
    card.Tick(car, 0.5f, 0);
    ticks.push_back({card.IsYellow(), card.CardShown()});
  }
  EXPECT_EQ(ticks, (std::vector<std::pair<bool, bool>>{
                       {true, true}, {true, true}, {true, true}, {false, true}, {false, false}}));
}

// --- Clipping ---

/// A car whose body reaches `reach` metres round its centre.
void PlaceCar(JudgedCar& car, Vec3 position, float reach) {
  car.position = position;
  // Position and reach are captured by value, so the function stays valid after the call but does
  // not follow the car; it has to be placed anew for each move. A point at the very centre takes
  // the first branch, which also avoids dividing by a length of 0.
  car.closestBodyPoint = [position, reach](Vec3 p) {
    const Vec3 d = p - position;
    const float l = glm::length(d);
    return l <= reach ? p : position + d / l * reach;
  };
}

TEST_F(ZoneObjectsTest, AClippingPointScoresOnceWhenTheBodyComesWithinItsRadius) {
  Node& node = Root().AddChild("Point");
  node.SetLocalPosition({3, 0, 10});
  auto& point = node.Add<ClippingPoint>();
  point.Reset(true);
  // The body reaches 2 m from the centre, so this leaves 1.2 m between body and point. The 1.25 m
  // tried below is already too far.
  PlaceCar(car, {3 + 1.2f + 2, 0, 10}, 2);
  EXPECT_TRUE(point.Check(car, feedback));
  EXPECT_FLOAT_EQ(point.GetActualScore(), 6);
  EXPECT_EQ(feedback.texts, std::vector<std::string>{"+6!"});
  EXPECT_FALSE(point.Check(car, feedback));
  point.Reset(true);
  PlaceCar(car, {3 + 1.25f + 2, 0, 10}, 2);
  EXPECT_FALSE(point.Check(car, feedback));
}

/// A row of ten boxes along a straight 55 m curve up +z, 5 m to its right.
template <class Row>
Row& MakeRow(World& world) {
  // The keys are set inside the builder because the boxes already exist when Instantiate returns;
  // keys added afterwards would come too late for them.
  Node& node = world.Instantiate(
      [](Node& root) {
        auto& row = root.Add<Row>();
        row.CreatePoint({0, 0, 0});
        row.CreatePoint({0, 0, 55});
        // Handles at about one and two thirds of the 55 m keep the curve's pace nearly even, so
        // the boxes end up about 5 m apart, from 5 m to 50 m.
        row.EditKey(0).rightHandle = {0, 0, 18};
        row.EditKey(1).leftHandle = {0, 0, 37};
      },
      nullptr, "Row");
  return *node.Get<Row>();
}

TEST_F(ZoneObjectsTest, AClippingZoneOfTenPaysOneABoxAndFiveMoreForAllOfThem) {
  auto& zone = MakeRow<ClippingZone>(world);
  ASSERT_EQ(zone.boxes.size(), 10u);
  EXPECT_NEAR(zone.boxes[0]->originPos.x, 5, 1e-4f) << "boxes sit to the curve's right";
  EXPECT_NEAR(zone.boxes[0]->originPos.z, 5, 0.1f);
  zone.Reset(true);
  float total = 0;
  for (float z = 0; z <= 55; z += 0.5f) {
    // The body reaches x = 4.5, half a metre from the boxes at x = 5. Steps of 0.5 m bring it past
    // all ten: 10 × 1 + 5 = 15.
    PlaceCar(car, {3.5f, 0, z}, 1);
    float gain = 0;
    if (zone.Check(car, feedback, gain)) total += gain;
  }
  EXPECT_FLOAT_EQ(total, 15);
  EXPECT_EQ(feedback.texts.back(), "Bonus+5!");
}

TEST_F(ZoneObjectsTest, AGymkhanaRowBreaksWhenTheCarStraightens) {
  auto& row = MakeRow<ClippingGymk>(world);
  Combo combo;
  row.Reset(&combo, true);
  // The row is scored only for a drifting car, so this has to be set before the first box is
  // reached.
  car.toggleDrift = true;
  float total = 0;
  float z = 0;
  for (; z <= 16; z += 0.25f) {  // three boxes, at about 5, 10 and 15 m
    PlaceCar(car, {3.5f, 0, z}, 1);
    float gain = 0;
    if (row.Check(car, 1.0f / 60, feedback, gain)) total += gain;
  }
  EXPECT_FLOAT_EQ(total, 3);
  car.toggleDrift = false;
  float gain = 0;
  // One call with the drift off breaks the whole row: the combo is interrupted, the tip is given
  // and boxes not yet reached are marked as failed.
  row.Check(car, 1.0f / 60, feedback, gain);
  EXPECT_EQ(row.state, ClippingGymk::State::Disabled);
  EXPECT_EQ(combo.interrupted, 1);
  EXPECT_EQ(feedback.tips, std::vector<std::string>{"straighten"});
  EXPECT_TRUE(row.boxes[5]->failed);
  PlaceCar(car, {50, 0, 100}, 1);
  // 200 frames are about 3.3 s. With the car far from the row, that is enough for it to become
  // ready again without a reset.
  for (int i = 0; i < 200; ++i) row.Check(car, 1.0f / 60, feedback, gain);
  EXPECT_EQ(row.state, ClippingGymk::State::Ready);
  EXPECT_FLOAT_EQ(row.GetScoreMultipliler(), 1) << "one broken lap: still full score";
}

TEST_F(ZoneObjectsTest, APlacerWithoutItsBoxTemplateIsSkipped) {
  // These resources are separate from the fixture's, whose constructor has already registered the
  // template.
  Resources bare;
  World empty{bare};
  test::ExpectedError guard("no template \"ClippingPointStripBox\"");
  auto& zone = MakeRow<ClippingZone>(empty);
  EXPECT_TRUE(zone.boxes.empty());
  float gain = 0;
  EXPECT_FALSE(zone.Check(car, feedback, gain));
}

// --- Chase line ---

class ChaseLineTest : public ZoneObjectsTest {
 protected:
  void SetUp() override {
    chase = &Root().AddChild("ChaseLine").Add<ChaseLine>();
    auto points = std::make_shared<PathPoints>(100);
    for (int i = 0; i < 100; ++i) (*points)[i].position = {0, 0, i * 2.0f};
    // Both traversals share one ring of points but keep their own place on it.
    head.SetPath(points);
    back.SetPath(points);
    leader.position = {0, 0, 50};
    head.SetNearestNodeCurrent(leader.position);
    head.TickTraverse(leader.position, nullptr);
    chase->Reset(&head, &back, false, 0.5f, true);
  }
  float Follow(float gap) {
    // A gap of 0 means 3.8 m behind the leader's position, so the chaser then stands at z = 46.2,
    // exactly on the target.
    chaser.position = leader.position - Vec3(0, 0, 3.8f + gap);
    StepOnto(chaser.position);
    float gain = 0;
    chase->Check(leader, chaser, 1.0f / 60, feedback, gain);
    return gain;
  }
  /// Puts the chaser's traversal two points back, so that this tick passes the point just behind the car.
  void StepOnto(Vec3 position) {
    // For z = 46.2 this gives 44, and the tick that follows steps onto the point at 46. Points are
    // paid only in a frame that passes a new one, so without stepping back first a repeated Follow
    // could pay nothing.
    back.SetNearestNodeCurrent({0, 0, std::floor(position.z / 2) * 2 - 2});
    back.TickTraverse(position, nullptr);
  }
  ChaseLine* chase = nullptr;
  PathTraversal head;
  PathTraversal back;
  JudgedCar leader;
  JudgedCar chaser;
};

TEST_F(ChaseLineTest, TheTargetSitsBehindTheLeaderAndClosenessPaysPerMetre) {
  Follow(0);
  EXPECT_EQ(chase->text, "0.0M");
  EXPECT_NEAR(chase->target.z, 50 - 3.8f, 1e-4f);
  EXPECT_NEAR(chase->ratio, 1, 1e-5f);
  const struct {
    float gap;
    // The ratio is full up to 1 m and gone at 20 m. In between it falls with a power of 1.5: at
    // 10.5 m half of the range is left, and 0.5 to the power 1.5 is 0.3536.
    float ratio;
  } table[] = {{1, 1}, {10.5f, 0.35355339f}, {20, 0}, {30.5f, 0}};
  for (const auto& row : table) {
    const float gain = Follow(row.gap);
    EXPECT_NEAR(chase->ratio, row.ratio, 1e-5f) << row.gap;
    // The gain is the ratio times the 0.5 per metre given to Reset times the 2 m between points.
    EXPECT_NEAR(gain, row.ratio * 0.5f * 2, 1e-5f) << "one 2 m step passed";
  }
}

TEST_F(ChaseLineTest, TheDistanceLabelIsDrawnInGoldWhileTheLineIsShown) {
  resources.AddTemplate("UI/SimpleText", [](Node& root) { root.Add<ui::Text>(); });
  Node& ui = Root().AddChild("UI");
  chase->Init(&ui);
  ASSERT_TRUE(chase->label);
  const ui::Text& label = chase->label.Get();
  EXPECT_FALSE(label.GetNode().ActiveInHierarchy()) << "hidden until the chase is judged";
  EXPECT_EQ(label.Colour(), Vec4(1, 0.945f, 0.167f, 1));
  chase->Hide();  // as the scorer leaves it at the start of a run
  // The line shows itself again as soon as a chase is checked, so nobody has to undo Hide.
  Follow(3.2f);
  EXPECT_EQ(label.GetText(), "3.2M");
  EXPECT_TRUE(label.GetNode().ActiveInHierarchy());
  chase->Hide();
  EXPECT_FALSE(label.GetNode().ActiveInHierarchy());
}

TEST_F(ChaseLineTest, NoPointPassedOrAChaserAheadPaysNothing) {
  Follow(0);
  // Ticking again at the same position leaves no newly passed point, although the chaser is still
  // exactly on the target.
  back.TickTraverse(chaser.position, nullptr);
  float gain = 0;
  EXPECT_FALSE(chase->Check(leader, chaser, 1.0f / 60, feedback, gain)) << "no new point this frame";
  chaser.position = leader.position + Vec3(0, 0, 3);
  // Here a new point is passed, so the refusal can only come from the chaser being 3 m in front of
  // the leader.
  StepOnto(chaser.position);
  EXPECT_FALSE(chase->Check(leader, chaser, 1.0f / 60, feedback, gain));
  EXPECT_FLOAT_EQ(chase->ratio, 0);
}

}  // namespace
}  // namespace cs
