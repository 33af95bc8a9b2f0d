#pragma once
// Scroll views: content dragged or wheeled inside a clipping viewport, gliding on after a flick.
#include "engine/ui/pointer.h"
#include "engine/ui/signal.h"

#include "engine/scene/component.h"

#include <optional>

namespace cs::ui {

class Element;

/// On the viewport node (which clips). The content hangs from the viewport's top-left corner; its size
/// (often fitted by a layout group) sets how far it scrolls.
class ScrollView : public Component, public PointerHandler {
 public:
  /// Raised when the normalised position changes.
  Signal<Vec2> onValueChanged;

  void SetContent(Ref<Element> content) { content_ = content; }
  Ref<Element> Content() const { return content_; }
  bool Horizontal() const { return horizontal_; }
  bool Vertical() const { return vertical_; }
  void SetAxes(bool horizontal, bool vertical) { horizontal_ = horizontal, vertical_ = vertical; }
  /// Keeps moving after release, slowing by this factor per second (0 stops at once).
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float rate) { deceleration_ = rate; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool inertia) { inertia_ = inertia; }
  /// Canvas units per wheel step.
  float WheelStep() const { return wheelStep_; }
  void SetWheelStep(float units) { wheelStep_ = units; }

  /// 0 … 1 each way: x 0 shows the left end, y 1 shows the top.
  Vec2 NormalisedPosition() const;
  void SetNormalisedPosition(Vec2 position);
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  /// How far the content can move each way, in canvas units.
  Vec2 Range() const;

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerDown(PointerEvent& event) override;
  void OnDragBegin(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;
  void OnDragEnd(PointerEvent& event) override;
  void OnScroll(PointerEvent& event) override;

 protected:
  void LateUpdate() override;

 private:
  /// The content's offset from the top-left: x ≤ 0 moves it left, y ≥ 0 moves it up.
  Vec2 Offset() const;
  void SetOffset(Vec2 offset);
  Vec2 Clamped(Vec2 offset) const;
  float UnitsPerPixel() const;

  Ref<Element> content_;
  bool horizontal_ = false, vertical_ = true;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float wheelStep_ = 40;
  bool dragging_ = false;
  Vec2 velocity_{0, 0};
  Vec2 lastNormalised_{-1, -1};
  /// A position asked for before the content was laid out, applied again once it is.
  std::optional<Vec2> pending_;
  int pendingFrames_ = 0;
};

/// Seconds it takes an over-pulled view to spring mostly back.
inline constexpr float kScrollSpringTime = 0.1f;

}  // namespace cs::ui
