/*
 * Drives the race view from one of three sources each frame: the drone controls, a short ready-go
 * shot, or the view chosen for the followed car. SetCamera prepares a view by choosing car, head,
 * lens and driver model, and Update then moves it. The picture hangs on three nodes: ghostCamera
 * is the goal of the trailing views, the wrapper eases towards it or is set outright, and
 * mainCamera sits under the wrapper with a local pose used only for looking back and for drone
 * tilt. CCTV switches mainCamera off and leaves the picture to a camera group.
 */
#include "car/camera/drift_camera.h"

#include "car/camera/camera_group_link.h"
#include "car/camera/drone_sticks.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/steer_wheel.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "data/data_manager.h"
#include "data/data_services.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {

constexpr float kFrameOf60 = 0.0166f;  // the trailing rule's reference step, seconds
constexpr int kDrivenViews = 9;        // a player driving cycles CHASER … HELICOPTER
constexpr int kWatchedViews = 14;      // a replay or a remote car also has the GoPros and CCTV

struct ViewLens {
  float fieldOfView;
  float nearClip;
};

// The default is a fallback: for CCTV, SetCamera returns before it asks for a lens.
ViewLens LensOf(CAMERA_TYPE type) {
  switch (type) {
    case CAMERA_TYPE::CHASER:
      return {50, 0.2f};
    case CAMERA_TYPE::HOOD:
      return {60, 0.2f};
    case CAMERA_TYPE::FOLLOW_NEAR_ORIGIN:
    case CAMERA_TYPE::FOLLOW_NEAR:
    case CAMERA_TYPE::FOLLOW_FAR:
      return {50, 0.2f};
    case CAMERA_TYPE::DRIVER:
    case CAMERA_TYPE::DRIVER2:
      return {70, 0.1f};
    case CAMERA_TYPE::IN_CAR:
      return {55, 0.1f};
    case CAMERA_TYPE::HELICOPTER:
      return {30, 0.2f};
    case CAMERA_TYPE::LEFT_FRONT_GOPRO:
    case CAMERA_TYPE::RIGHT_FRONT_GOPRO:
    case CAMERA_TYPE::LEFT_REAR_GOPRO:
    case CAMERA_TYPE::RIGHT_REAR_GOPRO:
      return {70, 0.2f};
    default:
      return {30, 0.2f};
  }
}

bool IsInside(CAMERA_TYPE type) {
  return type == CAMERA_TYPE::DRIVER || type == CAMERA_TYPE::DRIVER2 || type == CAMERA_TYPE::IN_CAR;
}

bool IsFollow(CAMERA_TYPE type) {
  return type == CAMERA_TYPE::FOLLOW_NEAR_ORIGIN || type == CAMERA_TYPE::FOLLOW_NEAR || type == CAMERA_TYPE::FOLLOW_FAR;
}

// Searches depth first and counts the root itself; null when no node has the name.
Node* FindNamed(Node& root, std::string_view name) {
  if (root.Name() == name) return &root;
  for (Node& child : root.Children()) {
    if (Node* found = FindNamed(child, name)) return found;
  }
  return nullptr;
}

/// Turns `node` by `degrees` about one of its own axes, in place.
void TurnAboutOwn(Node& node, Vec3 localAxis, float degrees) {
  // The turn is multiplied on the right, so the axis is read in the node's own frame; on the left
  // it would be a world axis.
  node.SetRotation(node.Rotation() * AngleAxis(degrees, localAxis));
}

void LookAt(Node& node, Vec3 target, Vec3 up) {
  const Vec3 look = target - node.Position();
  // A target on top of the node gives no direction, and normalising a zero vector would put NaN in
  // the rotation, so the old rotation stays.
  if (glm::length(look) > 1e-6f) node.SetRotation(LookRotation(glm::normalize(look), up));
}

}  // namespace

Ref<DriftCamera> DriftCamera::instance;

void DriftCamera::OnCreate() {
  instance = *this;
  toggleInputReverseCam = false;
  Node& self = GetNode();
  Node* camera = mainCamera ? &*mainCamera : nullptr;
  Node* cameraParent = camera ? camera->Parent() : nullptr;
  // The world pose is read before the camera is moved under the wrapper, which takes over this
  // pose.
  const Vec3 startPosition = camera ? camera->Position() : self.Position();
  const Quat startRotation = camera ? camera->Rotation() : self.Rotation();

  Node& chase = (cameraParent ? *cameraParent : self.GetWorld().SceneRoot()).AddChild("ghostCamera");
  chase.SetPosition(startPosition);
  ghostCamera = chase;

  Node& wrapper = (cameraParent ? *cameraParent : self.GetWorld().SceneRoot()).AddChild("Camera Wraper");
  wrapper.SetPosition(startPosition);
  wrapper.SetRotation(startRotation);
  wrapper_ = wrapper;

  if (camera) {
    // The race is heard from the camera it is seen through.
    if (!camera->Get<AudioListener>()) camera->Add<AudioListener>();
    // From here the camera's local pose is zero, so moving the wrapper moves the picture, and
    // look-back or tilt can be undone by resetting the local pose.
    camera->SetParent(&wrapper, false);
    camera->SetLocalPosition(Vec3(0));
    camera->SetLocalRotation(glm::identity<Quat>());
  }
  type = CAMERA_TYPE::FOLLOW_NEAR;
  SetFieldOfView(50, 0.2f);
  currentCamera(camera);
  orbit.init();
}

void DriftCamera::OnStart() {
  layerMask = PhysicsLayers::Bit(PhysicsLayers::Define("Wall")) | PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
  shut_down_CCTV_Group();
}

void DriftCamera::addTarget(Node& carObject) {
  targets.emplace_back(carObject);
}

void DriftCamera::SetMainTarget(Node& carObject) {
  // The index goes to 0 even when the car is not in the list. Neither this nor addTarget changes
  // the picture; that happens at the next SetCamera.
  targetIndex = 0;
  const Ref<Node> wanted(carObject);
  const auto at = std::find(targets.begin(), targets.end(), wanted);
  if (at == targets.end() || at == targets.begin()) return;
  std::iter_swap(targets.begin(), at);
}

bool DriftCamera::RemoveTarget(Node& carObject) {
  const Ref<Node> removed(carObject);
  // Worked out before the list changes. The result tells the caller that the followed car was
  // taken out, since this method does not call SetCamera itself.
  const bool followed = car && Ref<Node>(car->GetNode()) == removed;
  std::erase(targets, removed);
  if (targets.empty()) {
    targetIndex = 0;
  } else if (targetIndex >= static_cast<std::int32_t>(targets.size())) {
    // Keeps the index inside the shorter list: with three targets and index 2, removing one leaves
    // index 1.
    targetIndex = static_cast<std::int32_t>(targets.size()) - 1;
  }
  return followed;
}

void DriftCamera::nextTarget() {
  ++targetIndex;
  if (targetIndex >= static_cast<std::int32_t>(targets.size())) targetIndex = 0;
  SetCamera();
}

void DriftCamera::SetCamera() {
  // The car we leave keeps no inside engine sound, whatever we switch to.
  if (car) car->cameraInside = false;
  // An empty list or a dead target drops both car and head, and Update then stops following.
  if (targetIndex < 0 || targetIndex >= static_cast<std::int32_t>(targets.size()) || !targets[targetIndex]) {
    car.Reset();
    head.Reset();
    return;
  }
  Node& target = *targets[targetIndex];
  SteerWheel* driver = target.Get<SteerWheel>();
  // A car without a SteerWheel may still have a node named head; if that is missing too, the
  // driver views fall back to a point above the car's origin.
  head = driver ? Ref<Node>(driver->driverHead()) : Ref<Node>(FindNamed(target, "head"));
  car = target.Get<DriftCarV4>();
  // Without the callback the car counts as left-hand drive. The value is a sign, 1 or -1, that
  // mirrors the IN_CAR view.
  LHD = !isLeftHandDrive || isLeftHandDrive(target) ? 1 : -1;

  if (type == CAMERA_TYPE::CCTV) {
    ShowMainCamera(false);
    shut_down_CCTV_Group();
    if (driver) driver->showDriver();
    if (currentCCTVGroup >= 0 && currentCCTVGroup < static_cast<std::int32_t>(CCTV_GROUP.size()) &&
        CCTV_GROUP[currentCCTVGroup]) {
      Node& group = *CCTV_GROUP[currentCCTVGroup];
      group.SetActive(true);
      // The group reports its own camera to this rig, so currentCamera is not set on this path.
      if (auto* link = group.Get<ICameraGroupLink>()) link->active(*this, target);
    }
    return;
  }

  ShowMainCamera(true);
  shut_down_CCTV_Group();
  if (driver) {
    if (type == CAMERA_TYPE::DRIVER || type == CAMERA_TYPE::DRIVER2) {
      driver->showDriverHandOnly();
    } else {
      driver->showDriver();
    }
  }
  const ViewLens lens = LensOf(type);
  SetFieldOfView(lens.fieldOfView, lens.nearClip);
  // The flag was cleared for the old car at the top, so at this point it only needs setting.
  if (IsInside(type) && car) car->cameraInside = true;
  if (IsFollow(type)) {
    const Pose pose = PoseOf(target);
    // Starts the follow views 4.5 m behind and 1.82 m above the car, so the easing does not sweep
    // in from the last view's position. FOLLOW_FAR also takes its heading from where ghostCamera
    // stands, so both nodes are moved.
    wrapper_->SetPosition(pose.P + 1.82f * kUp - 4.5f * pose.F);
    ghostCamera->SetPosition(wrapper_->Position());
  }
  currentCamera(mainCamera ? &*mainCamera : nullptr);
}

void DriftCamera::changeCamera() {
  if (!car) return;
  car->cameraInside = false;
  auto next = static_cast<std::int32_t>(type);
  if (type == CAMERA_TYPE::CCTV) {
    // While on CCTV each press moves to the next group; after the last one, next becomes 14 and
    // wraps to the first view below.
    if (currentCCTVGroup < static_cast<std::int32_t>(CCTV_GROUP.size()) - 1) {
      ++currentCCTVGroup;
    } else {
      currentCCTVGroup = 0;
      next = kWatchedViews;
    }
  } else {
    ++next;
    if (!car->noneSimulation()) {
      // Wrapped here as well as below, so the profile stores a view a driver can have: after view
      // 8 comes 9, which becomes 0.
      if (next >= kDrivenViews) next = 0;
      if (auto* profile = DataManager::Ins().playerData.get()) profile->lastCamType = static_cast<CAMERA_TYPE>(next);
    }
  }
  if (car->noneSimulation() ? next >= kWatchedViews : next >= kDrivenViews) next = 0;
  type = static_cast<CAMERA_TYPE>(next);
  SetCamera();
}

DriftCarV4* DriftCamera::TargetCar() const {
  return car ? &*car : nullptr;
}

Node* DriftCamera::currentCamera() const {
  return currentCamera_ ? &*currentCamera_ : nullptr;
}

void DriftCamera::currentCamera(Node* camera) {
  const Ref<Node> wanted(camera);
  // Setting the same camera again does not call cameraRegistered; a null camera is stored without
  // a call.
  if (wanted == currentCamera_) return;
  currentCamera_ = wanted;
  if (camera && cameraRegistered) cameraRegistered(*camera);
}

void DriftCamera::shut_down_CCTV_Group() {
  for (auto& group : CCTV_GROUP) {
    if (group) group->SetActive(false);
  }
}

bool DriftCamera::IsToggleReverse() const {
  // Relies on the enum order: views after IN_CAR cannot look back.
  if (static_cast<std::int32_t>(type) > static_cast<std::int32_t>(CAMERA_TYPE::IN_CAR)) return false;
  return Input::Current().State().KeyDown(Key::R) || toggleInputReverseCam;
}

Vec3 DriftCamera::positionLerp(Vec3 c, Vec3 g, float lag, float t) {
  return positionLerp(c, g, Vec3(lag), t);
}

Vec3 DriftCamera::positionLerp(Vec3 c, Vec3 g, Vec3 lags, float t) {
  // The share is capped at 1: a long frame (a fast replay at a low frame rate) reaches the goal, never past it.
  Vec3 share;
  // With lag 5, a step of 0.0166 s covers a fifth of the gap, 0.0332 s two fifths, and 0.083 s or
  // more all of it. A step of 0 moves nothing. Lags must be above zero, since they divide.
  for (int axis = 0; axis < 3; ++axis) share[axis] = std::min(t / (kFrameOf60 * lags[axis]), 1.0f);
  return c + (g - c) * share;
}

DriftCamera::Pose DriftCamera::PoseOf(const Node& carNode) {
  const Quat rotation = carNode.Rotation();
  return {carNode.Position(), rotation * kForward, rotation * kRight, rotation * kUp};
}

void DriftCamera::SetFieldOfView(float degrees, float nearClip) {
  if (!mainCamera) return;
  if (auto* lens = mainCamera->Get<Camera>()) {
    lens->fieldOfView = degrees;
    lens->nearPlane = nearClip;
  }
}

void DriftCamera::ShowMainCamera(bool show) {
  if (mainCamera) mainCamera->SetActive(show);
}

void DriftCamera::Update() {
  // The drone comes before the pause check and needs no car, so it can still be flown while the
  // race is paused.
  if (DroneMode) {
    StepDrone();
    return;
  }
  if (RaceFlags::Paused) return;
  if (Input::Current().State().KeyPressed(Key::C)) changeCamera();
  // Checked after changeCamera, which can let go of the car through SetCamera.
  if (!car) return;

  // The car's own time step can be negative; the views use its size for easing and its sign to
  // choose the side to trail on.
  const float t = std::abs(car->dt);
  const float sign = car->dt >= 0 ? 1.0f : -1.0f;
  if (readyGoTime > 0) {
    // The ready-go shot runs on world time, so it moves on even when the car's step is 0.
    StepReadyGo(GetWorld().Time().delta);
    return;
  }
  const Pose pose = PoseOf(car->GetNode());
  Vec3 pivot = pose.P;
  FollowCar(pose, t, sign, pivot);
  // Comes after FollowCar because it tests the line to the position the wrapper has just been
  // given.
  KeepLineOfSight(pose.P);
  if (mainCamera) {
    // The local pose is cleared every frame before the half turn; otherwise the turn would add up
    // and the view would flip from frame to frame.
    mainCamera->SetLocalPosition(Vec3(0));
    mainCamera->SetLocalRotation(glm::identity<Quat>());
    if (IsToggleReverse()) mainCamera->RotateAround(pivot, kUp, 180);
  }
}

void DriftCamera::LevelForward(Vec3 lookAt) {
  Vec3 flat = lookAt - wrapper_->Position();
  // Height is dropped, so the view turns with the car but does not pitch.
  flat.y = 0;
  // Straight above the point there is no heading to take: keep the one we have.
  if (glm::length(flat) < 0.00001f) return;
  wrapper_->SetRotation(LookRotation(glm::normalize(flat), kUp));
}

void DriftCamera::FollowCar(const Pose& pose, float t, float sign, Vec3& pivot) {
  const auto [P, F, R, U] = pose;
  Node& wrapper = *wrapper_;
  Node& chase = *ghostCamera;
  switch (type) {
    case CAMERA_TYPE::CHASER:
      // Five metres back along a raised nose lowers the goal, and the last term gives nearly all
      // of it back: with F.y at 0.1 it loses 0.5 m and gains 0.47 m.
      chase.SetPosition(P + 2.0f * kUp - 5.0f * F + (4.7f * F.y) * kUp);
      wrapper.SetPosition(positionLerp(wrapper.Position(), chase.Position(), 4, t));
      LevelForward(P + F);
      break;
    case CAMERA_TYPE::HOOD:
      wrapper.SetPosition(P + 0.2f * F);
      wrapper.SetRotation(car->GetNode().Rotation());
      wrapper.SetPosition(wrapper.Position() + 1.2f * U);
      break;
    case CAMERA_TYPE::FOLLOW_NEAR_ORIGIN:
      // The camera trails the direction of travel, not the nose, so a sliding car is seen from an
      // angle. The sign puts it on the opposite side when the car's step is negative.
      chase.SetPosition(P + 1.85f * kUp - (4.8f * sign) * car->moveDirection);
      wrapper.SetPosition(positionLerp(wrapper.Position(), chase.Position(), 5, t));
      LevelForward(P + F);
      break;
    case CAMERA_TYPE::FOLLOW_NEAR:
      // Uphill the goal drops, by 0.5 m when F.y is 0.1, and downhill it rises by the same rule.
      chase.SetPosition(P + 1.85f * kUp - (5.0f * F.y) * kUp - (4.8f * sign) * car->moveDirection);
      // Height has twice the lag of the other axes, so bumps reach the picture more softly.
      wrapper.SetPosition(positionLerp(wrapper.Position(), chase.Position(), Vec3(5, 10, 5), t));
      LookAt(wrapper, P + 2.0f * kUp, kUp);
      break;
    case CAMERA_TYPE::FOLLOW_FAR: {
      // The goal keeps its own x and z from the last frame, is set 4 m above the car, aimed at it
      // and then placed 8 m back along that line. It is therefore towed behind the car, and its
      // heading comes from where it was, not from the car's rotation.
      const Vec3 kept = chase.Position();
      chase.SetPosition(Vec3(kept.x, P.y + 4, kept.z));
      LookAt(chase, P + kUp, kUp);
      chase.SetPosition(P - 8.0f * (chase.Rotation() * kForward));
      wrapper.SetPosition(positionLerp(wrapper.Position(), chase.Position(), 5, t));
      LookAt(wrapper, P + 2.0f * kUp, kUp);
      // A damped spring: the tilt is pulled towards 0.3 of the front wheel angle, so 20 degrees of
      // steering settles at 6 degrees of tilt.
      tiltAcl = (car->frontWheelAngle * 0.3f - tilt) * 8;
      tiltSpeed += t * tiltAcl;
      tilt += t * tiltSpeed;
      tiltSpeed *= MathUtils::GetFriction(10, t);
      // Applied last, because LookAt above sets the whole rotation again each frame and would wipe
      // the tilt.
      TurnAboutOwn(wrapper, kForward, tilt);
      break;
    }
    case CAMERA_TYPE::DRIVER: {
      const Vec3 headPosition = head ? head->Position() : P + U;
      // The heading comes from the head, while pitch and roll come from the car, so the view
      // follows the driver's turned head but not its nodding.
      const float heading = head ? head->EulerAngles().y : car->GetNode().EulerAngles().y;
      const Vec3 carAngles = car->GetNode().EulerAngles();
      wrapper.SetPosition(headPosition + 0.2f * kUp);
      wrapper.SetRotation(FromEuler(Vec3(carAngles.x - 5, heading, carAngles.z)));
      // Looking back swings round a point near the head; with the default pivot at the car's
      // origin the camera would move to the far side of the car.
      pivot = headPosition - 0.1f * F;
      break;
    }
    case CAMERA_TYPE::DRIVER2: {
      const Vec3 headPosition = head ? head->Position() : P + U;
      wrapper.SetPosition(headPosition + 0.2f * kUp);
      wrapper.SetRotation(LookRotation(F, U));
      pivot = headPosition - 0.1f * F;
      break;
    }
    case CAMERA_TYPE::IN_CAR: {
      const Vec3 headPosition = head ? head->Position() : P + U;
      wrapper.SetPosition(headPosition + 0.2f * kUp);
      wrapper.SetRotation(car->GetNode().Rotation());
      // Taken before the two turns below, so the sideways and backward shift follows the car's
      // axes and not the turned view's.
      const Quat own = wrapper.Rotation();
      wrapper.SetPosition(wrapper.Position() + (0.6f * LHD) * (own * kRight) - 0.3f * (own * kForward));
      TurnAboutOwn(wrapper, kUp, -10.0f * LHD);
      TurnAboutOwn(wrapper, kRight, 5);
      pivot = P + 0.21f * F;
      break;
    }
    case CAMERA_TYPE::HELICOPTER:
      // The offset uses the world's forward axis, so this view keeps its heading while the car
      // turns beneath it.
      wrapper.SetPosition(P + 30.0f * kUp - 30.0f * kForward);
      LookAt(wrapper, P + kUp, kUp);
      break;
    case CAMERA_TYPE::LEFT_FRONT_GOPRO:
    case CAMERA_TYPE::RIGHT_FRONT_GOPRO:
    case CAMERA_TYPE::LEFT_REAR_GOPRO:
    case CAMERA_TYPE::RIGHT_REAR_GOPRO: {
      const bool front = type == CAMERA_TYPE::LEFT_FRONT_GOPRO || type == CAMERA_TYPE::RIGHT_FRONT_GOPRO;
      const bool left = type == CAMERA_TYPE::LEFT_FRONT_GOPRO || type == CAMERA_TYPE::LEFT_REAR_GOPRO;
      const float turn = type == CAMERA_TYPE::LEFT_FRONT_GOPRO    ? 10
                         : type == CAMERA_TYPE::RIGHT_FRONT_GOPRO ? -10
                         : type == CAMERA_TYPE::LEFT_REAR_GOPRO   ? 170
                                                                  : 190;
      // The front views sit one metre behind the car's origin and the rear views one metre ahead
      // of it, so each looks along the car's side. Every turn is 10 degrees off straight ahead or
      // straight back, mirrored between left and right.
      wrapper.SetPosition(P + (front ? -F : F) + U + (left ? -1.1f : 1.1f) * R);
      wrapper.SetRotation(car->GetNode().Rotation());
      TurnAboutOwn(wrapper, kUp, turn);
      break;
    }
    default:
      break;
  }
}

void DriftCamera::KeepLineOfSight(Vec3 from) {
  auto* physics = PhysicsSystem::Of(GetWorld());
  if (!physics) return;
  const Vec3 to = wrapper_->Position();
  const Vec3 line = to - from;
  const float length = glm::length(line);
  if (length < 1e-4f) return;
  // The car's origin sits on the road, at times a few centimetres in it, and rays report the faces they leave too:
  // whatever the line meets within the car's own footprint hides nothing.
  constexpr float kStartTouch = 0.3f;  // m
  const Vec3 direction = line / length;
  physics->Physics().RaycastAll(from, direction, length, layerMask, sightHits_);
  // Takes the first hit beyond the start zone and stops there, so it relies on the hits coming
  // nearest first.
  for (const RayHit& hit : sightHits_) {
    if (hit.distance <= kStartTouch) continue;
    wrapper_->SetPosition(hit.point);
    break;
  }
}

void DriftCamera::initRandom() {
  std::vector<std::int32_t> candidates{0, 1, 3, 4, 5, 6};
  readyGoIndex.clear();
  Random& random = Clock::Current().Rng();
  for (int draw = 0; draw < 2; ++draw) {
    const auto at = random.Range(0, static_cast<std::int32_t>(candidates.size()));
    readyGoIndex.push_back(candidates[at]);
    // Erasing the drawn shot stops it from coming up twice: if position 2 is drawn first, shot 3
    // is taken and 0, 1, 4, 5 and 6 remain. Shot 2 is not among the candidates, since it is added
    // below as the last one.
    candidates.erase(candidates.begin() + at);
  }
  readyGoIndex.push_back(2);
}

void DriftCamera::startReadyGoCamera(int index, DriftCarV4* shotCar) {
  // An index of -1, or one outside the list, keeps the shot type already set.
  if (index != -1 && index >= 0 && index < static_cast<int>(readyGoIndex.size())) readyGoType = readyGoIndex[index];
  readyGoTime = 1;
  DriftCarV4* shown = shotCar ? shotCar : TargetCar();
  ShowMainCamera(true);
  shut_down_CCTV_Group();
  // The near plane is kept and only the angle changes; the 35 degrees hold until SetCamera puts a
  // view's own lens back.
  SetFieldOfView(35, mainCamera && mainCamera->Get<Camera>() ? mainCamera->Get<Camera>()->nearPlane : 0.2f);
  currentCamera(mainCamera ? &*mainCamera : nullptr);
  if (shown) PlaceReadyGo(PoseOf(shown->GetNode()));
}

void DriftCamera::PlaceReadyGo(const Pose& pose) {
  const auto [P, F, R, U] = pose;
  Node& wrapper = *wrapper_;
  // A named copy: clang before 16 cannot capture a structured binding.
  const Vec3 up = U;
  auto place = [&](Vec3 at, Vec3 target) {
    wrapper.SetPosition(at);
    LookAt(wrapper, target, up);
  };
  switch (readyGoType) {
    case 0:
      place(P + 4.0f * F - 4.0f * R + 1.5f * U, P + 0.2f * U);
      break;
    case 1:
      place(P + 4.0f * F + 4.0f * R + 1.5f * U, P + 0.2f * U);
      break;
    case 2:
      place(P - 7.0f * F + 3.0f * U, P + U);
      break;
    case 3:
      place(P + 5.0f * F + 0.5f * U, P + 0.5f * U);
      // Moved sideways after aiming, so the camera looks parallel to the car's axis with the car
      // to one side; moved before, it would turn to face the car. Shot 4 mirrors this.
      wrapper.SetPosition(wrapper.Position() + R);
      break;
    case 4:
      place(P + 5.0f * F + 0.5f * U, P + 0.5f * U);
      wrapper.SetPosition(wrapper.Position() - R);
      break;
    case 5:
      place(P + 4.0f * R + 0.5f * U, P + 0.2f * U + F);
      break;
    case 6:
      place(P - 4.0f * R + 0.5f * U, P + 0.2f * U + F);
      break;
    default:
      break;
  }
}

void DriftCamera::StepReadyGo(float frameTime) {
  readyGoTime -= frameTime;
  Node& wrapper = *wrapper_;
  // When the time runs out the goal node takes over the shot's pose, so the trailing views
  // continue from where the shot ended.
  if (readyGoTime <= 0) {
    ghostCamera->SetPosition(wrapper.Position());
    ghostCamera->SetRotation(wrapper.Rotation());
  }
  const auto [P, F, R, U] = PoseOf(car->GetNode());
  const float t = frameTime;
  switch (readyGoType) {
    case 0:
    case 1:
      // Speeds are in metres per second and the shot lasts one second, so this one travels about
      // half a metre.
      wrapper.SetPosition(wrapper.Position() + F * 0.5f * t);
      break;
    case 2:
      // Sinks about a metre during the shot and is aimed again each frame, so the car stays in the
      // middle.
      wrapper.SetPosition(wrapper.Position() - U * t);
      LookAt(wrapper, P + U, U);
      break;
    case 3:
      // Shot 3 starts one metre to the right and drifts back towards the car's centre line; shot 4
      // does the same from the left.
      wrapper.SetPosition(wrapper.Position() - R * 0.1f * t);
      break;
    case 4:
      wrapper.SetPosition(wrapper.Position() + R * 0.1f * t);
      break;
    case 5:
    case 6:
      wrapper.SetPosition(wrapper.Position() + (wrapper.Rotation() * kForward) * 0.1f * t);
      break;
    default:
      break;
  }
}

void DriftCamera::ResetDrone() {
  dThrottle = dYaw = dPitch = dRoll = 0;
  // Keeps the heading and drops pitch and roll, so the drone starts level but facing the same way
  // as the last view.
  wrapper_->SetRotation(FromEuler(Vec3(0, wrapper_->EulerAngles().y, 0)));
  if (mainCamera) {
    mainCamera->SetLocalRotation(glm::identity<Quat>());
    mainCamera->SetLocalPosition(Vec3(0));
  }
}

void DriftCamera::StepDrone() {
  const float dt = MathUtils::DtSmoothClamped();
  if (DroneSticks::droneType == 2) {
    StepOrbitDrone(dt);
  } else {
    StepFlyingDrone(dt, DroneSticks::droneType);
  }
  if (mainCamera) {
    // Zoom 0 gives 70 degrees, 0.5 gives 36.5 and 1 gives 3.
    if (auto* lens = mainCamera->Get<Camera>()) lens->fieldOfView = 70 - 67 * DroneSticks::zoom;
  }
  // Runs last, so it corrects whichever drone position was just set.
  KeepDroneAboveGround();
}

void DriftCamera::StepOrbitDrone(float dt) {
  float xs = 0, ys = 0, zs = 0;
  const InputState& input = Input::Current().State();
  // The inputs stay at zero while the zoom control is in use, but orbit.update below still runs
  // with them.
  if (DroneSticks::operatingZoom) {
    // The zoom control has the fingers.
  } else if (Services().IsPhone()) {
    // Makes a swipe count by its physical length and not its pixels: a 400 dpi screen gives 0.5,
    // so twice the pixels have the same effect as on a 200 dpi one.
    const float k = 200 / input.Dpi();
    std::vector<const Touch*> live;
    for (const Touch& touch : input.Touches()) {
      if (touch.Live()) live.push_back(&touch);
    }
    if (live.size() == 2) {
      const float d = glm::length(live[0]->position - live[1]->position);
      // The first frame of a pinch has no earlier distance and gives 0, so the zoom does not jump.
      // Fingers moving apart give a negative value.
      zs = lastPinchDist > 0 ? k * ((d - lastPinchDist) / dt) * -0.001f : 0;
      lastPinchDist = d;
    } else if (live.size() == 1) {
      if (live[0]->deltaTime > 0.0001f) {
        xs = k * (live[0]->deltaPosition.x / live[0]->deltaTime) * 0.01f;
        ys = k * (-live[0]->deltaPosition.y / live[0]->deltaTime) * 0.01f;
      }
      // Forgets the pinch distance as soon as two fingers are no longer down, so the next pinch
      // starts fresh.
      lastPinchDist = 0;
    } else {
      lastPinchDist = 0;
    }
  } else {
    if (input.MouseDown(MouseButton::Left)) {
      xs = input.Axis("Mouse X") * 10;
      ys = input.Axis("Mouse Y") * -10;
    }
    zs = input.Axis("Mouse ScrollWheel");
  }
  orbit.update(dt, xs, ys, zs);
  if (!car) return;
  Node& wrapper = *wrapper_;
  wrapper.SetPosition(car->GetNode().Position() + 0.7f * kUp);
  wrapper.SetRotation(FromEuler(Vec3(orbit.yAngle, orbit.xAngle, 0)));
  // The rotation is set first, then the camera backs away along its own view line, which keeps the
  // point 0.7 m above the car centred.
  wrapper.SetPosition(wrapper.Position() - (wrapper.Rotation() * kForward) * orbit.distance);
}

void DriftCamera::StepFlyingDrone(float dt, int kind) {
  const InputState& input = Input::Current().State();
  const float throttleRate = kind == 0 ? 50.0f : 30.0f;
  const float tiltRate = kind == 0 ? 200.0f : 1000.0f;
  constexpr float kYawRate = 1000;
  if (input.KeyDown(Key::W)) {
    // Keys and sticks both add to the same four rates, which carry over from frame to frame and
    // fade by friction, so letting go slows the drone gradually.
    dThrottle += throttleRate * dt;
  } else if (input.KeyDown(Key::S)) {
    dThrottle -= throttleRate * dt;
  }
  if (input.KeyDown(Key::A)) {
    dYaw -= kYawRate * dt;
  } else if (input.KeyDown(Key::D)) {
    dYaw += kYawRate * dt;
  }
  if (input.KeyDown(Key::I)) {
    dPitch += tiltRate * dt;
  } else if (input.KeyDown(Key::K)) {
    dPitch -= tiltRate * dt;
  }
  if (input.KeyDown(Key::J)) {
    dRoll += tiltRate * dt;
  } else if (input.KeyDown(Key::L)) {
    dRoll -= tiltRate * dt;
  }
  dThrottle += throttleRate * dt * DroneSticks::throttle;
  dYaw += kYawRate * dt * DroneSticks::yaw;
  dPitch += tiltRate * dt * DroneSticks::pitch;
  dRoll += tiltRate * dt * DroneSticks::roll;

  Node& wrapper = *wrapper_;
  if (kind != 0) {
    // This kind keeps moving: it cruises at 30 and cannot drop below 5, so a throttle of -28 gives
    // 5, not 2.
    const float speed = std::max(dThrottle + 30, 5.0f);
    wrapper.SetPosition(wrapper.Position() + (wrapper.Rotation() * kForward) * speed * dt);
    // The turns are about the drone's own axes and build up over frames, so it can bank, climb and
    // roll over.
    TurnAboutOwn(wrapper, kUp, dYaw * dt);
    TurnAboutOwn(wrapper, kRight, dPitch * dt);
    TurnAboutOwn(wrapper, kForward, dRoll * dt);
    dThrottle *= MathUtils::GetFriction(0.5f, dt);
    dPitch *= MathUtils::GetFriction(10, dt);
    dYaw *= MathUtils::GetFriction(10, dt);
    dRoll *= MathUtils::GetFriction(10, dt);
    return;
  }
  // This kind is levelled every frame; only the heading is carried over, and any lean is shown on
  // mainCamera alone.
  wrapper.SetRotation(FromEuler(Vec3(0, wrapper.EulerAngles().y, 0)));
  wrapper.SetPosition(wrapper.Position() + kUp * dThrottle * dt);
  TurnAboutOwn(wrapper, kUp, dYaw * dt);
  Vec3 flatForward = wrapper.Rotation() * kForward;
  flatForward.y = 0;
  Vec3 flatRight = wrapper.Rotation() * kRight;
  flatRight.y = 0;
  // Pitch and roll become level movement: positive pitch goes forward and positive roll goes left.
  // With the vertical parts removed, height depends on the throttle alone.
  wrapper.SetPosition(wrapper.Position() + dPitch * dt * flatForward - dRoll * dt * flatRight);
  if (mainCamera) {
    const Quat goal =
        FromEuler(Vec3(dPitch * 0.1f - DroneSticks::leftTilt * 80, 0, dRoll * 0.1f - DroneSticks::rightTilt * 80));
    // Eases towards the lean by a share of 20 * dt, so a step of 0.01 s covers a fifth of the gap;
    // the cap stops a long frame from overshooting.
    mainCamera->SetLocalRotation(Slerp(mainCamera->LocalRotation(), goal, std::min(20 * dt, 1.0f)));
  }
  dThrottle *= MathUtils::GetFriction(10, dt);
  dPitch *= MathUtils::GetFriction(6, dt);
  dYaw *= MathUtils::GetFriction(8, dt);
  dRoll *= MathUtils::GetFriction(6, dt);
}

void DriftCamera::KeepDroneAboveGround() {
  auto* physics = PhysicsSystem::Of(GetWorld());
  if (!physics) return;
  // The ray starts 5 m above the drone and reaches 0.2 m below it, so it also finds ground the
  // drone has sunk under by less than 5 m. A drone 0.1 m above the ground is hit at 5.1 m and
  // lifted to 0.2 m.
  const Vec3 from = wrapper_->Position() + 5.0f * kUp;
  const LayerMask ground = PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
  if (auto hit = physics->Physics().Raycast(from, -kUp, 5.2f, ground)) wrapper_->SetPosition(hit->point + 0.2f * kUp);
}

}  // namespace cs
