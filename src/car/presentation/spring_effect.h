#pragma once
// A damped spring for loose parts (the broken trunk door): x follows inputX.

#include <limits>

namespace cs {

class SpringEFFECT {
 public:
  float k = 0.3f;  // stiffness
  float damper = 5;
  float v = 0;       // velocity
  float x = 0;       // position
  float inputX = 0;  // target
  float speed = 1;   // time scale
  float min = std::numeric_limits<float>::lowest();
  float max = std::numeric_limits<float>::max();

  void Init(float stiffness, float damping, float timeScale);
  void clamp(float low, float high);
  void Update(float dt);
  static float getFriction(float dt, float f);
};

}  // namespace cs
