#pragma once
// The fitted tires: their grip, and their wear while the car drives.
#include "car/dynamics/car_module.h"

#include <memory>

namespace cs {

class TireData;

class Tire final : public CarModule {
 public:
  /// Fits the saved tire; its health is worn down in the profile. None: no saved tire.
  void SetData(std::shared_ptr<TireData> td);
  bool tireBroken() const;
  int GetHealth() const;
  float GetRatio() const;
  float GetRearFrictionFactor() const { return rearFrictionFactor; }
  void Tick(float /*dt*/) override {}
  void Tick(float dt, float wheelSpeed);

  float radius = 0.316f;
  float heat = 0;
  float wear = 100;
  std::shared_ptr<TireData> data;  // the saved tire itself, not a copy
  float rearFrictionFactor = 1;
  float tireGrip = 0;
};

}  // namespace cs
