/*
 * Moves a car along three routes that write the same pose, speed and direction fields. Local
 * driving runs from Update through Drive into Simulate, where the active movement model steps
 * first and the suspension, ground push and engine follow. Ready-made frames are applied by
 * RenderFrame, and OnlinePredictionSimulate carries the car on past the newest of them. Impacts
 * and ground pushes collect in extraVelocity, which is kept apart from the model's own speed and
 * fades step by step. OnStart relies on the suspension and tire that OnCreate sets up.
 */
#include "car/dynamics/drift_car_v4.h"

#include "car/assembly/car_structure.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/skidmarks.h"
#include "car/presentation/wheel_skid.h"

#include "car/dynamics/car_collider.h"
#include "car/dynamics/keyboard_input.h"
#include "car/dynamics/saved_engine.h"
#include "car/dynamics/vector_slerp.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "data/part_data.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace cs {

namespace {

std::vector<WheelSkid*> Wheels(const Node& car) {
  std::vector<WheelSkid*> wheels;
  car.GetAllInChildren(wheels);
  return wheels;
}

}  // namespace

namespace {
constexpr float kWheelAngleLag = 8;          // per second: the shown wheel angle follows the model's
constexpr float kBounceDecay = 20;           // per second
constexpr float kMaxRotationImpulse = 1500;  // degrees per second
constexpr float kDriftingImpact = 5;         // m/s of speed lost that throws the car into a drift
constexpr float kPredictionStep = 0.02f;     // seconds
constexpr const char* kIdleModel = "Car/IdleCarModel";
}  // namespace

DriftCarV4::DriftCarV4(CarLayout layout) : layout(layout) {}

DriftCarV4::~DriftCarV4() = default;

Vec3 DriftCarV4::Forward() const {
  return GetNode().TransformDirection(kForward);
}

Vec3 DriftCarV4::MiddlePosition() const {
  return GetNode().Position();
}

// The suspension is made here, so methods that dereference suspSim, such as Simulate and Reset,
// must not run earlier.
void DriftCarV4::OnCreate() {
  movement = &hero_movement;
  speed = 0;
  Mass = 1500;
  dt = 0.01667f;
  extraVelocity = Vec3(0);
  moveDirection = Forward();
  toggleDrift = false;
  engine.Install(*this);
  AxleDistance = layout.axleDistance;
  suspSim = std::make_unique<Suspension>(*this);
  tire.Install(*this);
  lightStates = LightStates{};
}

void DriftCarV4::OnStart() {
  hero_movement.Start(*suspSim);
  hero_movement.SetTireGrip(tire.tireGrip);
  // The AI model is optional. One assigned after this point is not started by this class, so
  // whoever brings it has to start it and give it the tire grip.
  if (ai_movement) {
    ai_movement->Start(*suspSim);
    ai_movement->SetTireGrip(tire.tireGrip);
  }
  suspSim->Start();
  if (carCollider.Live()) carCollider->Init(*this);
  // Replaces a driver attached before the start, so other drivers have to be set after it.
  InitKeyboardDriverInput();
  for (WheelSkid* wheel : Wheels(GetNode())) wheel->SetOwner(*this);
}

void DriftCarV4::BindSkidMarks(Skidmarks& marks) {
  skidmarks = marks;
  for (WheelSkid* wheel : Wheels(GetNode())) wheel->BindSkidMarks(marks);
}

void DriftCarV4::ClearSkidmarks() {
  if (Skidmarks* marks = skidmarks.TryGet()) marks->Clear();
}

// While playback or net play is on, the pose comes from outside through RenderFrame; stepping the
// car here as well would move it twice.
void DriftCarV4::Update() {
  if (RaceFlags::Paused || noneSimulation()) return;
  dt = MathUtils::DtSmoothClamped() * RaceFlags::simulationTimeScale;
  Drive();
}

void DriftCarV4::Drive() {
  IDriverInput& driver = input ? *input : NoneInput::Ins();
  driver.Tick(dt);
  dv = driver.Data();
  // The race rule comes after the driver's Data, so it has the last word on the controls.
  if (inputModifier) dv = inputModifier->Modify(*this, dv, dt);
  Simulate(dv, dt, nullptr);
  lightStates.Drive(dt, dv.light0, dv.light1);
  deltaAngleDrift = angleDrift - lastAngleDrift;
  // On the AI model a change of 3 in the drift angle is reported as 2.
  if (IsAIMovement()) deltaAngleDrift /= 1.5f;
  lastAngleDrift = angleDrift;
}

// When no AI model exists, or the type has no case here, the error is logged and the car keeps the
// model it had, so movement is not set to null.
void DriftCarV4::ApplyChosenModel(MovementType type) {
  if (fixedAIMovment) type = MovementType::AI;
  switch (type) {
    case MovementType::Player:
      movement = &hero_movement;
      break;
    case MovementType::AI:
      if (ai_movement) {
        movement = ai_movement.get();
      } else {
        Log::Error("{}: an AI drives it, but the car has no AI movement model", racerName);
      }
      break;
    default:
      Log::Error("Not implemented movement type!");
      break;
  }
}

void DriftCarV4::SetDriverInput(IDriverInput& inp) {
  input = &inp;
  // An owned keyboard is freed only when another driver takes over. When the argument is the owned
  // one, freeing it would leave input dangling.
  if (&inp != ownInput_.get()) ownInput_.reset();
  ApplyChosenModel(inp.movementType());
}

void DriftCarV4::InitKeyboardDriverInput() {
  auto keyboard = std::make_unique<KeyboardInput>(KeyboardControlMap{});
  IDriverInput& attached = *keyboard;
  // Ownership moves before the call, so that SetDriverInput recognises the object as its own and
  // keeps it alive.
  ownInput_ = std::move(keyboard);
  SetDriverInput(attached);
}

void DriftCarV4::InitNoneDriverInput() {
  SetDriverInput(NoneInput::Ins());
}

// The flag is sticky: a later SetDriverInput stays on the AI model whatever type its driver asks
// for.
void DriftCarV4::SetUseAIMovment() {
  fixedAIMovment = true;
  ApplyChosenModel(MovementType::AI);
}

void DriftCarV4::Reset() {
  // The race rule is detached too, so a rule that must outlast a reset has to be set again.
  inputModifier = nullptr;
  BounceForceMagnitude = BounceForceRotation = BounceSpeedLoss = 0;
  togglePlayback = false;
  dv = NoneInput::Ins().Data();
  const Vec3 forward = Forward();
  const Vec3 flat(forward.x, 0, forward.z);
  // A car pointing straight up or down has no flat heading. It gets a zero direction instead of a
  // division by zero, and PushFromGround allows for that.
  moveDirection = glm::length(flat) <= 0.00001f ? Vec3(0) : glm::normalize(flat);
  speed = angleDrift = lastAngleDrift = 0;
  toggleDrift = false;
  gforce = Vec2(0);
  engine.rpm = 0;
  engine._gear = 0;
  suspSim->Reset();
  Node& host = GetNode();
  hero_movement.Reset(host, *layout.FL.tire, *layout.FR.tire, *layout.RL.tire, *layout.RR.tire);
  if (ai_movement) ai_movement->Reset(host, *layout.FL.tire, *layout.FR.tire, *layout.RL.tire, *layout.RR.tire);
  extraVelocity = Vec3(0);
  frontWheelAngle = 0;
  engine.extraViberationForce = Vec2(0);
}

void DriftCarV4::ReloadData() {
  const CarStructure* structure = GetNode().Get<CarStructure>();
  if (!structure || !structure->data()) return;
  ReloadData(*structure->data(), structure->data()->tire);
}

void DriftCarV4::ReloadData(const CarData& data, const std::shared_ptr<TireData>& tireData) {
  const EngineData* saved = SavedEngineOf(data);
  // The empty SavedEngine is only a filler: the null pointer passed on below is what keeps the
  // fitted engine.
  const SavedEngine engineData = saved ? ReadSavedEngine(*saved) : SavedEngine{};
  ReloadData(saved ? &engineData : nullptr, ReadTotalMass(data), tireData);
}

// The order matters. The engine data goes in first because the models take its maxTorque and the
// sound its rpmMax, and the tire data goes in before the grip is read back from it.
void DriftCarV4::ReloadData(const SavedEngine* engineData, float mass, const std::shared_ptr<TireData>& tireData) {
  if (engineData) engine.SetData(*engineData);
  hero_movement.setBHPAndMass(engine.maxTorque, mass);
  if (ai_movement) ai_movement->setBHPAndMass(engine.maxTorque, mass);
  if (DriftAudio* audio = GetNode().Get<DriftAudio>()) audio->setMaxRPM(engine.rpmMax);
  tire.SetData(tireData);
  if (tireData) tireData->setSmokeRate();
  hero_movement.SetTireGrip(tire.tireGrip);
  if (ai_movement) ai_movement->SetTireGrip(tire.tireGrip);
}

// A non-null aiinfo marks a look-ahead step. It still moves the node, the model and extraVelocity,
// but leaves the tire, suspension, engine and bounce values untouched; SnapState before and
// ResetState after put the car back.
void DriftCarV4::Simulate(const DriveData& drv, float stepDt, const AISimInfo* aiinfo) {
  const bool lookAhead = aiinfo != nullptr;
  dv = drv;
  if (!lookAhead) {
    tire.Tick(stepDt, engine.wheelSpeed());
    // Closes a share of the gap each step: at 0.02 s that is 0.16, so a gap of 10 shrinks to 8.4.
    // The clamp makes steps of 0.125 s or longer land on the target instead of overshooting it.
    frontWheelAngle += std::clamp(kWheelAngleLag * stepDt, 0.0f, 1.0f) * (movement->SteeringAngle() - frontWheelAngle);
    isFullLocked = movement->IsFullLocked();
    isAtTheEdge = movement->isAtTheEdge();
  }
  if (!layout.chassis.showCase) {
    Node& node = GetNode();
    if (extraVelocity != Vec3(0)) node.SetPosition(node.Position() + extraVelocity * stepDt);
    const float frontFriction = lookAhead ? 0.0f : suspSim->FrontGroundFric();
    movement->Update(dv, input && input->Progressively(), tire.tireBroken(), aiinfo, stepDt, frontFriction,
                     suspSim->RearGroundFricL(), suspSim->RearGroundFricR());
  }
  moveDirection = movement->Velocity();
  speed = movement->Speed();
  toggleDrift = movement->isDrifting();
  gforce = movement->GetGForce() * 0.95f / 10.0f;
  if (!lookAhead) {
    if (suspSim->IsFrontOnground() && suspSim->IsRearOnground()) gforce += engine.extraViberationForce;
    // Handed over before the suspension's tick so that it counts in this step; the ground push is
    // applied after that tick.
    suspSim->AddVelocityY(movement->YAcl());
    suspSim->Tick(stepDt, nullptr, true, false);
    PushFromGround(stepDt, false);
    angleDrift = MathUtils::VectorAngle2(moveDirection, Forward());
  }
  if (extraVelocity != Vec3(0)) extraVelocity = Decelerate(extraVelocity, 2 * stepDt, 5 * stepDt);
  // The suspension was not stepped, so the rear wheels are simply taken to be on the ground.
  if (lookAhead) {
    rearGrounded = true;
    return;
  }
  rearGrounded = suspSim->IsRearOnground();
  groundType = suspSim->GroundType();
  // At 0.02 s the share is 0.4, so a bounce of 5 fades to 3 and then 1.8, which is below the limit
  // of BounceHitNeedPunish after two steps.
  const float decay = std::clamp(kBounceDecay * stepDt, 0.0f, 1.0f);
  BounceForceMagnitude -= BounceForceMagnitude * decay;
  BounceForceRotation -= BounceForceRotation * decay;
  engine.Tick(stepDt);
}

// Splits the ground's push in two: the part along moveDirection changes the car's speed, the rest
// goes into extraVelocity. The negated length tests also return on NaN.
void DriftCarV4::PushFromGround(float stepDt, bool ownSpeedOnly) {
  const Vec3 g = suspSim->gaccXZ * stepDt;
  if (!(glm::length(g) > 0.01f)) return;
  // The brakes eat the push before it acts. With the brake full and a 0.02 s step, a push of 0.1
  // loses a tenth and then 0.12, so nothing is left and the car holds.
  const Vec3 v = Decelerate(g, (5 * dv.brake + 2 * dv.handBrake) * stepDt, (6 * dv.brake + 3 * dv.handBrake) * stepDt);
  if (!(glm::length(v) > 0.01f)) return;
  const float w = glm::dot(v, moveDirection);
  const float lengthSq = glm::dot(moveDirection, moveDirection);
  // The projection of the push on the direction of travel. With a zero direction it is zero, and
  // the whole push ends up in extraVelocity.
  const Vec3 p = lengthSq < FLT_MIN ? Vec3(0) : moveDirection * (glm::dot(v, moveDirection) / lengthSq);
  const float s = w >= 0 ? glm::length(p) : -glm::length(p);
  if (ownSpeedOnly) {
    // The online prediction does not step the movement model, so the gain goes straight into the
    // shown speed.
    speed += s;
  } else if (std::fabs(speed) > 0.1f || std::fabs(s / stepDt) > 6) {
    // A car that is nearly standing ignores a weak push along its direction: at a 0.02 s step the
    // gain must exceed 0.12 to get it rolling.
    movement->SetSpeed(movement->Speed() + s);
  }
  extraVelocity += v - p;
}

Vec3 DriftCarV4::Decelerate(Vec3 vector, float m, float d) {
  const float a = glm::length(vector);
  if (a <= 0) return vector;
  const float length = std::max(a - std::clamp(m, 0.0f, 1.0f) * a - d, 0.0f);
  if (a <= 0.00001f) return Vec3(0);
  return vector / a * length;
}

// Moves the value towards zero without crossing it, given that d is not negative: -10 with d 4
// becomes -6, and 3 with d 5 becomes 0.
float DriftCarV4::DecelRotation(float rotSpeed, float d) {
  if (rotSpeed > 0) return std::max(rotSpeed - d, 0.0f);
  return std::min(rotSpeed + d, 0.0f);
}

// The signed counterpart of Decelerate: 100 with m 0.1 and d 5 becomes 85.
float DriftCarV4::LerpDecel(float v, float m, float d) {
  return DecelRotation(v * (1 - std::clamp(m, 0.0f, 1.0f)), d);
}

// Treats f as a change of velocity, with its vertical part cut to a quarter before anything is
// measured. At speed 20, a head-on f of 8 gives w = -8: the speed drops to 12, a drift starts
// because 8 exceeds 5, and half of f is also added to extraVelocity.
void DriftCarV4::SetExtraForce(Vec3 f, bool /*hitWall*/) {
  if (noneSimulation()) return;
  f.y *= 0.25f;
  BounceForceMagnitude = glm::length(f);
  const float w = glm::dot(f, moveDirection);
  BounceSpeedLoss = std::fabs(w);
  if (!movement->isDrifting() && BounceSpeedLoss > kDriftingImpact) movement->startDrift();
  movement->SetSpeed(speed + w);
  extraVelocity += f * 0.5f;
}

void DriftCarV4::SetExtraRotation(float r, bool /*enter*/) {
  if (noneSimulation()) return;
  r = std::clamp(r, -kMaxRotationImpulse, kMaxRotationImpulse);
  // Keeps the strongest recent spin until Simulate has faded it, so a light touch does not hide a
  // hard hit.
  BounceForceRotation = std::max(BounceForceRotation, std::fabs(r));
  // The sum is clamped again, since both parts can be large: 1000 plus 800 ends at 1500.
  movement->SetRotateSpeed(std::clamp(movement->RotateSpeed() + r, -kMaxRotationImpulse, kMaxRotationImpulse));
  movement->SetMaxRotateSpeedExtra(std::fabs(movement->RotateSpeed()));
}

// Must stay in step with ResetState. The speed read there is not written here, so it has to come
// from the model's own snapshot, and the same model must be active for both calls.
void DriftCarV4::SnapState(PredictFrameData& f) {
  movement->SnapState(f);
  const Node& node = GetNode();
  f.dv = dv;
  f.position = node.Position();
  f.rotation = node.Rotation();
  f.moveDirection = moveDirection;
  f.rpm = engine.rpm;
  f.gear = movement->Gear();
  f.toggleDrift = toggleDrift;
  f.frontWheelAngle = frontWheelAngle;
  f.grounded = rearGrounded;
  f.extraVelocity = extraVelocity;
}

void DriftCarV4::ResetState(const PredictFrameData& fd) {
  movement->ResetState(fd);
  Node& node = GetNode();
  dv = fd.dv;
  // A look-ahead that kept the pose off the node left it as it was: writing it again would only have the scene
  // work out the car's and its children's world poses anew.
  if (node.Position() != fd.position) node.SetPosition(fd.position);
  if (node.Rotation() != fd.rotation) node.SetRotation(fd.rotation);
  moveDirection = fd.moveDirection;
  speed = fd.speed;
  toggleDrift = fd.toggleDrift;
  frontWheelAngle = fd.frontWheelAngle;
  rearGrounded = fd.grounded;
  extraVelocity = fd.extraVelocity;
  engine.rpm = fd.rpm;
  movement->SetGear(fd.gear);
}

void DriftCarV4::RenderFrame(const FrameData& fd, float frameDt) {
  dt = frameDt;
  RenderFrame(fd);
}

void DriftCarV4::RenderFrame(const FrameData& fd) {
  dv = fd.dv;
  IsOffline = fd.offline;
  Actived(!fd.offline);
  // An offline car is only hidden; its last pose and state stay as they were.
  if (fd.offline) return;
  Node& node = GetNode();
  node.SetPosition(fd.position);
  node.SetRotation(fd.rotation);
  moveDirection = fd.moveDirection;
  speed = fd.speed;
  toggleDrift = fd.toggleDrift;
  gforce = fd.gforce;
  frontWheelAngle = fd.frontWheelAngle;
  rearGrounded = fd.grounded;
  groundType = fd.groundType;
  isFullLocked = fd.isFullLocked;
  isAtTheEdge = fd.isFrontAtTheEdge;
  engine.rpm = fd.rpm;
  engine.ByteRatio(fd.ratio);
  engine.ByteTurbe(fd.turbo);
  engine.isTurboBlow = fd.isTurboBlow;
  engine.throttlePedal = fd.throttlePedal;
  engine._gear = fd.gear;
  engine.isBurnOut = fd.isBurnOut;
  engine.isNeutral = fd.isNeutral;
  lightStates.UpRatio = fd.lightUpRatio;
  lightStates.LightType = fd.lightType;
  lightStates.HazardMode = fd.lightHazardMode;
  // Needs both the new direction and the new rotation, so it follows them.
  angleDrift = MathUtils::VectorAngle2(moveDirection, Forward());
  if (fd.suspensionFrame()) {
    suspSim->ResetState(*fd.suspensionFrame());
  } else {
    suspSim->Render(fd.dlFL, fd.dlFR, fd.dlRL, fd.dlRR, fd.dFLinSky, fd.dFRinSky, fd.dRLinSky, fd.dRRinSky);
  }
  // A ghost is held idle, which also switches its collider off.
  SetIdle(fd.idle || isGhost);
}

// Continues from the node's current pose and speed, using the trend between f0 and f1. f1 must be
// later than f0, because span is a divisor.
void DriftCarV4::OnlinePredictionSimulate(const FrameData& f0, const FrameData& f1, float expolation) {
  const float span = f1.time - f0.time;
  auto yawOf = [](Quat q) { return Repeat360(ToEuler(q).y); };
  float turn = yawOf(f1.rotation) - yawOf(f0.rotation);
  // Takes the short way round: from 350 to 10 degrees the difference is -340, which becomes 20.
  if (turn > 180) {
    turn -= 360;
  } else if (turn < -180) {
    turn += 360;
  }
  const float yawRate = turn / span;
  float acceleration = (f1.speed - f0.speed) / span;
  const bool driving = f1.dv.throttle > 0 && !(f1.dv.brake > 0) && !(f1.dv.handBrake > 0);
  // Drops a trend that the newest controls contradict, such as gaining speed with the brake on or
  // losing it under throttle alone.
  if ((acceleration > 0 && f1.dv.brake > 0) || (acceleration <= 0 && driving)) acceleration = 0;

  Node& node = GetNode();
  // 1 stands for f1's direction and larger values extend the turn beyond it. With frames 0.1 s
  // apart and 0.05 s to cover, k goes 1.2, 1.4, 1.5.
  float k = 1;
  while (expolation > 0) {
    const float h = std::min(expolation, kPredictionStep);
    k += h / span;
    moveDirection = SlerpUnclamped(f0.moveDirection, f1.moveDirection, k);
    speed += acceleration * h;
    node.SetPosition(node.Position() + moveDirection * speed * h);
    const Vec3 angles = node.EulerAngles();
    node.SetEulerAngles({angles.x, angles.y + yawRate * h, angles.z});
    // Set to exactly 0 on the last step, because the comparison below turns rendering on for that
    // step alone.
    expolation = expolation > kPredictionStep ? expolation - kPredictionStep : 0;
    OnlineSimulateSuspension(h, expolation == 0);
    // The trend is trusted less the further it reaches: 4 becomes 3, then 2.25.
    acceleration *= 0.75f;
  }
}

void DriftCarV4::OnlineSimulateSuspension(float h, bool render) {
  suspSim->Tick(h, nullptr, render, true);
  PushFromGround(h, true);
  extraVelocity = Decelerate(extraVelocity, 2 * h, 5 * h);
  rearGrounded = suspSim->IsRearOnground();
  angleDrift = MathUtils::VectorAngle2(moveDirection, Forward());
}

// The placeholder is made on the first idle call and then kept and toggled. Without its template
// the car's body is still hidden and only the warning tells why.
void DriftCarV4::SetIdle(bool b) {
  if (b == IsIdle) return;
  IsIdle = b;
  Node& node = GetNode();
  if (b && !idleModel.Live()) {
    if (node.GetWorld().GetResources().FindTemplate(kIdleModel)) {
      Node& placeholder = node.GetWorld().Instantiate(kIdleModel, &node);
      placeholder.SetName(racerName + "_IM");
      placeholder.SetLocalPosition(Vec3(0));
      placeholder.SetLocalRotation(glm::identity<Quat>());
      idleModel = placeholder;
    } else {
      Log::Warning("{} has no idle placeholder: the template {} is not registered", racerName, kIdleModel);
    }
  }
  if (idleModel.Live()) idleModel->SetActive(b);
  if (layout.rollCenter.Live()) layout.rollCenter->SetActive(!b);
  if (carCollider.Live()) carCollider->GetNode().SetActive(!b);
}

void DriftCarV4::SetOffline(bool b) {
  IsOffline = b;
  SetIdle(b);
}

bool DriftCarV4::Actived() const {
  return GetNode().Active();
}

void DriftCarV4::Actived(bool value) {
  if (value == Actived()) return;
  GetNode().SetActive(value);
  // The collider is not under the car's node, so it does not follow the node's active state by
  // itself.
  if (carCollider.Live()) carCollider->GetNode().SetActive(value);
}

void DriftCarV4::OnDestroy() {
  DestroyHelpers();
}

void DriftCarV4::DestroyHelpers() {
  if (carCollider.Live()) carCollider->GetNode().Destroy();
  hero_movement.DestroyHelperObjects();
  if (ai_movement) ai_movement->DestroyHelperObjects();
}

// The particle has no parent, so it stays where it was made instead of following the car. Callers
// must expect null for an unregistered id.
Node* DriftCarV4::newParticle(const std::string& id, Vec3 position) {
  World& world = GetNode().GetWorld();
  if (!world.GetResources().FindTemplate(id)) return nullptr;
  Node& made = world.Instantiate(id, nullptr);
  made.SetPosition(position);
  made.SetRotation(glm::identity<Quat>());
  return &made;
}

}  // namespace cs
