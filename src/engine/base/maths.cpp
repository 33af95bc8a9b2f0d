#include "engine/base/maths.h"

#include <algorithm>
#include <cmath>

namespace cs {

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat FromEuler(Vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

float Repeat360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vec3 ToEuler(Quat rotation) {
  // With M = Ry·Rx·Rz: M[1][2] = -sin x, M[0][2] / M[2][2] give yaw, M[1][0] / M[1][1] give roll.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int column) { return m[column][row]; };  // GLM stores columns
  const float sinPitch = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(at(0, 2), at(2, 2));
    roll = std::atan2(at(1, 0), at(1, 1));
  } else {
    yaw = std::atan2(-at(2, 0), at(0, 0));
    roll = 0;
  }
  return {Repeat360(glm::degrees(pitch)), Repeat360(glm::degrees(yaw)), Repeat360(glm::degrees(roll))};
}

}  // namespace cs
