#pragma once
// The AI model's constants and small rules, shared by its own step and the look-ahead's lean form of it.

namespace cs::ai_model {

constexpr float kMaxGripSteering = 1.57f;  // rad/s of heading change
constexpr float kTiny = 0.00001f;
constexpr float kDriftStartLimit = 120;  // |sideways g| + speed that throws a gripping car into a drift
constexpr float kTougeDriftStartLimit = 150;
constexpr float kHandBrakeDriftSpeed = 10;  // m/s

/// +1 for 0 and above.
inline float Sign(float x) {
  return x >= 0 ? 1.0f : -1.0f;
}
/// An angle of −540 … 540 degrees brought into −180 … 180.
inline float WrapDegrees(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}

}  // namespace cs::ai_model
