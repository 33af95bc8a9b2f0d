/*
 * Adds ready-styled components and child nodes and returns references to them, so a caller can go
 * on to set text, sprites or alignment.
 */
#include "garage/layouts/layout_parts.h"

#include "engine/ui/element.h"
#include "engine/ui/theme.h"

namespace cs::layout_parts {

ui::Image& Panel(Node& node, Vec4 colour, float slant) {
  auto& image = node.Add<ui::Image>();
  image.SetSprite(theme::PanelSprite());
  image.SetType(ui::ImageType::Sliced);
  image.SetColour(colour);
  image.SetSlant(slant);
  return image;
}

ui::Text& Label(Node& node, float size, ui::FontRole role, Vec4 colour) {
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetRole(role);
  text.SetColour(colour);
  // Labels are laid over buttons and tabs, so a press has to pass through the text to what lies
  // beneath.
  text.SetTakesPointer(false);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  return text;
}

Node& Box(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  Node& node = parent.AddChild(std::move(name));
  ui::ElementOf(node).Pin(anchor, position, size);
  ui::ElementOf(node).SetPivot(pivot);
  return node;
}

Node& Box(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  // With anchor {1, 1} and position {-8, -8}, the box's top right corner lies 8 in from the
  // parent's.
  return Box(parent, std::move(name), anchor, anchor, position, size);
}

}  // namespace cs::layout_parts
