#pragma once
// The effects the visual chassis runs in its late pass: tyre smoke on tarmac, grass spray, sand dust, wheel
// sparks, the loose trunk door and the exhaust's fire and shake. On the car's root; it only reads the car.
#include "car/presentation/spring_effect.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace cs {

class DriftCarV4;
class Node;
class ParticleEmitter;
class SparkParticles;

class ChassisEffects final : public Component {
 public:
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
  float oldCarY = 0;
  Vec4 dustColor{0.85f, 0.75f, 0.63f, 1};
  float smokeMulti = 0;   // smoke size factor, 0 … about 1
  float smokeMulti2 = 0;  // smoke density factor, 0 … about 1

  /// Set by the visual chassis: a display car, the broken trunk door and its holder.
  bool showCase = false;
  bool trunkDoorBroken = false;
  Ref<Node> trunkDoor;
  Quat trunkDoorOriginRotation = glm::identity<Quat>();
  /// Wheel nodes the emitters sit by: rear brake holders, front pivots and rear hubs.
  Ref<Node> brakeRL, brakeRR, pivotFL, pivotFR, hubRL, hubRR;
  float camberF = 0, camberR = 0;

  /// Plays the exhaust's crackle: the exhaust, the clip path and the volume. The car sound sets it.
  static inline std::function<void(Node& exhaust, const std::string& clip, float volume)> PlayExhaustFire;

  /// Makes the smoke, grass and spark systems and places them by the wheels.
  void Setup(DriftCarV4& car);
  void setSparkPos();
  /// One frame, from the visual chassis' late pass.
  void Step();
  /// The exhaust part shown on this car; its flames are the particle systems below it.
  void RegisterExhaust(Node& exhaustObject, bool vibration);

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  bool SmokeOnTarmac(const DriftCarV4& car, int quality) const;
  void EmitSmoke(const DriftCarV4& car, float dt, float q, float s);
  void EmitDust(const DriftCarV4& car, float q, float s);
  void AimSmoke(const DriftCarV4& car, float slowFactor, float fastFactor, bool bothSlow);
  void StepSparks(const DriftCarV4& car, float dt);
  void StepTrunkDoor(const DriftCarV4& car, float dt);
  void StepBackfire(const DriftCarV4& car, float dt, float tr);
  void StepExhaustShake(const DriftCarV4& car, float dt);
  bool HasBackfire() const;

  Ref<DriftCarV4> car_;
  bool setUp_ = false;
};

}  // namespace cs
