#include "car/dynamics/tire.h"

#include "car/dynamics/drift_car_v4.h"

#include <algorithm>
#include <cmath>

namespace cs {

void Tire::SetData(const FittedTire* td) {
  data = td ? *td : FittedTire{};
  if (!data.health) return;
  wear = static_cast<float>(*data.health);
  tireGrip = ((data.grip - 100) * 0.6f + 100) / 100;
}

int Tire::GetHealth() const {
  return data.health ? *data.health : 100;
}

float Tire::GetRatio() const {
  if (!data.health) return 1;
  return std::clamp(static_cast<float>(*data.health) / data.maxHealth, 0.0f, 1.0f);
}

void Tire::Tick(float dt, float wheelSpeed) {
  const float factor = car && car->movement->IsDrifting() ? 1.0f : 0.4f;
  wear = std::max(wear - 4 * dt * std::fabs(wheelSpeed * 0.00005f) * factor, 0.0f);
  if (data.health) *data.health = static_cast<std::int32_t>(std::ceil(wear));
}

}  // namespace cs
