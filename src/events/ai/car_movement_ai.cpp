#include "events/ai/car_movement_ai.h"

#include "car/dynamics/car_movement_v2.h"
#include "car/dynamics/frame_data.h"
#include "car/dynamics/suspension.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/ai/ai_angles.h"
#include "events/ai/car_movement_ai_rules.h"
#include "events/race/race_manager.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace cs {

namespace {

using namespace ai_model;

constexpr float kMaxTireGrip = 1.3f;

/// `v` turned about the vertical by the angle of `cosine` and `sine`, positive to the right.
Vec3 TurnedAboutVertical(Vec3 v, float cosine, float sine) {
  return {v.x * cosine + v.z * sine, v.y, -v.x * sine + v.z * cosine};
}
/// The heading of a direction on the ground plane in degrees: the library's, or the look-ahead's cheaper one.
float HeadingOf(Vec3 direction, bool exact) {
  return exact ? std::atan2(direction.x, direction.z) * MathUtils::kRadToDeg
               : ai_angles::AtanDegrees(direction.x, direction.z);
}
/// The Euler yaw of a rotation, 0 … 360: the heading of its forward axis, since yaw is applied last.
float YawOf(Quat rotation, bool exact) {
  return Repeat360(HeadingOf(rotation * kForward, exact));
}
/// The curve's value exactly as Curve::Evaluate gives it, inline and without a binary search: the AI's curves
/// have a handful of keys, and the look-ahead reads a dozen of them in every one of its steps.
inline float At(const Curve& curve, float time) {
  const std::span<const CurveKey> keys = curve.Keys();
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  std::size_t after = 1;
  while (!(time < keys[after].time)) ++after;
  return Curve::Between(keys[after - 1], keys[after], time);
}

inline Vec3 NormalisedOrZero(Vec3 v) {
  const float length = glm::length(v);
  return length <= kTiny ? Vec3(0) : v / length;
}

}  // namespace

Vec3 AIGhostPose::Forward() const {
  const float radians = yaw * MathUtils::kDegToRad;
  return {std::sin(radians), 0, std::cos(radians)};
}

Vec3 AIGhostPose::Right() const {
  const float radians = yaw * MathUtils::kDegToRad;
  return {std::cos(radians), 0, -std::sin(radians)};
}

void AIGhostPose::SetForward(Vec3 forward, bool exact) {
  if (forward.x == 0 && forward.z == 0) return;
  // A gripping car's travel does not change between its steps: the heading it last faced comes back.
  const std::uint32_t x = std::bit_cast<std::uint32_t>(forward.x), z = std::bit_cast<std::uint32_t>(forward.z);
  if (x != facedX_ || z != facedZ_ || exact != facedExact_) {
    facedX_ = x;
    facedZ_ = z;
    facedExact_ = exact;
    facedYaw_ = HeadingOf(forward, exact);
  }
  yaw = facedYaw_;
}

void AIGhostPose::RotateAround(Vec3 pivot, float degrees) {
  const Vec3 offset = position - pivot;
  // Turning about its own spot (a drift's heading) only turns it.
  if (offset.x == 0 && offset.z == 0) {
    position.y = pivot.y + offset.y;
    yaw += degrees;
    return;
  }
  const float radians = degrees * MathUtils::kDegToRad;
  RotateAround(pivot, degrees, std::cos(radians), std::sin(radians));
}

void AIGhostPose::RotateAround(Vec3 pivot, float degrees, float cosine, float sine) {
  const Vec3 offset = position - pivot;
  position = pivot + Vec3(offset.x * cosine + offset.z * sine, offset.y, -offset.x * sine + offset.z * cosine);
  yaw += degrees;
}

std::shared_ptr<const MovementDataAI> CarMovementAI::curveData;

void CarMovementAI::LoadCurveData() {
  if (curveData) return;
  auto data = std::make_shared<MovementDataAI>();
  if (Status loaded = MovementDataAI::LoadShipped(*data); !loaded) Log::Error("{}", loaded.Message());
  curveData = std::move(data);
}

const MovementDataAI& CarMovementAI::Curves() {
  LoadCurveData();
  return *curveData;
}

void CarMovementAI::SetCurveData(std::shared_ptr<const MovementDataAI> data) {
  curveData = std::move(data);
}

void CarMovementAI::SnapState(PredictFrameData& d) {
  d.speed = speed;
  d.cmVelocity = velocity;
  d.steeringNow = steeringNow;
  d.rearSlipRate = rearSlipRate > 0;
  d.tireGrip = tireGrip;
  d.GforceRight = GforceRight;
  d.GforceForward = GforceForward;
  d.driftAngle = driftAngle;
  d.rotateSpeed = rotateSpeed;
  d.justStartDrifting = justStartDrifting;
  d.justBrake = justBrake;
  d.cDSteerSpeed = cDSteerSpeed;
  d.steeringAngle = steeringAngle;
  d.rpmRate = rpmRate;
}

void CarMovementAI::ResetState(const PredictFrameData& d) {
  speed = d.speed;
  velocity = d.cmVelocity;
  steeringNow = d.steeringNow;
  rearSlipRate = d.rearSlipRate ? 1.0f : 0.0f;
  tireGrip = d.tireGrip;
  GforceRight = d.GforceRight;
  GforceForward = d.GforceForward;
  driftAngle = d.driftAngle;
  rotateSpeed = d.rotateSpeed;
  justStartDrifting = d.justStartDrifting;
  justBrake = d.justBrake;
  cDSteerSpeed = d.cDSteerSpeed;
  steeringAngle = d.steeringAngle;
  rpmRate = d.rpmRate;
}

void CarMovementAI::Start(Suspension& susp) {
  suspension = &susp;
  LoadCurveData();
}

void CarMovementAI::setBHPAndMass(float bhp, float mass) {
  LoadCurveData();
  CarMovementV2::LoadCurveData();
  const float k = bhp > 500 ? 1.1f : bhp > 400 ? 1.05f : bhp > 300 ? 1.0f : 0.95f;
  acclFactor = acclFactorDrift = 24 / mass + k * CarMovementV2::Curves().HorsepowerToAcceleration.Evaluate(bhp);
}

void CarMovementAI::DestroyHelperObjects() {
  MyGhost = {};
}

void CarMovementAI::Reset(Node& host, Node& w1, Node& w2, Node& w3, Node& w4) {
  transform = host;
  wheel1 = w1;
  wheel2 = w2;
  wheel3 = w3;
  wheel4 = w4;
  DestroyHelperObjects();
  wheelsKnown_ = false;
  MyGhost.position = host.Position();
  MyGhost.yaw = host.EulerAngles().y;
  velocity = host.TransformDirection(kForward);
  speed = rearSlipRate = 0;
  gear = 0;
  GforceRight = GforceForward = driftAngle = rotateSpeed = steeringAngle = maxRotateSpeedExtra = 0;
  steeringNow = cDSteerSpeed = 0;
  justBrake = false;
  aiCheatFactor = 1;
  isTouge = RaceFlags::IsInTouge;
}

void CarMovementAI::SetTireGrip(float val) {
  tireGrip = Clock::Current().Rng().Range(std::min(val, kMaxTireGrip), std::max(val, kMaxTireGrip));
}

void CarMovementAI::endDrift(bool forceEnd) {
  if (!isDrifting() && !forceEnd) return;
  rearSlipRate = 0;
  driftAngle = 0;
  if (transform.Live()) {
    const Vec3 forward = Body().forward;
    velocity = {forward.x, 0, forward.z};
  }
}

void CarMovementAI::BeginLookAhead() {
  held_ = {};
  if (!transform.Live() || exactLookAhead) return;
  const Node& body = *transform;
  const Node* parent = body.Parent();
  if (parent && (parent->LocalToWorld() != Mat4(1) || parent->Rotation() != glm::identity<Quat>())) return;
  held_.active = true;
  aheadCurves_ = &PreparedCurves();
  held_.position = held_.startPosition = body.Position();
  held_.startRotation = body.Rotation();
  held_.forward = held_.startForward = held_.startRotation * kForward;
  held_.right = held_.startRight = held_.startRotation * kRight;
  held_.yaw = held_.startYaw = YawOf(held_.startRotation, false);
  held_.heading = held_.startHeading = NormalisedOrZero({held_.startForward.x, 0, held_.startForward.z});
  held_.travelYaw = velocity.x != 0 || velocity.z != 0 ? HeadingOf(velocity, false) : MyGhost.yaw;
  if (held_.startPosition != wheelsRead_.position || held_.startRotation != wheelsRead_.rotation) wheelsKnown_ = false;
}

Vec3 CarMovementAI::WheelPosition(int index) {
  const Ref<Node>* wheels[] = {&wheel1, &wheel2, &wheel3, &wheel4};
  if (!held_.active) return (*wheels[index])->Position();
  // The wheels do not move on the body while it is stepped: where they sit on the body node's own pose is read
  // once, and turned with the body from there.
  if (!wheelsKnown_) {
    for (int i = 0; i < 4; ++i) wheelOffsets_[i] = (*wheels[i])->Position() - held_.startPosition;
    wheelsRead_ = {held_.startPosition, held_.startRotation};
    wheelsKnown_ = true;
  }
  return held_.position + TurnedAboutVertical(wheelOffsets_[index], held_.cosine, held_.sine);
}

Vec3 CarMovementAI::NodePosition() const {
  return transform->Position();
}

Quat CarMovementAI::BodyRotation() const {
  if (!held_.active) return transform->Rotation();
  return glm::normalize(glm::angleAxis(glm::radians(DeltaAngle(held_.startYaw, held_.yaw)), kUp) * held_.startRotation);
}

CarMovementAI::BodyFrame CarMovementAI::NodeFrame() const {
  const Quat rotation = transform->Rotation();
  return {rotation * kForward, rotation * kRight, YawOf(rotation, exact_)};
}

void CarMovementAI::MoveBody(Vec3 position, float yaw, const BodyFrame& from) {
  if (!held_.active) {
    // Yaw is applied last, so a turn about the world's vertical replaces it and keeps pitch and roll.
    transform->SetPosition(position);
    transform->SetRotation(
        glm::normalize(glm::angleAxis(glm::radians(DeltaAngle(from.yaw, yaw)), kUp) * transform->Rotation()));
    return;
  }
  held_.position = position;
  held_.yaw = Repeat360(yaw);
  const float turn = DeltaAngle(held_.startYaw, held_.yaw) * MathUtils::kDegToRad;
  held_.cosine = std::cos(turn);
  held_.sine = std::sin(turn);
  held_.forward = TurnedAboutVertical(held_.startForward, held_.cosine, held_.sine);
  held_.right = TurnedAboutVertical(held_.startRight, held_.cosine, held_.sine);
  held_.pending = true;
}

void CarMovementAI::WriteHeldPose() {
  if (!held_.pending) return;
  transform->SetPosition(held_.position);
  transform->SetRotation(BodyRotation());
  held_.pending = false;
}

void CarMovementAI::startDrift() {
  rearSlipRate = 1;
  justStartDrifting = 0;
}

void CarMovementAI::carStop() {
  endDrift(false);
  speed = 0;
  gear = 0;
}

void CarMovementAI::print(const std::string& msg) {
  if (!txt) {
    RaceManager* race = RaceManager::instance.TryGet();
    Node* hud = race ? race->uiRoot.TryGet() : nullptr;
    if (!hud) return;
    Node& line = hud->AddChild("debug log");
    ui::ElementOf(line).Pin({0, 0}, {100, 100}, {1600, 80});
    auto& text = line.Add<ui::Text>();
    text.SetFontSize(60);
    text.SetWrap(false);
    text.SetRichText(false);
    ui::TextSettings settings = text.Settings();
    settings.overflow = ui::TextOverflow::Overflow;
    text.SetSettings(settings);
    txt = text;
  }
  txt->SetText(msg);
}

float CarMovementAI::GetWheelAngleToSteerAngle(float a) const {
  return Curves().WheelAngleToSteerAngle.Evaluate(a);
}

float CarMovementAI::GetRPM_ExhaustViberCurve(float rpm) const {
  return Curves().RPM_ExhaustViberCurve.Evaluate(rpm);
}

void CarMovementAI::EngineLoadAndGear(float throttle, float brake, float handBrake, float dt) {
  if (throttle > 0) {
    if (gear == 0) gear = 1;
    rpmRate = std::min(rpmRate + 2 * dt, 1.0f);
  } else {
    rpmRate = std::max(rpmRate - 0.2f * dt, 0.0f);
  }
  if (brake > 0 && justBrake) {
    if (gear == 0 && handBrake <= 0) gear = -1;  // as the player's model: a stop command holds a standing car
    justBrake = false;
  }
  if (brake <= 0) justBrake = true;
  if (throttle > 0 && handBrake > 0 && gear != 0) rpmRate += 10 * dt;
}

void CarMovementAI::Update(const DriveData& dv, bool steerProgressly, bool tireBroken, const AISimInfo* aiinfo,
                           float dt, float /*groundFricF*/, float groundFricRL, float groundFricRR) {
  if (!transform.Live()) return;
  if (aiinfo && held_.active) {
    StepAhead(dv, steerProgressly, tireBroken, aiinfo->groundNormal, dt, groundFricRL, groundFricRR);
    return;
  }
  if (!aiinfo) {
    if (held_.active) {
      WriteHeldPose();
      EndLookAhead();
    }
    wheelsKnown_ = false;  // the car's own step moves the wheels on it
  }
  exact_ = !aiinfo || exactLookAhead;
  const MovementDataAI& c = *curveData;
  const float throttle = dv.throttle, brake = dv.brake, handBrake = dv.handBrake, steer = dv.steer;
  auto drag = [&](float x) { speed *= getFriction(x, dt); };

  EngineLoadAndGear(throttle, brake, handBrake, dt);
  const bool coasting = rpmRate <= 0.7f && throttle <= 0 && speed < 50 && handBrake <= 0;
  const float startSpeed = speed;
  const Vec3 startVelocity = velocity;

  // Ground.
  Vec3 n;
  if (aiinfo) {
    IsRearOnground = IsFrontOnground = true;
    n = aiinfo->groundNormal;
  } else {
    IsRearOnground = suspension && suspension->IsRearOnground();
    IsFrontOnground = suspension && suspension->IsFrontOnground();
    n = suspension ? suspension->rearNormal : kUp;
  }
  isFullLocked = false;
  yAcl = 0;
  const bool onGround = IsRearOnground || IsFrontOnground;

  // Travel direction in the ground plane.
  const Vec3 travel = NormalisedOrZero(velocity);
  Vec3 u = travel;
  const float normalSq = glm::dot(n, n);
  if (normalSq >= std::numeric_limits<float>::denorm_min()) u -= n * (glm::dot(n, u) / normalSq);
  u = NormalisedOrZero(u);
  const float flat = std::sqrt(u.x * u.x + u.z * u.z);

  // Tires.
  const float rearFriction = (groundFricRL + groundFricRR) / 2 * (tireGrip * 0.2f + 0.6f) - (tireBroken ? 0.5f : 0.0f);
  const float traction = tireBroken ? 2 * tireGrip : 2 * tireGrip + 6;

  // Drive.
  const auto look = [](const Curve& curve, float x) { return At(curve, x); };
  if (IsRearOnground) {
    DriveRear(c, look, drag, isDrifting(),
              {throttle, brake, handBrake, traction, rearFriction, acclFactor, acclFactorDrift, aiCheatFactor,
               brakeFric, driftAngle, flat, dt},
              speed, gear);
  }

  // Drags.
  if (onGround) {
    GroundDrags(c, look, drag, isDrifting(), rearFriction, driftAngle, steeringNow, speed);
    if (handBrake > 0 && IsRearOnground) drag(rearFriction * At(c.SpeedHandBrake, speed) * brakeFric);
    yAcl = u.y * (speed - startSpeed);
    if (IsRearOnground && !isDrifting() && speed != 0 && std::fabs(speed) < 0.1f) {
      if ((speed > 0 && throttle <= 0) || (speed < 0 && brake <= 0)) {
        speed = 0;
        gear = 0;
      }
    }
  }

  // The body does not move until the ghost's pose is copied to it below: one read serves every use before.
  const BodyFrame body = Body();
  if (isDrifting()) {
    // Rotation of the body against the travel.
    RotateDrift(c, look,
                {steer, throttle, steerProgressly, coasting, onGround, rearFriction, driftSteeringSpeed, maxRotateSpeed,
                 speed, dt},
                rotateSpeed, cDSteerSpeed, driftAngle, maxRotateSpeedExtra);
    if (IsFrontOnground) {
      steeringNow = DriftCounterSteer(c, look, throttle, brake, handBrake, driftAngle, justStartDrifting, speed);
    }
    // The travel direction is pulled toward the heading.
    if (IsFrontOnground && !(speed > 0 && (handBrake > 0 || (brake > 0 && speed < 10)))) {
      const Vec3 heading = NormalisedOrZero({body.forward.x, 0, body.forward.z});
      const float lift = coasting && steerProgressly ? 2 / (speed * rpmRate + 0.5f) : 0;
      const float divisor =
          (0.0166f / dt) * 20 /
          (lift + At(c.DriftAngleStraightVelocity, std::fabs(driftAngle)) * At(c.DriftSpeedStraightVelocity, speed) +
           0.05f);
      Vec3 q = travel;  // velocity has not changed since
      q += (heading - q) / divisor;
      driftAngle -= exact_ ? MathUtils::VectorAngle2(velocity, q) : ai_angles::GroundAngle(velocity, q);
      velocity = q;
    }
  } else if (IsFrontOnground) {
    steeringNow = GripSteering(c, look, steerProgressly, steer, steeringNow, steeringSpeed, speed, dt);
  }

  // Drift end and start.
  if (isDrifting()) {
    justStartDrifting += dt;
    const float endFriction = aiCheatFixDrip ? 2 * rearFriction : rearFriction;
    const bool ends = DriftEnds(GforceRight, rotateSpeed, driftAngle, rpmRate, endFriction, speed, throttle, brake,
                                justStartDrifting);
    if (ends && !aiCheatFixDrifting) endDrift(false);
  } else {
    if (DriftStarts(GforceRight, speed, isTouge, throttle, handBrake, rpmRate, tireBroken)) {
      justStartDrifting = 0;
      rearSlipRate = 1;
    }
  }
  float turnFactor = 1;
  if (!isDrifting() && isTouge && std::fabs(GforceRight) + speed > 120) {
    turnFactor = At(c.GForeUnderRate, std::fabs(GforceRight) + speed);
  }

  // Move.
  const Vec3 start = BodyPosition();
  const CircleStep step = updateVelocity(start, velocity, turnFactor * steeringNow * dt, speed, dt);
  velocity = step.v2;
  MyGhost.position = step.resultPos;
  if (!isDrifting() && step.r != 0) {
    const Vec3 pivot = WheelPosition(steeringNow > 0 ? 3 : 2);
    if (exact_) {
      MyGhost.RotateAround(pivot, step.r);
    } else {
      MyGhost.RotateAround(pivot, step.r, step.cosine, step.sine);
    }
  }
  MyGhost.SetForward(velocity, exact_);
  const float bodyYaw = body.yaw;
  if (isDrifting()) {
    MyGhost.RotateAround(step.resultPos, driftAngle * 1.5f);
  } else {
    // Wrapped, so that a yaw crossing north reads as the small turn it is.
    rotateSpeed = WrapDegrees(Repeat360(MyGhost.yaw) - bodyYaw) / dt;
  }
  // The wheel angle is for show and for the front wheels' marks: no step of a look-ahead reads it, and only the
  // last step's lock is left for the car to read, so the other steps skip it.
  const bool wheelAngle = !aiinfo || lookAheadLastStep;
  // Only the front wheel on the outside of a drift is read after the move.
  const bool rightWheel = driftAngle < 0;
  const bool readFront = wheelAngle && isDrifting() && speed != 0;
  const Vec3 oldFront = readFront ? WheelPosition(rightWheel ? 1 : 0) : Vec3(0);
  // The ghost's yaw with the body's own pitch and roll.
  MoveBody({MyGhost.position.x, start.y, MyGhost.position.z}, MyGhost.yaw, body);
  const BodyFrame moved = Body();

  // Wheel angle.
  if (wheelAngle) {
    if (speed == 0) {
      steeringAngle += steeringNow * 30 * dt;
    } else {
      float a;
      if (isDrifting()) {
        a = MathUtils::VectorAngle2(WheelPosition(rightWheel ? 1 : 0) - oldFront, moved.forward);
      } else {
        const Vec3 ghostForward = MyGhost.Forward();
        a = MathUtils::VectorAngle2(BodyPosition() - start, speed < 0 ? -ghostForward : ghostForward);
      }
      isFullLocked = std::fabs(a) > maxSteeringAngle;
      steeringAngle = -a;
    }
    steeringAngle = std::clamp(steeringAngle, -maxSteeringAngle, maxSteeringAngle);
  }

  // G-forces.
  if (onGround) {
    const Vec3 acceleration = (velocity * speed - startVelocity * startSpeed) / dt * 3.0f;
    if (exact_) {
      const Vec3 local = glm::inverse(transform->Rotation()) * acceleration;
      GforceRight = local.x;
      GforceForward = local.z;
    } else {
      GforceRight = glm::dot(acceleration, moved.right);
      GforceForward = glm::dot(acceleration, moved.forward);
    }
  } else {
    GforceRight = GforceForward = 0;
  }
  velocity.y = 0;
}

CarMovementAI::CircleStep CarMovementAI::updateVelocity(Vec3 pos, Vec3 v1, float angle, float stepSpeed, float dt) {
  CircleStep out;
  if (std::fabs(angle) < 0.000001f || (!IsFrontOnground && !IsRearOnground)) {
    out.resultPos = pos + NormalisedOrZero(v1) * stepSpeed * dt;
    out.v2 = v1;
    out.r = 0;
    out.R = FLT_MAX;
    out.velocityRight = Body().right;
    return out;
  }
  if (exact_) {
    // The car's own step, as the handling was tuned: the ghost's heading from the travel and back.
    MyGhost.position = pos;
    MyGhost.SetForward(v1, true);
    const float d = stepSpeed * dt;
    out.R = std::max(std::fabs(d / angle), 2.0f);
    const float reach = std::fabs(d) / 2;
    const float turn = std::clamp(stepSpeed < 0 ? -angle : angle, -reach, reach);
    const Vec3 right = MyGhost.Right();
    const Vec3 pivot = pos + right * (angle > 0 ? out.R : -out.R);
    out.velocityRight = angle > 0 ? right : -right;
    out.r = turn * MathUtils::kRadToDeg;
    MyGhost.RotateAround(pivot, out.r);
    out.resultPos = MyGhost.position;
    out.v2 = MyGhost.Forward();
    return out;
  }
  // The look-ahead's: the ghost faces along the travel (keeping its heading when there is none on the ground
  // plane) and turns about a pivot on its right or left; one sine and cosine turn its position and its facing.
  const float flat = std::sqrt(v1.x * v1.x + v1.z * v1.z);
  const Vec3 facing = flat > 0 ? Vec3(v1.x / flat, 0, v1.z / flat) : MyGhost.Forward();
  const float d = stepSpeed * dt;
  out.R = std::max(std::fabs(d / angle), 2.0f);
  const float reach = std::fabs(d) / 2;
  const float turn = std::clamp(stepSpeed < 0 ? -angle : angle, -reach, reach);
  const Vec3 right{facing.z, 0, -facing.x};
  const Vec3 pivot = pos + right * (angle > 0 ? out.R : -out.R);
  out.velocityRight = angle > 0 ? right : -right;
  out.r = turn * MathUtils::kRadToDeg;
  const float c = std::cos(turn), s = std::sin(turn);
  out.cosine = c;
  out.sine = s;
  MyGhost.position = pos;
  MyGhost.RotateAround(pivot, out.r, c, s);
  out.resultPos = MyGhost.position;
  out.v2 = {facing.x * c + facing.z * s, 0, facing.z * c - facing.x * s};
  MyGhost.SetForward(out.v2, false);
  return out;
}

}  // namespace cs
