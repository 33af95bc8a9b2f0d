/*
 * Turns the fitted tire's grip rating into a factor and wears its health down as the wheels turn.
 * SetData loads `wear` from the saved health, and Tick then lowers `wear` and writes it back
 * rounded up, so the saved health follows `wear` from then on.
 */
#include "car/dynamics/tire.h"

#include "car/dynamics/drift_car_v4.h"
#include "data/part_data.h"
#include "data/part_define.h"

#include <algorithm>
#include <cmath>

namespace cs {

void Tire::SetData(std::shared_ptr<TireData> td) {
  data = std::move(td);
  if (!data) return;
  wear = static_cast<float>(data->health);
  // Only 60% of the distance from 100 counts: grip 150 gives (50 * 0.6 + 100) / 100 = 1.3, grip 50
  // gives 0.7. Without a definition the previous factor stays.
  if (const TireDefine* define = data->def()) tireGrip = ((static_cast<float>(define->grip) - 100) * 0.6f + 100) / 100;
}

bool Tire::tireBroken() const {
  return data && data->health <= 0;
}

int Tire::GetHealth() const {
  return data ? data->health : 100;
}

float Tire::GetRatio() const {
  if (!data) return 1;
  return std::clamp(static_cast<float>(data->health) / data->MaxHealth(), 0.0f, 1.0f);
}

void Tire::Tick(float dt, float wheelSpeed) {
  const float factor = car && car->movement->isDrifting() ? 1.0f : 0.4f;
  // At wheel speed 1000 this takes 4 * 0.05 = 0.2 per second while drifting and 0.08 otherwise,
  // too little per frame for the whole-number health to hold, hence the separate float.
  wear = std::max(wear - 4 * dt * std::fabs(wheelSpeed * 0.00005f) * factor, 0.0f);
  // Rounding up keeps health at 1 until `wear` reaches exactly 0, so the tire counts as broken
  // only when fully worn.
  if (data) data->health = static_cast<std::int32_t>(std::ceil(wear));
}

}  // namespace cs
