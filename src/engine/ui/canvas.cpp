/*
 * Turns a screen size into one uniform scale for a root canvas, then writes it to the node and its
 * element so that layout below works in canvas units.
 */
#include "engine/ui/canvas.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"

namespace cs::ui {

float Canvas::MatchFor(Vec2 screen) const {
  if (match_ >= 0) return match_;
  // 1920x1080 gives 1.78, between the bounds, hence 0.5; a zero height counts as ratio 1 and so as
  // narrow.
  const float ratio = screen.y > 0 ? screen.x / screen.y : 1;
  if (ratio > kWideScreen) return 1;
  if (ratio < kNarrowScreen) return 0;
  return 0.5f;
}

bool Canvas::IsRoot() const {
  const Node* parent = GetNode().Parent();
  return !parent || !parent->GetInParent<Canvas>();
}

void Canvas::FitScreen(Vec2 screen) {
  scale_ = CanvasScale(screen, referenceSize_, MatchFor(screen));
  unitSize_ = screen / scale_;
  Node& node = GetNode();
  node.SetLocalPosition({0, 0, 0});
  node.SetLocalRotation(glm::identity<Quat>());
  node.SetLocalScale({scale_, scale_, 1});
  Element& element = ElementOf(node);
  element.SetAnchors({0, 0}, {0, 0});
  element.SetPivot({0, 0});
  element.SetAnchoredPosition({0, 0});
  element.SetSizeDelta(unitSize_);
  element.Relayout(Rect{0, 0, 0, 0});
}

}  // namespace cs::ui
