/*
 * Keeps an element's anchoring apart from the rectangle computed from it. The setters change the
 * anchoring alone; Relayout turns it into the local rectangle and the node's position. Hit tests
 * use that stored rectangle, so they see a change only after the next layout.
 */
#include "engine/ui/element.h"

#include "engine/ui/canvas.h"

#include <cmath>

namespace cs::ui {

void Element::SetAnchors(Vec2 min, Vec2 max) {
  anchoring_.anchorMin = min;
  anchoring_.anchorMax = max;
}

void Element::Pin(Vec2 anchor, Vec2 position, Vec2 size) {
  anchoring_.anchorMin = anchoring_.anchorMax = anchoring_.pivot = anchor;
  anchoring_.anchoredPosition = position;
  anchoring_.sizeDelta = size;
}

void Element::Fill(float inset) {
  anchoring_ = Anchoring::Fill(inset);
}

std::optional<Vec2> Element::ScreenToLocal(Vec2 p) const {
  const Mat4& m = GetNode().LocalToWorld();
  // Solve m * (u, v, 0, 1) = (p.x, p.y, ·): the element's plane seen straight along z.
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  // By Cramer's rule: at scale 2 and offset (10, 0), the point (30, 8) has det 4 and lands on (10,
  // 4). A det near 0 would blow the division up.
  const float det = a * d - b * c;
  if (std::abs(det) < 1e-6f) return std::nullopt;
  const float x = p.x - m[3][0], y = p.y - m[3][1];
  return Vec2{(d * x - b * y) / det, (a * y - c * x) / det};
}

bool Element::ContainsScreenPoint(Vec2 pixels) const {
  const auto local = ScreenToLocal(pixels);
  return local && rect_.Contains(*local);
}

void Element::Relayout(const Rect& parentRect) {
  const Placement placement = Place(anchoring_, parentRect);
  rect_ = placement.local;
  // Layout owns x and y only; z stays as set on the node.
  const Vec3 position = GetNode().LocalPosition();
  if (position.x != placement.pivotPosition.x || position.y != placement.pivotPosition.y)
    GetNode().SetLocalPosition({placement.pivotPosition.x, placement.pivotPosition.y, position.z});
}

Canvas* Element::GetCanvas() const {
  return GetNode().GetInParent<Canvas>();
}

Element& ElementOf(Node& node) {
  if (auto* element = node.Get<Element>()) return *element;
  return node.Add<Element>();
}

}  // namespace cs::ui
