#pragma once
// Arrow steering: a left and a right button steer at a fixed rate, the pedal areas drive and brake.
#include "data/input_layouts.h"
#include "ui/controls/ui_input_behavior.h"

#include <memory>

namespace cs {

class UIVirtualArrow final : public UIInputBehavior {
 public:
  static constexpr float kMinSensitive = 0.1f;
  static constexpr float kArrowHeld = 0.3f, kArrowIdle = 0.12f;  // image alphas
  static constexpr float kPedalIdle = 0.2f, kPedalHeldExtra = 0.3f;

  Ref<ui::Element> left, right, throttle, brake, handbrake, reverseCam;
  Ref<ui::Canvas> canvas;
  Ref<ui::Image> leftImage, rightImage, throttleImage, brakeImage, handbrakeImage;
  DriveData dv;
  std::int32_t loadedConfigNumber = 0;
  std::shared_ptr<InputVirtualArrowData> config;
  float sensitive = 1;

  void LoadConfig();
  bool Progressively() const override { return false; }
  void Tick(float deltaTime) override;
  DriveData Data() const override { return dv; }
  bool IsInLeft(const Touch& touch) const { return IsIn(left, touch); }
  bool IsInRight(const Touch& touch) const { return IsIn(right, touch); }

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace cs
