/*
 * Exercises the things a player owns, from single parts, rims and tires to engines and whole cars,
 * against the definitions in Db(). The tests cover equipping and removal, buy, sell and repair
 * prices, the engine figures that CountValues derives, and the fallbacks when a definition is
 * gone. Others run the upgrades InitRuntime makes to a car and send a car through the wire format.
 * Engine figures are stored results, so a test that changes a level or ratio calls CountValues
 * before reading them.
 */
#include "data/data_fixture.h"
#include "engine/base/json.h"
#include "support/log_guard.h"
#include "wire/nano_buf.h"

namespace cs::test {
namespace {

class OwnedItems : public DataTest {};

TEST_F(OwnedItems, ReplacedBumperEntersTheInventoryAndSellsForHalf) {
  auto profile = NewProfile();
  auto car = profile->mainCar();
  auto stock = car->GetPart(PartType::Front_Bumper, PositionType::NA);
  ASSERT_EQ(stock->GetBuyPrice(), Price(1000, 0));
  auto aero = PartData::Create(*Db().GetPartDefine("_Bumpers/BUMPER_AERO_FRONT.prefab"));
  // Equip hands back the part it replaced, which also moves to the owner's inventory; the new part
  // goes to the end of the list.
  EXPECT_EQ(car->Equip(aero, PositionType::NA), stock);
  EXPECT_EQ(car->parts->back(), aero);
  EXPECT_TRUE(profile->ConstainsInventory(stock));
  EXPECT_FALSE(stock->equiped);
  EXPECT_EQ(stock->GetSellPrice(), Price(500, 0));
  auto wing = PartData::Create(*Db().GetPartDefine("_Spoilers/SPOILER_T1.prefab"));
  EXPECT_EQ(wing->GetBuyPrice(), Price(0, 30));
  // Gold is paid back as cash at 10 per gold without halving, so 30 gold gives 300. The cash price
  // of the bumper is halved instead.
  EXPECT_EQ(wing->GetSellPrice(), Price(300, 0));
}

TEST_F(OwnedItems, ExhaustsAndSeatsStayOn) {
  auto car = NewProfile()->mainCar();
  for (PartType type : {PartType::Exhaust, PartType::Seat}) {
    ExpectedError refused("Runtime Error, rim can not take down.");
    EXPECT_EQ(car->Takedown(type, PositionType::NA), nullptr);
    EXPECT_NE(car->GetPart(type, PositionType::NA), nullptr);
  }
  auto hood = car->Takedown(PartType::Hood, PositionType::NA);
  ASSERT_NE(hood, nullptr);
  EXPECT_EQ(car->GetPart(PartType::Hood, PositionType::NA), nullptr);
  // The car reaches its owner by locking a pointer, so the profile has to be alive still, although
  // the test keeps no reference to it.
  EXPECT_TRUE(car->player.lock()->ConstainsInventory(hood));
}

TEST_F(OwnedItems, EngineAndTurboUpgradesChangeTorqueAndMassByTheTables) {
  auto engine = NewProfile()->mainCar()->engine;
  const EngineDefine& def = *engine->def();
  const IntakeLevels& intake = Db().dbEngines.intakeLevels;
  ASSERT_TRUE(engine->HasTurbo());
  const float torque = engine->torque;
  const float mass = engine->mass;
  engine->engineLevel = 2;
  engine->CountValues();
  // The level's torque is added to the defined torque, and the sum becomes the base for the
  // percentages of the intake kit.
  EXPECT_FLOAT_EQ(engine->torqueBase, def.torque + def.levels[2].torqueAdd);
  EXPECT_FLOAT_EQ(engine->mass, mass + def.levels[2].massAdd);
  EXPECT_FLOAT_EQ(engine->torqueLimit, def.levels[2].torqueLimit);
  EXPECT_GT(engine->torque, torque);
  const float withEngine = engine->torque;
  const float massWithEngine = engine->mass;
  engine->intakeKit->TurboLevel = 1;
  engine->CountValues();
  const IntakePartLevel& turbo = intake.TurboLevels[1];
  // A turbo level adds a flat amount plus a percentage of the base torque, not of the current
  // torque. With a base of 200, a level of +5 and 10 percent would add 5 + 20 = 25.
  EXPECT_NEAR(engine->torque, withEngine + turbo.torqueAdd + turbo.torquePercent * 0.01f * engine->torqueBase, 1e-3f);
  EXPECT_FLOAT_EQ(engine->mass, massWithEngine + turbo.massAdd);
  EXPECT_FLOAT_EQ(engine->torque, engine->torqueMax);
  // At ratio 0 the car drives with the kit as bought: the kit upgrades and the fixed turbo torque are gone.
  engine->turboRatio = 0;
  engine->CountValues();
  EXPECT_FLOAT_EQ(engine->torque,
                  engine->torqueBase + engine->intakeKit->CountInitialTorqueTotalAdd(engine->torqueBase));
  // A negative ratio has to count as 0; otherwise it would take torque away from the engine.
  engine->turboRatio = -0.5f;
  engine->CountValues();
  const float atZero = engine->torque;
  engine->turboRatio = 0;
  engine->CountValues();
  EXPECT_EQ(engine->torque, atZero);
}

TEST_F(OwnedItems, KitWithoutTurboIgnoresItsLevels) {
  const EngineDefine& def = *Db().GetEngineDefine("_Engines/TK20.prefab");
  auto engine = EngineData::CreateData(def);
  engine->intakeKit = IntakeKitData::CreateData(def.intakes[1]);
  engine->CountValues();
  // Taken with the kit already fitted, so only the levels set next could make a difference.
  const float torque = engine->torque;
  engine->intakeKit->TurboLevel = 3;
  engine->intakeKit->AFLevel = 2;
  engine->CountValues();
  EXPECT_EQ(engine->torque, torque);
  EXPECT_FALSE(engine->HasTurbo());
}

TEST_F(OwnedItems, GoldEngineWithCashKitBuysAndSellsByTheRules) {
  const EngineDefine& def = *Db().GetEngineDefine("_Engines/GH26.prefab");
  auto engine = EngineData::CreateData(def);
  engine->intakeKit = IntakeKitData::CreateData(Db().GetEngineDefine("_Engines/TK20.prefab")->intakes[0]);
  EXPECT_EQ(engine->GetBuyPrice(), Price(2500, 40));
  // Both currencies end up as cash: 40 gold gives 400 and half of 2500 gives 1250, 1650 in total.
  EXPECT_EQ(engine->GetSellPrice(), Price(40 * 10 + 1250, 0));
}

TEST_F(OwnedItems, EngineWithoutDefinitionKeepsItsFiguresAndIsFree) {
  auto engine = NewProfile()->mainCar()->engine;
  // Both paths are broken, since the engine and its kit are looked up separately. The earlier
  // figures have to survive a failed CountValues.
  engine->path = "_Engines/GONE.prefab";
  engine->intakeKit->path = "_Engines/GONE_KIT.prefab";
  const float torque = engine->torque;
  {
    ExpectedError logged("Can not find engine define for path : _Engines/GONE.prefab");
    engine->CountValues();
  }
  EXPECT_EQ(engine->torque, torque);
  EXPECT_FALSE(engine->HasTurbo());
  // Both expectations are open at once because a single GetBuyPrice call logs the missing kit and
  // the missing engine.
  ExpectedError kit("Can not find intake kit define");
  ExpectedError missing("Can not find engine define");
  EXPECT_EQ(engine->GetBuyPrice(), Price::Zero);
}

TEST_F(OwnedItems, RimOrTireWithoutDefinitionReadsAsBlackAndFree) {
  RimData rim;
  rim.path = "_Rims/GONE.prefab";
  EXPECT_EQ(rim.outsideColor(), (Color32{0, 0, 0, 255}));
  {
    ExpectedError logged("out index");
    EXPECT_EQ(rim.GetBuyPrice(), Price::Zero);
  }
  TireData tire;
  tire.tireName = "Gone";
  tire.health = 50;
  // Without a definition the maximum health falls back to 100, which is why 50 shows as 50% in the
  // title.
  EXPECT_EQ(tire.MaxHealth(), 100);
  EXPECT_EQ(tire.GetBuyPrice(), Price::Zero);
  EXPECT_EQ(tire.Title(), "Gone 50%");
}

TEST_F(OwnedItems, NegativeRimColourIndexIsOutsideTheList) {
  auto rim = RimData::Create(Db().GetRimDefine("_Rims/RIM_CLASSIC5.prefab"), RimSize::Medium, RimET::ET0, -1);
  // The colour falls back to opaque black, while the price lookup reports the index and gives
  // zero.
  EXPECT_EQ(rim->spokeColor(), (Color32{0, 0, 0, 255}));
  ExpectedError logged("_Rims/RIM_CLASSIC5.prefab out index = -1");
  EXPECT_EQ(rim->GetBuyPrice(), Price::Zero);
}

TEST_F(OwnedItems, RimPriceAddsSizeAndOffsetSurchargesToCashOnly) {
  const RimDefine* classic = Db().GetRimDefine("_Rims/RIM_CLASSIC5.prefab");
  auto rim = RimData::Create(classic, RimSize::Big, RimET::ET2, 1);
  EXPECT_EQ(rim->GetBuyPrice(), Price(260 + 120 + 40, 0));
  const RimDefine* mesh = Db().GetRimDefine("_Rims/RIM_MESH8.prefab");
  auto gold = RimData::Create(mesh, RimSize::Big, RimET::ET3, 1);
  // This rim is priced in gold and comes out as Small and ET0 whatever was asked for, so no
  // surcharge can apply to its 6 gold.
  EXPECT_EQ(gold->size, RimSize::Small);
  EXPECT_EQ(gold->ET, RimET::ET0);
  EXPECT_EQ(gold->GetBuyPrice(), Price(0, 6));
  EXPECT_EQ(RimData::Create(classic, RimSize::Big, RimET::ET3, 4)->SpecString(), "L3");
}

TEST_F(OwnedItems, TireResaleUsesSinglePrecisionHealthFactor) {
  TireData tire;
  tire.tireName = "Street";  // 1200 cash: sells for 600 before wear
  // The figures fit a factor running from 0.2 at zero health to 1 at full health, which gives
  // exactly 600, 360 and 120. The missing unit in 599 and 359 comes from float rounding followed
  // by truncation, so a change of precision or order in the calculation can shift them.
  const std::pair<int, int> table[] = {{100, 599}, {50, 359}, {0, 120}};
  for (auto [health, cash] : table) {
    tire.health = health;
    EXPECT_EQ(tire.GetSellPrice(), Price(cash, 0)) << health;
  }
}

TEST_F(OwnedItems, RepairPricesFollowBodyDoorAndParts) {
  auto car = NewProfile()->mainCar();
  EXPECT_EQ(car->GetRepairPrice(), Price::Zero);
  // A tap has a price even when the full repair costs nothing.
  EXPECT_EQ(car->GetTapRepairPrice(), Price(8, 0));
  car->mainBody->health = 50;
  car->trunkDoor->health = 40;
  EXPECT_EQ(car->GetRepairPrice(), Price(210, 0));
  EXPECT_EQ(car->GetTapRepairPrice(), Price(19, 0));
  car->TapRepair();
  // One tap lifts the trunk from 40 to 51 and leaves the body at 50.
  EXPECT_EQ(car->trunkDoor->health, 51);
  EXPECT_EQ(car->mainBody->health, 50);
  auto bumper = car->GetPart(PartType::Front_Bumper, PositionType::NA);
  // Still above zero, yet it counts as dropped, so a plain check for zero health would miss it.
  bumper->health = 0.5f;
  EXPECT_TRUE(bumper->IsDroped());
  EXPECT_EQ(bumper->GetTapRepairPrice(), Price(2, 0));
  car->Repair();
  EXPECT_FALSE(car->IsNeedRepair());
}

TEST_F(OwnedItems, CollaborationModelGetsItsLiveryOnce) {
  auto profile = NewProfile();
  auto car = Db().GetCarDefine("FC3S-VOSK")->CreateCar(nullptr);
  EXPECT_FALSE(car->leftRudder);
  ASSERT_TRUE(car->InitRuntime(profile));
  ASSERT_NE(car->appliqueData, nullptr);
  EXPECT_EQ(car->appliqueData->path, "_Applique/FC3S-VOSK-SPEC.png");
  EXPECT_TRUE(car->vosk_modified);
  EXPECT_EQ(car->windowDecal->revision, 1);
  ASSERT_TRUE(car->windowDecal->binary);
  // Stands for a livery taken off later. Preparing the car again must neither bring it back nor
  // raise the decal revision.
  car->appliqueData->path.clear();
  ASSERT_TRUE(car->InitRuntime(profile));
  EXPECT_EQ(car->appliqueData->path, "");
  EXPECT_EQ(car->windowDecal->revision, 1);
}

TEST_F(OwnedItems, OldSavesOfE36GetTheirFrontFace) {
  auto profile = NewProfile();
  // The version is set before InitRuntime, which receives the profile and restores the missing
  // panel for such an old save.
  profile->gameVersion = 307;
  auto car = Db().GetCarDefine("E36")->CreateCar(nullptr);
  car->RemovePart(car->GetPart("E36/E36_BODY_GRILL_PANEL.prefab"));
  ASSERT_TRUE(car->InitRuntime(profile));
  EXPECT_NE(car->GetPart("E36/E36_BODY_GRILL_PANEL.prefab"), nullptr);
  // The second run must find the panel in place and not add another.
  ASSERT_TRUE(car->InitRuntime(profile));
  EXPECT_EQ(car->GetParts(PartType::Front_Face, PositionType::NA).size(), 1u);
}

TEST_F(OwnedItems, OldPartPathsMoveToSharedParts) {
  PartData part;
  part.path = "AE86/AE86_HEADLIGHT_half.prefab";
  DBSpoilers::UpgradeToSharedSpoiler(part);
  EXPECT_EQ(part.path, "AE86/AE86_HEADLIGHT.prefab");
  part.path = "S13/S13_HOOD_STOCK.prefab";
  DBSpoilers::UpgradeToSharedSpoiler(part);
  EXPECT_EQ(part.path, "S13/S13_HOOD_STOCK.prefab");
  EXPECT_EQ(DBSpoilers::replaceMap().size(), 32u);
  // Each target has to exist, or an upgraded save would point at a part without a definition. The
  // count above changes with any entry added or removed.
  for (const auto& [from, to] : DBSpoilers::replaceMap()) EXPECT_TRUE(Db().ContainsPart(to)) << to;
}

TEST_F(OwnedItems, CarTravelsThroughTheWireSerializerUnchanged) {
  auto car = NewProfile()->mainCar();
  DamageData hit;
  hit.point = Vec3(0.25f, 0, 1);
  hit.damage = 0.5f;
  car->GetPart(PartType::Hood, PositionType::NA)->SetDeform(hit, 1);
  car->engine->engineLevel = 2;
  // Brings the stored figures in line with the new level before the car is encoded.
  car->engine->CountValues();
  const auto bytes = Pelnet::NanoBuf::Encode(car, 7, false);
  auto back = Pelnet::NanoBuf::Decode<CarData>(bytes, 1);
  ASSERT_NE(back, nullptr);
  // Comparing as JSON covers the saved fields only; a field kept out of saves could differ
  // unnoticed.
  EXPECT_EQ(ToJson(*back), ToJson(*car));
}

TEST_F(OwnedItems, DeformsPadToTheirIndex) {
  PartData part;
  DamageData hit;
  hit.damage = 0.5f;
  part.SetDeform(hit, 3);
  // Setting index 3 on a part without deforms creates entries 0 to 3, the first three with no
  // damage.
  ASSERT_EQ(part.deforms->size(), 4u);
  EXPECT_EQ((*part.deforms)[0].damage, 0);
  EXPECT_EQ(part.GetDeform(3)->damage, 0.5f);
  EXPECT_EQ(part.GetDeform(4), nullptr);
}

}  // namespace
}  // namespace cs::test
