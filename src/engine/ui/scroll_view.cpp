/*
 * Keeps one scroll offset, stored as the content element's anchored position rather than in a
 * field here. Pointer handlers change it at once, and drags also leave a velocity. LateUpdate then
 * reapplies a requested position, springs over-pulled content back or lets it glide, and reports a
 * changed position last. Without live content, range and offset read as zero and nothing moves.
 */
#include "engine/ui/scroll_view.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"

#include <algorithm>
#include <cmath>

namespace cs::ui {
namespace {
constexpr float kOverPullResistance = 0.5f;  // share of a drag that moves content beyond its end
constexpr float kStopSpeed = 1;              // canvas units per second
}  // namespace

float ScrollView::UnitsPerPixel() const {
  return 1.0f / std::max(GetNode().LossyScale().x, 1e-6f);
}

Vec2 ScrollView::Range() const {
  if (!content_.Live()) return {0, 0};
  const Vec2 view = ElementOf(GetNode()).Size();
  const Vec2 content = content_->Size();
  return glm::max(content - view, Vec2{0, 0});
}

Vec2 ScrollView::Offset() const {
  return content_.Live() ? content_->AnchoredPosition() : Vec2{0, 0};
}

void ScrollView::SetOffset(Vec2 offset) {
  if (!content_.Live()) return;
  if (!horizontal_) offset.x = 0;
  if (!vertical_) offset.y = 0;
  Element& content = *content_;
  Vec2 low = content.AnchorMin(), high = content.AnchorMax();
  // The clamps and signs elsewhere hold only for content hung by its top edge, so the anchors and
  // pivot are set again with each offset. The horizontal anchors stay as they were.
  low.y = high.y = 1;
  content.SetAnchors(low, high);
  content.SetPivot({0, 1});
  content.SetAnchoredPosition(offset);
}

Vec2 ScrollView::Clamped(Vec2 offset) const {
  const Vec2 range = Range();
  return {std::clamp(offset.x, -range.x, 0.0f), std::clamp(offset.y, 0.0f, range.y)};
}

Vec2 ScrollView::NormalisedPosition() const {
  const Vec2 range = Range(), offset = Offset();
  // With a range of 400, an offset of 100 gives y = 1 - 100/400 = 0.75. An axis with nothing to
  // scroll reports its start: x 0, y 1.
  return {range.x > 0 ? std::clamp(-offset.x / range.x, 0.0f, 1.0f) : 0,
          range.y > 0 ? std::clamp(1 - offset.y / range.y, 0.0f, 1.0f) : 1};
}

void ScrollView::SetNormalisedPosition(Vec2 position) {
  const Vec2 range = Range();
  SetOffset({-std::clamp(position.x, 0.0f, 1.0f) * range.x, (1 - std::clamp(position.y, 0.0f, 1.0f)) * range.y});
  velocity_ = {0, 0};
  pending_ = position;
  pendingFrames_ = 2;
}

std::uint32_t ScrollView::HandledPointerEvents() const {
  return kPointerDown | kDragBegin | kDrag | kDragEnd | kScroll;
}

void ScrollView::OnPointerDown(PointerEvent&) {
  velocity_ = {0, 0};
}

void ScrollView::OnDragBegin(PointerEvent&) {
  dragging_ = true;
  velocity_ = {0, 0};
}

void ScrollView::OnDrag(PointerEvent& event) {
  const Vec2 move = event.delta * UnitsPerPixel();
  Vec2 offset = Offset() + move;
  // The whole excess is halved on each event: 10 units past the end, a further 10 of drag gives 20
  // and leaves 10.
  const Vec2 clamped = Clamped(offset);
  // Beyond an end the content follows the finger only partly.
  offset = clamped + (offset - clamped) * kOverPullResistance;
  SetOffset(offset);
  const float dt = std::max(GetWorld().Time().realDelta, 1e-3f);
  const Vec2 speed = move / dt;
  // Averaging with the previous speed keeps one uneven event from deciding the glide.
  velocity_ = velocity_ * 0.5f + speed * 0.5f;
}

void ScrollView::OnDragEnd(PointerEvent&) {
  dragging_ = false;
  if (!inertia_) velocity_ = {0, 0};
}

void ScrollView::OnScroll(PointerEvent& event) {
  // Wheel up shows what is above: the content moves down.
  Vec2 offset = Offset();
  if (vertical_)
    offset.y -= event.scroll.y * wheelStep_;
  else
    offset.x += event.scroll.y * wheelStep_;
  if (horizontal_ && vertical_) offset.x += event.scroll.x * wheelStep_;
  velocity_ = {0, 0};
  SetOffset(Clamped(offset));
}

void ScrollView::LateUpdate() {
  if (!content_.Live()) return;
  const float dt = GetWorld().Time().realDelta;
  // The count starts at 2, so the request is applied in two updates, each with the range of that
  // moment, and then dropped.
  if (pending_ && pendingFrames_-- > 0) {
    const Vec2 range = Range();
    SetOffset({-std::clamp(pending_->x, 0.0f, 1.0f) * range.x, (1 - std::clamp(pending_->y, 0.0f, 1.0f)) * range.y});
    if (pendingFrames_ == 0) pending_.reset();
  }
  if (!dragging_) {
    Vec2 offset = Offset();
    const Vec2 clamped = Clamped(offset);
    if (offset != clamped) {
      velocity_ = {0, 0};
      // The exponential makes the spring independent of frame rate: after 0.1 s about 37% of the
      // excess is left, however many frames that took.
      const float pull = 1 - std::exp(-dt / kScrollSpringTime);
      offset += (clamped - offset) * pull;
      if (glm::length(clamped - offset) < 0.5f) offset = clamped;
    } else if (inertia_ && glm::length(velocity_) > kStopSpeed) {
      // Raising the rate to dt makes it a factor per second; a rate of 0 ends the glide in one
      // step.
      velocity_ *= std::pow(deceleration_, dt);
      offset = Clamped(offset + velocity_ * dt);
    } else {
      velocity_ = {0, 0};
    }
    if (offset != Offset()) SetOffset(offset);
  }
  const Vec2 normalised = NormalisedPosition();
  if (normalised != lastNormalised_) {
    lastNormalised_ = normalised;
    onValueChanged.Fire(normalised);
  }
}

}  // namespace cs::ui
