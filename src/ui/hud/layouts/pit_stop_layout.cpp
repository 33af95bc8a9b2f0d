/*
 * Builds the pit stop panel at the right edge of the screen: a heading and three service rows made
 * by one helper. The buttons, and the icons of the two repair services, are stored in UIPITStop's
 * fields; nothing is connected here.
 */
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/ui_pit_stop.h"

namespace cs {
namespace {

constexpr Vec2 kPaneSize{400, 292};
constexpr float kIconSize = 48;
// Icon, caption and price take 48 + 112 + 176 = 336 of the pane's 400 units, so 64 remain for the
// paddings at both ends and the two gaps in a row.
constexpr float kCaptionWidth = 112;
constexpr float kPriceWidth = 176;

/// One service: its icon, its name and the button that shows its price.
Ref<ui::Button> Service(ui::Layout& column, const char* term, const char* glyph, Ref<ui::Image>* icon) {
  ui::Layout row = column.Row().Centred().Gap(theme::kGrid);
  row.Size({kPaneSize.x - 2 * theme::kGap, theme::kTouchTarget});
  Node& iconNode = row.GetNode().AddChild("Icon");
  ui::ElementOf(iconNode).SetPreferredSize({kIconSize, kIconSize});
  ui::Image& disc = hud::Picture(iconNode, theme::DiscSprite(), theme::kText);
  Node& mark = iconNode.AddChild("Glyph");
  ui::ElementOf(mark).Fill();
  hud::Caption(mark, kIconSize * 0.5f, ui::FontRole::Body, theme::kPanel).SetText(glyph);
  // A caller that passes null gets no reference to the disc, as the tire row does; the icon is
  // still drawn.
  if (icon) *icon = disc;
  Node& caption = row.GetNode().AddChild("Caption");
  ui::ElementOf(caption).SetPreferredSize({kCaptionWidth, theme::kTouchTarget});
  hud::TermCaption(caption, term, theme::kSmallSize, theme::kText, ui::HorizontalAlign::Left);
  // The button first carries the service's own term, so it has a label before a price is shown on
  // it.
  Ref<ui::Button> button = row.Button(term);
  // Both the preferred and the actual size are set, so the price button keeps this width in place
  // of the one the layout's Button call gave it.
  ui::ElementOf(button->GetNode()).SetPreferredSize({kPriceWidth, theme::kTouchTarget});
  ui::ElementOf(button->GetNode()).SetSizeDelta({kPriceWidth, theme::kTouchTarget});
  return button;
}

}  // namespace

void BuildPitStop(Node& root) {
  auto& pane = root.Add<UIPITStop>();
  // Beside the road, above the dials, so the car stays in view.
  ui::ElementOf(root).Pin({1, 0.5f}, {-theme::kPadding, 40}, kPaneSize);
  ui::Layout column = ui::Layout(root).Panel().Column().Centred().Gap(theme::kGrid).Pad(theme::kGap);
  column.Heading("Race/Pit Stop");
  pane.repairButton = Service(column, "Race/Repair", theme::kIconWrench, &pane.repairImage);
  pane.taprepairButton = Service(column, "Race/Quick Fix", "\uf0e7", &pane.taprepairImage);
  pane.tireButton = Service(column, "Race/Tires", "\uf1ce", nullptr);
}

}  // namespace cs
