/*
 * Checks how a camera group picks, cuts and zooms its track-side cameras, how the shared zoom
 * curve goes and comes back with its scene, and how pieces turned away from the camera are hidden.
 * GroupRig builds the scene; a test then adds cameras, places the cars and steps the world before
 * it reads the current camera. The group's choice also shows in DriftCamera, and the zoom comes
 * from CurveData through SecondaryCamera.
 */
#include "car/camera/camera_group.h"
#include "car/camera/curve_data.h"
#include "car/camera/drift_camera.h"
#include "car/camera/scene_camera_aids.h"
#include "car/camera/secondary_camera.h"
#include "core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <memory>

namespace cs {
namespace {

/// A race camera, a car marker and one camera group, in a world with physics.
struct GroupRig {
  GroupRig() : world(resources) {
    resources.AddTemplate(CurveData::kTemplate, [](Node& root) {
      // The curve falls in a straight line from 60 degrees at 0 m to 10 at 100 m, so an expected
      // zoom is 60 minus half the distance.
      root.Add<CurveData>().cameraDist2FOV = Curve{{0, 60}, {100, 10}};
    });
    Reflection::Init(world);
    physics = std::make_unique<PhysicsSystem>(world);
    Node& rigNode = world.SceneRoot().AddChild("Race Camera");
    Node& lens = rigNode.AddChild("Main Camera");
    lens.Add<Camera>();
    rigNode.Add<DriftCamera>().mainCamera = lens;
    Node& groupNode = world.SceneRoot().AddChild("group");
    group = &groupNode.Add<CameraGroup>();
    car = &world.SceneRoot().AddChild("car");
    other = &world.SceneRoot().AddChild("other");
  }
  ~GroupRig() {
    // These statics outlive the rig: a race type or curve left in them would reach the next test,
    // which builds its own world.
    SecondaryCamera::raceType = nullptr;
    CurveData::_ins.Reset();
  }

  // The trigger hangs from the scene root, not from the camera, so the two are placed
  // independently. Cameras join the group's list in the order of the calls.
  Node& AddCamera(Vec3 at, Vec3 trigger) {
    Node& camera = group->GetNode().AddChild("camera");
    camera.SetPosition(at);
    camera.Add<Camera>();
    Node& marker = world.SceneRoot().AddChild("TRIGGER");
    marker.SetPosition(trigger);
    camera.Add<SecondaryCamera>().TRIGGER = marker;
    group->cameras.emplace_back(camera);
    return camera;
  }
  void Step() { world.Step(1.0f / 60); }
  static float Fov(Node& camera) { return camera.Get<Camera>()->fieldOfView; }

  Resources resources;
  World world;
  std::unique_ptr<PhysicsSystem> physics;
  CameraGroup* group = nullptr;
  Node* car = nullptr;
  Node* other = nullptr;
};

TEST(TrackSideCameras, TheGroupStartsOnTheNearestCameraAndCutsAsTheCarReachesATrigger) {
  GroupRig rig;
  Node& first = rig.AddCamera({0, 3, 0}, {0, 0, 0});
  Node& second = rig.AddCamera({0, 3, 60}, {0, 0, 50});
  // The car is now about 15 m from the second camera and 45 m from the first. Later, at z 5, it is
  // 5 m from the first trigger and 45 m from the second.
  rig.car->SetPosition({0, 0, 45});
  rig.Step();
  rig.group->StartGroup(*rig.car);
  EXPECT_EQ(&*rig.group->currentCamera, &second) << "nearest, unblocked";
  EXPECT_EQ(DriftCamera::instance->currentCamera(), &second);
  rig.car->SetPosition({0, 0, 5});
  rig.Step();
  EXPECT_EQ(&*rig.group->currentCamera, &first) << "within 12 m of the first trigger";
  EXPECT_FALSE(second.Active());
  EXPECT_EQ(DriftCamera::instance->currentCamera(), &first);
  // The cut recomputes the zoom in the same frame: the curve at the distance from the camera to the car.
  EXPECT_NEAR(GroupRig::Fov(first), 60 - 50 * glm::length(Vec3(0, 3, 0) - Vec3(0, 0, 5)) / 100, 0.01f);
}

TEST(TrackSideCameras, AGroupShownForAnotherCarFollowsItFromThenOn) {
  GroupRig rig;
  rig.AddCamera({0, 3, 0}, {0, 0, 0});
  Node& second = rig.AddCamera({0, 3, 60}, {0, 0, 60});
  // The other car stands 1 m from the second trigger, while this one is 40 m away from it and so
  // out of its reach.
  rig.car->SetPosition({0, 0, 100});
  rig.other->SetPosition({0, 0, 59});
  rig.Step();
  DriftCamera& race = *DriftCamera::instance;
  rig.group->active(race, *rig.car);
  rig.group->active(race, *rig.other);  // the race camera still renders through the group's camera
  EXPECT_EQ(&*rig.group->target, rig.other);
  rig.Step();
  EXPECT_EQ(&*rig.group->currentCamera, &second) << "switching by the car now shown";
  EXPECT_EQ(&*second.Get<SecondaryCamera>()->singleTarget, rig.other);
}

TEST(TrackSideCameras, ZoomIsTheCurvePlusTheAuthorsExtraAndOneDegreeOutsideFreeAndSoloRuns) {
  struct Case {
    std::int32_t raceType;
    float wider;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{6, 1}}) {
    GroupRig rig;
    Node& camera = rig.AddCamera({0, 0, 0}, {0, 0, 500});
    rig.Step();
    auto& secondary = *camera.Get<SecondaryCamera>();
    secondary.extraZoomOut = 4;
    secondary.singleTarget = *rig.car;
    rig.car->SetPosition({0, 0, 50});
    // At 50 m the curve gives 60 - 25 = 35, so types 0 and 1 come to 39 and types 2 and 6 to 40.
    // The rig dies at the end of each pass, which clears this function before the next case.
    SecondaryCamera::raceType = [c] { return c.raceType; };
    secondary.instantFresh();
    EXPECT_FLOAT_EQ(GroupRig::Fov(camera), 4 + c.wider + 35) << "race type " << c.raceType;
  }
}

TEST(TrackSideCameras, AllCamerasHiddenBehindGroundKeepTheFirst) {
  GroupRig rig;
  Node& first = rig.AddCamera({0, 3, -30}, {0, 0, -30});
  rig.AddCamera({0, 3, 30}, {0, 0, 30});
  // Box sizes are half extents, so the hills fill z 18 to 22 and -22 to -18 up to a height of 10.
  // Each stands between the car at 0 and a camera 30 m away at a height of 3.
  Node& hill = rig.world.SceneRoot().AddChild("hill");
  hill.SetLayer(PhysicsLayers::Index("Ground"));
  hill.Add<Collider>(BoxShape{{50, 10, 2}});
  Node& hill2 = rig.world.SceneRoot().AddChild("hill2");
  hill2.SetLayer(PhysicsLayers::Index("Ground"));
  hill2.SetPosition({0, 0, -20});
  hill2.Add<Collider>(BoxShape{{50, 10, 2}});
  hill.SetPosition({0, 0, 20});
  rig.car->SetPosition({0, 0, 0});
  rig.Step();
  rig.group->StartGroup(*rig.car);
  EXPECT_EQ(rig.group->findNearestCamera(), nullptr);
  EXPECT_EQ(&*rig.group->currentCamera, &first);
}

TEST(CurveData, OneInstanceUntilItGoesWithItsScene) {
  GroupRig rig;
  CurveData* made = CurveData::instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(CurveData::instance(), made);
  // A Ref can be asked whether its component still lives; the bare pointer would dangle once the
  // node is gone.
  const Ref<CurveData> first(*made);
  made->GetNode().Destroy();
  rig.Step();
  EXPECT_FALSE(first.Live());
  ASSERT_TRUE(CurveData::instance());
  EXPECT_TRUE(CurveData::_ins.Live()) << "made again";
}

TEST(HideBack, ShowsOnlyPiecesThatFaceTheCamera) {
  Resources resources;
  World world(resources);
  Node& eye = world.SceneRoot().AddChild("eye");
  eye.SetTag("MainCamera");
  eye.Add<Camera>();
  Node& container = world.SceneRoot().AddChild("pieces");
  Node& facing = container.AddChild("facing");
  // No node here is given a position, so this half turn is the only difference between the two
  // pieces.
  facing.SetRotation(AngleAxis(180, kUp));
  Node& away = container.AddChild("away");
  world.SceneRoot().AddChild("hider").Add<HideBack>().container = container;
  world.Step(1.0f / 60);
  EXPECT_TRUE(facing.Active());
  EXPECT_FALSE(away.Active());
}

}  // namespace
}  // namespace cs
