#pragma once
// The visual chassis of every car: lays the wheels out from the chassis settings, scales the shadow to the track,
// runs the car's effects (tyre smoke, grass, dust, sparks, the loose trunk door, exhaust fire and shake) and keeps
// the registries of lamp controllers and harnesses.
#include "car/presentation/spring_effect.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class CarLightController;
class Harness;
class CarStructure;
class DriftAudio;
class DriftCarV4;
class Node;
class ParticleEmitter;
class SparkParticles;
class SuspensionStructure;

/// A projector-based shadow on a child of the car, widened with the track.
class CarShadow : public Component {
 public:
  float originRatio = 1;
  float aspect = 1;  // the projector's aspect ratio
  void SetWidthScale(float sc) { aspect = originRatio * sc; }

 protected:
  void OnCreate() override { originRatio = aspect; }
};

/// On the car's root, beside CarStructure.
class BodyRoll : public Component {
 public:
  static constexpr float kRimOffsetStep = 0.035f;  // m per offset step
  static constexpr float kTrackBase = 0.6f;        // m added to the bare axle's track

  bool showCase = false;
  /// The car's sound, found on the same object when created.
  Ref<DriftAudio> driftAudio;
  Ref<SuspensionStructure> suspension;
  Ref<Node> trunkDoor;
  bool trunkDoorBroken = false;
  float camberF = -5, camberR = -2;  // degrees
  float kpi = 10;                    // degrees
  bool rearSolidAxle = false;
  float suspensionHeight = 0;
  float suspensionBalance = 0;
  float flangeF = 0, flangeR = 0;                      // m
  float suspensionLengthF = 0, suspensionLengthR = 0;  // m
  Vec3 oldWheelFLPos{0}, oldWheelFRPos{0};
  float wheelRPM = 0;     // rev/min
  float oldWheelRPM = 0;  // rev/min

  Ref<ParticleEmitter> smokeL1, smokeR1, grassL1, grassR1;
  Ref<SparkParticles> sparkFL, sparkFR, sparkRL, sparkRR;
  /// Exhaust flames; empty when no exhaust is registered.
  std::vector<Ref<ParticleEmitter>> backfire;
  Ref<Node> exhaust;
  bool exhaustVib = true;
  float exhaustViberTimeElapsed = 0;  // radians
  float backfireCount1 = 0;           // s of throttle held, feeding the fire
  float backfireCount2 = 0;           // s since the throttle was let go
  SpringEFFECT trunkDoorSpring;
  float oldCarY = 0;  // m: the car's height last frame while the door hangs loose
  Quat trunkDoorOriginRotation = glm::identity<Quat>();
  Vec4 dustColor{0.85f, 0.75f, 0.63f, 1};

  /// Lamp units registered by themselves, in registration order; none while empty.
  std::optional<std::vector<Ref<CarLightController>>> lightControllers;
  float wheelFLSpeed = 0, wheelFRSpeed = 0;  // degrees per frame
  void addLightControllers(CarLightController& cc);
  void removeLightContoller(CarLightController& cc);
  /// Seat-belt harnesses registered by themselves; none while empty.
  std::optional<std::vector<Ref<Harness>>> _harness;
  void addHarness(Harness& cc);
  void removeHarness(Harness& cc);
  float smokeMulti = 0;   // smoke size factor, 0 … about 1
  float smokeMulti2 = 0;  // smoke density factor, 0 … about 1

  /// Plays the exhaust's crackle: the exhaust, the clip path and the volume. The car sound sets it.
  static inline std::function<void(Node& exhaust, const std::string& clip, float volume)> PlayExhaustFire;

  // The particle setters, each for every system given; a missing one is skipped.
  using Systems = std::initializer_list<ParticleEmitter*>;
  static void SetEmissionEnabled(bool b, Systems systems);
  static void SetEmissionRate(float r, Systems systems);
  static void SetStartSpeed(float s, Systems systems);
  static void SetStartLifttime(float s, Systems systems);
  static void SetStartSize(float s, Systems systems);
  static void SetStartColor(Vec4 c, Systems systems);
  static void SetG(float s, Systems systems);
  static void SetSimulateSpeed(float s, Systems systems);
  /// Switches the emission of `system` and of every particle system below it.
  static void SetSPARKSEnabled(bool b, ParticleEmitter& system);
  /// Places the four spark emitters by the front pivots and rear hubs.
  void setSparkPos();
  /// The exhaust part shown on this car; its flames are the particle systems below it.
  void RegisterExhaust(Node& exhaustObject, bool vibration);
  /// The first registered harness, or null.
  Harness* harness() const;
  bool HasLight0() const;
  bool HasLight1() const;

  CarStructure* structure() const;
  DriftCarV4* car() const;
  CarShadow* shadow() const;
  void ApplyConfig(bool hasSkirt);
  void RecountHeightRange();
  static float CountRimOffset(int et);
  float GetFront2TireWidth(bool ext) const;
  float GetRear2TireWidth(bool ext) const;
  void ApplyShadow();
  /// The trunk door hangs loose when its damage part (or the trunk replacement's) is broken enough.
  void UpdateTrunkDoorState();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void LateUpdate() override;

 private:
  int EtOf(int wheel) const;
  void SteerFrontWheels(const DriftCarV4& driven);
  void SpinWheels(DriftCarV4& driven);
  void DriveLights(const DriftCarV4& driven);

  // The effects, in body_roll_effects.cpp.
  void MakeEffects();
  void PlaceEffects();
  void StepEffects(const DriftCarV4& car);
  bool SmokeOnTarmac(const DriftCarV4& car, int quality) const;
  void EmitSmoke(const DriftCarV4& car, float dt, float q, float s);
  void EmitDust(const DriftCarV4& car, float q, float s);
  void AimSmoke(const DriftCarV4& car, float slowFactor, float fastFactor, bool bothSlow);
  void StepSparks(const DriftCarV4& car, float dt);
  void StepTrunkDoor(const DriftCarV4& car, float dt);
  void StepBackfire(const DriftCarV4& car, float dt, float tr);
  void StepExhaustShake(const DriftCarV4& car, float dt);
  bool HasBackfire() const;
};

}  // namespace cs
