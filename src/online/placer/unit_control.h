#pragma once
// Touch areas of the start and finish placement overlay: one finger held in an area drags the placed element
// across the ground or turns it about its vertical axis.
#include "core/math_utils.h"
#include "engine/base/maths.h"
#include "engine/input/input_state.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <optional>
#include <span>

namespace cs {
class Node;
class World;
}  // namespace cs

namespace cs::Online {

/// Where a ray from `above` metres over `point`, straight down and at most `reach` long, meets "Ground".
std::optional<Vec3> GroundBelow(World& world, Vec3 point, float above, float reach);

/// A rectangle of the overlay held by one finger at a time; what the finger does is the subclass's.
class UnitControl : public Component {
 public:
  static constexpr int kFree = -1;

  /// What the control moves or turns.
  Ref<Node> target;
  int controlID = kFree;  // finger holding the control
  Rect rect;              // screen pixels, origin bottom-left
  Vec2 startTPos{0};      // touch position at capture, pixels
  /// Target position at capture; for turning, its yaw in degrees in the y part.
  Vec3 startUPos{0};
  /// Set on a frame in which the control changed the target.
  bool justModified = false;

  void SetTarget(Node* t);
  /// One frame of touches: clears `justModified`, then hands each touch to DoTouchPoint.
  void HandleTouches(std::span<const Touch> touches);
  virtual void DoTouchPoint(const Touch& touch) = 0;

 protected:
  void OnEnable() override;
  void Update() override;

  /// Takes the finger when it goes down inside the rectangle while the control is free, and lets it go when it
  /// lifts; true while `touch` is the holding finger still on the screen.
  bool Track(const Touch& touch);
  virtual void Capture() = 0;
  float ScreenHeight() const;

 private:
  void TakeRect();
};

/// Drags the target over the ground in the main camera's directions: a drag of one screen height moves it
/// ten metres times the modifier from where it was at capture.
class UnitPosControl final : public UnitControl {
 public:
  static constexpr float kMetresPerScreen = 10;
  float moveSpeedModifier = 1;

  void DoTouchPoint(const Touch& touch) override;
  /// Moves the target by a drag of (dx, dy) screen heights, already scaled to metres.
  void Move(float dx, float dy);

 protected:
  void Capture() override;
};

/// Turns the target about its vertical axis: a drag of one screen height upward is a full turn to the left.
class UnitRotControl final : public UnitControl {
 public:
  static constexpr float kDegreesPerScreen = -360;

  void DoTouchPoint(const Touch& touch) override;

 protected:
  void Capture() override;
};

}  // namespace cs::Online
