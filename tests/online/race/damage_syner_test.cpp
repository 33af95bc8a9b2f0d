/*
 * Sends crash damage from one car to a copy of it through the same packets a relay frame would
 * carry. A crash on the local car queues records in its syner, SendFrame collects one block from
 * them, and Receive rewinds that block and pushes it into the remote syner. The tests then compare
 * the front bumpers of both cars. They also feed in blocks written by hand to pin what the
 * receiver must refuse.
 */
#include "online/race/damage_syner.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/dynamics/drift_car_v4.h"
#include "content/cars/register_cars.h"
#include "core/reflection.h"
#include "data/data_fixture.h"
#include "data/tx_database.h"
#include "engine/physics/physics_system.h"
#include "online/player.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace cs::test {
namespace {

using Online::DamageSyner;
using Quarlo::Net::Packet;

const Vec3 kFrontLeftCorner{-0.8f, 0.4f, 2.2f};  // the front bumper's outer corner, body space
const Vec3 kIntoTheCar{0, 0, -1};

/// The starter car twice: the local copy that sends and a member's copy of it that receives.
class DamageSync : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    RegisterCars(*resources);
    physics = std::make_unique<PhysicsSystem>(*world);
    Reflection::Init(*world);
    NewProfile();
    local = Build(*localPlayer);
    remote = Build(*remotePlayer);
    // The two ends are set up differently: the sender's syner is tied to the local car, while the
    // receiver's is created by hand and initialised with false. Both need the cars built first.
    localPlayer->InitAsSender(*local->car());
    remotePlayer->damageSyner = std::make_shared<DamageSyner>(*remotePlayer);
    remotePlayer->damageSyner->Init(false);
  }
  void TearDown() override {
    // Fixture members would outlive TearDown, so the players are released by hand before the
    // physics and the world beneath them go.
    localPlayer.reset();
    remotePlayer.reset();
    physics.reset();
    DataTest::TearDown();
  }

  CarStructure* Build(Online::Player& player) {
    auto data = Db().GetCarDefine(0, true).CreateCar();
    std::string error;
    // The runtime data is set up here just when the new car has no player link yet.
    if (data->player.expired()) data->InitRuntime(nullptr, &error);
    CarStructure* built = car_objects::CreateCarObject(*world, data, true, false);
    if (!built || !built->car()) throw std::runtime_error("the starter car did not build");
    player.car = *built->car();
    return built;
  }

  static DamagePart& Bumper(CarStructure& car) { return *car.GetPart(PartType::Front_Bumper)->RootDamagePart(); }

  void Crash(float damage) {
    local->ApplyDeform([](PartType t) { return t == PartType::Front_Bumper; }, kFrontLeftCorner, kIntoTheCar, damage,
                       0.5f, 0.5f, Vec3(0, 0, 20));
  }

  /// One relay frame's damage block from the local car, as the member reads it.
  Packet SendFrame() {
    Packet packet;
    packet.Position = 0;
    // The return value tells whether a part drop went out in this block; it is kept per frame so
    // that a test can check how often a drop was repeated.
    sentDrops.push_back(localPlayer->damageSyner->CollectToSend(packet));
    return packet;
  }
  void Receive(Packet& packet) {
    // The packet's cursor stands at its end after writing, so it has to go back to the start
    // before reading.
    packet.Position = 0;
    remotePlayer->damageSyner->PushReceived(packet);
  }
  void SendAndReceive() {
    Packet packet = SendFrame();
    Receive(packet);
  }

  std::unique_ptr<PhysicsSystem> physics;
  std::shared_ptr<Online::Player> localPlayer = std::make_shared<Online::Player>();
  std::shared_ptr<Online::Player> remotePlayer = std::make_shared<Online::Player>();
  CarStructure* local = nullptr;
  CarStructure* remote = nullptr;
  std::vector<bool> sentDrops;
};

TEST_F(DamageSync, ADentGoesOutInTwoFramesAndIsAppliedOnce) {
  Crash(0.3f);
  ASSERT_EQ(localPlayer->damageSyner->damageList().size(), 1u);
  SendAndReceive();
  const float afterFirst = Bumper(*remote).health;
  SendAndReceive();
  EXPECT_TRUE(localPlayer->damageSyner->damageList().empty());
  // A 0.3 hit takes 30 of 100 health. The byte on the wire is coarser than the float, so the two
  // cars agree only within half a point.
  EXPECT_NEAR(afterFirst, Bumper(*local).health, 0.5f) << "the damage byte rounds up";
  EXPECT_FLOAT_EQ(Bumper(*remote).health, afterFirst) << "the repeat is skipped";
  EXPECT_NE(Bumper(*remote).deformedVertices, Bumper(*remote).originVertices);
  Packet empty = SendFrame();
  // An empty block is still two bytes, the damage count and the drop count, both zero.
  EXPECT_EQ(empty.Length(), 2) << "nothing left to send";
}

TEST_F(DamageSync, OfTwoHitsOnAPartInOneFrameOnlyTheFirstIsApplied) {
  Crash(0.3f);
  Crash(0.2f);
  SendAndReceive();
  SendAndReceive();
  // No new clock frame starts between the hits, so the copy stops at 100 - 30 = 70 while the local
  // car goes on to 50.
  EXPECT_NEAR(Bumper(*remote).health, 70, 0.5f);
  EXPECT_FLOAT_EQ(Bumper(*local).health, 50);
}

TEST_F(DamageSync, SixEventsGoOutFiveInTwoFramesThenTheSixthInTwoMore) {
  for (int i = 0; i < 6; ++i) {
    // A new clock frame for each hit keeps the six from sharing one, as the two hits in the test
    // above do.
    Clock::Current().BeginFrame();
    Crash(0.05f);
  }
  std::vector<int> counts;
  counts.reserve(5);
  for (int frame = 0; frame < 5; ++frame) counts.push_back(SendFrame().data[0]);
  // A block holds at most five records and each goes out twice, so the sixth waits until the first
  // five are done. Six hits of 0.05 take 30 health and leave the bumper on.
  EXPECT_EQ(counts, (std::vector<int>{5, 5, 1, 1, 0}));
}

TEST_F(DamageSync, ADroppedPartDropsRemotelyAndARepairPutsItBackAndClearsTheDents) {
  // One hit of 0.6 leaves 40 health; the second uses that up and the bumper comes off.
  Crash(0.6f);
  Clock::Current().BeginFrame();
  Crash(0.6f);
  ASSERT_TRUE(Bumper(*local).IsDroped());
  ASSERT_FALSE(localPlayer->damageSyner->dropList().empty());
  for (int i = 0; i < 4; ++i) SendAndReceive();
  EXPECT_EQ(sentDrops, (std::vector<bool>{true, true, true, false})) << "the drop went out in three frames";
  EXPECT_TRUE(Bumper(*remote).IsDroped());

  Clock::Current().BeginFrame();
  local->OnRepair.Invoke();
  SendAndReceive();
  EXPECT_FALSE(Bumper(*remote).IsDroped());
  // A repaired part may hold no deformed vertices or a set equal to the original ones; both count
  // as free of dents.
  EXPECT_EQ(
      Bumper(*remote).deformedVertices.empty() ? Bumper(*remote).originVertices : Bumper(*remote).deformedVertices,
      Bumper(*remote).originVertices);
}

/// A block written by hand: one damage record for the sync id.
Packet OneRecord(std::uint8_t syncId, float range, float damage) {
  // The layout is the damage count, then the sync id, a 32-bit number and the damage data for the
  // record, and last a drop count of zero.
  Packet packet;
  packet.Position = 0;
  packet.Write(std::uint8_t{1});
  packet.Write(syncId);
  packet.Write(std::int32_t{7});
  DamageData data;
  data.range = range;
  data.damage = damage;
  data.EncodeOnline(packet);
  packet.Write(std::uint8_t{0});
  return packet;
}

TEST_F(DamageSync, ARecordForAPartTheCopyLacksRepairsNothing) {
  Crash(0.3f);
  SendAndReceive();
  const float dented = Bumper(*remote).health;
  // Range 0 with damage 1 is the very content of the repair record below. It must do nothing under
  // id 250, so the sync id alone makes a repair.
  for (auto [range, damage] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
    Packet packet = OneRecord(250, range, damage);
    Receive(packet);
    EXPECT_FLOAT_EQ(Bumper(*remote).health, dented) << "range " << range;
  }
  Packet repair = OneRecord(DamageSyner::RepairSyncId, 0, 1);
  Receive(repair);
  EXPECT_FLOAT_EQ(Bumper(*remote).health, 100) << "sync id 0 repairs";
}

TEST_F(DamageSync, ABlockThatDoesNotHoldWhatItAnnouncesIsSkippedWhole) {
  Packet tooMany = OneRecord(Bumper(*local).syncID(), 0.3f, 0.3f);
  // Announces six records, one above the limit of five, with a single one present.
  tooMany.data[0] = 6;
  Packet cutShort = OneRecord(Bumper(*local).syncID(), 0.3f, 0.3f);
  // Removes the drop count and the last byte of the damage record.
  cutShort.SetLength(cutShort.Length() - 2);
  Packet badForce;
  badForce.Position = 0;
  badForce.Write(std::uint8_t{0});
  badForce.Write(std::uint8_t{1});
  badForce.Write(Bumper(*local).syncID());
  badForce.Write(std::int32_t{3});
  DropData drop;
  drop.damage = 1;
  // The block has its full length and one drop; the NaN in the force is what must keep the part on
  // the car.
  drop.force = Vec3(0, std::numeric_limits<float>::quiet_NaN(), 0);
  drop.EncodeOnline(badForce);
  for (Packet* packet : {&tooMany, &cutShort, &badForce}) {
    Receive(*packet);
  }
  EXPECT_FLOAT_EQ(Bumper(*remote).health, 100);
  EXPECT_FALSE(Bumper(*remote).IsDroped());
}

}  // namespace
}  // namespace cs::test
