#pragma once
// One wheel of the suspension: finds the ground under it, keeps the length of its spring-damper unit and turns
// compression into a support force.
#include "car/dynamics/ground_type.h"
#include "engine/base/maths.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/ref.h"

#include <optional>

namespace cs {

class Node;
struct AISimInfo;

/// Owned by the car's Suspension, one per wheel.
class Damper {
 public:
  static constexpr float G = -10;
  static constexpr float DL_MIN = 0.32f;  // the packing range of a damper length, metres
  static constexpr float DL_MAX = 0.86f;
  static constexpr float BounceConsiderMass = 375;  // kg, the mass the bump stop works against

  /// `j` is the tire-top node, `wheel` the visible wheel (none for the rear).
  Damper(Node& j, Node* wheel);

  void Reset();
  /// `h` is the ride height, −1 … 1 (1 the highest).
  void SetDamperStroke(float h, bool hasSkirt);
  void SetStiffnessPowParam(float v) { _stiffnessPowParam = v; }
  /// One step; `direction` is the car's down axis, `carVY` the body's vertical speed, `vyAdd` the vertical
  /// speed added from outside this frame.
  void Tick(Vec3 direction, float dt, float carVY, float vyAdd, const AISimInfo* aiinfo, bool netPrediction);

  float GetSpringForce(float ratio) const;
  /// `v` is the rate of change of the length: negative while shortening.
  float GetDamperForce(float v) const;
  float DamperLength() const { return damperL + damperLengthPolish; }
  void DamperLength(float length) {
    damperL = length;
    damperLengthPolish = 0;
  }
  float LastTirePosY() const { return lastTirePosY; }
  void LastTirePosY(float y) { lastTirePosY = y; }

  static GroundType GetGroundType(float f);
  static bool IsNormalFric(GroundType t) { return t == GroundType::Normal; }
  static bool IsGrassFric(GroundType t) { return t == GroundType::Grass; }
  static bool IsSandFric(GroundType t) { return t == GroundType::Sand; }

  float stiffiness = 1;
  float compressRatio = 1;
  float bounceRatio = 1.5f;
  float springStr = 1;
  float tireR = 0.32f;
  float damperMinL = 0.32f;
  float damperMaxL = 0.56f;
  float springMaxL = 0.56f;
  float damperL = 0.5f;
  float damperStroke = 1;
  float springInitForce = 0;
  float groundFric = 1;
  Vec3 normal = kUp;
  Vec3 force{0};
  float lyForce = 0;
  float offset = 0;
  bool insky = false;
  Vec3 lastBottomPos{0};
  Ref<Node> joint;
  Ref<Node> wheelTrans;
  LayerMask groundMask = 0;
  std::optional<RayHit> hit, hit2;
  float jointInitY = 0;
  float damperLengthPolish = 0;
  float lastTirePosY = 0;
  float hitMaxStrokeCounter = 0;
  float hitMaxStroke = 0;
  float shortenOffset = 0;
  float _stiffnessPowParam = 0.8f;

 private:
  void PlayKnock(float v, float dt);
};

}  // namespace cs
