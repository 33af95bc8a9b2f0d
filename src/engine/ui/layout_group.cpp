/*
 * Measures and places the children of rows, columns and grids. PreferredSizeOf and the linear
 * ContentSize call each other, so measuring descends through nested groups, while a grid only
 * counts its fixed cells. Arrange works in offsets from the top-left corner with y down, and
 * PlaceChild turns each offset into anchoring.
 */
#include "engine/ui/layout_group.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace cs::ui {
namespace {

// Anchoring counts y upward, so the downward offset is negated, and the pivot's share of the size
// is added because anchoredPosition locates the pivot. A 100 by 40 child at (10, 20) with a
// centred pivot gets (60, -40).
void PlaceChild(Element& child, const Rect& parent, Vec2 position, Vec2 size) {
  // Pin the child's top-left corner relative to the parent's top-left corner.
  Anchoring a = child.GetAnchoring();
  a.anchorMin = a.anchorMax = {0, 1};
  a.sizeDelta = size;
  a.anchoredPosition = Vec2{position.x + a.pivot.x * size.x, -position.y - (1 - a.pivot.y) * size.y};
  child.SetAnchoring(a);
  (void)parent;
}

}  // namespace

// A negative axis means no preference, and each axis falls back separately: (200, -1) keeps its
// width and takes only the height from the group or text.
Vec2 PreferredSizeOf(Element& element) {
  Vec2 size = element.PreferredSize();
  Vec2 fallback = element.SizeDelta();
  Node& node = element.GetNode();
  if (auto* group = node.Get<LayoutGroup>(); group && (size.x < 0 || size.y < 0)) {
    std::vector<Element*> children;
    for (Node& child : node.Children()) {
      // Inactive and layout-ignoring children must not add to the measured size.
      if (!child.Active()) continue;
      if (auto* e = child.Get<Element>(); e && !e->IgnoreLayout()) children.push_back(e);
    }
    fallback = group->ContentSize(children);
  } else if (auto* text = node.Get<Text>(); text && (size.x < 0 || size.y < 0)) {
    fallback = text->PreferredSize();
  }
  if (size.x < 0) size.x = fallback.x;
  if (size.y < 0) size.y = fallback.y;
  return size;
}

Vec2 LinearLayout::ContentSize(const std::vector<Element*>& children) const {
  float along = 0, across = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Vec2 size = PreferredSizeOf(*children[i]);
    along += vertical_ ? size.y : size.x;
    across = std::max(across, vertical_ ? size.x : size.y);
    if (i > 0) along += spacing_;
  }
  const Vec2 pad{padding_.x + padding_.z, padding_.y + padding_.w};
  return (vertical_ ? Vec2{across, along} : Vec2{along, across}) + pad;
}

void LinearLayout::Arrange(const Rect& rect, const std::vector<Element*>& children) const {
  if (children.empty()) return;
  const Vec2 inner{rect.width - padding_.x - padding_.z, rect.height - padding_.y - padding_.w};
  std::vector<Vec2> sizes;
  float used = spacing_ * static_cast<float>(children.size() - 1);
  float flexible = 0;
  for (Element* child : children) {
    sizes.push_back(PreferredSizeOf(*child));
    used += vertical_ ? sizes.back().y : sizes.back().x;
    flexible += vertical_ ? child->Flexible().y : child->Flexible().x;
  }
  const float spare = (vertical_ ? inner.y : inner.x) - used;
  // Spare room is split by flexible share: 300 wide with children of 100 and 80 and a gap of 10
  // leaves 110, all of it going to the only flexible child. When spare is negative, children keep
  // their sizes and overflow.
  if (spare > 0 && flexible > 0) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      const float share = (vertical_ ? children[i]->Flexible().y : children[i]->Flexible().x) / flexible;
      (vertical_ ? sizes[i].y : sizes[i].x) += spare * share;
    }
  }
  // Alignment along the main axis matters only when no flexible child has absorbed the spare room.
  const float slack = spare > 0 && flexible <= 0 ? spare : 0;
  // Offsets from the inner top-left corner, y down.
  float along = vertical_ ? slack * (1 - alignment_.y) : slack * alignment_.x;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Vec2 size = sizes[i];
    if (stretchAcross_) (vertical_ ? size.x : size.y) = vertical_ ? inner.x : inner.y;
    Vec2 at;
    if (vertical_) {
      at = {padding_.x + (inner.x - size.x) * alignment_.x, padding_.w + along};
      along += size.y + spacing_;
    } else {
      at = {padding_.x + along, padding_.w + (inner.y - size.y) * (1 - alignment_.y)};
      along += size.x + spacing_;
    }
    PlaceChild(*children[i], rect, at, size);
  }
}

Vec2 GridLayout::ContentSize(const std::vector<Element*>& children) const {
  const int count = static_cast<int>(children.size());
  const int columns = std::min(columns_, std::max(count, 1));
  // Rounds up, so five children in three columns need two rows; SetColumns keeps the divisor at
  // least 1.
  const int rows = (count + columns_ - 1) / columns_;
  return Vec2{columns * cell_.x + (columns - 1) * spacing_ + padding_.x + padding_.z,
              rows * cell_.y + std::max(0, rows - 1) * spacing_ + padding_.y + padding_.w};
}

void GridLayout::Arrange(const Rect& rect, const std::vector<Element*>& children) const {
  const int count = static_cast<int>(children.size());
  const int columns = std::min(columns_, std::max(count, 1));
  const float rowWidth = columns * cell_.x + (columns - 1) * spacing_;
  const float innerWidth = rect.width - padding_.x - padding_.z;
  // A grid wider than its rectangle starts at the left padding instead of shifting further left.
  const float left = padding_.x + std::max(0.0f, innerWidth - rowWidth) * alignment_.x;
  for (int i = 0; i < count; ++i) {
    const int column = i % columns_, row = i / columns_;
    PlaceChild(*children[i], rect, {left + column * (cell_.x + spacing_), padding_.w + row * (cell_.y + spacing_)},
               cell_);
  }
}

}  // namespace cs::ui
