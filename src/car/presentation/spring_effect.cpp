#include "car/presentation/spring_effect.h"

#include <algorithm>
#include <cmath>

namespace cs {

void SpringEFFECT::Init(float stiffness, float damping, float timeScale) {
  k = stiffness;
  damper = damping;
  speed = timeScale;
}

void SpringEFFECT::clamp(float low, float high) {
  min = low;
  max = high;
}

float SpringEFFECT::getFriction(float dt, float f) {
  return 1 / (std::abs(dt * f) + 1);
}

void SpringEFFECT::Update(float dt) {
  dt = std::abs(dt);
  if (dt < 0.000001f) return;
  inputX = std::clamp(inputX, min, max);
  const float undamped = v + (inputX - x) * k;
  v = undamped * getFriction(dt, damper);
  // The position moves by the undamped velocity; only past the ends is the motion braked hard.
  x += speed * dt * undamped;
  if (x < min || x > max) v *= getFriction(dt, 50);
}

}  // namespace cs
