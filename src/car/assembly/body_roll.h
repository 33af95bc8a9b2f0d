#pragma once
// The visual chassis of every car: lays the wheels out from the chassis settings, scales the shadow to the track,
// and keeps the registries of lamp controllers and harnesses.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <optional>
#include <vector>

namespace cs {

class CarLightController;
class Harness;
class CarStructure;
class DriftCarV4;
class Node;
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
  Quat trunkDoorOriginRotation = glm::identity<Quat>();
  Vec3 oldWheelFLPos{0}, oldWheelFRPos{0};
  float wheelRPM = 0;                        // rev/min
  float oldWheelRPM = 0;                     // rev/min
  float wheelFLSpeed = 0, wheelFRSpeed = 0;  // degrees per frame

  /// Lamp units registered by themselves, in registration order; none while empty.
  std::optional<std::vector<Ref<CarLightController>>> lightControllers;
  void addLightControllers(CarLightController& cc);
  void removeLightContoller(CarLightController& cc);
  /// Seat-belt harnesses registered by themselves; none while empty.
  std::optional<std::vector<Ref<Harness>>> _harness;
  void addHarness(Harness& cc);
  void removeHarness(Harness& cc);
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
};

}  // namespace cs
