/*
 * Builds the smaller HUD pieces: name tags over cars, the dialog at a server's end, short tips,
 * the segment brief and the handling curve plot. Each builder adds its component to the given
 * root, positions that root on the canvas, then links texts, images or buttons into the
 * component's fields. No click handlers are connected here, and values that change during play are
 * left to the components.
 */
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/framework/ui_stepper.h"
#include "ui/hud/battle_tip.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/player_title.h"
#include "ui/hud/segment_score_bar.h"
#include "ui/hud/server_end_pane.h"
#include "ui/hud/ui_curve.h"
#include "ui/hud/ui_line_renderer.h"

namespace cs {

using hud::Caption;
using hud::Picture;
using hud::Place;

void BuildPlayerTitleCanvas(Node& root) {
  ui::ElementOf(root).Fill();
  root.Add<PlayerTitleCanvas>();
}

// Anchoring at the parent's bottom left makes the tag's position a plain canvas coordinate, and
// the pivot puts its bottom centre there. At (500, 300) the tag would cover x from 380 to 620 and
// y from 300 to 332.
void BuildPlayerTitle(Node& root) {
  auto& tag = root.Add<PlayerTitle>();
  ui::Element& rect = ui::ElementOf(root);
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({240, 32});
  ui::Text& name = Caption(root, theme::kSmallSize, ui::FontRole::Heading, theme::kText);
  name.SetRichText(false);  // peers choose their names
  tag.text = name;
}

// Draws its panel on the root itself, without the backdrop that hud::Shell gives the battle panes,
// so the two buttons are its only controls.
void BuildServerEndPane(Node& root) {
  auto& pane = root.Add<ServerEndPane>();
  ui::ElementOf(root).Pin({0.5f, 0.5f}, {0, 0}, {560, 232});
  ui::Layout column = ui::Layout(root).Panel().Column().Centred().Gap(theme::kGap).Pad(theme::kPadding);
  pane.titleText = column.Heading("Race/Finish");
  ui::Layout row = column.Row().Centred().Gap(theme::kGap);
  pane.playbackButton = row.QuietButton("Replay", theme::kIconPlay);
  pane.homeButton = row.Button("Main/Garage", theme::kIconCar);
}

// The holder links two independent tips. The passage tip takes the top 64 units and the tire tip
// the bottom 48, so 8 of the 120 stay between them and both can show at once.
void BuildBattleTip(Node& root) {
  auto& holder = root.Add<BattleTip>();
  ui::ElementOf(root).Pin({0.5f, 1}, {0, -120}, {480, 120});
  Node& start = Place(root, "StartPassage", {0.5f, 1}, {0, 0}, {480, 64});
  auto& startTip = start.Add<StartPassageTip>();
  startTip.titleText = Caption(start, theme::kHeadingSize, ui::FontRole::Heading, theme::kText);
  holder.startPassageTip = startTip;
  Node& warm = Place(root, "WarmTire", {0.5f, 0}, {0, 0}, {320, 48});
  auto& warmTip = warm.Add<WarmTireTip>();
  Node& title = Place(warm, "Title", {0.5f, 1}, {0, 0}, {320, 26});
  warmTip.titleText = Caption(title, theme::kSmallSize, ui::FontRole::Heading, theme::kAccent);
  title.Get<ui::Text>()->SetTerm("Race/Tires");
  Node& gauge = Place(warm, "Gauge", {0.5f, 0}, {0, 4}, {280, 10});
  ui::Image& fill = Picture(gauge, theme::PanelSprite(), theme::kAccent);
  // Filled mode draws a fraction of the bar along the horizontal, so the component can show
  // remaining time by changing the fill amount and leaving the size alone.
  fill.SetType(ui::ImageType::Filled);
  fill.SetFill(ui::FillMethod::Horizontal);
  warmTip.durationImage = fill;
  holder.warmTireTip = warmTip;
}

void BuildSegmentScoreBrief(Node& root) {
  auto& brief = root.Add<SegmentScoreBrief>();
  ui::ElementOf(root).Pin({0, 0.5f}, {theme::kPadding, 120}, {300, 120});
  ui::Text& text = Caption(root, theme::kSmallSize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Left);
  // Caption turns wrapping off, so it must be turned on again after the call for the brief to use
  // several lines.
  text.SetWrap(true);
  brief.text = text;
}

void BuildCurvePlot(Node& root) {
  auto& plot = root.Add<UICurve>();
  ui::ElementOf(root).Pin({0.5f, 0.5f}, {0, 0}, {640, 320});
  ui::Image& back = Picture(root, theme::PanelSprite(), theme::kPanel);
  back.SetType(ui::ImageType::Sliced);
  Node& lineNode = root.AddChild("Line");
  // The inset keeps the curve off the panel's edges; the line's drawing area is therefore smaller
  // than the plot by kGap on each side.
  ui::ElementOf(lineNode).Fill(theme::kGap);
  auto& line = lineNode.Add<UILineRenderer>();
  line.SetColour(theme::kCool);
  line.SetTakesPointer(false);
  plot.lineRenderer = line;
}

}  // namespace cs
