#pragma once
// The named wheel frame of a car model (mounts, hubs, wheels, tire, damper and brake holders), the damper model
// that sets the ride-height range, and the brake model.
#include "data/part_define.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <string>
#include <vector>

namespace cs {

class Node;
class TireStructure;

/// On the root of a damper model.
class DamperStructure : public Component {
 public:
  static constexpr float kReferenceLength = 0.2f;  // m

  bool configable = true;
  float fixedLength = 0.2f;  // m
  float minLength = -1;      // m
  float maxLength = 1;       // m

  bool IsNotConfigable() const { return !configable; }
  float Clamp(float l) const;
  Vec2 GetRange() const;
  std::string GetDescription() const;
  static std::string GetStar(float v);
  static std::string GetDescriptionLength2(float l);
};

/// On a brake model; tints its own mesh copy.
class BrakeStructure : public Component {
 public:
  Vec4 brakeColor{1, 1, 1, 1};

 protected:
  void OnCreate() override;
};

/// On the car model: the holders of everything at the four wheels. The car model owns the nodes.
class SuspensionStructure : public Component {
 public:
  Ref<Node> tireTopFL, tireTopFR, tireTopRL, tireTopRR;
  Ref<Node> suspensionFL, suspensionFR, suspensionRL, suspensionRR;
  Ref<Node> hubFL, hubFR, hubRL, hubRR;
  Ref<Node> wheelFL, wheelFR;
  Ref<Node> tireFL, tireFR, tireRL, tireRR;
  Ref<Node> damperFL, damperFR, damperRL, damperRR;
  Ref<Node> brakeFL, brakeFR, brakeRL, brakeRR;
  Ref<Node> discFL, discFR, discRL, discRR;
  Ref<TireStructure> tireMF_FL, tireMF_FR, tireMF_RL, tireMF_RR;
  Ref<Node> tireTopCenter;
  Ref<DamperStructure> workingDamperStructure;

  std::array<Ref<Node>, 4> dampers() const { return {damperFL, damperFR, damperRL, damperRR}; }
  std::array<Ref<Node>, 4> brakes() const { return {brakeFL, brakeFR, brakeRL, brakeRR}; }
  float AxleDistance() const;
  float FrontAxleOffsetZ() const;
  float RearAxleOffsetZ() const;
  DamperStructure* GetDamperStructure() const { return workingDamperStructure.TryGet(); }

  void InstallDamper(const PartDefine& pd) { Install(pd, dampers(), true); }
  void InstallBrake(const PartDefine& pd) { Install(pd, brakes(), false); }
  void PreviewDamper(const PartDefine& pd) { Preview(pd, dampers(), true); }
  void PreviewBrake(const PartDefine& pd) { Preview(pd, brakes(), false); }
  void ClearPreview();
  void UpdateTopPositions();

 protected:
  void OnCreate() override;

 private:
  void Install(const PartDefine& pd, const std::array<Ref<Node>, 4>& holders, bool cacheDamper);
  void Preview(const PartDefine& pd, const std::array<Ref<Node>, 4>& holders, bool cacheDamper);
  void ClearPreview(const std::array<Ref<Node>, 4>& holders, bool cacheDamper);
};

/// The first (or second) child of a node that is not being destroyed; null when there is none.
Node* ChildAt(const Node& node, std::size_t index);

}  // namespace cs
