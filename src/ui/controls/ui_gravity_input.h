#pragma once
// Tilt steering: the device's sideways tilt steers, the pedal areas drive and brake.
#include "data/input_layouts.h"
#include "ui/controls/ui_input_behavior.h"

#include <memory>

namespace cs {

class UIGravityInput final : public UIInputBehavior {
 public:
  static constexpr float kMinSensitive = 0.1f;
  static constexpr float kSteerRate = 2;  // full lock per second at sensitivity 1

  Ref<ui::Element> throttle, brake, handbrake, reverseCam;
  DriveData data;
  Ref<ui::Canvas> canvas;
  std::int32_t loadedConfigNumber = 0;
  std::shared_ptr<InputGravityData> config;
  float sensitive = 1;
  /// Degrees of tilt for full lock.
  float rotatory = 75;

  void LoadConfig();
  bool Progressively() const override { return true; }
  void Tick(float deltaTime) override;
  DriveData Data() const override { return data; }

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace cs
