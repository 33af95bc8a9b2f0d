#pragma once
// The frame every result pane stands in: a dimmed backdrop that takes the reveal taps, and a centred panel.
#include "engine/scene/node.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "ui/hud/layouts/hud_parts.h"

#include <functional>

namespace cs::hud {

struct ResultShell {
  Node* panel = nullptr;
  Ref<ui::Button> backdrop;
};

/// `onTap` runs for a tap anywhere outside the pane's own buttons.
inline ResultShell Shell(Node& root, Vec2 size) {
  ResultShell out;
  ui::ElementOf(root).Fill();
  Node& background = root.AddChild("Background");
  ui::ElementOf(background).Fill();
  ui::Image& dim = Picture(background, theme::PanelSprite(), {0, 0, 0, 0.3f});
  dim.SetType(ui::ImageType::Sliced);
  dim.SetTakesPointer(true);
  out.backdrop = background.Add<ui::Button>();
  Node& box = Place(root, "Pane", {0.5f, 0.5f}, {0, 0}, size);
  out.panel = &ui::Layout(box).Panel().GetNode();
  return out;
}

/// A caption and a value beside it, on one row of `column`.
inline Ref<ui::Text> ValueRow(ui::Layout& column, std::string_view term, float width) {
  ui::Layout row = column.Row().Gap(theme::kGrid);
  row.Size({width, 30});
  Node& label = row.GetNode().AddChild(std::string(term));
  ui::ElementOf(label).SetPreferredSize({width * 0.62f, 30});
  TermCaption(label, term, theme::kSmallSize, theme::kTextDim, ui::HorizontalAlign::Left);
  Node& value = row.GetNode().AddChild("Value");
  ui::ElementOf(value).SetPreferredSize({width * 0.38f - theme::kGrid, 30});
  return Caption(value, theme::kBodySize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Right);
}

}  // namespace cs::hud
