/*
 * Simulates the body's height, pitch and roll on four dampers and poses the wheel arms to match.
 * Each Tick moves and levels the body, runs the dampers, turns their forces into vertical speed
 * and a horizontal push, and compares them with the expected wheel loads to change the pitch and
 * roll speeds asx and asz. Those speeds turn the body in the next Tick. SetData supplies the
 * geometry and Reset the g-force share, so both come before the first Tick.
 */
#include "car/dynamics/suspension.h"

#include "car/dynamics/drift_car_v4.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {

namespace {
constexpr float kGravity = 10;      // m/s²
constexpr float kHeavyKnock = 100;  // m/s²: above this the wheels also brake the car
Damper MakeDamper(const WheelNodes& nodes, bool withWheel) {
  return Damper(*nodes.tireTop, withWheel ? nodes.wheel.TryGet() : nullptr);
}
}  // namespace

Suspension::Suspension(DriftCarV4& car)
    : car(car),
      dFL(MakeDamper(car.layout.FL, true)),
      dFR(MakeDamper(car.layout.FR, true)),
      dRL(MakeDamper(car.layout.RL, false)),
      dRR(MakeDamper(car.layout.RR, false)) {
  if (car.layout.chassis.rearSolidAxle) {
    for (Damper* d : {&dFL, &dFR, &dRL, &dRR}) d->SetStiffnessPowParam(1);
  }
  // Starting geometry, so that the tread Tick divides by is not left unset until the car's own
  // figures arrive.
  SetData(-0.4f, 1.5f, false);
}

const CarLayout& Suspension::Layout() const {
  return car.layout;
}

void Suspension::SetData(float damperStroke, float wheelTread, bool hasSkirt) {
  for (Damper* d : {&dFL, &dFR, &dRL, &dRR}) d->SetDamperStroke(damperStroke, hasSkirt);
  const CarLayout& layout = Layout();
  // All four rest heights are measured from the front left tire top.
  const float y0 = layout.FL.tireTop->LocalPosition().y;
  tdFL = y0 - layout.FL.suspension->LocalPosition().y;
  tdFR = y0 - layout.FR.suspension->LocalPosition().y;
  tdRL = y0 - layout.RL.suspension->LocalPosition().y;
  tdRR = y0 - layout.RR.suspension->LocalPosition().y;
  WheelTread = wheelTread;
  AxleDistance = car.AxleDistance;
  // The sign of the hub's x is kept: for the same damper travel, a hub on the negative side gets
  // the opposite arm angle.
  hlFL = layout.FL.hub->LocalPosition().x;
  hlFR = layout.FR.hub->LocalPosition().x;
  hlRL = layout.RL.hub->LocalPosition().x;
  hlRR = layout.RR.hub->LocalPosition().x;
}

void Suspension::Reset() {
  for (Damper* d : {&dFL, &dFR, &dRL, &dRR}) d->Reset();
  velocityY = 0;
  lastVYAdd = 0;
  isTouge = RaceFlags::IsInTouge;
  // A stroke of −0.4 gives 0.4 + 0.6 × 0.25 = 0.55, or 0.45 in touge. The stroke is read here, so
  // SetData must run before Reset for a new one to count.
  gForceMulti = (isTouge ? 0.3f : 0.4f) + (dFL.damperStroke + 1) * 0.25f;
}

// velocityY sums all additions, while lastVYAdd keeps the latest one for the dampers.
void Suspension::AddVelocityY(float vy) {
  lastVYAdd = vy;
  velocityY += vy;
}

// Brings an angle into −180 … 180, so 350 becomes −10. Levelling scales angles toward zero, and
// without this a nose at 350 would turn almost a full circle to get level.
float Suspension::StandardDegree(float angle) {
  float a = std::fmod(angle + 360, 360.0f);
  if (a < 0) a += 360;
  return a > 180 ? a - 360 : a;
}

Vec3 Suspension::StandardDegress(Vec3 v) {
  return {StandardDegree(v.x), v.y, StandardDegree(v.z)};
}

void Suspension::Tick(float dt, const AISimInfo* aiinfo, bool render, bool online_prediction) {
  Node& node = car.GetNode();
  const float m = car.Mass;

  // Rise or fall, then level a car that has wheels off the ground.
  const Vec3 angles = StandardDegress(node.LocalEulerAngles());
  float pitch = angles.x;
  const float yaw = angles.y;
  float roll = angles.z;
  const Vec3 raised = node.Position() + Vec3(0, velocityY * dt, 0);
  node.SetPosition(raised);
  // These flags are read before this tick's damper pass.
  const int inAir = int(dFL.insky) + int(dFR.insky) + int(dRL.insky) + int(dRR.insky);
  bool airborne = false;
  if (inAir == 4) {
    // At dt = 0.02 this removes 3 % of the tilt and of its speed per tick. With two wheels up, the
    // branch below removes 2.2 % of pitch and 1.1 % of roll.
    const float t = std::clamp(1.5f * dt, 0.0f, 1.0f);
    pitch -= pitch * t;
    roll -= roll * t;
    asx -= asx * t;
    asz -= asz * t;
    airborne = true;
  } else if (inAir > 0) {
    const float k = inAir * 0.55f * dt;
    pitch -= pitch * std::clamp(k, 0.0f, 1.0f);
    roll -= roll * std::clamp(k * 0.5f, 0.0f, 1.0f);
  }
  pitch += asx * dt;
  roll += asz * dt;
  node.SetLocalEulerAngles({pitch, yaw, roll});
  // Taken after the new angles are set, so the dampers act along the tilted body.
  const Vec3 down = -node.TransformDirection(kUp);

  for (Damper* d : {&dFL, &dFR, &dRL, &dRR}) d->Tick(down, dt, velocityY, lastVYAdd, aiinfo, online_prediction);

  // The wheels' push: vertical speed, and the horizontal part handed back to the controller.
  const Vec3 a = (dFL.force + dFR.force + dRL.force + dRR.force) / m + Vec3(0, -kGravity, 0);
  velocityY += a.y * dt;
  gaccXZ = Vec3(a.x, 0, a.z);
  const float push = glm::length(a);
  // The speed test keeps the braking from pushing the car backwards: a push of 120 at dt = 0.02
  // takes off 60 × 0.02 = 1.2, so a slower car is left alone.
  if (push > kHeavyKnock && std::fabs(car.speed) > (push / 2) * dt) gaccXZ -= car.moveDirection * (push / 2);

  // Load transfer from the g-force.
  const float gLimit = airborne ? 0 : gForceMulti;
  const float lateralLimit = (dFL.insky && dRL.insky) || (dFR.insky && dRR.insky) ? 0 : gLimit;
  const bool rearDown = !dRL.insky && !dRR.insky;
  const float longitudinalLimit = rearDown && (!dFL.insky || !dFR.insky) ? gLimit : 0;
  const float gx = std::clamp(car.gforce.x * gForceMulti, -lateralLimit, lateralLimit);
  const float gy = std::clamp(car.gforce.y * gForceMulti, -longitudinalLimit, longitudinalLimit);

  // Static wheel loads: the lower side and the lower end carry more.
  float wFL = m / 4, wFR = m / 4, wRL = m / 4, wRR = m / 4;
  if (inAir == 0) {
    const float yFL = dFL.lastBottomPos.y, yFR = dFR.lastBottomPos.y;
    const float yRL = dRL.lastBottomPos.y, yRR = dRR.lastBottomPos.y;
    // The arctangent maps any height difference into 0 … 1, with 0.5 for level. If the right
    // wheels are 0.1 higher each on a 1.5 tread, the left side carries about 58 %. The four loads
    // still add up to m.
    const float side = std::atan(2 * (yFR + yRR - yFL - yRL) / WheelTread) / std::numbers::pi_v<float> + 0.5f;
    const float end =
        std::atan((0.5f * (yRL + yRR) - 0.5f * (yFL + yFR)) / AxleDistance) / std::numbers::pi_v<float> + 0.5f;
    wFL = m * side * end;
    wFR = m * (1 - side) * end;
    wRL = m * side * (1 - end);
    wRR = m * (1 - side) * (1 - end);
  }
  // What remains is the damper force beyond the load expected at that corner. With gx = 0.2, gy =
  // 0 and 300 kg per wheel, the left expects 2400 and the right 3600; dampers giving 3000 each
  // leave +600 and −600, which lowers asz.
  const float fFL = dFL.lyForce - kGravity * (1 - gx + gy) * wFL;
  const float fFR = dFR.lyForce - kGravity * (1 + gx + gy) * wFR;
  const float fRL = dRL.lyForce - kGravity * (1 - gy - gx) * wRL;
  const float fRR = dRR.lyForce - kGravity * (1 + gx - gy) * wRR;
  CountRotateSpeed(fFL, fFR, fRL, fRR, m, dt);

  // Bottoming out lifts the body by the mean compression beyond the stops.
  const float lift = -0.25f * (dFL.offset + dFR.offset + dRL.offset + dRR.offset);
  if (glm::length(lift * down) > 0.0001f) {
    node.SetPosition(raised + lift * down);
    // The uneven part of the bottoming becomes a tilt in degrees: 15 % is applied at once and the
    // rest acts through the turning speeds. dt must be above zero here.
    const float lx = (dRL.offset + dRR.offset - dFL.offset - dFR.offset) / (0.5f * AxleDistance) * MathUtils::kRadToDeg;
    const float lz = (dFR.offset + dRR.offset - dFL.offset - dRL.offset) / (0.5f * WheelTread) * MathUtils::kRadToDeg;
    asx += lx / dt * 0.02f;
    asz += lz / dt * 0.02f;
    node.SetLocalEulerAngles({pitch + 0.15f * lx, yaw, roll + 0.15f * lz});
  }

  const Vec3 meanRear = (dRL.normal + dRR.normal) * 0.5f;
  // Opposite or zero normals have no direction, and normalising their mean would give NaN.
  rearNormal = glm::length(meanRear) < 0.00001f ? Vec3(0) : glm::normalize(meanRear);
  if (render) Render();
}

// Turns the left-right and front-rear force differences into turning speed. Where the torque would
// lift a raised side or end further, the current speed is damped and the torque is replaced by one
// of the size of the mass, pointing the other way.
void Suspension::CountRotateSpeed(float fFL, float fFR, float fRL, float fRR, float mass, float dt) {
  const float damping = MathUtils::GetFriction(50, dt);
  float rollTorque = fFR + fRR - fFL - fRL;
  float pitchTorque = fRL + fRR - fFL - fFR;
  const bool fl = dFL.insky, fr = dFR.insky, rl = dRL.insky, rr = dRR.insky;

  // insky means the wheel is off the ground. A negative roll torque is a stronger push on the
  // left, so it is reversed when the left rear wheel hangs alone at the back. This case and the
  // next exclude each other.
  if (rollTorque < 0 && ((rl && !rr) || (isTouge && fl && !fr && !rl && !rr))) {
    asz *= damping;
    rollTorque = mass;
  }
  if (rollTorque > 0 && ((rr && !rl) || (isTouge && fr && !fl && !rl && !rr))) {
    asz *= damping;
    rollTorque = -mass;
  }
  const bool oneFrontUp = fl != fr;
  // Both front wheels are up while at least one rear wheel still touches: the nose is turned back
  // down.
  if (pitchTorque < 0 && (!rl || !rr) && ((fl && fr) || (isTouge && oneFrontUp))) {
    asx *= damping;
    pitchTorque = mass;
  }
  if (!(fl && fr) && (rl || rr)) {
    if (pitchTorque > 0) {
      asx *= damping;
      pitchTorque = -mass;
    }
    // This runs last and can replace the choice above. With the left rear and right front up, a
    // negative torque first becomes +mass and here −mass, and asz is damped twice.
    if (rollTorque < 0 && fl) {
      asz *= damping;
      rollTorque = mass;
    } else if (rollTorque > 0 && fr) {
      asz *= damping;
      rollTorque = -mass;
    }
  }
  asx += pitchTorque / mass / (0.5f * AxleDistance) * MathUtils::kRadToDeg * dt;
  // A replaced torque cancels the mass: on a 1.5 tread it gives 1 / 0.75 rad/s², or about 1.5
  // degrees per second more in a 0.02 s tick.
  asz += rollTorque / mass / (0.5f * WheelTread) * MathUtils::kRadToDeg * dt;
}

void Suspension::Render() {
  Render(dFL.DamperLength(), dFR.DamperLength(), dRL.DamperLength(), dRR.DamperLength(), dFL.insky, dFR.insky,
         dRL.insky, dRR.insky);
}

// Poses the arms from given lengths, so a recorded frame can be shown without a Tick. It also
// overwrites the dampers' insky flags, which the next Tick reads.
void Suspension::Render(float dlFL, float dlFR, float dlRL, float dlRR, bool dFLinSky, bool dFRinSky, bool dRLinSky,
                        bool dRRinSky) {
  dFL.insky = dFLinSky;
  dFR.insky = dFRinSky;
  dRL.insky = dRLinSky;
  dRR.insky = dRRinSky;
  const CarLayout& layout = Layout();
  const ChassisSetup& chassis = layout.chassis;
  auto armAngle = [](float td, float dl, float hl) {
    // The clamp keeps asin within its domain and the arm within about 64 degrees. A travel of 0.1
    // on an arm of 0.4 gives 14.5 degrees.
    return std::asin(std::clamp((td - dl) / hl, -0.9f, 0.9f)) * MathUtils::kRadToDeg;
  };
  const float thetaFL = armAngle(tdFL, dlFL, hlFL);
  const float thetaFR = armAngle(tdFR, dlFR, hlFR);
  float thetaRL = armAngle(tdRL, dlRL, hlRL);
  float thetaRR = armAngle(tdRR, dlRR, hlRR);
  float camberRear = chassis.camberR, rearArmTilt = 0.15f * chassis.camberR, rearHubShare = -0.5f;
  if (chassis.rearSolidAxle) {
    // A solid axle is posed as one piece through the left arm, and the right arm stays at zero.
    // Equal lengths give 0 degrees; a right damper longer by 0.1 gives about −3.4. The axle's
    // height follows the mean of both lengths.
    thetaRL = std::atan2(1.7f, dlRR - dlRL) * MathUtils::kRadToDeg - 90;
    thetaRR = 0;
    const float h = dRL.joint->LocalPosition().y;
    layout.RL.suspension->SetLocalPosition({0, h - 0.5f * (dlRL + dlRR) - 0.32f, 0});
    camberRear = rearArmTilt = rearHubShare = 0;
  }
  // A wheel yaw of 270 counts as straight ahead, so 275 gives 5. Steering tilts one front arm at a
  // time: the left for negative values, the right for positive ones, here by 0.55 degrees.
  const float steer = layout.FL.wheel->LocalEulerAngles().y + 90 - 360;
  layout.FL.suspension->SetLocalEulerAngles(
      {0, 0, 0.05f * chassis.camberF + 1.1f * thetaFL + (steer <= 0 ? 0.11f * steer : 0)});
  layout.FR.suspension->SetLocalEulerAngles(
      {0, 0, 1.1f * thetaFR + (steer > 0 ? 0.11f * steer : 0) - 0.05f * chassis.camberF});
  layout.RL.suspension->SetLocalEulerAngles({0, 0, 0.88f * thetaRL - rearArmTilt});
  layout.RR.suspension->SetLocalEulerAngles({0, 0, rearArmTilt + 0.88f * thetaRR});
  layout.FL.hub->SetLocalEulerAngles({-12, 0, chassis.camberF - 0.5f * thetaFL - chassis.kpi});
  layout.FR.hub->SetLocalEulerAngles({-12, 0, -0.5f * thetaFR - chassis.camberF + chassis.kpi});
  layout.RL.hub->SetLocalEulerAngles({0, 0, camberRear + rearHubShare * thetaRL});
  layout.RR.hub->SetLocalEulerAngles({0, 0, rearHubShare * thetaRR - camberRear});
}

// Must list the same fields as ResetState, or a restored state mixes old and new values. Geometry
// and the g-force share are not included, so the state belongs on a suspension set up the same
// way.
void Suspension::SnapState(SuspensionFrameData& fd) const {
  fd.asx = asx;
  fd.asz = asz;
  fd.gaccXZ = gaccXZ;
  fd.velocityY = velocityY;
  fd.rearNormal = rearNormal;
  fd.dlFL = dFL.DamperLength();
  fd.dlFR = dFR.DamperLength();
  fd.dlRL = dRL.DamperLength();
  fd.dlRR = dRR.DamperLength();
  fd.pyFL = dFL.lastTirePosY;
  fd.pyFR = dFR.lastTirePosY;
  fd.pyRL = dRL.lastTirePosY;
  fd.pyRR = dRR.lastTirePosY;
  fd.skyFL = dFL.insky;
  fd.skyFR = dFR.insky;
  fd.skyRL = dRL.insky;
  fd.skyRR = dRR.insky;
}

void Suspension::ResetState(const SuspensionFrameData& fd) {
  asx = fd.asx;
  asz = fd.asz;
  gaccXZ = fd.gaccXZ;
  velocityY = fd.velocityY;
  rearNormal = fd.rearNormal;
  dFL.DamperLength(fd.dlFL);
  dFR.DamperLength(fd.dlFR);
  dRL.DamperLength(fd.dlRL);
  dRR.DamperLength(fd.dlRR);
  dFL.lastTirePosY = fd.pyFL;
  dFR.lastTirePosY = fd.pyFR;
  dRL.lastTirePosY = fd.pyRL;
  dRR.lastTirePosY = fd.pyRR;
  dFL.insky = fd.skyFL;
  dFR.insky = fd.skyFR;
  dRL.insky = fd.skyRL;
  dRR.insky = fd.skyRR;
}

}  // namespace cs
