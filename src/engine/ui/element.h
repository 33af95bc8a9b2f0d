#pragma once
// The rectangle of an interface node: anchored in its parent, laid out once a frame by its canvas.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/anchoring.h"

#include <array>
#include <optional>

namespace cs::ui {

class Canvas;

/// Every interface node carries one. The node's local position is written by the layout pass from the
/// anchoring; its rotation (3D turns included) and scale apply around the pivot.
class Element : public Component {
 public:
  static constexpr int kUpdateOrder = -100;

  const Anchoring& GetAnchoring() const { return anchoring_; }
  void SetAnchoring(const Anchoring& anchoring) { anchoring_ = anchoring; }
  Vec2 AnchorMin() const { return anchoring_.anchorMin; }
  Vec2 AnchorMax() const { return anchoring_.anchorMax; }
  void SetAnchors(Vec2 min, Vec2 max);
  Vec2 Pivot() const { return anchoring_.pivot; }
  void SetPivot(Vec2 pivot) { anchoring_.pivot = pivot; }
  Vec2 AnchoredPosition() const { return anchoring_.anchoredPosition; }
  void SetAnchoredPosition(Vec2 position) { anchoring_.anchoredPosition = position; }
  Vec2 SizeDelta() const { return anchoring_.sizeDelta; }
  void SetSizeDelta(Vec2 size) { anchoring_.sizeDelta = size; }
  /// Both anchors at `anchor` (and the pivot there too), the size fixed.
  void Pin(Vec2 anchor, Vec2 position, Vec2 size);
  /// Stretch over the parent, inset on every side.
  void Fill(float inset = 0);
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax) { anchoring_.SetOffsets(offsetMin, offsetMax); }

  /// The rectangle around the pivot in the element's own units, as of the last layout (or Relayout).
  const Rect& LocalRect() const { return rect_; }
  Vec2 Size() const { return rect_.Size(); }
  /// The four corners in canvas pixels (screen pixels for a screen canvas), bottom-left first.
  std::array<Vec3, 4> WorldCorners() const { return Corners(rect_, GetNode().LocalToWorld()); }
  /// A screen point inside the rectangle, seen straight along z (turned elements are projected onto their
  /// plane). False for an element seen edge-on or scaled to nothing.
  bool ContainsScreenPoint(Vec2 pixels) const;
  /// Where a screen point falls in the element's own units (nullopt when edge-on or scaled to nothing).
  std::optional<Vec2> ScreenToLocal(Vec2 pixels) const;

  /// Size that layout groups give this element, when set (-1: ask its text, or keep its own size).
  Vec2 PreferredSize() const { return preferred_; }
  void SetPreferredSize(Vec2 size) { preferred_ = size; }
  /// Share of a group's spare room this element takes (0: none).
  Vec2 Flexible() const { return flexible_; }
  void SetFlexible(Vec2 flexible) { flexible_ = flexible; }
  /// Left alone by layout groups.
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore) { ignoreLayout_ = ignore; }

  /// Places this element in its parent's rectangle now, as the layout pass would.
  void Relayout(const Rect& parentRect);
  /// The canvas this element draws on (the nearest one above it, or its own).
  Canvas* GetCanvas() const;

 private:
  Anchoring anchoring_;
  Rect rect_{-50, -50, 100, 100};
  Vec2 preferred_{-1, -1};
  Vec2 flexible_{0, 0};
  bool ignoreLayout_ = false;
};

/// The element on a node, added when missing.
Element& ElementOf(Node& node);

}  // namespace cs::ui
