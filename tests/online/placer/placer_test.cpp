/*
 * Checks the placing of a contest's start and finish, from finger drags to the bytes sent to the
 * room. The payload tests cover the encoding alone. The others run in a small world where
 * CanvasStartEndChooser holds the element being placed, UnitPosControl and UnitRotControl move and
 * turn it, and ContestElements links the outcome with a DriftEvironment. A chooser reports one
 * result, on OK or Cancel, and its overlay is gone after the next world step.
 */
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/presentation/start_signal_tower.h"
#include "content/props/race_element_models.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_element.h"
#include "events/replay/drift_evironment.h"
#include "online/placer/canvas_start_end_chooser.h"
#include "online/placer/canvas_start_end_placer.h"
#include "online/placer/contest_elements.h"
#include "online/placer/placer_layouts.h"
#include "online/placer/unit_control.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace cs::Online {
namespace {

using Quarlo::Net::RoomElement;
using Result = CanvasStartEndChooser::Result;

// Drags are written as fractions of this height, because the controls turn a share of the screen
// into metres or degrees.
constexpr float kScreenHeight = 720;  // what the controls see without a canvas

// The payload is one variant byte followed by seven floats: position at offsets 1, 5 and 9,
// rotation x, y, z, w at 13, 17, 21 and 25, which makes 29 bytes. An index of 300 is sent as 300 &
// 0xFF = 44.
TEST(PlacementPayload, RoundTripsWithTheVariantCutToItsLowByte) {
  for (int index : {0, 2, 300}) {
    Result placed;
    placed.index = index;
    placed.position = {12.5f, -3.25f, 1e5f};
    // The squares of these four add up to 0.99, so they are normalised first; the dot product
    // below equals 1 for equal rotations only between unit quaternions.
    placed.rotation = glm::normalize(Quat(0.8f, 0.1f, -0.5f, 0.3f));
    const auto bytes = placed.EncodeData();
    ASSERT_EQ(bytes.size(), Result::kPayloadLength);
    EXPECT_EQ(bytes[0], index & 0xFF);
    float x;
    // The floats start at odd offsets, so they are copied out instead of being read through a
    // float pointer.
    std::memcpy(&x, &bytes[1], 4);
    EXPECT_EQ(x, 12.5f) << "position x right after the variant byte";
    float w;
    std::memcpy(&w, &bytes[25], 4);
    EXPECT_EQ(w, placed.rotation.w) << "the rotation ends with w";

    Result read;
    ASSERT_TRUE(read.DecodeData(bytes));
    EXPECT_EQ(read.index, index & 0xFF);
    EXPECT_EQ(read.position, placed.position);
    EXPECT_NEAR(glm::dot(read.rotation, placed.rotation), 1, 1e-6f);
  }
}

TEST(PlacementPayload, APeersShortOrBrokenPayloadChangesNothing) {
  Result good;
  good.index = 1;
  good.position = {1, 2, 3};
  const auto bytes = good.EncodeData();
  // Returns a copy of the good payload with one float overwritten at a byte offset, so each broken
  // case differs from it in a single value.
  auto withFloat = [&](std::size_t at, float value) {
    auto copy = bytes;
    std::memcpy(&copy[at], &value, 4);
    return copy;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto zeroTurn = bytes;
  // Offset 13 follows the variant byte and three position floats, and 16 bytes are the whole
  // quaternion. All zeros has no length and so describes no rotation.
  std::memset(&zeroTurn[13], 0, 16);
  // In order: one byte short, empty, a NaN as position y, an infinity as rotation y, and the zero
  // rotation.
  const std::vector<std::vector<std::uint8_t>> broken{
      {bytes.begin(), bytes.end() - 1}, {}, withFloat(5, nan), withFloat(17, INFINITY), zeroTurn};
  for (const auto& payload : broken) {
    Result read;
    // These differ from the values in the payload, so a decoder that wrote some fields before
    // finding the fault would be caught.
    read.index = 2;
    read.position = {9, 9, 9};
    EXPECT_FALSE(read.DecodeData(payload));
    EXPECT_EQ(read.index, 2);
    EXPECT_EQ(read.position, Vec3(9));
  }
}

/// A flat ground with a ramp beside it, the real element models and overlay, a main camera looking down the
/// z axis and the main car at the origin facing +x.
class PlacerTest : public testing::Test {
 protected:
  void SetUp() override {
    Node& ground = world.SceneRoot().AddChild("Ground");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    constexpr float kHalf = 100;
    // Two triangles make a square of 200 m at height 0, both wound so that the cross product of
    // their edges points up.
    ground.Add<Collider>(MeshShape{{{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}},
                                   {0, 2, 1, 0, 3, 2}});
    props::RegisterRaceElements(resources);
    RegisterPlacer(resources);
    Node& eye = world.SceneRoot().AddChild("Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition({0, 10, -10});
    eye.Add<Camera>();
    Node& car = world.SceneRoot().AddChild("Car");
    // A yaw of 90 degrees turns the car's forward from +z to +x, so "ahead of the car" in the
    // tests means a larger x.
    car.SetEulerAngles({0, 90, 0});
    MainCar::mainCar = car.Add<CarStructure>();
  }
  void TearDown() override {
    // The main car is a global; it is cleared before the world that owns the car, so it does not
    // outlast it into the next test.
    MainCar::mainCar = {};
    world.Clear();
  }

  // Opens a chooser whose results are collected in `results`. With a null element the chooser
  // makes one of its own, of variant 0.
  CanvasStartEndChooser& Open(RaceElement* element, RoomElement kind) {
    CanvasStartEndChooser* chooser =
        CanvasStartEndChooser::Show(world, element, kind, [this](const Result& r) { results.push_back(r); });
    EXPECT_TRUE(chooser);
    return *chooser;
  }
  RaceElement& Start(int variant, Vec3 at) {
    RaceElement* element = RaceElement::Create(world, RoomElement::StartPoint, variant);
    EXPECT_TRUE(element);
    element->GetNode().SetPosition(at);
    return *element;
  }
  // One step of a sixtieth of a second. Tests run it before they expect a destroyed node's Ref to
  // be empty.
  void Frame() { world.Step(1.0f / 60); }

  // Each of the next two members is built on the one before it, so this order must stay.
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  std::vector<Result> results;
};

TEST_F(PlacerTest, OpeningOnAnEarlierStartMovesItAheadOfTheCarAndCancelPutsTheSameVariantBack) {
  RaceElement& earlier = Start(1, {30, 0, 40});
  // A Ref can be tested after its node is destroyed, which the plain reference `earlier` does not
  // allow.
  Ref<Node> earlierNode = earlier.GetNode();
  CanvasStartEndChooser& chooser = Open(&earlier, RoomElement::StartPoint);
  EXPECT_EQ(chooser.index, 1);
  EXPECT_TRUE(chooser.tabs[1]->IsOn());
  EXPECT_EQ(chooser.target.TryGet(), &earlier) << "the same variant is kept, not made again";
  const Vec3 ahead = earlier.GetNode().Position();
  // The car stands at the origin facing +x, so the start is brought 8 m ahead of it, from (30, 0,
  // 40) to (8, 0, 0).
  EXPECT_NEAR(ahead.x, 8, 1e-4f);
  EXPECT_NEAR(ahead.z, 0, 1e-4f);
  Frame();

  chooser.__Cancel();
  // The chooser is already finished by Cancel, so this call must not add a second result.
  chooser.__OK();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].changed);
  RaceElement* back = results[0].generated.TryGet();
  ASSERT_TRUE(back);
  // Cancel does not move the element back: it hands over a new one of variant 1 at the old
  // position, and the one that was being placed is destroyed.
  EXPECT_NE(back, &earlier);
  EXPECT_EQ(back->index, 1);
  EXPECT_EQ(back->GetNode().Position(), Vec3(30, 0, 40));
  Frame();
  EXPECT_FALSE(earlierNode) << "the element being placed is gone";
}

TEST_F(PlacerTest, AnotherVariantReplacesTheElementWhereItStood) {
  CanvasStartEndChooser& chooser = Open(nullptr, RoomElement::StartPoint);
  RaceElement* first = chooser.target.TryGet();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0);
  // A position and yaw unlike the defaults, so that the replacement matches them only if the pose
  // is carried over.
  first->GetNode().SetPosition({3, 0, 7});
  first->GetNode().SetEulerAngles({0, 45, 0});

  chooser.tabs[2]->SetIsOn(true);
  RaceElement* second = chooser.target.TryGet();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // The old element is marked at once, with no world step in between.
  EXPECT_TRUE(first->disposed);
  EXPECT_EQ(second->index, 2);
  EXPECT_EQ(second->GetNode().Position(), Vec3(3, 0, 7));
  EXPECT_NEAR(second->GetNode().EulerAngles().y, 45, 1e-3f);
}

TEST_F(PlacerTest, OkHandsOverThePlacementOnceAndLetsThePiecesFallAgain) {
  CanvasStartEndChooser& chooser = Open(nullptr, RoomElement::EndPoint);
  EXPECT_FALSE(chooser.tags->GetNode().Active()) << "the finish has no variants";
  Frame();
  RaceElement* gate = chooser.target.TryGet();
  ASSERT_TRUE(gate);
  for (const auto& unit : gate->GetUnits()) {
    // Units without a rigidbody are passed over. Those with one are kinematic during placing, so
    // that physics does not move them, and are released by OK.
    if (auto* body = unit->GetNode().Get<Rigidbody>()) {
      EXPECT_TRUE(body->IsKinematic());
    }
  }
  gate->GetNode().SetPosition({8, 0, 5});

  chooser.__OK();
  chooser.__OK();
  chooser.__Cancel();
  ASSERT_EQ(results.size(), 1u);
  const Result& placed = results[0];
  EXPECT_TRUE(placed.changed);
  EXPECT_EQ(placed.type, RoomElement::EndPoint);
  EXPECT_EQ(placed.index, 0);
  EXPECT_EQ(placed.generated.TryGet(), gate);
  EXPECT_EQ(placed.position, Vec3(8, 0, 5));
  for (const auto& unit : gate->GetUnits()) {
    if (auto* body = unit->GetNode().Get<Rigidbody>()) {
      EXPECT_FALSE(body->IsKinematic());
    }
  }
  // Taken while the overlay still exists; the step below removes it but leaves the gate, which now
  // belongs to whoever received the result.
  Ref<Node> overlay = chooser.GetNode();
  Frame();
  EXPECT_FALSE(overlay);
  EXPECT_FALSE(gate->disposed);
}

TEST_F(PlacerTest, ARoomsPayloadBuildsItsVariantWhereItSaysAndANamelessOneBuildsNothing) {
  Result placed;
  placed.index = 2;
  placed.position = {4, 0, -6};
  RaceElement* made = CanvasStartEndChooser::CreateFromPayload(world, RoomElement::StartPoint, placed.EncodeData());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->index, 2);
  EXPECT_EQ(made->GetNode().Position(), placed.position);
  // There is no start variant 3, so nothing is built from it, while the finish ignores the byte
  // and accepts the same payload.
  placed.index = 3;
  EXPECT_FALSE(CanvasStartEndChooser::CreateFromPayload(world, RoomElement::StartPoint, placed.EncodeData()));
  EXPECT_TRUE(CanvasStartEndChooser::CreateFromPayload(world, RoomElement::EndPoint, placed.EncodeData()))
      << "the finish has one look, whatever the byte says";
}

Touch Finger(int id, TouchPhase phase, Vec2 at) {
  Touch touch;
  touch.fingerId = id;
  touch.phase = phase;
  touch.position = at;
  return touch;
}

TEST_F(PlacerTest, OnlyAFingerThatGoesDownInsideTheAreaDragsTheElement) {
  RaceElement& element = Start(0, {0, 0, 20});
  Node& area = world.SceneRoot().AddChild("MoveArea");
  auto& move = area.Add<UnitPosControl>();
  move.rect = {0, 0, 200, 200};
  move.SetTarget(&element.GetNode());

  const Touch outside[] = {Finger(0, TouchPhase::Began, {300, 100})};
  move.HandleTouches(outside);
  // Had the finger been taken on, its rise of a full screen height would have moved the element 10
  // m. Going down outside the area means it stays ignored for the rest of its drag.
  const Touch slidIn[] = {Finger(0, TouchPhase::Moved, {100, 100 + kScreenHeight})};
  move.HandleTouches(slidIn);
  EXPECT_FALSE(move.justModified);
  EXPECT_EQ(element.GetNode().Position(), Vec3(0, 0, 20));

  // Two fingers in one batch: the lifting of finger 0 must not stop finger 1 from taking control.
  const Touch down[] = {Finger(0, TouchPhase::Ended, {100, 100}), Finger(1, TouchPhase::Began, {100, 100})};
  move.HandleTouches(down);
  EXPECT_EQ(move.controlID, 1);
  // From (100, 100) the finger goes 360 right and 720 up. At 10 m per 720 that is 5 m along x and
  // 10 m along z, from (0, 20) to (5, 30). It ends far outside the 200 by 200 area, yet keeps
  // control because it went down inside.
  const Touch drag[] = {Finger(1, TouchPhase::Moved, {100 + kScreenHeight / 2, 100 + kScreenHeight}),
                        Finger(2, TouchPhase::Began, {50, 50})};
  move.HandleTouches(drag);
  EXPECT_TRUE(move.justModified);
  EXPECT_EQ(move.controlID, 1) << "a second finger is ignored";
  const Vec3 at = element.GetNode().Position();
  EXPECT_NEAR(at.x, 5, 1e-3f) << "half a screen height to the right: 5 m along the camera's right";
  EXPECT_NEAR(at.z, 30, 1e-3f) << "a screen height up: 10 m along the camera's forward";
  EXPECT_NEAR(at.y, 0, 1e-3f) << "on the ground";

  const Touch lift[] = {Finger(1, TouchPhase::Ended, {0, 0})};
  move.HandleTouches(lift);
  EXPECT_EQ(move.controlID, UnitControl::kFree);
  EXPECT_FALSE(move.justModified);
}

TEST_F(PlacerTest, TheTurnStripTurnsOnlyTheYawWithTheVerticalDrag) {
  RaceElement& element = Start(0, {0, 0, 20});
  element.GetNode().SetEulerAngles({0, 30, 0});
  Node& strip = world.SceneRoot().AddChild("TurnArea");
  auto& turn = strip.Add<UnitRotControl>();
  turn.rect = {0, 0, 200, 200};
  turn.SetTarget(&element.GetNode());
  const Touch down[] = {Finger(0, TouchPhase::Began, {100, 100})};
  turn.HandleTouches(down);
  // A Stationary touch at a new position still turns the element. The 300 sideways are ignored;
  // the 90 upwards are 90 / 720 of a full turn, 45 degrees, so the yaw goes from 30 to -15, which
  // reads as 345.
  const Touch drag[] = {Finger(0, TouchPhase::Stationary, {400, 100 + kScreenHeight / 8})};
  turn.HandleTouches(drag);
  const Vec3 angles = element.GetNode().EulerAngles();
  EXPECT_NEAR(angles.y, 360 + 30 - 45, 1e-3f) << "an eighth of a screen up is an eighth of a turn left";
  // Pitch may come back as 0 or as just under 360. Adding 180 before the remainder brings both
  // close to 180, so either form passes.
  EXPECT_NEAR(std::fmod(angles.x + 180, 360), 180, 1e-3f);
}

TEST_F(PlacerTest, WithoutAMainCameraADragIsRefusedAndLogged) {
  RaceElement& element = Start(0, {0, 0, 20});
  world.SceneRoot().Find("Camera")->Destroy();
  Node& area = world.SceneRoot().AddChild("MoveArea");
  auto& move = area.Add<UnitPosControl>();
  move.SetTarget(&element.GetNode());
  // Stands before the call to Move, since it has to be in place when the error is logged.
  test::ExpectedError guard("no main camera");
  move.Move(3, 3);
  EXPECT_EQ(element.GetNode().Position(), Vec3(0, 0, 20));
}

// Apply swaps the element only when the new payload yields one; otherwise the environment keeps
// what it has.
TEST_F(PlacerTest, TheRoomsStartReplacesThePreviousOneAndABrokenOneKeepsIt) {
  DriftEvironment environment;
  Result placed;
  placed.index = 1;
  placed.position = {2, 0, 9};
  ContestElements::Apply(world, environment, RoomElement::StartPoint, placed.EncodeData());
  RaceElement* first = environment.startElement.TryGet();
  ASSERT_TRUE(first);
  EXPECT_TRUE(environment.startSignal) << "its lights answer the start signal";
  placed.index = 2;
  ContestElements::Apply(world, environment, RoomElement::StartPoint, placed.EncodeData());
  RaceElement* second = environment.startElement.TryGet();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->index, 2);
  EXPECT_TRUE(first->disposed);

  auto broken = placed.EncodeData();
  // 20 of the 29 bytes, so the payload ends in the middle of the rotation.
  broken.resize(20);
  ContestElements::Apply(world, environment, RoomElement::StartPoint, broken);
  // This payload decodes well but names a start variant that does not exist, so it fails at
  // building and not at decoding.
  placed.index = 7;
  ContestElements::Apply(world, environment, RoomElement::StartPoint, placed.EncodeData());
  EXPECT_EQ(environment.startElement.TryGet(), second);
  EXPECT_FALSE(second->disposed);
}

TEST_F(PlacerTest, AConfirmedPlacementGoesToTheRoomAndACancelledOneDoesNot) {
  DriftEvironment environment;
  std::vector<std::vector<std::uint8_t>> sent;
  int closed = 0;
  // Receives the payload only after OK, while the other callback counts each closing: one OK and
  // one Cancel give one payload and two closings.
  auto send = [&](RoomElement kind, const std::vector<std::uint8_t>& bytes) {
    EXPECT_EQ(kind, RoomElement::EndPoint);
    sent.push_back(bytes);
  };
  CanvasStartEndChooser* chooser =
      ContestElements::Place(world, environment, RoomElement::EndPoint, send, [&] { ++closed; });
  ASSERT_TRUE(chooser);
  Frame();
  chooser->__OK();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), Result::kPayloadLength);
  RaceElement* gate = environment.endElement.TryGet();
  ASSERT_TRUE(gate);
  // Decoding what was sent gives the position other members would use, which must match the gate
  // standing in this world.
  Result echoed;
  ASSERT_TRUE(echoed.DecodeData(sent[0]));
  EXPECT_EQ(echoed.position, gate->GetNode().Position());

  // The second chooser opens on the gate just placed, so Cancel has to bring one back at that
  // position.
  chooser = ContestElements::Place(world, environment, RoomElement::EndPoint, send, [&] { ++closed; });
  ASSERT_TRUE(chooser);
  Frame();
  chooser->__Cancel();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(closed, 2);
  RaceElement* back = environment.endElement.TryGet();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetNode().Position(), echoed.position) << "the gate stands where it was placed before";
}

TEST_F(PlacerTest, TheStartSignalRunsTheLightsAndTheElementCountsWithThem) {
  DriftEvironment environment;
  // Without a start element there is nothing to light, and the call reports false.
  EXPECT_FALSE(ContestElements::FireSignal(environment));
  Result placed;
  placed.position = {0, 0, 12};
  ContestElements::Apply(world, environment, RoomElement::StartPoint, placed.EncodeData());
  Frame();
  ASSERT_TRUE(ContestElements::FireSignal(environment));
  // 150 steps of a sixtieth are 2.5 seconds, by which time the element's count must be 2 and the
  // matching light on.
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(environment.startElement->signal, 2);
  EXPECT_TRUE(environment.startSignal->L2ON->Active());
}

}  // namespace
}  // namespace cs::Online
