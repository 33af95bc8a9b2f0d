#pragma once
// Small building blocks of the HUD's and result panes' layouts, in the theme's colours and type.
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"

#include <string_view>

namespace cs::hud {

/// A child pinned at `anchor` (which is also its pivot), `position` from it, of `size`.
inline Node& Place(Node& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.AddChild(name);
  ui::ElementOf(node).Pin(anchor, position, size);
  return node;
}

inline ui::Image& Picture(Node& node, const ui::Sprite& sprite, Vec4 colour) {
  ui::Image& image = node.Add<ui::Image>();
  image.SetSprite(sprite);
  image.SetColour(colour);
  image.SetTakesPointer(false);
  return image;
}

inline ui::Text& Caption(Node& node, float size, ui::FontRole role, Vec4 colour,
                         ui::HorizontalAlign align = ui::HorizontalAlign::Centre) {
  ui::Text& text = node.Add<ui::Text>();
  ui::TextSettings settings;
  settings.style.size = size;
  settings.role = role;
  settings.wrap = false;
  text.SetSettings(settings);
  text.SetAlignment(align, ui::VerticalAlign::Middle);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return text;
}

/// A caption that shows a term, translated.
inline ui::Text& TermCaption(Node& node, std::string_view term, float size, Vec4 colour,
                             ui::HorizontalAlign align = ui::HorizontalAlign::Centre) {
  ui::Text& text = Caption(node, size, ui::FontRole::Heading, colour, align);
  text.SetTerm(std::string(term));
  return text;
}

}  // namespace cs::hud
