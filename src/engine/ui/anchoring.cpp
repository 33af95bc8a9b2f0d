/*
 * Lays out rectangles without shared state: Place turns anchors, pivot and offsets into a pivot
 * position and a local rectangle, Corners carries a rectangle through a matrix, and CanvasScale
 * fits the reference size to the screen.
 */
#include "engine/ui/anchoring.h"

#include <algorithm>
#include <cmath>

namespace cs::ui {

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch along an edge count as not meeting.
  if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void Anchoring::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  anchoredPosition = offsetMin + sizeDelta * pivot;
}

Anchoring Anchoring::Fill(float inset) {
  Anchoring fill;
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  fill.SetOffsets({inset, inset}, {-inset, -inset});
  return fill;
}

Placement Place(const Anchoring& a, const Rect& parent) {
  const Vec2 anchorLow = parent.Min() + a.anchorMin * parent.Size();
  const Vec2 anchorHigh = parent.Min() + a.anchorMax * parent.Size();
  // Fill(10) in a 200 by 100 parent has a sizeDelta of -20 each way, giving 180 by 80; insets
  // larger than the parent give zero, not a negative size.
  const Vec2 size = glm::max(anchorHigh - anchorLow + a.sizeDelta, Vec2{0, 0});
  const Vec2 reference = anchorLow + (anchorHigh - anchorLow) * a.pivot;
  Placement placement;
  placement.pivotPosition = reference + a.anchoredPosition;
  placement.local = Rect{-a.pivot.x * size.x, -a.pivot.y * size.y, size.x, size.y};
  return placement;
}

std::array<Vec3, 4> Corners(const Rect& r, const Mat4& m) {
  auto at = [&](float x, float y) { return Vec3(m * Vec4{x, y, 0, 1}); };
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

float CanvasScale(Vec2 screen, Vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  const float byWidth = std::log2(screen.x / reference.x), byHeight = std::log2(screen.y / reference.y);
  // Twice the reference width at equal height gives logs 1 and 0, so a match of 0.5 yields about
  // 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.0f, 1.0f));
}

}  // namespace cs::ui
