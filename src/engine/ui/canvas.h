#pragma once
// Canvases: the roots of interface trees, scaled from the reference size to the screen and drawn in order.
#include "engine/scene/component.h"
#include "engine/ui/anchoring.h"

namespace cs::ui {

/// On the top node of an interface tree (a screen canvas, laid over the whole screen), or on a node inside
/// one, to draw that subtree as its own layer with its own sorting order (a dialog over its screen).
/// Higher sorting orders draw later and take pointers first.
class Canvas : public Component {
 public:
  static constexpr int kUpdateOrder = -110;
  /// The weighting of screen width against height follows the screen's shape: wide screens keep the
  /// reference height, narrow ones the reference width.
  static constexpr float kMatchByShape = -1;

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  Vec2 ReferenceSize() const { return referenceSize_; }
  void SetReferenceSize(Vec2 size) { referenceSize_ = size; }
  /// 0 follows the screen's width, 1 its height, between blends them; kMatchByShape picks by aspect ratio.
  float Match() const { return match_; }
  void SetMatch(float match) { match_ = match; }
  /// The match in use for a screen of this size.
  float MatchFor(Vec2 screenPixels) const;

  /// Pixels per canvas unit, as of the last layout.
  float Scale() const { return scale_; }
  /// A root canvas has no canvas above it.
  bool IsRoot() const;
  /// Canvas units of the whole screen (root canvases).
  Vec2 UnitSize() const { return unitSize_; }

  /// Fits a root canvas to the screen: scale, node transform and rectangle. The interface system calls it.
  void FitScreen(Vec2 screenPixels);

 private:
  friend class UiSystem;
  int sortingOrder_ = 0;
  Vec2 referenceSize_ = kReferenceSize;
  float match_ = kMatchByShape;
  float scale_ = 1;
  Vec2 unitSize_ = kReferenceSize;
};

/// Width-over-height of a screen above which canvases keep the reference height, and below which (the lower
/// bound) they keep the reference width; in between they blend halfway.
inline constexpr float kWideScreen = 1.82f;
inline constexpr float kNarrowScreen = 1.65f;

}  // namespace cs::ui
