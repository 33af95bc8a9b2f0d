/*
 * Builds the node trees of the score displays: the session item, the two-sided total bar, the zone
 * row, the solo result pane and the score breakdown. Each of these builders adds its logic
 * component to the root it is given, hangs child nodes under it and stores references to the parts
 * in that component, which can then drive them. ZoneIcons serves both the session item and the
 * zone row, and LayoutZoneRows hands the row builder to the circuit pane as a template. Buttons
 * are connected only in the solo pane, at the end, once the components they call exist.
 */
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/theme.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/reward_panel.h"

namespace cs {
namespace {

using hud::Caption;
using hud::Picture;
using hud::Place;
using hud::TermCaption;

// Glyphs of the icon font for the five zone types: straight, left and right turn, left and right transition.
constexpr const char* kZoneGlyphs[] = {"\uf062", "\uf0e2", "\uf01e", "\uf100", "\uf101"};
constexpr Vec4 kFailRed{1, 0.16f, 0.12f, 1};
constexpr Vec4 kInk{0.03f, 0.03f, 0.04f, 1};  // dark text on a tinted tag

constexpr Vec2 kItemSize{216, 64};
constexpr float kIconSize = 48;
constexpr Vec2 kRowSize{150, 44};
constexpr float kRowIcon = 32;
constexpr Vec2 kSoloPaneSize{800, 560};
constexpr Vec2 kBarSize{360, 18};

/// The five zone icons and the failure mark, filling `holder`.
void ZoneIcons(Node& holder, SessionIcon& logic) {
  // The index ties three lists together: the icon's place in logic.icons, its colour in
  // SessionScoreItem::colors and its glyph in kZoneGlyphs. Reordering one alone would give a zone
  // type another's look. All five fill the same square, so they cover one another whenever more
  // than one is active.
  for (int i = 0; i < 5; ++i) {
    Node& icon = holder.AddChild("Icon");
    ui::ElementOf(icon).Fill();
    logic.icons.emplace_back(Picture(icon, theme::DiscSprite(), SessionScoreItem::colors[i]));
    Node& glyph = icon.AddChild("Glyph");
    ui::ElementOf(glyph).Fill();
    // The glyph size is read from the holder, so the holder must have its final size before this
    // function runs: a 48 high holder gives 24, a 32 high one gives 16.
    Caption(glyph, ui::ElementOf(holder).SizeDelta().y * 0.5f, ui::FontRole::Body, kInk).SetText(kZoneGlyphs[i]);
  }
  // The cross is a child of the frame's node, so switching off the node behind logic.red hides
  // both at once. BuildSegmentScoreRow relies on that.
  Node& mark = holder.AddChild("Red");
  ui::ElementOf(mark).Fill(-4);
  Picture(mark, theme::FrameSprite(), kFailRed);
  Node& cross = Place(mark, "Cross", {1, 1}, {4, 4}, {22, 22});
  Picture(cross, theme::DiscSprite(), kFailRed);
  Node& glyph = cross.AddChild("Glyph");
  ui::ElementOf(glyph).Fill();
  Caption(glyph, 14, ui::FontRole::Body, theme::kText).SetText(theme::kIconClose);
  logic.red = *mark.Get<ui::Image>();
}

/// A tinted caption tag whose caption is a race term; returns the tag's image.
Ref<ui::Image> Tag(Node& parent, const char* name, Vec2 position, float width) {
  // The image starts in the text colour and the caption is written in dark ink, so a tint applied
  // through the returned reference has to stay light enough to read against.
  Node& tag = Place(parent, name, {0, 0.5f}, position, {width, 20});
  ui::Image& image = Picture(tag, theme::PanelSprite(), theme::kText);
  image.SetType(ui::ImageType::Sliced);
  Node& caption = tag.AddChild("Caption");
  ui::ElementOf(caption).Fill(2);
  TermCaption(caption, {}, 14, kInk);
  return image;
}

// Callers put a tag at 16 and its figure at -9, which is 25 apart. Half their heights, 10 and 14,
// add up to 24, so the two clear each other by one unit; making either taller means moving the
// offsets too.
Ref<ui::Text> Figure(Node& parent, const char* name, Vec2 position, float width, float size) {
  Node& node = Place(parent, name, {0, 0.5f}, position, {width, 28});
  return Caption(node, size, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Left);
}

/// A label and its value on one row object.
void BreakdownRow(ui::Layout& column, const char* term, Ref<ui::Text>& label, Ref<ui::Text>& value) {
  // Label and value take 300 and 120, which is 420 of the breakdown box's 520. The gap between
  // them and the box's two paddings have to fit in the remaining 100.
  ui::Layout row = column.Row().Stretch().Gap(theme::kGap);
  row.Size({0, 30});
  Node& l = row.GetNode().AddChild(term);
  ui::ElementOf(l).SetPreferredSize({300, 30});
  label = TermCaption(l, term, theme::kSmallSize, theme::kTextDim, ui::HorizontalAlign::Left);
  Node& v = row.GetNode().AddChild("Value");
  ui::ElementOf(v).SetPreferredSize({120, 30});
  value = Caption(v, theme::kBodySize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Right);
}

}  // namespace

// Three alternative contents share the space right of the icon: two tagged figures for a straight,
// one for a curve and a plain text for the end. All are built up front and kept by reference, so
// switching between them needs no new nodes. The root is left inactive, so nothing shows until it
// is activated.
void BuildSessionScoreItem(Node& root) {
  auto& item = root.Add<SessionScoreItem>();
  ui::Element& rect = ui::ElementOf(root);
  // Anchored to the parent's top left but pivoted in its own middle, the item is positioned by its
  // centre: at (108, -32) its 216 by 64 box sits flush in the corner.
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(kItemSize);
  Node& back = root.AddChild("Back");
  ui::ElementOf(back).Fill();
  ui::Image& panel = Picture(back, theme::PanelSprite(), theme::kPanel);
  panel.SetType(ui::ImageType::Sliced);
  panel.SetSlant(theme::kSlant * 0.5f);

  Node& icons = Place(root, "Icons", {0, 0.5f}, {8, 0}, {kIconSize, kIconSize});
  // The item itself is passed as the SessionIcon here, whereas a zone row puts a separate one on
  // its icon node.
  ZoneIcons(icons, item);

  const float left = 8 + kIconSize + theme::kGrid;
  Node& straight = Place(root, "Straight", {0, 0}, {0, 0}, kItemSize);
  item.straight = straight;
  item.straightImage1 = Tag(straight, "MaxSpdTag", {left, 16}, 72);
  item.straightText1 = Figure(straight, "MaxSpd", {left, -9}, 72, theme::kTitleSize);
  // The second column starts 80 after the first, leaving 8 between tags that are 72 wide.
  item.straightImage2 = Tag(straight, "AvgSpdTag", {left + 80, 16}, 72);
  item.straightText2 = Figure(straight, "AvgSpd", {left + 80, -9}, 72, theme::kTitleSize);
  ui::ElementOf(straight).Fill();

  Node& curve = root.AddChild("Curve");
  ui::ElementOf(curve).Fill();
  item.curve = curve;
  item.curveImage = Tag(curve, "CurveTag", {left, 16}, 144);
  item.curveText = Figure(curve, "CurveText", {left, -9}, 144, theme::kTitleSize);

  // The width runs from `left` to one grid step short of the item's right edge, so a larger icon
  // both shifts and narrows this text.
  Node& end = Place(root, "End", {0, 0.5f}, {left, 0}, {kItemSize.x - left - theme::kGrid, kItemSize.y});
  item.textEnd = Caption(end, theme::kHeadingSize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Left);
  item.state = 3;
  root.SetActive(false);
}

// One lambda builds both bars as mirror images, leader on the left and chaser on the right. `side`
// doubles as the horizontal anchor and is passed as exactly 0 or 1, which is why comparing this
// float with == works; a value in between would match neither test consistently.
void BuildRacingTotalScore(Node& root) {
  auto& bars = root.Add<RacingTotalScore>();
  // The width is two bars plus three gaps: one at each outer edge and one between the bars.
  ui::ElementOf(root).Pin({0.5f, 1}, {0, -theme::kGap}, {kBarSize.x * 2 + 3 * theme::kGap, 72});
  ui::Layout panel = ui::Layout(root).Panel();
  const auto bar = [&](const char* name, float side, Ref<ui::Image>& red, Ref<ui::Image>& yellow,
                       Ref<ui::Text>& label) {
    Node& holder = Place(panel.GetNode(), name, {side, 0.5f}, {side == 0 ? theme::kGap : -theme::kGap, -10},
                         {kBarSize.x, kBarSize.y});
    ui::Image& track = Picture(holder, theme::PanelSprite(), theme::kPanelRaised);
    track.SetType(ui::ImageType::Sliced);
    // Red and yellow are separate images over the same track, both starting empty, so each can be
    // filled without touching the other.
    for (const bool live : {false, true}) {
      Node& fill = holder.AddChild(live ? "Yellow" : "Red");
      ui::ElementOf(fill).Fill(2);
      ui::Image& image = Picture(fill, theme::PanelSprite(), live ? Vec4{1, 0.83f, 0.13f, 1} : kFailRed);
      image.SetType(ui::ImageType::Filled);
      image.SetFill(ui::FillMethod::Horizontal);
      // Only the right-hand bar is reversed, so the two fill in opposite directions.
      image.SetFillReversed(side == 1);
      image.SetFillAmount(0);
      (live ? yellow : red) = image;
    }
    Node& name_ =
        Place(panel.GetNode(), "Name", {side, 1}, {side == 0 ? theme::kGap : -theme::kGap, -4}, {kBarSize.x, 26});
    ui::Text& text = Caption(name_, theme::kSmallSize, ui::FontRole::Heading, theme::kText,
                             side == 0 ? ui::HorizontalAlign::Left : ui::HorizontalAlign::Right);
    text.SetRichText(false);  // peers choose their names
    label = text;
  };
  bar("Leader", 0, bars.leaderRED, bars.leaderYellow, bars.leaderName);
  bar("Chaser", 1, bars.chaserRED, bars.chaserYellow, bars.chaserName);
}

// This builder makes the first row and, through the template set in LayoutZoneRows, the later
// ones, so a change here reaches them all. The icon and the segment label occupy the same spot;
// the label starts hidden, and so does the failure mark.
void BuildSegmentScoreRow(Node& root) {
  auto& row = root.Add<SegmentScoreItem>();
  ui::Element& rect = ui::ElementOf(root);
  // With anchor and pivot both at the top middle, a row hangs down from its position. At the pitch
  // of 52 that the solo pane reserves, a third row would start at -104 and end at -148.
  rect.SetAnchors({0.5f, 1}, {0.5f, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta(kRowSize);
  ui::Image& back = Picture(root, theme::PanelSprite(), theme::kPanelRaised);
  back.SetType(ui::ImageType::Sliced);
  back.SetSlant(theme::kSlant * 0.4f);
  back.SetTakesPointer(true);
  Node& iconNode = Place(root, "Icon", {0, 0.5f}, {6, 0}, {kRowIcon, kRowIcon});
  row.icon = iconNode.Add<SessionIcon>();
  ZoneIcons(iconNode, *row.icon);
  Node& label = Place(root, "Segment", {0, 0.5f}, {6, 0}, {kRowIcon, kRowIcon});
  row.segmentLabel = Caption(label, theme::kSmallSize, ui::FontRole::Heading, theme::kText);
  label.SetActive(false);
  Node& value = Place(root, "Value", {1, 0.5f}, {-theme::kGrid, 0}, {kRowSize.x - kRowIcon - 20, kRowSize.y});
  row.scoreValue = Caption(value, theme::kBodySize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Right);
  if (SessionIcon* icon = row.icon.TryGet(); icon && icon->red) icon->red->GetNode().SetActive(false);
}

// The first row is a live child of `rows`, and the template carries the same builder and node name
// for further ones. Keep the two in step, or the first row will differ from the rest. The builder
// must put a SegmentScoreItem on its root, because the result of Get is dereferenced at once.
void LayoutZoneRows(Node& rows, CircuitScorePane& list) {
  Node& first = rows.GetWorld().Instantiate(BuildSegmentScoreRow, &rows, "Row");
  list.item = *first.Get<SegmentScoreItem>();
  list.itemTemplate = Template<SegmentScoreItem>(BuildSegmentScoreRow, "Row");
}

// Two components share this pane. SoloScorePane on the root holds the track and racer texts and
// answers the close, replay and restart buttons; CircuitScorePane on the inner panel holds the
// rows, totals, failure text and reward, and answers taps on the backdrop.
void BuildSoloScorePane(Node& root) {
  auto& pane = root.Add<SoloScorePane>();
  ui::ElementOf(root).Fill();
  Node& background = root.AddChild("Background");
  ui::ElementOf(background).Fill();
  ui::Image& dim = Picture(background, theme::PanelSprite(), {0, 0, 0, 0.3f});
  dim.SetType(ui::ImageType::Sliced);
  dim.SetTakesPointer(true);
  auto& tapAnywhere = background.Add<ui::Button>();

  Node& box = Place(root, "Pane", {0.5f, 0.5f}, {0, 0}, kSoloPaneSize);
  Node& panel = ui::Layout(box).Panel().GetNode();
  auto& list = panel.Add<CircuitScorePane>();
  pane.scorePane = list;

  Node& header = Place(panel, "Header", {0, 1}, {theme::kPadding, -theme::kGap}, {kSoloPaneSize.x - 220, 88});
  ui::Layout titles = ui::Layout(header).Column().Gap(theme::kGrid);
  pane.track = titles.Heading({});
  pane.racer = titles.Label({});
  if (ui::Text* r = pane.racer.TryGet()) r->SetRichText(false);

  // Rows: the template row heads the left half; further rows are copies of it.
  LayoutZoneRows(Place(panel, "Rows", {0, 1}, {theme::kPadding, -120}, {420, 6 * (kRowSize.y + 8)}), list);

  // The right column is laid out by fixed offsets: the totals reach from 120 to 380 below the
  // panel's top, and the reward strip from 390 to 454. Growing the totals means moving the strip.
  // The rows on the left end at 120 + 6 * 52 = 432.
  Node& totals = Place(panel, "Totals", {1, 1}, {-theme::kPadding, -120}, {300, 260});
  ui::Layout totalColumn = ui::Layout(totals).Column().Centred().Gap(theme::kGrid);
  totalColumn.Note("Play/Total Score");
  list.total = totalColumn.Heading({});
  if (ui::Text* t = list.total.TryGet()) t->SetFontSize(theme::kHeadingSize * 1.5f);
  list.fail = totalColumn.Label({});
  if (ui::Text* f = list.fail.TryGet()) f->SetColour(kFailRed);

  Node& reward = Place(panel, "RewardPanel", {1, 1}, {-theme::kPadding, -390}, {300, 64});
  auto& counter = reward.Add<RewardPanel>();
  ui::Image& rewardBack = Picture(reward, theme::PanelSprite(), theme::kPanelRaised);
  rewardBack.SetType(ui::ImageType::Sliced);
  rewardBack.SetSlant(theme::kSlant * 0.5f);
  Node& rewardText = reward.AddChild("Text");
  ui::ElementOf(rewardText).Fill();
  counter.text = Caption(rewardText, theme::kTitleSize, ui::FontRole::Heading, Vec4{1, 0.93f, 0.2f, 1});
  reward.SetActive(false);
  list.rewardPanel = reward;

  Node& buttons = Place(panel, "Buttons", {0.5f, 0}, {0, theme::kGap},
                        {kSoloPaneSize.x - 2 * theme::kPadding, theme::kTouchTarget});
  ui::Layout row = ui::Layout(buttons).Row().Centred().Gap(theme::kGap);
  Ref<ui::Button> restart = row.QuietButton("Race/Restart");
  Ref<ui::Button> replay = row.QuietButton("Replay", theme::kIconPlay);
  Ref<ui::Button> close = row.Button("Main/Garage", theme::kIconCar);
  pane.showPathButton = row.QuietButton("Save");
  pane.showPathButton->GetNode().SetActive(false);

  // The handlers run long after this function has returned, so they capture these references by
  // value, and each connection also names the component it serves.
  Ref<SoloScorePane> self(pane);
  Ref<CircuitScorePane> shown(list);
  tapAnywhere.onClick.Connect(shown, [shown] { shown->ClickBG(); });
  close->onClick.Connect(self, [self] { self->CloseDialog(); });
  replay->onClick.Connect(self, [self] { self->Playback(); });
  restart->onClick.Connect(self, [self] { self->Restart(); });
}

// The column stacks a title line, a failure line and eight score rows: 52 + 30 + 8 * 30 = 322 of
// the box's 440, leaving 118 for nine gaps and two paddings. Another row has to fit into that, or
// the box must grow.
void BuildSegmentScorePane(Node& root) {
  auto& pane = root.Add<SegmentScorePane>();
  ui::ElementOf(root).Fill();
  ui::Image& dim = Picture(root, theme::PanelSprite(), {0, 0, 0, 0.45f});
  dim.SetType(ui::ImageType::Sliced);
  dim.SetTakesPointer(true);
  Node& box = Place(root, "Breakdown", {0.5f, 0.5f}, {0, 0}, {520, 440});
  // Opaque: it stands over the result pane's own rows.
  ui::Image& backing = Picture(box, theme::PanelSprite(), theme::kDialog);
  backing.SetType(ui::ImageType::Sliced);
  backing.SetSlant(theme::kSlant);
  backing.SetTakesPointer(true);
  ui::Layout column = ui::Layout(box).Column().Stretch().Gap(theme::kGrid).Pad(theme::kPadding);
  ui::Layout top = column.Row().Stretch().Gap(theme::kGap);
  top.Size({0, 52});
  pane.title = top.Heading({});
  pane.totalScore = top.Heading({});
  if (ui::Text* t = pane.totalScore.TryGet()) t->SetAlignment(ui::HorizontalAlign::Right, ui::VerticalAlign::Middle);
  ui::Layout failBlock = column.Row().Stretch();
  failBlock.Size({0, 30});
  // The row's element is kept besides its text, so the failure line can be handled as a whole,
  // apart from its wording.
  pane.fail = failBlock.GetElement();
  pane.failReason = failBlock.Label({});
  if (ui::Text* f = pane.failReason.TryGet()) f->SetColour(kFailRed);
  // The pane does not keep these three captions. BreakdownRow still needs somewhere to write the
  // reference, and the caption nodes stay in the tree after these locals are gone.
  Ref<ui::Text> speedLabel, decelerationLabel, outOfRoadLabel;
  BreakdownRow(column, "Play/Angle Score", pane.angleLabel, pane.angle);
  BreakdownRow(column, "Play/Clipping Zone", pane.clippingZoneLabel, pane.clippingZone);
  BreakdownRow(column, "Play/Clipping Point", pane.clippingPointLabel, pane.clippingPoint);
  // The shown term and the field names differ here: the Wall Zone row is the one driven by
  // touchAndGo.
  BreakdownRow(column, "Play/Wall Zone", pane.touchAndGoLabel, pane.touchAndGo);
  BreakdownRow(column, "Play/Fluency Score", pane.fluencyLabel, pane.fluency);
  BreakdownRow(column, "Play/Avg. Speed Score", speedLabel, pane.speed);
  BreakdownRow(column, "Play/Deceleration", decelerationLabel, pane.deceleration);
  BreakdownRow(column, "Play/Off Track", outOfRoadLabel, pane.outOfRoad);
}

}  // namespace cs
