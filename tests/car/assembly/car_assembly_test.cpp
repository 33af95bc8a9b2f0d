/*
 * Builds the starter car in a world with physics and checks how a saved record becomes a node tree
 * and how later changes reach it. The fixture's car is the record, while the CarStructure returned
 * by the build is the live side; tests change one and look for the effect in the other. Parts are
 * fitted through CarStructure and its engine and interior structures, and BodyRoll turns the
 * chassis settings into wheel positions. Replaced nodes are only marked for destruction at first,
 * so tests call Step() before counting children or reading state that is updated per frame.
 */
#include "car/assembly/assembly_fixture.h"
#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "engine/audio/engine_sound_source.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "support/log_guard.h"

namespace cs::test {

TEST_F(AssemblyTest, ANewCarShowsEveryFittedPieceAndRebuildingDuplicatesNothing) {
  CarStructure& built = BuildStarterCar();
  // Counts are compared instead of node pointers, because a rebuild is free to replace nodes as
  // long as it leaves no extra ones behind.
  auto countAll = [&] {
    return std::tuple{built.installs().size(),
                      built.rims().size(),
                      CountNamed(built.GetNode(), "Preview Lug"),
                      built.suspension->damperFL->ChildCount(),
                      built.suspension->brakeRR->ChildCount(),
                      built.interior->steeringWheel->ChildCount(),
                      built.engineParent->ChildCount()};
  };
  Step();
  const auto first = countAll();
  EXPECT_GT(built.installs().size(), 3u) << "body kit parts";
  EXPECT_EQ(built.rims().size(), 4u);
  for (const auto& [position, rim] : built.rims()) {
    ASSERT_TRUE(rim.Live());
    EXPECT_EQ(rim->lugParent->ChildCount(), 5u) << "one lug nut per bolt";
  }
  EXPECT_NE(built.suspension->GetDamperStructure(), nullptr);
  EXPECT_EQ(built.suspension->brakeFL->ChildCount(), 1u);
  EXPECT_EQ(built.interior->steeringWheel->ChildCount(), 1u);
  ASSERT_NE(built.engine(), nullptr);
  EXPECT_TRUE(built.engine()->kitStructure.Live());

  // Applies the same record to a car that is already built. The Step() that follows lets pending
  // destruction finish, otherwise replaced pieces could be counted beside their successors.
  built.SetData(car, false, false);
  Step();
  EXPECT_EQ(countAll(), first);
}

TEST_F(AssemblyTest, ReloadingReReadsEngineAndTyreFromTheSavedRecordAndTheEngineSoundItsRevCeiling) {
  CarStructure& built = BuildStarterCar();
  Step();
  DriftCarV4* controller = built.car();
  ASSERT_NE(controller, nullptr);
  Node& root = built.GetNode();
  auto& sound = root.Add<DriftAudio>();
  auto& outside = root.AddChild("engineSound").Add<EngineSoundSource>();
  auto& inside = root.AddChild("engineSoundInterior").Add<EngineSoundSource>();
  // Distances unlike the expected 5 and 50, so the checks below prove that the reload sets them.
  outside.SetDistances(1, 2);
  sound.engineSound = outside;
  sound.engineSoundInterior = inside;
  // The record changes behind the built car (a race hands an opponent its driver's engine figure).
  ASSERT_TRUE(car->engine && car->tire);
  car->engine->rpmMax = 9150;
  car->engine->torque = 512;
  car->tire->health = 37;
  // The controller works on its own copies of these figures: the record's torque arrives as
  // engine.maxTorque and the tyre's health as tire.wear. The rev ceiling is also passed on to both
  // sound sources.
  controller->ReloadData();
  EXPECT_FLOAT_EQ(controller->engine.rpmMax, 9150);
  EXPECT_FLOAT_EQ(controller->engine.maxTorque, 512);
  EXPECT_FLOAT_EQ(controller->tire.wear, 37);
  EXPECT_FLOAT_EQ(outside.RpmLimit(), 9150);
  EXPECT_FLOAT_EQ(inside.RpmLimit(), 9150);
  EXPECT_FLOAT_EQ(outside.MinDistance(), 5) << "m";
  EXPECT_FLOAT_EQ(outside.MaxDistance(), 50) << "m";
}

TEST_F(AssemblyTest, SecondHoodReplacesTheFirstAndDampersAndBrakesCannotBeUninstalled) {
  CarStructure& built = BuildStarterCar();
  const auto hoods = Db().GetPartDefines(car->modelName, PartType::Hood, PositionType::NA);
  // The replacement needs two different hoods for this model, and both are indexed below.
  ASSERT_GE(hoods.size(), 2u);
  built.Install(PartData::Create(*hoods[0]), PositionType::NA);
  Node* first = built.GetInstalled(PartType::Hood);
  built.Install(PartData::Create(*hoods[1]), PositionType::NA);
  // The old node may still be asked here because its removal is deferred; no step has run since
  // the second install.
  EXPECT_TRUE(first->Destroying());
  EXPECT_NE(built.GetInstalled(PartType::Hood), first);

  // Both calls have to be ignored. The Step() after them would carry out a deferred removal, so a
  // count of 1 means the part was really kept.
  built.Uninstall(PartType::Damper, PositionType::NA);
  built.Uninstall(PartType::Brake, PositionType::NA);
  Step();
  EXPECT_EQ(built.suspension->damperFL->ChildCount(), 1u);
  EXPECT_EQ(built.suspension->brakeFL->ChildCount(), 1u);
}

TEST_F(AssemblyTest, ChassisSettingsAreClampedAndCamberChangesSign) {
  CarStructure& built = BuildStarterCar();
  CarConfigData config;
  // Camber is negated first and clamped afterwards: -10 becomes 10 and is cut to 5 in front, while
  // 20 becomes -20 and is cut to -18 at the rear. Height 1.5 is cut to 1, and flange is held
  // between 0 and 0.1, so 0.2 gives 0.1 and -0.1 gives 0.
  config.camberF = -10;
  config.camberR = 20;
  config.height = 1.5f;
  config.flangeF = 0.2f;
  config.flangeR = -0.1f;
  built.ApplyConfig(config);
  BodyRoll& roll = *built.bodyRoll();
  EXPECT_FLOAT_EQ(roll.camberF, 5);
  EXPECT_FLOAT_EQ(roll.camberR, -18);
  EXPECT_FLOAT_EQ(roll.suspensionHeight, 1);
  EXPECT_FLOAT_EQ(roll.flangeF, 0.1f);
  EXPECT_FLOAT_EQ(roll.flangeR, 0);
}

TEST_F(AssemblyTest, FlangeMovesTheFrontWheelsOutAndWidensTheShadow) {
  CarStructure& built = BuildStarterCar();
  BodyRoll& roll = *built.bodyRoll();
  auto* shadow = roll.shadow();
  ASSERT_NE(shadow, nullptr);
  const float frontBefore = built.suspension->hubFL->LocalPosition().x;
  const float rearBefore = built.suspension->hubRR->LocalPosition().x;
  const float shadowBefore = shadow->aspect;
  // A copy of the car's own settings, so that flange is the only thing that differs from the
  // layout measured above.
  CarConfigData config = *car->config;
  config.flangeF = 0.1f;
  config.flangeR = 0.1f;
  built.ApplyConfig(config);
  // Left is negative x, so moving outwards lowers x on the front left hub and raises it on the
  // rear right one.
  EXPECT_NEAR(built.suspension->hubFL->LocalPosition().x, frontBefore - 0.1f, 1e-5f);
  EXPECT_NEAR(built.suspension->hubRR->LocalPosition().x, rearBefore + 0.1f, 1e-5f);
  EXPECT_GT(shadow->aspect, shadowBefore);
}

TEST_F(AssemblyTest, WidestRimOffsetLaysOutLikeTheOneBelowButCountsFullyInTheShadow) {
  // The layout offset grows by 0.035 m a step and stops at the second step, so ET3 is placed like
  // ET2.
  EXPECT_FLOAT_EQ(BodyRoll::CountRimOffset(3), 0.07f);
  EXPECT_FLOAT_EQ(BodyRoll::CountRimOffset(2), 0.07f);
  EXPECT_FLOAT_EQ(BodyRoll::CountRimOffset(1), 0.035f);
  CarStructure& built = BuildStarterCar();
  // Cloned so that the rim held by the record keeps its own ET.
  auto rim = car->rimFL->Clone();
  rim->ET = RimET::ET3;
  built.Install(rim, PositionType::FL);
  auto rimFR = car->rimFR->Clone();
  rimFR->ET = RimET::ET3;
  built.Install(rimFR, PositionType::FR);
  BodyRoll& roll = *built.bodyRoll();
  roll.ApplyConfig(false);
  const float base = roll.GetFront2TireWidth(false);
  // The shadow width does not use the capped offset: three steps of 0.035 make 0.105 m a side, or
  // 0.21 m for the pair, less 0.007 for each degree of front camber.
  EXPECT_NEAR(roll.GetFront2TireWidth(true) - base, 2 * 0.105f - 0.007f * roll.camberF, 1e-5f);
  // Placement does use the cap: 0.1 - 0.07 leaves the tyre at 0.03.
  EXPECT_NEAR(built.suspension->tireFL->LocalPosition().z, 0.1f - 0.07f, 1e-6f);
}

TEST_F(AssemblyTest, SwitchingTheDriveSideMovesWheelSpeedometerDriverAndGauges) {
  CarStructure& built = BuildStarterCar();
  const auto gauges = Db().GetPartDefines(car->modelName, PartType::Gauge, PositionType::NA);
  ASSERT_FALSE(gauges.empty());
  built.interior->InstallGauge(PartData::Create(*gauges[0]));
  // The side is read from the record, so changing the flag moves nothing until ReAdjustRudder()
  // runs.
  car->leftRudder = true;
  built.interior->ReAdjustRudder();
  EXPECT_FLOAT_EQ(built.interior->steeringWheel->LocalPosition().x, -0.37f);
  EXPECT_FLOAT_EQ(built.interior->speedometer->LocalPosition().x, -0.37f);
  EXPECT_FLOAT_EQ(built.interior->driver->LocalPosition().x, -0.37f);
  EXPECT_EQ(built.interior->currentGaugeHolder.TryGet(), built.interior->gaugeL.TryGet());
  Step();
  // The path runs from holder to slot to dial. The left slot must be filled and the right one
  // empty, which shows that the gauge was moved and not duplicated.
  EXPECT_EQ(ChildAt(*ChildAt(*built.interior->gaugeL, 0), 0) != nullptr, true);
  EXPECT_EQ(ChildAt(*built.interior->gaugeR, 0)->ChildCount(), 0u);
  car->leftRudder = false;
  built.interior->ReAdjustRudder();
  EXPECT_FLOAT_EQ(built.interior->steeringWheel->LocalPosition().x, 0.37f);
}

TEST_F(AssemblyTest, AGaugeWithMoreDialsThanSlotsFillsEverySlotAndDropsTheRest) {
  CarStructure& built = BuildStarterCar();
  const auto gauges = Db().GetPartDefines(car->modelName, PartType::Gauge, PositionType::NA);
  ASSERT_FALSE(gauges.empty());
  Node& holder = *built.interior->gaugeR;
  built.interior->InstallGauge(PartData::Create(*gauges[0]), holder);
  Step();
  EXPECT_EQ(ChildAt(holder, 0)->ChildCount(), 1u);
  EXPECT_EQ(ChildAt(holder, 1)->ChildCount(), 1u);
  // The whole scene is searched, not just the holder, so a surplus dial left loose elsewhere would
  // be found too.
  EXPECT_EQ(CountNamed(world->SceneRoot(), "dial2"), 0);
}

TEST_F(AssemblyTest, AnIntakeLevelPastItsTableLoadsTheTopModelInsteadOfAbortingTheBuild) {
  NewProfile();
  // The car is created by hand because the levels have to be wrong before the build reads them.
  car = Db().GetCarDefine(0, true).CreateCar();
  // Levels are brought into the table's range at both ends: 250 loads the highest AF model and -4
  // loads TA0.
  car->engine->intakeKit->AFLevel = 250;
  car->engine->intakeKit->TurboLevel = -4;
  CarStructure& built = Build(car);
  ASSERT_NE(built.engine(), nullptr);
  const auto& kit = *built.engine()->kitStructure;
  ASSERT_TRUE(kit.af.Live());
  const int top = Db().dbEngines.intakeLevels.MaxAFLevel();
  EXPECT_EQ(kit.af->Name(), "AF_A" + std::to_string(top));
  EXPECT_EQ(kit.ta->Name(), "TA0");
}

}  // namespace cs::test

namespace cs::test {

/// Holds the hand brake, nothing else.
struct HandBrakeDriver final : IDriverInput {
  bool Progressively() const override { return false; }
  void Tick(float) override {}
  DriveData Data() const override {
    // Everything but the hand brake stays at the DriveData defaults.
    DriveData held;
    held.handBrake = 1;
    return held;
  }
  MovementType movementType() const override { return MovementType::Player; }
};

TEST_F(AssemblyTest, TheWheelOnTheTurnsSideSteersFurtherAndTheHandBrakeStopsTheRearPair) {
  CarStructure& built = BuildStarterCar();
  Step();
  DriftCarV4& driven = *built.car();
  BodyRoll& roll = *built.bodyRoll();
  HandBrakeDriver driver;
  // The car keeps a raw pointer to this local and outlives the function, which is why the input is
  // set back to null after the loop.
  driven.input = &driver;
  roll.wheelRPM = 600;
  float expected = 600;
  for (int i = 0; i < 30; ++i) {
    // Set again before each step, because the step itself eases the angle back.
    driven.frontWheelAngle = 18;
    world->Step(World::kFixedStep);
    // Mirrors the expected decay. A dt of 0.02 s, for example, would keep 1 - 0.4 = 0.6 of the
    // speed per step; the min stops a long step from turning the factor negative.
    expected *= 1 - std::min(20 * driven.dt, 1.0f);
  }
  driven.input = nullptr;
  const float a = driven.frontWheelAngle;  // the step eases it back a little before the chassis reads it
  ASSERT_GT(a, 10);
  const Quat left = built.suspension->wheelFL->LocalRotation();
  const Quat right = built.suspension->wheelFR->LocalRotation();
  // Multiplying by the inverse of the expected rotation leaves only the difference, whose angle
  // must be zero. The right wheel gets a third more lock on this right turn: an angle of 18 would
  // give 18 + 18 / 90 * 30 = 24 degrees. The -90 and +90 face the two wheels to opposite sides.
  EXPECT_NEAR(glm::angle(left * glm::inverse(FromEuler({10, a - 90, 0}))), 0, 1e-3f);
  EXPECT_NEAR(glm::angle(right * glm::inverse(FromEuler({10, a + 90 + a / 90 * 30, 0}))), 0, 1e-3f);
  EXPECT_NEAR(roll.wheelRPM, expected, 0.5f) << "the held hand brake winds the rear pair down to a stop";
}

}  // namespace cs::test

namespace cs::test {

TEST_F(AssemblyTest, ATrunkBelowHalfHealthSwingsLoose) {
  CarStructure& built = BuildStarterCar();
  Step();
  BodyRoll& roll = *built.bodyRoll();
  EXPECT_FALSE(roll.trunkDoorBroken);
  // One point under half of 100. BodyRoll picks the change up in the next step, not at the
  // assignment.
  built.trunkDoor->health = 49;
  Step();
  EXPECT_TRUE(roll.trunkDoorBroken);
}

TEST_F(AssemblyTest, UpgradingTheTurboChangesItsModelAndTheHeatShieldTakesTheHoseColour) {
  CarStructure& built = BuildStarterCar();
  EngineStructure& engine = *built.engine();
  ASSERT_TRUE(engine.kitStructure.Live());
  EXPECT_EQ(engine.kitStructure->ta->Name(), "TA0");
  // A copy, so the upgrade reaches the engine through Install() alone and the car's record keeps
  // its old level.
  IntakeKitData upgraded = *car->engine->intakeKit;
  upgraded.TurboLevel = 1;
  engine.Install(upgraded);
  EXPECT_EQ(engine.kitStructure->ta->Name(), "TA1");

  // Copied into a new object for the same reason: painting must not alter the colours stored in
  // the record.
  auto paint = std::make_shared<ColorData>(*car->color);
  paint->hose = {10, 200, 30, 255};
  built.ApplyColor(paint);
  ASSERT_TRUE(engine.IsColorable());
  // The hose colour is written into the mesh's vertex colours, so that is where it is read back.
  const auto& colours = engine.kitStructure->hsMeshFilter->mesh->Colours();
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front(), (Rgba8{10, 200, 30, 255}));
}

}  // namespace cs::test

#include "car/presentation/car_light_controller.h"
#include "car/presentation/harness.h"

namespace cs::test {

TEST_F(AssemblyTest, LampUnitsAndHarnessesRegisterWithTheChassisUntilDestroyed) {
  CarStructure& built = BuildStarterCar();
  Node& lamp = built.facadeParent->AddChild("lamp");
  auto& unit = lamp.Add<CarLightController>();
  // Both lamp nodes are assigned before the first Step(), so the unit is complete when the chassis
  // takes it up.
  unit.light_on = lamp.AddChild("light_on");
  unit.reverse_on = lamp.AddChild("reverse_on");
  Step();
  BodyRoll& roll = *built.bodyRoll();
  EXPECT_TRUE(roll.HasLight0());
  EXPECT_FALSE(roll.HasLight1());
  // Set on the car and read back from the lamp unit: the step carries the state across through the
  // chassis.
  built.car()->lightStates.HazardMode = 1;
  Step();
  EXPECT_EQ(unit.getHazardMode(), 1);
  EXPECT_FALSE(unit.reverse_on->Active());
  auto& belt = built.interior->seat->AddChild("belt").Add<Harness>();
  Step();
  EXPECT_EQ(roll.harness(), &belt);
  // Neither component is unregistered by hand. Destroying the nodes and stepping once must be
  // enough for the chassis to drop them, or it would keep handles to dead parts. The belt
  // reference is not used after this.
  lamp.Destroy();
  belt.GetNode().Destroy();
  Step();
  EXPECT_FALSE(roll.lightControllers.has_value());
  EXPECT_FALSE(roll.HasLight0());
  EXPECT_EQ(roll.harness(), nullptr);
}

}  // namespace cs::test

#include "car/presentation/tsurikawa.h"

namespace cs::test {

TEST_F(AssemblyTest, AStrapOnAnInnerMountNeverTestsTheGroundAndAMissingPlugHoleIsLogged) {
  CarStructure& built = BuildStarterCar();
  Node& inner = world->SceneRoot().AddChild("strap");
  auto& innerStrap = inner.Add<Tsurikawa>();
  // Mounting decides the flag: Mount5 lies inside and turns the ground test off, while Mount1
  // below leaves it on.
  built.AddPlugin2Parent(inner, PositionType::Mount5);
  EXPECT_FALSE(innerStrap.checkGround);
  Node& outer = world->SceneRoot().AddChild("strap2");
  auto& outerStrap = outer.Add<Tsurikawa>();
  built.AddPlugin2Parent(outer, PositionType::Mount1);
  EXPECT_TRUE(outerStrap.checkGround);
  EXPECT_TRUE(built.ContainsPlughole(PositionType::Mount1));
  Node& lost = world->SceneRoot().AddChild("lost");
  {
    // The scope limits the expected error to this one call, so the same message anywhere else in
    // the test is not excused.
    ExpectedError guard("No plughole for ");
    built.AddPlugin2Parent(lost, PositionType::Tow3);
  }
  // Without a plug hole the node stays under its old parent; it is neither moved nor orphaned.
  EXPECT_EQ(lost.Parent(), &world->SceneRoot());
}

}  // namespace cs::test
