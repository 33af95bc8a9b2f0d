#pragma once
// Wheel steering: a finger on the wheel's half of the screen turns an on-screen wheel, either fixed in place
// (fixed stick) or appearing under the finger and dragged along by it (follow mode).
#include "data/input_layouts.h"
#include "ui/controls/ui_input_behavior.h"

#include <memory>

namespace cs {

class UIVirtualWheel final : public UIInputBehavior {
 public:
  static constexpr float kMinSensitive = 0.1f;
  static constexpr float kSteerRate = 3;   // full lock per second at sensitivity 1
  static constexpr float kGlide = 0.3f;    // share of the way wheel and thumb move each tick (not time-scaled)
  static constexpr float kHideWithin = 5;  // units: a thumb this close to its origin hides the wheel
  static constexpr float kPedalIdle = 0.2f, kPedalHeldExtra = 0.3f;
  static constexpr float kWheelHeld = 0.15f, kWheelIdle = 0.1f;

  Ref<ui::Element> throttle, brake, handbrake;
  Ref<ui::Element> wheel, thumb;
  Ref<ui::Element> reverseCam;
  Ref<ui::Canvas> canvas;
  Ref<ui::Element> parentTr;
  Ref<ui::Image> throttleImage, brakeImage, handbrakeImage, wheelImage;
  float scale = 1;
  std::int32_t touchID = -1;
  /// Follow mode: the wheel centre the steering finger is measured from, in screen pixels.
  Vec2 originPoint{0, 0};
  /// Screen pixels.
  float radius = 0;
  DriveData dv;
  std::int32_t loadedConfigNumber = 0;
  std::shared_ptr<InputSteerWheelData> config;
  float sensitive = 1;
  bool stick = true;
  bool wheelLeft = true;

  void LoadConfig();
  bool Progressively() const override { return true; }
  void Tick(float deltaTime) override;
  DriveData Data() const override { return dv; }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  bool OnWheelSide(const Touch& touch) const;
  /// The pedal test of one touch.
  void TouchButtons(const Touch& touch) { PedalTest(touch, dv); }
  void Steer(float dt, float dx);
  void TickFixedStick(float deltaTime);
  void TickFollow(float deltaTime);
  void MoveSteerStick(Vec2 p, float deltaTime);
  void MoveSteerFollow(Vec2 p, float deltaTime);
  void ShowWheelThumb(Vec2 origin, Vec2 p);
  void HideWheelThumb();
  /// Screen pixels ↔ the parent's local space.
  Vec2 ToScreen(Vec2 local) const;
  Vec2 ToParent(Vec2 screen) const;
  /// Moves an element's local position part of the way toward `target`.
  static void Glide(const Ref<ui::Element>& element, Vec2 target);
  void SetWheelThumbActive(bool active);
};

}  // namespace cs
