/*
 * Moves the visible chassis parts of a car after the simulation has stepped: steering, wheel spin,
 * lamps, effects and the trunk door's broken state. It also lays out hubs, tires and shadow from
 * the flange, rim offset and camber settings, and passes stroke, rear track and camber back to the
 * simulation. OnCreate measures the hub distances that all later layout starts from, so it must
 * run before ApplyConfig moves the hubs. LateUpdate compares front wheel positions between frames,
 * which ties the spin to the positions stored at the end of the previous one.
 */
#include "car/assembly/body_roll.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/suspension.h"
#include "car/presentation/car_light_controller.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/harness.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

void BodyRoll::OnCreate() {
  if (auto* audio = GetNode().Get<DriftAudio>()) driftAudio = *audio;
  if (trunkDoor.Live()) trunkDoorOriginRotation = trunkDoor->LocalRotation();
  if (suspension.Live()) {
    // The left hub lies on the negative x side, so the absolute value gives the distance. Measured
    // after ApplyConfig it would already include flange and rim offset, and these would be added
    // twice.
    if (suspension->hubFL.Live()) suspensionLengthF = std::abs(suspension->hubFL->LocalPosition().x);
    if (suspension->hubRL.Live()) suspensionLengthR = std::abs(suspension->hubRL->LocalPosition().x);
  }
}

void BodyRoll::OnStart() {
  if (suspension.Live()) {
    // Without a starting position the first frame would count the distance from the default
    // position as travel and jerk the wheels round.
    if (suspension->wheelFL.Live()) oldWheelFLPos = suspension->wheelFL->Position();
    if (suspension->wheelFR.Live()) oldWheelFRPos = suspension->wheelFR->Position();
  }
  MakeEffects();
  if (CarStructure* built = structure()) ApplyConfig(built->HasSkirtShouldRaiseBody());
  // Comes after ApplyConfig, which moves the hubs and tires.
  PlaceEffects();
}

DriftCarV4* BodyRoll::car() const {
  return GetNode().Get<DriftCarV4>();
}

void BodyRoll::LateUpdate() {
  if (RaceFlags::Paused) return;
  UpdateTrunkDoorState();
  DriftCarV4* driven = car();
  if (!driven) return;
  if (suspension.Live()) {
    SteerFrontWheels(*driven);
    if (!showCase) SpinWheels(*driven);
    // Stored only after SpinWheels has used the old values, and also in the showcase, so spinning
    // can begin there without a jump.
    if (suspension->wheelFL.Live()) oldWheelFLPos = suspension->wheelFL->Position();
    if (suspension->wheelFR.Live()) oldWheelFRPos = suspension->wheelFR->Position();
  }
  StepEffects(*driven);
  DriveLights(*driven);
}

// The list exists only while it has entries; removal drops it again when the last one goes, so the
// readers can return early.
void BodyRoll::addLightControllers(CarLightController& cc) {
  if (!lightControllers) lightControllers.emplace();
  lightControllers->emplace_back(cc);
}

void BodyRoll::removeLightContoller(CarLightController& cc) {
  if (!lightControllers) return;
  const Ref<CarLightController> gone(cc);
  auto it = std::find(lightControllers->begin(), lightControllers->end(), gone);
  if (it != lightControllers->end()) lightControllers->erase(it);
  if (lightControllers->empty()) lightControllers.reset();
}

void BodyRoll::addHarness(Harness& cc) {
  if (!_harness) _harness.emplace();
  _harness->emplace_back(cc);
}

void BodyRoll::removeHarness(Harness& cc) {
  if (!_harness) return;
  const Ref<Harness> gone(cc);
  auto it = std::find(_harness->begin(), _harness->end(), gone);
  if (it != _harness->end()) _harness->erase(it);
  if (_harness->empty()) _harness.reset();
}

// The earliest added harness still on the list counts; null when there is none.
Harness* BodyRoll::harness() const {
  return _harness && !_harness->empty() ? _harness->front().TryGet() : nullptr;
}

bool BodyRoll::HasLight0() const {
  if (!lightControllers) return false;
  return std::any_of(lightControllers->begin(), lightControllers->end(),
                     [](const Ref<CarLightController>& c) { return c.Live() && c->HasLight0(); });
}

bool BodyRoll::HasLight1() const {
  if (!lightControllers) return false;
  return std::any_of(lightControllers->begin(), lightControllers->end(),
                     [](const Ref<CarLightController>& c) { return c.Live() && c->HasLight1(); });
}

void BodyRoll::DriveLights(const DriftCarV4& driven) {
  if (!lightControllers) return;
  const LightStates& states = driven.lightStates;
  for (const auto& c : *lightControllers) {
    if (!c.Live()) continue;
    c->SetPopupHeadlight(states.UpRatio);
    c->SetHazardMode(states.HazardMode);
    c->SetLightType(states.LightType);
  }
  // The first pass above has already passed on the mode; brake and reverse are left alone so they
  // do not disturb that cycle.
  if (states.HazardMode == 2) return;  // the lamps run their own cycle
  const bool reversing = driven.speed < 0;
  // The pedal that slows the car in its direction of travel.
  const bool braking = reversing ? driven.dv.throttle > 0 : driven.dv.brake > 0;
  for (const auto& c : *lightControllers) {
    if (!c.Live()) continue;
    c->setReverse(reversing);
    c->setBrake(braking);
  }
}

// The wheels rest at -90° and +90°, and the one on the inside of the turn gets the extra angle. At
// 30° the extra is 10, giving -60 and 130; while drifting it is halved to 5, giving 125. At -30°
// the left wheel takes it: -130 and 60.
void BodyRoll::SteerFrontWheels(const DriftCarV4& driven) {
  constexpr float kExtraAtFullLock = 30;  // degrees more on the inner wheel at 90° of steering
  const float a = driven.frontWheelAngle;
  float extra = std::abs(a) / 90 * kExtraAtFullLock;
  if (driven.toggleDrift) extra *= 0.5f;
  float yL = a - 90;
  float yR = a + 90;
  if (a < 0) {
    yL -= extra;
  } else {
    yR += extra;
  }
  if (suspension->wheelFL.Live()) suspension->wheelFL->SetLocalEulerAngles({10, yL, 0});
  if (suspension->wheelFR.Live()) suspension->wheelFR->SetLocalEulerAngles({10, yR, 0});
}

void BodyRoll::SpinWheels(DriftCarV4& driven) {
  constexpr float kDegreesPerMetre = 180;
  // Times 6 degrees per second per rpm this makes about 181° a metre, close to the front wheels'
  // 180, so both axles appear to roll alike.
  constexpr float kRpmPerMetrePerSecond = 30.219f;
  SuspensionStructure& s = *suspension;
  const float dt = driven.dt;
  const Suspension* sim = driven.suspSim.get();
  // The front speeds are degrees per frame, not per second, so they are applied below without dt.
  // In the air the last speed fades by friction, as movement of the node no longer means rolling.
  auto frontSpeed = [&](float& speed, bool inAir, const Ref<Node>& wheel, Vec3 old) {
    if (inAir) {
      speed *= MathUtils::GetFriction(0.5f, dt);
    } else if (wheel.Live()) {
      speed = kDegreesPerMetre * glm::length(wheel->Position() - old);
    }
  };
  frontSpeed(wheelFLSpeed, sim && sim->dFL.insky, s.wheelFL, oldWheelFLPos);
  frontSpeed(wheelFRSpeed, sim && sim->dFR.insky, s.wheelFR, oldWheelFRPos);
  // The travelled distance has no sign, so the direction comes from the car's speed.
  const float dir = driven.speed < 0 ? -1.0f : 1.0f;
  auto turn = [](const Ref<Node>& tire, const Ref<Node>& disc, float step) {
    if (!tire.Live()) return;
    // The disc takes the tire's resulting angle instead of its own step, so the two cannot drift
    // apart. Left and right turn with opposite signs because the wheels face opposite ways.
    const float z = tire->LocalEulerAngles().z + step;
    tire->SetLocalEulerAngles({0, 0, z});
    if (disc.Live()) disc->SetLocalEulerAngles({0, 0, z});
  };
  turn(s.tireFL, s.discFL, -dir * wheelFLSpeed);
  turn(s.tireFR, s.discFR, dir * wheelFRSpeed);

  const DriveData& dv = driven.dv;
  const float speed = driven.speed;
  float target = 0;
  // The handbrake locks the rear wheels whatever the engine does; a standing car without throttle
  // also aims at 0.
  if (dv.handBrake > 0 || (speed == 0 && dv.throttle == 0)) {
    target = 0;
  } else if (!driven.toggleDrift && dv.throttle == 0) {
    // Coasting outside a drift rolls with the ground; at 10 m/s the target is about 302 rpm.
    target = std::abs(speed) * kRpmPerMetrePerSecond;
  } else {
    EngineV2& engine = driven.engine;
    if (engine.gear() == 0) {
      // In gear 0 the wheels keep the last target set in gear, so a shift through it does not make
      // them jump.
      target = oldWheelRPM;
    } else if (engine.isBurnOut || driven.toggleDrift || (speed < 10 && engine.rpm > 5000)) {
      // Here the wheels may slip, so they follow the engine instead of the ground: burnout, drift,
      // or low speed with high revs.
      target = engine.wheelSpeed();
      oldWheelRPM = target;
    } else {
      target = std::abs(speed) * kRpmPerMetrePerSecond;
      oldWheelRPM = target;
    }
  }
  if (target != 0 && speed < 0 && driven.engine.gear() <= 0) target = -target;
  const float blend = 20 * dt;
  // The cap prevents overshoot on long frames: a dt of 0.02 closes 40% of the difference, and from
  // 0.05 on the target is reached in one step.
  if (blend >= 0) wheelRPM += std::min(blend, 1.0f) * (target - wheelRPM);
  // One rpm is 6 degrees per second, so 60 rpm at a dt of 0.02 turns the wheel 7.2°.
  const float step = wheelRPM * 6 * dt;
  turn(s.tireRL, s.discRL, -step);
  turn(s.tireRR, s.discRR, step);
}

CarStructure* BodyRoll::structure() const {
  return GetNode().Get<CarStructure>();
}

CarShadow* BodyRoll::shadow() const {
  for (Node& child : GetNode().Children()) {
    if (auto* found = child.GetInChildren<CarShadow>()) return found;
  }
  return nullptr;
}

float BodyRoll::CountRimOffset(int et) {
  // The widest step lays out like the one below it.
  return et == 3 ? 2 * kRimOffsetStep : static_cast<float>(et) * kRimOffsetStep;
}

// Indices are 0 front left, 1 front right, 2 rear left and 3 rear right; the caller must stay in
// that range. A missing suspension or tire counts as offset 0.
int BodyRoll::EtOf(int wheel) const {
  if (!suspension.Live()) return 0;
  const Ref<TireStructure> tires[4] = {suspension->tireMF_FL, suspension->tireMF_FR, suspension->tireMF_RL,
                                       suspension->tireMF_RR};
  return tires[wheel].Live() ? static_cast<int>(tires[wheel]->ET) : 0;
}

// Each position is computed from the measured lengths and not from the current one, so repeated
// calls do not add up. Rim offset shifts only the front hubs; the rear ones move by the flange
// alone.
void BodyRoll::ApplyConfig(bool hasSkirt) {
  if (!suspension.Live()) return;
  SuspensionStructure& s = *suspension;
  const float a = CountRimOffset(EtOf(0));
  const float b = CountRimOffset(EtOf(1));
  if (s.tireFL.Live()) s.tireFL->SetLocalPosition({0, 0, 0.1f - a});
  if (s.tireFR.Live()) s.tireFR->SetLocalPosition({0, 0, 0.1f - b});
  if (s.hubFL.Live()) s.hubFL->SetLocalPosition({-(suspensionLengthF + flangeF + a), 0, 0});
  if (s.hubFR.Live()) s.hubFR->SetLocalPosition({suspensionLengthF + flangeF + b, 0, 0});
  auto container = [](const Ref<Node>& node, Vec3 at) {
    if (!node.Live()) return;
    if (Node* c = node->Find("Container")) c->SetLocalPosition(at);
  };
  // Undoes the rim offset for the hub's contents. With a length of 0.5, a flange of 0.02 and an
  // offset of 0.03 the left hub sits at -0.55 and its container at -0.52.
  container(s.hubFL, {a, 0, 0});
  container(s.hubFR, {-b, 0, 0});
  container(s.wheelFL, {0, 0, -a});
  container(s.wheelFR, {0, 0, -b});
  for (const auto& tire : {s.tireMF_FL, s.tireMF_FR, s.tireMF_RL, s.tireMF_RR}) {
    if (tire.Live()) tire->Adjust();
  }
  if (s.hubRL.Live()) s.hubRL->SetLocalPosition({-(suspensionLengthR + flangeR), 0, 0});
  if (s.hubRR.Live()) s.hubRR->SetLocalPosition({suspensionLengthR + flangeR, 0, 0});
  CarStructure* built = structure();
  const float stroke = built ? built->ClampSuspensionHeight(suspensionHeight) : 0.2f;
  float rearTrack = 0;
  if (s.tireRL.Live() && s.hubRL.Live() && s.suspensionRL.Live()) {
    // Half the track is the distance of the left rear tire from the centre line, summed over its
    // parents. It is read after the rear hubs were moved, so the flange is included; with a part
    // missing it stays 0.
    rearTrack =
        2 * std::abs(s.tireRL->LocalPosition().z + s.hubRL->LocalPosition().x + s.suspensionRL->LocalPosition().x);
  }
  if (DriftCarV4* driven = car()) {
    if (driven->suspSim) driven->suspSim->SetData(stroke, rearTrack, hasSkirt);
    // The wheels lean by the set camber: the suspension turns the hubs by the chassis set-up.
    driven->layout.chassis.camberF = camberF;
    driven->layout.chassis.camberR = camberR;
  }
  s.UpdateTopPositions();
  ApplyShadow();
}

void BodyRoll::RecountHeightRange() {
  if (CarStructure* car = structure()) ApplyConfig(car->HasSkirtShouldRaiseBody());
}

// Without `ext` this is the bare measured width, which ApplyShadow uses as its reference. With it
// flanges, rim offsets and camber count too: a camber of -5 adds 0.035.
float BodyRoll::GetFront2TireWidth(bool ext) const {
  const float base = 2 * suspensionLengthF + kTrackBase;
  if (!ext) return base;
  return base + 2 * flangeF + kRimOffsetStep * static_cast<float>(EtOf(0) + EtOf(1)) - 0.007f * camberF;
}

float BodyRoll::GetRear2TireWidth(bool ext) const {
  const float base = 2 * suspensionLengthR + kTrackBase;
  if (!ext) return base;
  return base + 2 * flangeR + kRimOffsetStep * static_cast<float>(EtOf(2) + EtOf(3)) - 0.007f * camberR;
}

void BodyRoll::ApplyShadow() {
  CarShadow* carShadow = shadow();
  if (!carShadow) return;
  const float frontBase = GetFront2TireWidth(false);
  // Guards the division below.
  if (frontBase <= 0) return;
  // The wider axle sets the scale: widths of 1.6 and 1.65 over a bare front of 1.5 give 1.1.
  carShadow->SetWidthScale(std::max(GetFront2TireWidth(true), GetRear2TireWidth(true)) / frontBase);
}

void BodyRoll::UpdateTrunkDoorState() {
  // Worked out afresh on each call, so a repaired or removed door clears the flag without any
  // notice.
  trunkDoorBroken = false;
  CarStructure* built = structure();
  if (!built) return;
  // A live original door decides alone; the replacement part is asked only when there is none.
  if (built->trunkDoor.Live()) {
    trunkDoorBroken = built->trunkDoor->IsBrokenToShake();
  } else if (Part* replace = built->GetPart(PartType::Trunk_Replace)) {
    if (DamagePart* dp = replace->RootDamagePart()) trunkDoorBroken = dp->IsBrokenToShake();
  }
}

}  // namespace cs
