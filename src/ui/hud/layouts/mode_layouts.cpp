/*
 * Builds the HUD bars and result panes of the time attack, touge and gymkhana modes, and the donut
 * ring. The bars and the ring pin their parts by hand, while both result panes share one skeleton:
 * a shell, HeaderAndExits, a column of rows from ResultColumn and a counter from Reward. A result
 * pane is split in two: the component on the root handles restart, replay and closing, and a
 * content component on the panel holds the rows and takes the backdrop's clicks. Fields are linked
 * here and filled with values by the components later.
 */
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/layouts/result_shell.h"
#include "ui/hud/touge_panes.h"
#include "ui/screens/reward_panel.h"

#include <cmath>

namespace cs {
namespace {

using hud::Caption;
using hud::Picture;
using hud::Place;

constexpr Vec4 kGold{1, 0.93f, 0.2f, 1};
constexpr Vec4 kFailRed{1, 0.16f, 0.12f, 1};
// One colour per star tier, five stars first.
constexpr Vec4 kTierColours[] = {
    {1, 0.84f, 0.2f, 1}, {0.62f, 0.95f, 0.4f, 1}, {0.1f, 0.84f, 1, 1}, {0.75f, 0.6f, 1, 1}, {0.8f, 0.8f, 0.84f, 1}};
// Shared by both result panes and by the helpers that place their header, body and buttons, so a
// change of width moves all of these together.
constexpr Vec2 kResultSize{720, 520};
constexpr float kRingRadius = 84;  // canvas units to the dots' centres

/// A caption tag carrying a race term, with the text `gap` units to its right: the HUD's label-and-value pair.
Ref<ui::Image> LabelTag(Node& parent, const char* name, Vec2 position, float width) {
  Node& tag = Place(parent, name, {0, 0.5f}, position, {width, 26});
  ui::Image& image = Picture(tag, theme::PanelSprite(), theme::kCool);
  image.SetType(ui::ImageType::Sliced);
  image.SetSlant(theme::kSlant * 0.4f);
  Node& caption = tag.AddChild("Caption");
  ui::ElementOf(caption).Fill(2);
  hud::TermCaption(caption, {}, 16, theme::kPanel);
  return image;
}

Ref<ui::Text> HudText(Node& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                      Vec4 colour, ui::HorizontalAlign align = ui::HorizontalAlign::Left) {
  return Caption(Place(parent, name, anchor, position, size), fontSize, ui::FontRole::Heading, colour, align);
}

/// The rows of a touge or gymkhana result, with the reward panel; returns the column.
ui::Layout ResultColumn(Node& panel) {
  Node& body = Place(panel, "Body", {0.5f, 1}, {0, -96}, {kResultSize.x - 2 * theme::kPadding, 300});
  body.Get<ui::Element>()->SetPivot({0.5f, 1});
  return ui::Layout(body).Column().Centred().Gap(theme::kGrid * 0.5f);
}

// Returns the panel's node, not the counter component, because the content components keep the
// node in rewardPanel. The counter's own text is linked here.
Ref<Node> Reward(Node& panel) {
  Node& reward = Place(panel, "RewardPanel", {0.5f, 0}, {0, 96}, {300, 56});
  auto& counter = reward.Add<RewardPanel>();
  ui::Image& back = Picture(reward, theme::PanelSprite(), theme::kPanelRaised);
  back.SetType(ui::ImageType::Sliced);
  Node& text = reward.AddChild("Text");
  ui::ElementOf(text).Fill();
  counter.text = Caption(text, theme::kTitleSize, ui::FontRole::Heading, kGold);
  return reward;
}

/// Track and driver at the top; restart, replay and garage at the bottom.
template <class P>
void HeaderAndExits(Node& panel, P& pane) {
  // P needs the fields track and racer and the methods Restart, Playback and CloseDialog; a pane
  // lacking one of them fails to compile here. The texts start blank and are reached through the
  // pane afterwards.
  Node& header = Place(panel, "Header", {0, 1}, {theme::kPadding, -theme::kGap}, {kResultSize.x - 80, 80});
  ui::Layout titles = ui::Layout(header).Column().Gap(theme::kGrid * 0.5f);
  pane.track = titles.Heading({});
  pane.racer = titles.Label({});
  // With rich text off, markup typed into a racer's name shows as plain characters and cannot
  // restyle the header.
  pane.racer->SetRichText(false);
  Node& buttons =
      Place(panel, "Buttons", {0.5f, 0}, {0, theme::kGap}, {kResultSize.x - 2 * theme::kPadding, theme::kTouchTarget});
  ui::Layout row = ui::Layout(buttons).Row().Centred().Gap(theme::kGap);
  Ref<ui::Button> restart = row.QuietButton("Race/Restart");
  Ref<ui::Button> replay = row.QuietButton("Replay", theme::kIconPlay);
  Ref<ui::Button> close = row.Button("Main/Garage", theme::kIconCar);
  // The buttons outlive this call, so each handler holds its own copy of the Ref. They go to the
  // pane on the root, unlike the backdrop, which each builder connects to the content component.
  Ref<P> self(pane);
  restart->onClick.Connect(self, [self] { self->Restart(); });
  replay->onClick.Connect(self, [self] { self->Playback(); });
  close->onClick.Connect(self, [self] { self->CloseDialog(); });
}

// Adds one blank line to the column with its own size and colour. Lines stack in the order of the
// calls, so the calls in the builders set the order on screen.
Ref<ui::Text> Line(ui::Layout& column, float size, Vec4 colour) {
  Ref<ui::Text> text = column.Label({});
  text->SetFontSize(size);
  text->SetColour(colour);
  return text;
}

}  // namespace

// Two lines inside 96 units. The time is centred 18 above the middle and the goal 24 below it, so
// with heights of 40 and 30 they cover 46 to 86 and 9 to 39 from the bottom.
void BuildTimeAttackUIBar(Node& root) {
  auto& bar = root.Add<TimeAttackUIBar>();
  ui::ElementOf(root).Pin({0.5f, 1}, {0, -theme::kGap}, {520, 96});
  ui::Layout(root).Panel();
  bar.timeImage = LabelTag(root, "TimeLabel", {theme::kGap, 18}, 72);
  // Starts where the 72-unit label ends, plus the gap that the component itself defines; the
  // label's width is written in both calls and must match.
  bar.timeText = HudText(root, "Time", {0, 0.5f}, {theme::kGap + 72 + TimeAttackUIBar::kTimeGap, 18}, {220, 40},
                         theme::kTitleSize, theme::kText);
  // Anchored and aligned right, so a longer penalty grows to the left and its end stays kGap from
  // the bar's edge.
  bar.punishText = HudText(root, "Punish", {1, 0.5f}, {-theme::kGap, 18}, {160, 40}, theme::kTitleSize, kFailRed,
                           ui::HorizontalAlign::Right);
  bar.goalText = HudText(root, "Goal", {0.5f, 0.5f}, {0, -24}, {480, 30}, theme::kBodySize, kTierColours[0],
                         ui::HorizontalAlign::Centre);
  // The gymkhana and touge results copy the same table, so changing its order or length affects
  // all three components. Entry 0 is also the starting colour of each goal text.
  bar.goalColors.assign(std::begin(kTierColours), std::end(kTierColours));
}

// The pane on the root and the content on the panel are separate components, linked through
// scorePane before the rows are made.
void BuildTougeScorePane(Node& root) {
  auto& pane = root.Add<TougeScorePane>();
  const hud::ResultShell shell = hud::Shell(root, kResultSize);
  Node& panel = *shell.panel;
  auto& content = panel.Add<TimeAttackScorePane>();
  pane.scorePane = content;
  HeaderAndExits(panel, pane);
  ui::Layout column = ResultColumn(panel);
  content.maxSpd = hud::ValueRow(column, "Race/MaxSpd", 420);
  content.avgSpd = hud::ValueRow(column, "Race/AvgSpd", 420);
  content.totalLine = Line(column, theme::kSmallSize, theme::kTextDim);
  // This line is a fixed caption for the total below it, so its term is set once here; the same
  // holds for the record line further down.
  content.totalLine->SetTerm("Time");
  content.total = Line(column, theme::kHeadingSize, theme::kText);
  content.fail = Line(column, theme::kBodySize, kFailRed);
  content.goalLevel = Line(column, theme::kTitleSize, kTierColours[0]);
  content.bestRecord = Line(column, theme::kSmallSize, theme::kTextDim);
  content.newRecord = Line(column, theme::kBodySize, theme::kAccent);
  content.newRecord->SetTerm("Play/New Record");
  content.goalColors.assign(std::begin(kTierColours), std::end(kTierColours));
  content.rewardPanel = Reward(panel);
  // A tap on the backdrop goes to the content component, which owns the rows, and not to the pane
  // that the exit buttons call.
  Ref<TimeAttackScorePane> shown(content);
  shell.backdrop->onClick.Connect(shown, [shown] { shown->ClickBG(); });
}

// The score tag is 80 wide, and its value begins 8 units after it. The remaining time sits on the
// same line, aligned to the right edge, and the combo block takes the space below.
void BuildGymkhanaUI(Node& root) {
  auto& hud = root.Add<GymkhanaUI>();
  ui::ElementOf(root).Pin({0.5f, 1}, {0, -theme::kGap}, {560, 128});
  ui::Layout(root).Panel();
  hud.scoreImage = LabelTag(root, "ScoreLabel", {theme::kGap, 30}, 80);
  hud.totalScoreText =
      HudText(root, "Score", {0, 0.5f}, {theme::kGap + 80 + 8, 30}, {200, 40}, theme::kTitleSize, theme::kText);
  hud.timeText = HudText(root, "TimeLeft", {1, 0.5f}, {-theme::kGap, 30}, {220, 40}, theme::kTitleSize, theme::kText,
                         ui::HorizontalAlign::Right);
  Node& combo = Place(root, "Combo", {0.5f, 0}, {0, theme::kGrid}, {360, 44});
  ui::Image& block = Picture(combo, theme::PanelSprite(), theme::kAccent);
  block.SetType(ui::ImageType::Sliced);
  block.SetSlant(theme::kSlant * 0.5f);
  hud.combo = ui::ElementOf(combo);
  // The bar is 6 units in from both ends of the 360-unit block, hence 348. That is its full
  // length, so a shortened bar is a fraction of this width.
  Node& barNode = Place(combo, "ComboBar", {0, 0}, {6, 4}, {348, 6});
  barNode.Get<ui::Element>()->SetPivot({0, 0});  // it shrinks toward its left end
  Picture(barNode, theme::PanelSprite(), theme::kText);
  hud.comboBar = ui::ElementOf(barNode);
  Node& text = Place(combo, "ComboText", {0.5f, 0.5f}, {0, 3}, {340, 36});
  hud.comboText = Caption(text, theme::kBodySize, ui::FontRole::Heading, theme::kText);
  // The block above is created in this same accent colour; keep the two equal, or the block would
  // change shade the first time the component applies it.
  hud.comboColor = theme::kAccent;
  hud.comboFailColor = kFailRed;
}

namespace {

/// 24 dots round the ring's centre, 15° apart.
Ref<ui::Element> Ring(Node& holder, const char* name) {
  Node& ring = Place(holder, name, {0.5f, 0.5f}, {0, 0}, {2 * kRingRadius, 2 * kRingRadius});
  for (int i = 0; i < DonutUI::kDots; ++i) {
    // Starts at the top and goes clockwise. Dot 0 is at 90°, which gives (0, 84); dot 6 is 6 times
    // 15 further on, at 0°, which gives (84, 0) on the right.
    const float angle = glm::radians(90 - DonutUI::kDotStep * static_cast<float>(i));
    Node& dot =
        Place(ring, "Dot", {0.5f, 0.5f}, {std::cos(angle) * kRingRadius, std::sin(angle) * kRingRadius}, {14, 14});
    dot.Get<ui::Element>()->SetPivot({0.5f, 0.5f});
    Picture(dot, theme::DiscSprite(), theme::kText);
    // Nothing but dots is added to the ring, in clockwise order, so a dot's child index is also
    // its number of steps from the top.
    dot.Add<DonutUI_Dot>();
  }
  return ui::ElementOf(ring);
}

}  // namespace

void BuildDonutUI(Node& root) {
  auto& donut = root.Add<DonutUI>();
  ui::ElementOf(root).Fill();
  // The dots reach 84 plus 7 units from the centre, 182 across, so the 208-unit holder leaves 13
  // on each side.
  Node& holder = Place(root, "Holder", {0.5f, 0.5f}, {0, 60}, {2 * kRingRadius + 40, 2 * kRingRadius + 40});
  holder.Get<ui::Element>()->SetPivot({0.5f, 0.5f});
  donut.holder = holder;
  // Two identical rings lie exactly on top of each other, so a dot in the fading ring matches the
  // one with the same index in the first.
  donut.dotsContainer = Ring(holder, "Dots");
  donut.dotsFadeContainer = Ring(holder, "DotsFade");
  // The dots leave a clear circle of 154 units across (twice 84 minus 7), so texts 150 wide just
  // fit at its centre. This one wraps, which Caption had turned off.
  donut.xText = HudText(holder, "X", {0.5f, 0.5f}, {0, 14}, {150, 56}, theme::kSmallSize, theme::kText,
                        ui::HorizontalAlign::Centre);
  donut.xText->SetWrap(true);
  donut.sText =
      HudText(holder, "S", {0.5f, 0.5f}, {0, -28}, {150, 30}, theme::kBodySize, kGold, ui::HorizontalAlign::Centre);
  donut.normalColor = {1, 1, 1, 0.25f};
  donut.activeColor = theme::kAccent;
}

// Follows the touge result step by step, with its own content component and one more line,
// scoreDetails, directly under the total. A change to the shared helpers shows in both panes.
void BuildGymkhanaScorePane(Node& root) {
  auto& pane = root.Add<GymkhanaScorePane>();
  const hud::ResultShell shell = hud::Shell(root, kResultSize);
  Node& panel = *shell.panel;
  auto& content = panel.Add<GymkhanaScoreContent>();
  pane.scorePane = content;
  HeaderAndExits(panel, pane);
  ui::Layout column = ResultColumn(panel);
  content.maxSpd = hud::ValueRow(column, "Race/MaxSpd", 420);
  content.avgSpd = hud::ValueRow(column, "Race/AvgSpd", 420);
  content.totalLine = Line(column, theme::kSmallSize, theme::kTextDim);
  content.totalLine->SetTerm("Play/Total Score");
  content.total = Line(column, theme::kHeadingSize, theme::kText);
  content.scoreDetails = Line(column, theme::kSmallSize, theme::kTextDim);
  content.fail = Line(column, theme::kBodySize, kFailRed);
  content.goalLevel = Line(column, theme::kTitleSize, kTierColours[0]);
  content.bestRecord = Line(column, theme::kSmallSize, theme::kTextDim);
  content.newRecord = Line(column, theme::kBodySize, theme::kAccent);
  content.newRecord->SetTerm("Play/New Record");
  content.goalColors.assign(std::begin(kTierColours), std::end(kTierColours));
  content.rewardPanel = Reward(panel);
  Ref<GymkhanaScoreContent> shown(content);
  shell.backdrop->onClick.Connect(shown, [shown] { shown->ClickBG(); });
}

}  // namespace cs
