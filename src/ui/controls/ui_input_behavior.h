#pragma once
// The base of the three touch steering schemes drawn over a race: each is both a HUD control and the player
// car's driver. The shared pedal areas and the screen tests live here.
#include "car/dynamics/drive_data.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"

namespace cs {

class DriftCarV4;
struct ConfigRect;
struct Touch;

namespace ui {
class Canvas;
class Image;
}  // namespace ui

/// A control that the input manager shows for one car and hides again.
class IDriverInputUI {
 public:
  virtual ~IDriverInputUI() = default;
  /// Activates the scheme's object; the car is not used.
  virtual void Show(DriftCarV4* car) = 0;
  virtual void Hide() = 0;
};

class UIInputBehavior : public Component, public IDriverInput, public IDriverInputUI {
 public:
  /// The control that the manager shows and hides: the scheme itself.
  virtual IDriverInputUI* GetInputer() { return this; }
  MovementType movementType() const override { return MovementType::Player; }

  void Show(DriftCarV4* car) override;
  void Hide() override;

  /// The nearest canvas above this component's node, starting at its parent; null when none.
  ui::Canvas* FindCanvas() const;

  /// The element's stored form: its anchored position and size.
  static ConfigRect GetConfigRect(const ui::Element& rt);
  /// Places the element as stored; a rectangle of no width keeps the designed placement.
  static void SetConfigRect(ui::Element& rt, const ConfigRect& r);
  static void SetImageAlpha(ui::Image* image, float a);

  bool IsInThrottle(const Touch& touch) const { return throttleArea_ && IsIn(*throttleArea_, touch); }
  bool IsInBrake(const Touch& touch) const { return brakeArea_ && IsIn(*brakeArea_, touch); }
  bool IsInHandbrake(const Touch& touch) const { return handbrakeArea_ && IsIn(*handbrakeArea_, touch); }
  bool IsInReverseCamp(const Touch& touch) const { return reverseCamArea_ && IsIn(*reverseCamArea_, touch); }

 protected:
  /// The frame's touches, in the order the fingers went down.
  static const std::vector<Touch>& Touches();
  static bool IsIn(const Ref<ui::Element>& area, const Touch& touch);
  /// Tries the pedal areas in order, then `extra` (the arrows), then the reverse-camera area; the first that
  /// holds the touch takes it. Returns the index of the extra area that took it, or -1.
  int PedalTest(const Touch& touch, DriveData& drive, std::initializer_list<const Ref<ui::Element>*> extra = {});
  /// Clears the pedals, copies the light buttons and lets go of the reverse look.
  static void BeginCommand(DriveData& drive);
  /// The pedal areas every scheme has.
  Ref<ui::Element>* throttleArea_ = nullptr;
  Ref<ui::Element>* brakeArea_ = nullptr;
  Ref<ui::Element>* handbrakeArea_ = nullptr;
  Ref<ui::Element>* reverseCamArea_ = nullptr;
};

/// Moves `value` toward `target` by at most `step`.
float MoveToward(float value, float target, float step);

/// The element's position in its parent's local space (its node's local position as the layout sets it), and
/// the anchored position that puts it at such a position.
Vec2 LocalPositionOf(const ui::Element& element);
void SetLocalPositionOf(ui::Element& element, Vec2 local);

}  // namespace cs
