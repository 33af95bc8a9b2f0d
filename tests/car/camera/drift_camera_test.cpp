/*
 * Steps a DriftCamera behind a simulated car and checks its view cycle, target list, trailing,
 * wall handling, reverse look, start shots and drone modes. Tests usually set type and call
 * SetCamera to enter a view, or use changeCamera or the C key to move on, then read the lens
 * through CameraRig. Several switches, such as the pause flag, the reverse look, the drone type
 * and the player data, are global, so each test that sets one puts it back before it ends.
 */
#include "car/camera/camera_group_link.h"
#include "car/camera/camera_rig.h"
#include "car/camera/drone_sticks.h"
#include "core/race_flags.h"
#include "data/data_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"

#include <gtest/gtest.h>

#include <set>

namespace cs {
namespace {

using test::CameraRig;

/// A stand-in track-side group: remembers that it was handed the car.
class FakeGroup final : public Component, public ICameraGroupLink {
 public:
  // Makes its own node the current camera, so the replay test can tell which group is on show.
  void active(DriftCamera& rig, Node& target) override {
    ++activations;
    rig.currentCamera(&GetNode());
    shown = target;
  }
  int activations = 0;
  Ref<Node> shown;
};

TEST(DriftCamera, PressingCNineTimesShowsNineDistinctViewsAndComesBackToTheFirst) {
  CameraRig rig;
  rig.camera->type = CAMERA_TYPE::CHASER;
  rig.camera->SetCamera();
  rig.handling.Launch(60, {.throttle = {{0, 100}}});
  // Eye and look are stored in the car's space, because the car keeps driving and world positions
  // would differ even within one view.
  std::set<std::tuple<int, int, int, int, int, int, int>> views;
  for (int press = 0; press < 9; ++press) {
    // Half a second lets the trailing views settle before the sample is taken.
    rig.Run(0.5f);
    const Vec3 eye = rig.handling.car->GetNode().InverseTransformPoint(rig.Eye());
    const Vec3 look = rig.handling.car->GetNode().InverseTransformDirection(rig.Look());
    // Rounded to 10 cm and a hundredth of the look vector, so that trailing jitter does not count as a view.
    views.insert({int(std::lround(eye.x * 10)), int(std::lround(eye.y * 10)), int(std::lround(eye.z * 10)),
                  int(std::lround(look.x * 100)), int(std::lround(look.y * 100)), int(std::lround(look.z * 100)),
                  int(rig.Fov())});
    rig.TapC();
  }
  EXPECT_EQ(views.size(), 9u);
  EXPECT_EQ(rig.camera->type, CAMERA_TYPE::CHASER);
}

TEST(DriftCamera, ADriverCyclesNineViewsAndKeepsTheChoiceInTheProfile) {
  CameraRig rig;
  // changeCamera stores the choice in the profile, so one has to exist; it is dropped again at the
  // end.
  DataManager::Ins().playerData = std::make_shared<PlayerData>();
  rig.camera->type = CAMERA_TYPE::HELICOPTER;
  rig.camera->SetCamera();
  // The helicopter is the last of the driver's views, so the next change wraps round to the chaser
  // and the one after goes on to the hood.
  rig.camera->changeCamera();
  EXPECT_EQ(rig.camera->type, CAMERA_TYPE::CHASER);
  EXPECT_EQ(DataManager::Ins().playerData->lastCamType, CAMERA_TYPE::CHASER);
  rig.camera->changeCamera();
  EXPECT_EQ(DataManager::Ins().playerData->lastCamType, CAMERA_TYPE::HOOD);
  DataManager::Ins().playerData.reset();
}

TEST(DriftCamera, AReplayCyclesEveryViewThenEachTrackSideGroup) {
  CameraRig rig;
  std::vector<FakeGroup*> groups;
  for (int i = 0; i < 3; ++i) {
    Node& group = rig.handling.world.SceneRoot().AddChild("CCTV");
    groups.push_back(&group.Add<FakeGroup>());
    rig.camera->CCTV_GROUP.emplace_back(group);
  }
  // With playback on, the cycle goes on from the last on-board view into the track-side groups
  // instead of wrapping.
  rig.handling.car->SetTogglePlayback(true);
  rig.camera->type = CAMERA_TYPE::RIGHT_REAR_GOPRO;
  rig.camera->SetCamera();
  rig.camera->changeCamera();
  EXPECT_EQ(rig.camera->type, CAMERA_TYPE::CCTV);
  EXPECT_EQ(rig.camera->currentCCTVGroup, 0);
  EXPECT_FALSE(rig.camera->mainCamera->Active());
  EXPECT_EQ(rig.camera->currentCamera(), &groups[0]->GetNode());
  EXPECT_TRUE(groups[0]->GetNode().Active());
  EXPECT_FALSE(groups[1]->GetNode().Active());
  rig.camera->changeCamera();
  rig.camera->changeCamera();
  EXPECT_EQ(rig.camera->currentCCTVGroup, 2);
  EXPECT_EQ(groups[2]->activations, 1);
  // The fourth change steps past the last of three groups: back to the chaser, with the group
  // index at 0 and the main lens active again.
  rig.camera->changeCamera();
  EXPECT_EQ(rig.camera->type, CAMERA_TYPE::CHASER);
  EXPECT_EQ(rig.camera->currentCCTVGroup, 0);
  EXPECT_TRUE(rig.camera->mainCamera->Active());
  EXPECT_EQ(rig.camera->currentCamera(), &*rig.camera->mainCamera);
}

TEST(DriftCamera, LeavingACockpitViewClearsTheInsideSoundOfTheCarLeft) {
  CameraRig rig;
  rig.camera->type = CAMERA_TYPE::DRIVER;
  rig.camera->SetCamera();
  EXPECT_TRUE(rig.handling.car->cameraInside);
  rig.camera->type = CAMERA_TYPE::CCTV;
  rig.camera->SetCamera();
  // The flag sits on the car, not on the camera, so leaving the view has to clear it or the car
  // would keep its inside sound.
  EXPECT_FALSE(rig.handling.car->cameraInside);
  rig.camera->type = CAMERA_TYPE::IN_CAR;
  rig.camera->SetCamera();
  EXPECT_TRUE(rig.handling.car->cameraInside);
  EXPECT_EQ(rig.Fov(), 55);
}

TEST(DriftCamera, RemovingTargetsKeepsTheIndexInTheList) {
  CameraRig rig;
  Node& other = rig.handling.world.SceneRoot().AddChild("Other");
  rig.camera->addTarget(other);
  rig.camera->targetIndex = 1;
  EXPECT_FALSE(rig.camera->RemoveTarget(other));  // the followed car is still the first one
  EXPECT_EQ(rig.camera->targetIndex, 0);
  EXPECT_TRUE(rig.camera->RemoveTarget(rig.handling.car->GetNode()));
  EXPECT_TRUE(rig.camera->targets.empty());
  // The index rests at 0 even with an empty list, so it may only be used after checking that there
  // are targets; TargetCar gives null here.
  EXPECT_EQ(rig.camera->targetIndex, 0);
  rig.camera->SetCamera();
  EXPECT_EQ(rig.camera->TargetCar(), nullptr);
  rig.camera->changeCamera();  // with no car it does nothing
  rig.Step();
}

TEST(DriftCamera, MainTargetMovesToTheFrontEvenWhenAbsent) {
  CameraRig rig;
  Node& other = rig.handling.world.SceneRoot().AddChild("Other");
  Node& stranger = rig.handling.world.SceneRoot().AddChild("Stranger");
  rig.camera->addTarget(other);
  rig.camera->SetMainTarget(other);
  EXPECT_EQ(rig.camera->targets[0], Ref<Node>(other));
  rig.camera->targetIndex = 1;
  // The stranger was never added: the index still returns to 0, but the list keeps its two
  // entries.
  rig.camera->SetMainTarget(stranger);
  EXPECT_EQ(rig.camera->targetIndex, 0);
  EXPECT_EQ(rig.camera->targets.size(), 2u);
}

TEST(DriftCamera, TrailingNeverOvershootsAndHoldsStillAtAZeroStep) {
  const Vec3 from(0), goal(10, 0, 0);
  EXPECT_EQ(DriftCamera::positionLerp(from, goal, 4, 0), from);
  // The share covered is step / 0.0166 / speed, so a larger speed value trails more slowly: 4
  // covers a quarter of the way in one step, here 2.5 of 10.
  EXPECT_NEAR(DriftCamera::positionLerp(from, goal, 4, 0.0166f).x, 2.5f, 1e-5f);
  // A 4× replay at 20 frames a second: the raw share would be 3.
  EXPECT_EQ(DriftCamera::positionLerp(from, goal, 4, 0.2f), goal);
  // Each axis has its own value: with 10 on y, a tenth of the way is covered, so 10 becomes 1.
  EXPECT_NEAR(DriftCamera::positionLerp(from, Vec3(10), Vec3(5, 10, 5), 0.0166f).y, 1, 1e-5f);
}

TEST(DriftCamera, APausedRaceHoldsTheViewStill) {
  CameraRig rig;
  rig.handling.Launch(60, {.throttle = {{0, 100}}});
  rig.Run(1);
  RaceFlags::Paused = true;
  const Vec3 eye = rig.Eye();
  // The car is moved by hand while paused, so a camera that still followed it would give itself
  // away.
  rig.handling.car->GetNode().SetPosition(rig.handling.Position() + Vec3(0, 0, 5));
  rig.Run(0.5f);
  RaceFlags::Paused = false;
  EXPECT_EQ(rig.Eye(), eye);
}

TEST(DriftCamera, AWallBetweenCarAndCameraPullsTheCameraToTheWall) {
  CameraRig rig;
  Node& wall = rig.handling.world.SceneRoot().AddChild("Wall");
  wall.SetLayer(PhysicsLayers::Define("Wall"));
  wall.SetPosition({0, 1, -3});
  wall.Add<Collider>(BoxShape{{5, 3, 0.1f}});
  rig.camera->type = CAMERA_TYPE::CHASER;
  rig.camera->SetCamera();
  rig.Run(1);
  // The wall stands at z = -3, behind a car facing +z. The eye must stop on the car's side within
  // 0.2 of it, so it is pulled up to the wall and no closer to the car than needed.
  EXPECT_GT(rig.Eye().z, -3.0f);
  EXPECT_LT(rig.Eye().z, -2.8f);
}

TEST(DriftCamera, ReverseLookOnlyInTheViewsRoundTheCar) {
  CameraRig rig;
  DriftCamera::toggleInputReverseCam = true;
  for (CAMERA_TYPE type : {CAMERA_TYPE::CHASER, CAMERA_TYPE::IN_CAR}) {
    rig.camera->type = type;
    EXPECT_TRUE(rig.camera->IsToggleReverse());
  }
  for (CAMERA_TYPE type : {CAMERA_TYPE::HELICOPTER, CAMERA_TYPE::LEFT_FRONT_GOPRO, CAMERA_TYPE::CCTV}) {
    rig.camera->type = type;
    EXPECT_FALSE(rig.camera->IsToggleReverse());
  }
  rig.camera->type = CAMERA_TYPE::CHASER;
  rig.Run(0.5f);
  EXPECT_LT(rig.Look().z, -0.5f) << "the car faces +z: the reverse look faces -z";
  DriftCamera::toggleInputReverseCam = false;
  // One step is enough to face forward again: the view snaps back instead of swinging round.
  rig.Step();
  EXPECT_GT(rig.Look().z, 0.5f);
}

TEST(DriftCamera, StartShowsTwoDifferentRandomShotsThenTheRearShot) {
  CameraRig rig;
  std::set<int> firsts;
  for (int run = 0; run < 60; ++run) {
    rig.camera->initRandom();
    ASSERT_EQ(rig.camera->readyGoIndex.size(), 3u);
    EXPECT_NE(rig.camera->readyGoIndex[0], rig.camera->readyGoIndex[1]);
    // Shot 2 is kept for the end, so the first pick comes from the six others. With even odds, 60
    // runs miss one of them about once in ten thousand.
    EXPECT_NE(rig.camera->readyGoIndex[0], 2);
    EXPECT_EQ(rig.camera->readyGoIndex[2], 2);
    firsts.insert(rig.camera->readyGoIndex[0]);
  }
  EXPECT_EQ(firsts.size(), 6u);
  rig.camera->startReadyGoCamera(2, nullptr);
  EXPECT_EQ(rig.Fov(), 35);
  const Vec3 local = rig.handling.car->GetNode().InverseTransformPoint(rig.Eye());
  EXPECT_NEAR(local.z, -7, 0.01f);
  // Runs a little over a second, by which time the shot's countdown must have reached zero.
  rig.Run(1.1f);
  EXPECT_LE(rig.camera->readyGoTime, 0);
}

TEST(DriftCamera, OrbitDroneStaysWithinItsDistanceAndAboveTheGround) {
  CameraRig rig;
  DroneSticks::droneType = 2;
  rig.camera->DroneMode = true;
  rig.camera->orbit.yAngle = -10;  // looking up a little: far out, the orbit would sink below the road
  // A zoom speed this large would overshoot either limit within the second, so the distance can
  // only stay between 1.2 and 15 if it is clamped.
  rig.camera->orbit.zoomSpeed = 500;
  rig.Run(1);
  EXPECT_LE(rig.camera->orbit.distance, 15);
  EXPECT_GE(rig.camera->camWraper().Position().y, 0.19f);
  rig.camera->orbit.zoomSpeed = -500;
  rig.Run(1);
  EXPECT_GE(rig.camera->orbit.distance, 1.2f);
  DroneSticks::droneType = 0;
}

TEST(DriftCamera, FlyingDroneNeverSlowsBelowFiveMetresASecond) {
  CameraRig rig;
  DroneSticks::droneType = 1;
  rig.camera->DroneMode = true;
  rig.camera->camWraper().SetPosition({0, 20, 0});
  rig.camera->camWraper().SetRotation(glm::identity<Quat>());
  // Full reverse throttle would stop or turn back a drone without a minimum speed. At 5 m/s one
  // step covers 5 * kStep, and the check asks for more than 4 * kStep to leave some room.
  rig.camera->dThrottle = -1000;
  const Vec3 before = rig.camera->camWraper().Position();
  rig.Step();
  const float moved = glm::length(rig.camera->camWraper().Position() - before);
  EXPECT_GT(moved, 4.0f * test::HandlingRig::kStep);
  DroneSticks::droneType = 0;
}

}  // namespace
}  // namespace cs
