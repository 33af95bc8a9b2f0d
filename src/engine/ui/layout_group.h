#pragma once
// Layout groups: place a node's children in a row, a column or a grid, by their preferred sizes.
#include "engine/scene/component.h"
#include "engine/ui/anchoring.h"

#include <vector>

namespace cs::ui {

class Element;

/// Base of the three groups. Each child takes its preferred size (its element's, or its text's), spare room
/// goes to flexible children, and the group may grow to fit its content (a scroll view's content).
class LayoutGroup : public Component {
 public:
  /// Left, bottom, right, top.
  Vec4 Padding() const { return padding_; }
  void SetPadding(Vec4 padding) { padding_ = padding; }
  void SetPadding(float all) { padding_ = Vec4{all, all, all, all}; }
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing; }
  /// Where the children sit in spare room: (0, 0) bottom-left … (1, 1) top-right.
  Vec2 ChildAlignment() const { return alignment_; }
  void SetChildAlignment(Vec2 alignment) { alignment_ = alignment; }
  /// Children stretch across the group (height in a row, width in a column).
  bool StretchAcross() const { return stretchAcross_; }
  void SetStretchAcross(bool stretch) { stretchAcross_ = stretch; }
  /// The group's own size follows its content along each axis.
  void SetFitContent(bool width, bool height) { fitWidth_ = width, fitHeight_ = height; }
  bool FitsWidth() const { return fitWidth_; }
  bool FitsHeight() const { return fitHeight_; }

  /// The size the content needs, padding included.
  virtual Vec2 ContentSize(const std::vector<Element*>& children) const = 0;
  /// Sets the children's anchoring inside `rect` (the group's own rectangle).
  virtual void Arrange(const Rect& rect, const std::vector<Element*>& children) const = 0;

 protected:
  Vec4 padding_{0, 0, 0, 0};
  float spacing_ = 0;
  Vec2 alignment_{0, 1};
  bool stretchAcross_ = false;
  bool fitWidth_ = false, fitHeight_ = false;
};

/// A row (left to right) or a column (top to bottom).
class LinearLayout : public LayoutGroup {
 public:
  explicit LinearLayout(bool vertical) : vertical_(vertical) {}
  bool Vertical() const { return vertical_; }
  Vec2 ContentSize(const std::vector<Element*>& children) const override;
  void Arrange(const Rect& rect, const std::vector<Element*>& children) const override;

 private:
  bool vertical_;
};

class HorizontalLayout : public LinearLayout {
 public:
  HorizontalLayout() : LinearLayout(false) {}
};

class VerticalLayout : public LinearLayout {
 public:
  VerticalLayout() : LinearLayout(true) {}
};

/// Cells of one size, filled left to right then top to bottom, `columns` to a row.
class GridLayout : public LayoutGroup {
 public:
  Vec2 CellSize() const { return cell_; }
  void SetCellSize(Vec2 size) { cell_ = size; }
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }
  Vec2 ContentSize(const std::vector<Element*>& children) const override;
  void Arrange(const Rect& rect, const std::vector<Element*>& children) const override;

 private:
  Vec2 cell_{100, 100};
  int columns_ = 3;
};

/// The size a layout group gives an element: its own preferred size, else its text's, else its group's
/// content, else its present size.
Vec2 PreferredSizeOf(Element& element);

}  // namespace cs::ui
