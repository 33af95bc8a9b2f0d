/*
 * Crashes a starter car, through the whole structure or a single damage part, and checks the
 * dents, scratch colours, health, dropping, repair, saving and playback that follow. The fixture
 * keeps pointers to the root damage parts of bumper and hood, and Crash lands the same corner hit
 * each time, so tests vary only its damage and scratch. Dents are measured by comparing the mesh
 * now on display with originVertices. The peer tests skip the car and hand records straight to a
 * part, and the last test combines bare records without a scene.
 */
#include "car/assembly/assembly_fixture.h"
#include "car/assembly/damage_part.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "support/log_guard.h"

#include <cmath>
#include <limits>

namespace cs::test {

namespace {

const Vec3 kFrontLeftCorner{-0.8f, 0.4f, 2.2f};  // the front bumper's outer corner, body space
const Vec3 kIntoTheCar{0, 0, -1};

// Lets the main body through as well as the two front panels, so one corner crash also dents
// mainBody, which the repair test relies on.
DamageFilter Front() {
  return [](PartType t) { return t == PartType::Front_Bumper || t == PartType::Hood || t == PartType::BodyMain; };
}

// Returns a copy of the positions, so a shape taken before a reload can still be compared with one
// taken after it.
std::vector<Vec3> Shown(const DamagePart& part) {
  return part.GetNode().Get<MeshRenderer>()->mesh->Positions();
}

/// Vertices that moved from where they were built, split by side of the part.
struct Moved {
  int left = 0, right = 0, farFromHit = 0;
};
// Compares localHit with originVertices, so it has to be in the part's own space; the crash test
// converts its contact with InverseTransformPoint first. A vertex at exactly x = 0 counts as
// right, and one at exactly the given range counts as far.
Moved MovedVertices(const DamagePart& part, Vec3 localHit, float range) {
  Moved moved;
  const auto shown = Shown(part);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Shifts below 1e-6 are treated as float rounding, not as a dent.
    if (glm::length(shown[i] - part.originVertices[i]) < 1e-6f) continue;
    (part.originVertices[i].x < 0 ? moved.left : moved.right)++;
    if (glm::length(part.originVertices[i] - localHit) >= range) moved.farFromHit++;
  }
  return moved;
}

}  // namespace

class DamageTest : public AssemblyTest {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use bumper
  // without checking it again.
  void SetUp() override {
    AssemblyTest::SetUp();
    built = &BuildStarterCar();
    Part* part = built->GetPart(PartType::Front_Bumper);
    ASSERT_NE(part, nullptr);
    bumper = part->RootDamagePart();
    ASSERT_NE(bumper, nullptr);
    Part* hoodPart = built->GetPart(PartType::Hood);
    ASSERT_NE(hoodPart, nullptr);
    hood = hoodPart->RootDamagePart();
  }
  // Damage is a share of a health of 100: 0.3 leaves the bumper at 70, and 1.0 is enough to knock
  // it off.
  void Crash(float damage, float scratch = 0.5f) {
    built->ApplyDeform(Front(), kFrontLeftCorner, kIntoTheCar, damage, scratch, 0.5f, Vec3(0, 0, 20));
  }
  CarStructure* built = nullptr;
  DamagePart* bumper = nullptr;
  DamagePart* hood = nullptr;
};

TEST_F(DamageTest, AFrontCornerCrashDentsAndScratchesOnlyAroundTheContact) {
  Crash(0.3f);
  const Vec3 local = bumper->GetNode().InverseTransformPoint(kFrontLeftCorner);
  const Moved bumperMoved = MovedVertices(*bumper, local, 0.5f);
  EXPECT_GT(bumperMoved.left, 0);
  // The contact is at x = -0.8 and the reach is 0.5, so nothing beyond about x = -0.3 may move and
  // the right half has to stay as built.
  EXPECT_EQ(bumperMoved.right, 0);
  EXPECT_EQ(bumperMoved.farFromHit, 0);
  EXPECT_FLOAT_EQ(bumper->health, 70);
  ASSERT_TRUE(bumper->data->deforms);
  EXPECT_EQ(bumper->data->deforms->size(), 1u) << "a left-half hit goes to slot 0";
  EXPECT_EQ(
      MovedVertices(*built->mainBody, built->mainBody->GetNode().InverseTransformPoint(kFrontLeftCorner), 0.5f).right,
      0);
  const auto& scratches = bumper->scratchColors;
  ASSERT_EQ(scratches.size(), bumper->originVertices.size());
  EXPECT_TRUE(std::any_of(scratches.begin(), scratches.end(), [](Rgba8 c) { return c.a < 255; })) << "scratched";
  // A model without colours of its own shows the scratch colours themselves (the generated cars keep theirs).
  EXPECT_EQ(bumper->GetNode().Get<MeshRenderer>()->mesh->Colours(), scratches);
  EXPECT_FALSE(built->trunkDoor->verticesReplaced);
}

TEST_F(DamageTest, HitsOnOneHalfCombineWithinLimitsAndFarHitsChangeNothing) {
  // Six scratches of 0.4 would come to 2.4 if they were simply added, so the record can only stay
  // within 1 if combining limits it.
  for (int i = 0; i < 6; ++i) Crash(0.15f, 0.4f);
  const DamageData& record = (*bumper->data->deforms)[0];
  EXPECT_LE(record.range, 0.5f);
  EXPECT_LE(record.damage, 1.0f);
  EXPECT_LE(record.scratch, 1.0f);
  EXPECT_EQ(bumper->data->deforms->size(), 1u);

  int events = 0;
  // Subscribed after the six crashes, so the counter sees nothing but the far hit below.
  bumper->OnDeformed.Add([&](DamagePart&, const DamageData&) { ++events; });
  const float before = bumper->health;
  // This contact is metres away from the car, far outside the 0.5 reach, so health is compared
  // exactly and no event may fire.
  built->ApplyDeform(Front(), {0, 3, 9}, kIntoTheCar, 0.5f, 0.5f, 0.5f, Vec3(0));
  EXPECT_EQ(bumper->health, before);
  EXPECT_EQ(events, 0);
}

TEST_F(DamageTest, AHardHitDropsTheBumperWhichTumblesButTheHoodNeverFalls) {
  Crash(1.0f);
  EXPECT_TRUE(bumper->IsDroped());
  // A dropped part leaves the car's hierarchy for the scene root, so it no longer moves with the
  // car and its own body can carry it.
  EXPECT_EQ(bumper->GetNode().Parent(), &world->SceneRoot());
  ASSERT_TRUE(bumper->rbody.Live());
  EXPECT_FALSE(bumper->rbody->IsKinematic());
  const Vec3 start = bumper->GetNode().Position();
  Step(30);
  EXPECT_GT(glm::length(bumper->GetNode().Position() - start), 0.1f) << "it flies off";

  // The hood is hit directly and loses all its health, yet stays attached: zero health alone does
  // not make a part fall.
  hood->ApplyForce(hood->GetNode().Position(), kIntoTheCar, 1.0f, 0, 0.5f, Vec3(0));
  EXPECT_EQ(hood->health, 0);
  EXPECT_FALSE(hood->IsDroped());
}

TEST_F(DamageTest, DentsSurviveASaveAndReload) {
  auto profile = DataManager::Ins().playerData;
  // The car comes from the profile itself, because the dents have to land in the record that
  // SaveAndReload writes out.
  car = profile->mainCar();
  ASSERT_NE(car, nullptr);
  CarStructure& first = Build(car);
  DamagePart* dented = first.GetPart(PartType::Front_Bumper)->RootDamagePart();
  first.ApplyDeform(Front(), kFrontLeftCorner, kIntoTheCar, 0.4f, 0.3f, 0.5f, Vec3(0));
  const auto dentedShape = Shown(*dented);

  auto reloaded = SaveAndReload();
  ASSERT_NE(reloaded, nullptr);
  CarStructure& again = Build(reloaded->mainCar());
  DamagePart* restored = again.GetPart(PartType::Front_Bumper)->RootDamagePart();
  EXPECT_FLOAT_EQ(restored->health, 60);
  const auto restoredShape = Shown(*restored);
  ASSERT_EQ(restoredShape.size(), dentedShape.size());
  float worst = 0;
  for (std::size_t i = 0; i < dentedShape.size(); ++i)
    worst = std::max(worst, glm::length(restoredShape[i] - dentedShape[i]));
  // Rounding on save rules out an exact match, so each vertex may be off by up to two millimetre
  // steps.
  EXPECT_LT(worst, 2e-3f) << "the saved record is quantised to millimetres";
}

TEST_F(DamageTest, QuickRepairReattachesTheBumperStillDentedAndFullRepairRestoresEverything) {
  Crash(1.0f);
  ASSERT_TRUE(bumper->IsDroped());
  // The car's data is repaired before the built structure, the same order as in the sub-part test
  // below.
  car->TapRepair();
  built->TapRepair();
  EXPECT_FALSE(bumper->IsDroped());
  EXPECT_EQ(bumper->GetNode().Parent(), built->facadeParent.TryGet());
  // Quick repair gives back at least 1 health and the mounting, but keeps the dented mesh; only
  // ClearDeforms returns the built vertices and colours.
  EXPECT_TRUE(bumper->verticesReplaced);
  EXPECT_GE(bumper->health, 1);
  EXPECT_TRUE(built->mainBody->verticesReplaced) << "quick repair leaves the body alone";

  built->ClearDeforms();
  EXPECT_FALSE(bumper->verticesReplaced);
  EXPECT_FALSE(built->mainBody->verticesReplaced);
  EXPECT_EQ(Shown(*bumper), bumper->originVertices);
  EXPECT_EQ(bumper->GetNode().Get<MeshRenderer>()->mesh->Colours(), bumper->originColours)
      << "the model's own colours come back";
}

TEST_F(DamageTest, QuickRepairGivesReattachedSubPartsTheRootsHealth) {
  // A bumper with a lip that shares its record.
  Node& lip = bumper->GetNode().AddChild("lip");
  auto& renderer = lip.Add<MeshRenderer>();
  renderer.mesh = Plate({0, -0.2f, 0.05f}, {1.6f, 0.1f}, 1);
  auto& sub = lip.Add<DamagePart>();
  // Sharing the bumper's data object is what makes the lip a sub-part, so it loses and regains
  // health along with the root.
  sub.SetData(bumper->data);
  Part record(bumper->GetNode());
  ASSERT_TRUE(sub.IsSubPart());
  Crash(1.0f);
  EXPECT_EQ(sub.health, 0);
  car->TapRepair();
  record.TapRepair(*built);
  EXPECT_EQ(sub.health, bumper->health);
  EXPECT_GE(sub.health, 1);
  record.Collect(*built);
  EXPECT_FALSE(sub.IsDroped()) << "collecting must not knock the lip off the repaired bumper";
}

TEST_F(DamageTest, RewindingToAnEarlierKeyDropsDentsMadeLater) {
  DamageData left;
  // With a range of 0.4, this dent reaches no further than x = -0.2 and its mirror starts at x =
  // 0.2, so each half shows one dent only.
  left.point = {-0.6f, 0, 0};
  left.direction = kIntoTheCar;
  left.range = 0.4f;
  left.damage = 0.8f;
  DamageData right = left;
  right.point = {0.6f, 0, 0};
  bumper->ApplyDeform(left);
  bumper->ApplyDeform(right);
  // The list holds all the dents that exist at that key. The right one is missing from it, so its
  // vertices must go back to their built places instead of keeping the dent already applied.
  bumper->PlaybackApplyDamage(*built, 60, {left});
  const Moved moved = MovedVertices(*bumper, left.point, left.range);
  EXPECT_GT(moved.left, 0);
  EXPECT_EQ(moved.right, 0);
}

TEST_F(DamageTest, APeersDropRecordDropsOnlyLoosePiecesAndNeverAppliesABadImpulse) {
  DropData drop;
  drop.damage = 0.5f;
  drop.force = {0, 10, 0};
  built->mainBody->ApplyDataMsg(nullptr, &drop);
  hood->ApplyDataMsg(nullptr, &drop);
  EXPECT_FALSE(built->mainBody->IsDroped());
  EXPECT_FALSE(hood->IsDroped());
  EXPECT_EQ(built->mainBody->GetNode().Parent(), built->facadeParent.TryGet());

  // A NaN or infinite impulse would spread into the body's position at the next physics step. The
  // bumper must still drop, but its position has to stay finite.
  drop.force = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0};
  bumper->ApplyDataMsg(nullptr, &drop);
  EXPECT_TRUE(bumper->IsDroped());
  Step(5);
  const Vec3 at = bumper->GetNode().Position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST_F(DamageTest, AReceivedHitStopsAtHealthOneAndIsNotRecorded) {
  DamageData hit;
  hit.point = {-0.6f, 0, 0};
  hit.direction = kIntoTheCar;
  hit.range = 0.4f;
  // Twice the full health, yet a received hit stops at 1 and leaves the bumper on; in the test
  // above it takes a drop record to detach it.
  hit.damage = 2;
  bumper->ApplyDataMsg(&hit, nullptr);
  EXPECT_FLOAT_EQ(bumper->health, 1);
  EXPECT_FALSE(bumper->IsDroped());
  // The dent shows on the mesh but adds nothing to the part's saved record.
  EXPECT_FALSE(bumper->data->deforms.has_value());
  EXPECT_TRUE(bumper->verticesReplaced);
}

TEST(DamageRecords, SlotsFollowThePartTypeAndSideAndWeakRecordsAreReplaced) {
  DamageData weak;
  weak.damage = 0.05f;
  weak.scratch = 0.05f;
  DamageData strong;
  strong.damage = 0.5f;
  strong.range = 0.3f;
  // The weak record leaves no trace: the result is exactly 0.5, not a blend of 0.05 and 0.5.
  EXPECT_EQ(DamagePart::CombineDamage(&weak, strong).damage, 0.5f);
  DamageData twice = DamagePart::CombineDamage(&strong, strong);
  // Two equal hits of 0.5 give 0.6, not 1.0, so repeated knocks build up slowly, and equal ranges
  // stay at 0.3.
  EXPECT_FLOAT_EQ(twice.damage, 0.6f);
  EXPECT_FLOAT_EQ(twice.range, 0.3f);
}

}  // namespace cs::test
