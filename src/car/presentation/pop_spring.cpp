/*
 * Advances a damped spring in slices no longer than kMaxStep, so that one long frame does not
 * throw it far past its goal.
 */
#include "car/presentation/pop_spring.h"

#include "core/math_utils.h"

#include <cmath>

namespace cs {

float PopSpring::Step(float v, float g, float t) {
  const int steps = t > kMaxStep ? static_cast<int>(std::ceil(t / kMaxStep)) : 1;
  const float h = t / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    acl = (g - v) * 400;
    speed += acl * h;
    scale += speed * h;
    speed *= MathUtils::GetFriction(25, h);
    v = scale;
  }
  return v;
}

}  // namespace cs
