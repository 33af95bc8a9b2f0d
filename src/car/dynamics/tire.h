#pragma once
// The fitted tires: their grip, and their wear while the car drives.
#include "car/dynamics/car_module.h"

#include <cstdint>

namespace cs {

/// The saved tire a car wears, as the tire module reads it: its health lives in the profile.
struct FittedTire {
  std::int32_t* health = nullptr;  // the saved tire's health points; written as the tread wears
  float grip = 100;                // the definition's grip figure
  float maxHealth = 100;
};

class Tire final : public CarModule {
 public:
  void SetData(const FittedTire* td);
  bool tireBroken() const { return data.health && *data.health <= 0; }
  int GetHealth() const;
  float GetRatio() const;
  float GetRearFrictionFactor() const { return rearFrictionFactor; }
  void Tick(float /*dt*/) override {}
  void Tick(float dt, float wheelSpeed);

  float radius = 0.316f;
  float heat = 0;
  float wear = 100;
  FittedTire data;  // no health: no saved tire is fitted
  float rearFrictionFactor = 1;
  float tireGrip = 0;
};

}  // namespace cs
