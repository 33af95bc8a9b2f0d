/*
 * Turns the driven car's state into particle effects and small body motion, one step per frame.
 * MakeEffects creates the emitters and sets up the trunk spring, PlaceEffects moves the emitters
 * to the wheels and silences them, and StepEffects then picks smoke, dust or grass by ground type
 * before stepping sparks, trunk door, exhaust fire and exhaust shake. Results carry over between
 * frames in the two smoke factors, the two backfire counters, the shake phase and the spring. An
 * emitter that could not be created stays an empty handle, which the setters and steps skip.
 */
#include "car/assembly/body_roll.h"
#include "car/assembly/suspension_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/suspension.h"
#include "car/presentation/spark_particles.h"
#include "core/race_flags.h"
#include "core/reflection.h"
#include "data/part_data.h"
#include "data/setting_data.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace cs {

namespace {

// The reference frame time for the particles' simulation speed: a frame of 1/30 s gives 2, so the
// particles cover as much time as the car did.
constexpr float kTick = 1.0f / 60;
constexpr float kSparkSpeed = 10;       // m/s: slower drifts throw no sparks
constexpr float kFrontSparkAngle = 45;  // degrees of drift before the fronts spark too
constexpr float kBackfireHold = 1;      // s of throttle before a release fires
constexpr float kBackfireDelay = 0.1f;  // s from release to the crackle
constexpr float kBackfireMax = 2.5f;    // s of flame account at most

Random& Rng() {
  return Clock::Current().Rng();
}

// Acts only on a change of state, so it can be called every frame without restarting a system that
// is already playing. Null is accepted, which lets callers pass emitters that were never made.
void Emit(ParticleEmitter* e, bool on) {
  if (!e) return;
  if (on && !e->system->Emitting()) e->Play();
  if (!on && e->system->Emitting()) e->Stop();
}
ParticleEmitter* Get(const Ref<ParticleEmitter>& e) {
  return e ? &*e : nullptr;
}
SparkParticles* Get(const Ref<SparkParticles>& e) {
  return e ? &*e : nullptr;
}
// Limits a size to 0.5 … 1.2: 0.3 becomes 0.5, 0.9 stays and 3 becomes 1.2. The result is the
// upper end of the random size draw; callers use 0.6 of it as the lower end.
float SizeBand(float m) {
  return m < 0.5f ? 0.5f : std::min(m, 1.2f);
}

}  // namespace

void BodyRoll::SetEmissionEnabled(bool b, Systems systems) {
  for (ParticleEmitter* e : systems) Emit(e, b);
}
void BodyRoll::SetEmissionRate(float r, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.ratePerSecond = r;
}
void BodyRoll::SetStartSpeed(float s, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.startSpeed = {s, s};
}
void BodyRoll::SetStartLifttime(float s, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.lifetime = {s, s};
}
void BodyRoll::SetStartSize(float s, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.startSize = {s, s};
}
void BodyRoll::SetStartColor(Vec4 c, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.startColour = c;
}
void BodyRoll::SetG(float s, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.gravityModifier = s;
}
void BodyRoll::SetSimulateSpeed(float s, Systems systems) {
  for (ParticleEmitter* e : systems)
    if (e) e->system->settings.simulationSpeed = s;
}

// Gathers the systems below the node first, then switches the given one and each of those. If the
// list holds the given system too, the second Emit finds the state already right and does nothing.
void BodyRoll::SetSPARKSEnabled(bool b, ParticleEmitter& system) {
  std::vector<ParticleEmitter*> below;
  system.GetNode().GetAllInChildren(below);
  Emit(&system, b);
  for (ParticleEmitter* e : below) Emit(e, b);
}

void BodyRoll::MakeEffects() {
  trunkDoorSpring = SpringEFFECT();
  trunkDoorSpring.Init(0.3f, 0.8f, 10);
  trunkDoorSpring.clamp(0, 50);
  Node& root = GetNode();
  // A world that registers no effects (a bare test rig) shows none rather than failing every frame.
  const Resources& resources = root.GetWorld().GetResources();
  // Gives an empty handle when the template is not registered. Get turns that into null later, so
  // the rest of the code needs no separate check for a world without effects.
  auto make = [&](const char* path, Vec3 euler) -> Ref<ParticleEmitter> {
    if (!resources.FindTemplate(path)) return {};
    auto* e = Reflection::Reflect<ParticleEmitter>(path, &root, true);
    if (e) e->GetNode().SetLocalEulerAngles(euler);
    return e;
  };
  smokeL1 = make("FX/TyreSmoke", {0, -180, 0});
  smokeR1 = make("FX/TyreSmoke", {0, -180, 0});
  grassL1 = make("FX/TyreGrass", {-80, -180, 0});
  grassR1 = make("FX/TyreGrass", {-80, -180, 0});
  if (resources.FindTemplate("FX/SparkParticle")) {
    sparkFL = Reflection::Reflect<SparkParticles>("FX/SparkParticle", &root, true);
    sparkFR = Reflection::Reflect<SparkParticles>("FX/SparkParticle", &root, true);
    sparkRL = Reflection::Reflect<SparkParticles>("FX/SparkParticle", &root, true);
    sparkRR = Reflection::Reflect<SparkParticles>("FX/SparkParticle", &root, true);
  }
}

// Puts smoke and grass 0.2 below the rear brakes and the sparks by their wheels, then stops them
// all, so that nothing shows until StepEffects asks for it. Without a suspension the emitters stay
// where they were made, but are still silenced.
void BodyRoll::PlaceEffects() {
  auto placeRear = [](const Ref<Node>& brake, Systems systems) {
    if (!brake) return;
    for (ParticleEmitter* e : systems) {
      if (e) e->GetNode().SetPosition(brake->Position() - 0.2f * kUp);
    }
  };
  if (suspension) {
    placeRear(suspension->brakeRL, {Get(smokeL1), Get(grassL1)});
    placeRear(suspension->brakeRR, {Get(smokeR1), Get(grassR1)});
  }
  setSparkPos();
  SetEmissionEnabled(false, {Get(smokeL1), Get(smokeR1), Get(grassL1), Get(grassR1)});
  for (SparkParticles* s : {Get(sparkFL), Get(sparkFR), Get(sparkRL), Get(sparkRR)}) {
    if (s) s->stopAtOnce();
  }
}

// The sideways distance follows the camber, because a leaning wheel moves its lower edge. With
// camberF at -5 the front offset is 0.02 * -5 + 0.25 = 0.15, and with camberR at -2 the rear one
// is 0.11. The side factor mirrors it for left and right, so a change of camber needs another
// call.
void BodyRoll::setSparkPos() {
  if (!suspension) return;
  const Vec3 r = GetNode().Rotation() * kRight;
  auto place = [&](const Ref<SparkParticles>& spark, const Ref<Node>& at, float side, float offset) {
    if (spark && at) spark->GetNode().SetPosition(at->Position() - 0.3f * kUp + side * offset * r);
  };
  place(sparkFL, suspension->wheelFL, -1, 0.02f * camberF + 0.25f);
  place(sparkFR, suspension->wheelFR, 1, 0.02f * camberF + 0.25f);
  place(sparkRL, suspension->hubRL, -1, 0.02f * camberR + 0.15f);
  place(sparkRR, suspension->hubRR, 1, 0.02f * camberR + 0.15f);
}

// Replaces the previous exhaust and its flame list together, since StepBackfire plays its sound at
// the one and lights the other. The flames are stopped first: StepBackfire reads the first flame's
// emission as its sign that the fire is already burning.
void BodyRoll::RegisterExhaust(Node& exhaustObject, bool vibration) {
  exhaust = exhaustObject;
  exhaustVib = vibration;
  backfire.clear();
  std::vector<ParticleEmitter*> flames;
  exhaustObject.GetAllInChildren(flames);
  for (ParticleEmitter* flame : flames) {
    Emit(flame, false);
    backfire.emplace_back(*flame);
  }
}

bool BodyRoll::HasBackfire() const {
  // A destroyed exhaust (a garage preview gone) leaves dead handles: that is no exhaust.
  return !backfire.empty() && backfire.front() && exhaust;
}

// Smoke needs a drift or a burnout, grounded rear wheels on normal ground, tyre wear above zero
// and a car outside the showcase. Quality 0 switches it off.
bool BodyRoll::SmokeOnTarmac(const DriftCarV4& car, int quality) const {
  return quality != 0 && car.groundType == GroundType::Normal && (car.toggleDrift || car.engine.isBurnOut) &&
         car.rearGrounded && !showCase && car.tire.wear > 0;
}

// Quality 0 shows no smoke, dust or grass, 1 shows them in full, and other values shorten the
// particle life through q and shrink the particles through s. The absolute value of dt keeps the
// counters running forward when the car's time step is negative.
void BodyRoll::StepEffects(const DriftCarV4& car) {
  const float dt = std::abs(car.dt);
  const float tr = dt / kTick;
  const int quality = SettingData::Instance().smoke;
  const float q = quality == 1 ? 1.0f : 0.5f;
  const float s = quality == 1 ? 1.0f : 0.25f;

  const bool onGrass = quality != 0 && car.groundType == GroundType::Grass && car.rearGrounded && !showCase;
  for (ParticleEmitter* grass : {Get(grassL1), Get(grassR1)}) {
    Emit(grass, onGrass);
    if (!onGrass || !grass) continue;
    SetEmissionRate(3 * car.speed, {grass});
    const float m = std::min(car.speed, 10.0f);
    SetStartSpeed(Rng().Range(m / 2, m), {grass});
    SetSimulateSpeed(tr, {grass});
  }

  // Smoke and dust share the same two emitters, so exactly one of these branches may drive them in
  // a frame. On grass the last branch runs and stops them.
  if (SmokeOnTarmac(car, quality)) {
    EmitSmoke(car, dt, q, s);
  } else if (quality != 0 && car.groundType == GroundType::Sand && car.rearGrounded && !showCase) {
    EmitDust(car, q, s);
  } else {
    for (ParticleEmitter* smoke : {Get(smokeL1), Get(smokeR1)}) {
      SetSimulateSpeed(tr, {smoke});
      Emit(smoke, false);
    }
    // Both factors fade by one per second while there is no smoke, so a drift resumed soon after
    // starts with part of its former thickness. The last step can take them slightly below zero.
    if (smokeMulti > 0) smokeMulti -= dt;
    if (smokeMulti2 > 0) smokeMulti2 -= dt;
  }
  SetSimulateSpeed(tr, {Get(smokeL1), Get(smokeR1)});

  StepSparks(car, dt);
  StepTrunkDoor(car, dt);
  if (HasBackfire()) StepBackfire(car, dt, tr);
  StepExhaustShake(car, dt);
}

// Builds the smoke up through two factors that gain or lose a little each frame: smokeMulti scales
// the particle size and smokeMulti2 the emission rate. Without tyre data the rate, life and size
// settings are zero, so the factors stand still.
void BodyRoll::EmitSmoke(const DriftCarV4& car, float dt, float q, float s) {
  const TireData* tyre = car.tire.data.get();
  const float smokeRate = tyre ? tyre->smokeRate : 0;
  const float smokeLife = tyre ? tyre->smokeLife : 0;
  const float smokeSize = tyre ? tyre->smokeSize : 0;
  const float needLowerRPM = tyre ? static_cast<float>(tyre->needLowerRPM) : 0;
  const bool burnOut = car.engine.isBurnOut;
  const float rpm = car.engine.rpm;
  const float rpmMax = car.engine.rpmMax > 0 ? car.engine.rpmMax : 1;

  const float o = dt * smokeRate;
  // The smoke grows in a burnout, or with the handbrake off and the engine within needLowerRPM of
  // its limit; otherwise it thins. With dt 0.02 and smokeRate 2 the step o is 0.04: at 7000 rpm
  // smokeMulti gains 0.04 * 0.7 = 0.028 and smokeMulti2 gains 0.04.
  if (burnOut || (car.dv.handBrake <= 0 && rpm >= car.engine.rpmMax - needLowerRPM)) {
    if (smokeMulti < 1) smokeMulti += o * rpm * 0.0001f;
    if (smokeMulti2 < 1) smokeMulti2 += o;
  } else {
    if (smokeMulti > 0) smokeMulti -= o;
    if (smokeMulti2 > 0) smokeMulti2 -= o;
  }
  const float rate = smokeMulti2 * (3 * std::abs(car.speed) + 50);
  // Reduced quality gives 0.6 of the tyre's smoke life, as 0.5 + 0.1; full quality would give 1.1
  // and is cut to 1.
  const float lifeCap = smokeLife * std::min(q + 0.1f, 1.0f);
  const float band = SizeBand(smokeSize * rpm / rpmMax);
  const float size = std::max(smokeMulti * s * Rng().Range(0.6f * band, band), 0.5f);
  for (ParticleEmitter* smoke : {Get(smokeL1), Get(smokeR1)}) {
    Emit(smoke, true);
    if (!smoke) continue;
    // Thin smoke is suppressed outside a burnout. At speed 20 the full rate is 110, so a
    // smokeMulti2 of 0.5 gives 55 and shows, while 0.3 gives 33 and is set to 0.
    SetEmissionRate(rate > 40 || burnOut ? rate : 0, {smoke});
    SetStartLifttime(Rng().Range(0.2f * lifeCap, lifeCap), {smoke});
    SetStartSize(size, {smoke});
    SetStartColor({1, 1, 1, 1}, {smoke});
  }
  if (burnOut) {
    for (ParticleEmitter* smoke : {Get(smokeL1), Get(smokeR1)}) {
      if (!smoke) continue;
      // In a burnout each side drifts off in its own random level direction. The length check
      // avoids normalising a vector that is almost zero.
      const Vec3 heading(Rng().Range(-1.0f, 1.0f), 0, Rng().Range(-1.0f, 1.0f));
      if (glm::length(heading) > 1e-4f) smoke->GetNode().SetRotation(LookRotation(glm::normalize(heading), kUp));
      SetStartSpeed(Rng().Range(0.0f, 5.0f), {smoke});
    }
  } else {
    AimSmoke(car, 1.5f, 3, false);
  }
}

// Dust has no build-up: its rate follows speed directly, with a ceiling of 500. At speed 20 in a
// drift it is 60 + 100 = 160, and a burnout reaches the ceiling by itself. The size band is full
// from 24 % of the maximum rpm, because 0.24 * 5 = 1.2.
void BodyRoll::EmitDust(const DriftCarV4& car, float q, float s) {
  const float rpmMax = car.engine.rpmMax > 0 ? car.engine.rpmMax : 1;
  const float rate =
      std::min(3 * std::abs(car.speed) + (car.engine.isBurnOut ? 500.0f : 0) + (car.toggleDrift ? 100.0f : 0), 500.0f);
  const float band = SizeBand(car.engine.rpm / rpmMax * 5);
  const float size = std::max(s * Rng().Range(0.6f * band, band), 0.5f);
  const float lifeCap = 6 * q;
  for (ParticleEmitter* dust : {Get(smokeL1), Get(smokeR1)}) {
    Emit(dust, true);
    if (!dust) continue;
    SetEmissionRate(rate, {dust});
    SetStartLifttime(Rng().Range(0.2f * lifeCap, lifeCap), {dust});
    SetStartSize(size, {dust});
    SetStartColor(dustColor, {dust});
    SetG(Rng().Range(-0.005f, 0.0f), {dust});
  }
  AimSmoke(car, 1.5f, 1.5f, true);
}

// Sends the particles along the direction of travel, each side at its own random speed. A positive
// drift angle gives the left side the slow range: at speed 20 with factors 1.5 and 3, left draws
// from 20 … 30 and right from 20 … 60. With bothSlow both use the slow range. A car that is not
// moving forward blows them out behind at 1 … 10. A direction of almost zero length leaves the
// emitter's rotation as it was.
void BodyRoll::AimSmoke(const DriftCarV4& car, float slowFactor, float fastFactor, bool bothSlow) {
  ParticleEmitter* left = Get(smokeL1);
  ParticleEmitter* right = Get(smokeR1);
  auto aim = [](ParticleEmitter* e, Vec3 direction, float speed) {
    if (!e) return;
    if (glm::length(direction) > 1e-5f) e->GetNode().SetRotation(LookRotation(glm::normalize(direction), kUp));
    SetStartSpeed(speed, {e});
  };
  if (car.speed > 0) {
    const float a = car.speed * Rng().Range(1.0f, slowFactor);
    const float b = bothSlow ? car.speed * Rng().Range(1.0f, slowFactor) : car.speed * Rng().Range(1.0f, fastFactor);
    const bool leftSlow = car.angleDrift > 0;
    aim(left, car.moveDirection, leftSlow ? a : b);
    aim(right, car.moveDirection, leftSlow ? b : a);
  } else {
    const Vec3 back = -(car.GetNode().Rotation() * kForward);
    aim(left, back, Rng().Range(1.0f, 10.0f));
    aim(right, back, Rng().Range(1.0f, 10.0f));
  }
}

// A wheel sparks only in a fast drift and while its suspension side is not marked insky. At a 30
// degree drift just the rears can spark; at 50 the fronts join. Without a suspension simulation
// every emitter is told to stop, yet each one is still updated.
void BodyRoll::StepSparks(const DriftCarV4& car, float dt) {
  const bool fast = car.toggleDrift && !showCase && car.speed > kSparkSpeed;
  const Suspension* sus = car.suspSim.get();
  auto run = [&](SparkParticles* spark, bool start) {
    if (!spark) return;
    if (start) {
      spark->startLooping();
    } else {
      spark->stopLooping();
    }
  };
  const bool frontAngle = std::abs(car.angleDrift) > kFrontSparkAngle;
  run(Get(sparkFL), fast && frontAngle && sus && !sus->dFL.insky);
  run(Get(sparkFR), fast && frontAngle && sus && !sus->dFR.insky);
  run(Get(sparkRL), fast && sus && !sus->dRL.insky);
  run(Get(sparkRR), fast && sus && !sus->dRR.insky);
  for (SparkParticles* spark : {Get(sparkFL), Get(sparkFR), Get(sparkRL), Get(sparkRR)}) {
    if (spark) spark->update(dt, car.moveDirection);
  }
}

void BodyRoll::StepTrunkDoor(const DriftCarV4& car, float dt) {
  if (!trunkDoor) return;
  if (!trunkDoorBroken) {
    trunkDoor->SetLocalRotation(trunkDoorOriginRotation);
    return;
  }
  if (dt <= 0) return;
  const float y = car.GetNode().Position().y;
  // Pushes the spring against the car's vertical speed, around a rest input of 10. Rising 0.01 in
  // 0.02 s gives 0.01 * -5 / 0.02 + 10 = 7.5. The check on dt above keeps this from dividing by
  // zero when time stands still.
  trunkDoorSpring.inputX = (y - oldCarY) * -5 / dt + 10;
  oldCarY = y;
  trunkDoorSpring.Update(dt);
  const float current = trunkDoor->LocalEulerAngles().x;
  // Turns by the difference between the spring and the present angle, so the door follows the
  // spring instead of adding its value up frame after frame.
  trunkDoor->SetLocalRotation(trunkDoor->LocalRotation() * AngleAxis(trunkDoorSpring.x - current, kRight));
}

// Call only when HasBackfire holds, since the first flame and the exhaust are used unchecked.
// Throttle time collects in backfireCount1. A release after 1 s or less clears it; a longer one
// waits 0.1 s and then burns it at 1.5 per second until it is down to 1. A 2 s hold so burns for
// about 0.67 s, and the cap of 2.5 limits any fire to about 1 s. Pressing the throttle during the
// fire ends it.
void BodyRoll::StepBackfire(const DriftCarV4& car, float dt, float tr) {
  bool firing = false;
  ParticleEmitter& first = *backfire.front();
  if (car.dv.throttle > 0) {
    backfireCount1 += dt;
    if (backfireCount2 > kBackfireDelay) backfireCount1 = backfireCount2 = 0;
  } else if (backfireCount1 <= kBackfireHold) {
    backfireCount1 = backfireCount2 = 0;
  } else {
    backfireCount2 += dt;
    if (backfireCount2 > kBackfireDelay) {
      backfireCount1 -= 1.5f * dt;
      if (backfireCount1 <= 0) backfireCount1 = backfireCount2 = 0;
      backfireCount1 = std::min(backfireCount1, kBackfireMax);
      // The sound must be asked for before the flames are lit further down: a first flame not yet
      // emitting marks the start of a fire, so the crackle does not repeat each frame.
      if (!first.system->Emitting() && !showCase && PlayExhaustFire) {
        const char* variant = backfireCount1 > 1.5f ? "2" : (Rng().Range(0, 2) == 0 ? "6" : "4");
        PlayExhaustFire(*exhaust, std::string("Sound/ExhaustFires/ExhaustFire") + variant, backfireCount1);
      }
      firing = !showCase;
    }
  }
  if (firing) {
    if (!first.system->Emitting()) {
      for (auto& flame : backfire) {
        if (!flame) continue;
        Emit(&*flame, true);
        SetSimulateSpeed(tr, {&*flame});
      }
    }
  } else if (first.system->Emitting()) {
    for (auto& flame : backfire) Emit(Get(flame), false);
  }
}

// Writes the sideways position afresh from the sine each frame, so the shake cannot pile up into a
// lasting shift. The phase runs at 50 radians per second, which makes one push last about 0.063 s,
// and the rpm sets how far it goes.
void BodyRoll::StepExhaustShake(const DriftCarV4& car, float dt) {
  if (showCase || !exhaustVib || !exhaust || !car.movement) return;
  exhaustViberTimeElapsed += 50 * dt;
  const float amplitude = car.movement->GetRPM_ExhaustViberCurve(car.engine.rpm);
  const Vec3 local = exhaust->LocalPosition();
  exhaust->SetLocalPosition({amplitude * std::sin(exhaustViberTimeElapsed), local.y, local.z});
  // Wrapping at half a turn keeps the pipe on one side of its rest place.
  if (exhaustViberTimeElapsed > std::numbers::pi_v<float>) exhaustViberTimeElapsed -= std::numbers::pi_v<float>;
}

}  // namespace cs
