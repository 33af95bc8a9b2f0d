#pragma once
// Anchored rectangles: where an element sits inside its parent, from anchors, a pivot and offsets.
// Canvas units, origin bottom-left, y up.
#include "engine/base/maths.h"

#include <array>

namespace cs::ui {

/// A rectangle from its bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

/// The part of `a` inside `b` (empty when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

/// How an element hangs in its parent. Anchors are fractions of the parent (0 … 1 each way); the element's
/// pivot sits at the anchors' reference point plus `anchoredPosition`; its size is the anchors' span plus
/// `sizeDelta`. Equal anchors give a fixed size; spread anchors stretch with the parent.
struct Anchoring {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Edges relative to the anchors: bottom-left and top-right corners' distances.
  Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
  /// Stretch over the whole parent, inset by `inset` on every side.
  static Anchoring Fill(float inset = 0);
};

/// An element placed in its parent: the pivot's position in the parent's space and the rectangle in the
/// element's own space (around the pivot).
struct Placement {
  Vec2 pivotPosition;
  Rect local;
};

Placement Place(const Anchoring& anchoring, const Rect& parentLocal);

/// The four corners of a rectangle moved by `matrix`, bottom-left first, then top-left, top-right,
/// bottom-right.
std::array<Vec3, 4> Corners(const Rect& rect, const Mat4& matrix);

/// The scale from reference units to pixels: width and height ratios blended in log space by `match`
/// (0 follows width, 1 follows height).
float CanvasScale(Vec2 screenPixels, Vec2 referenceSize, float match);

/// The reference size every canvas of the game is laid out for.
inline constexpr Vec2 kReferenceSize{1280, 720};

}  // namespace cs::ui
