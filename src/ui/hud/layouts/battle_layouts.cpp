/*
 * Builds the battle's result screens: the score after a turn, the final comparison of both racers,
 * and the wait for a rival before a restart. Each builder adds its component to the root, asks
 * hud::Shell for a backdrop and a centre panel, then creates child nodes and stores references to
 * them in the component's fields. Nothing here computes a score; the texts are left for the
 * components to fill. In the turn and final panes the click handlers are connected last, once the
 * fields and buttons they use exist.
 */
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/layouts/result_shell.h"
#include "ui/screens/reward_panel.h"

namespace cs {
namespace {

using hud::Caption;
using hud::Picture;
using hud::Place;

// The turn panel must hold both sides: 420 units for the leader and 360 for the chaser leave 140
// of the 920, shared by the two outer paddings and the space between. The sides start 76 down and
// are 420 tall, so 64 units stay free at the foot for the continue line.
constexpr Vec2 kTurnSize{920, 560};
constexpr Vec2 kFinalSize{880, 560};
constexpr float kColumn = 360;
constexpr Vec4 kGold{1, 0.93f, 0.2f, 1};

/// A "winner" or "ahead" stamp: a slanted accent tag.
Ref<Node> Stamp(Node& parent, const char* name, Vec2 anchor, Vec2 position, std::string_view term) {
  // Place uses the anchor as the pivot too, so a stamp anchored at a top left corner grows right
  // and down from its position, and one anchored at a top right corner grows left and down. The
  // tag is built inactive and its node returned, so whoever holds the reference decides when to
  // show it.
  Node& stamp = Place(parent, name, anchor, position, {200, 52});
  ui::Image& face = Picture(stamp, theme::PanelSprite(), theme::kAccent);
  face.SetType(ui::ImageType::Sliced);
  face.SetSlant(theme::kSlant);
  Node& text = stamp.AddChild("Text");
  ui::ElementOf(text).Fill();
  hud::TermCaption(text, term, theme::kTitleSize, theme::kText);
  stamp.SetActive(false);
  return stamp;
}

Ref<ui::Text> Name(ui::Layout& column) {
  Ref<ui::Text> name = column.Label({});
  name->SetRichText(false);  // peers choose their names
  return name;
}

}  // namespace

// Links two nested score components, one for each side, into the pane on the root. The pane
// reaches the zone rows and the chase values through leadScorePane and chaseScorePane, so a new
// value belongs in the nested component, not in the pane.
void BuildBattleTurnScorePane(Node& root) {
  auto& pane = root.Add<BattleTurnScorePane>();
  const hud::ResultShell shell = hud::Shell(root, kTurnSize);
  Node& panel = *shell.panel;
  Node& title = Place(panel, "Round", {0.5f, 1}, {0, -theme::kGap}, {400, 52});
  pane.round = Caption(title, theme::kHeadingSize, ui::FontRole::Heading, theme::kText);

  // Left: the leader's zones.
  Node& leadSide = Place(panel, "Lead", {0, 1}, {theme::kPadding, -76}, {kColumn + 60, 420});
  ui::Layout leadColumn = ui::Layout(leadSide).Column().Gap(theme::kGrid);
  leadColumn.Note("Race/Lead Run");
  pane.leadRacerName = Name(leadColumn);
  // The score component shares the node with the column layout, while its rows, total and fail
  // text are pinned children placed by hand. LayoutZoneRows takes the component as well as the
  // node because further rows are copied from the template at run time.
  auto& lead = leadSide.Add<CircuitScorePane>();
  Node& rows = Place(leadSide, "Rows", {0, 1}, {0, -84}, {kColumn, 300});
  LayoutZoneRows(rows, lead);
  // Total and fail share the bottom line of the side. The total is left-aligned from 0, and the
  // fail text takes the span from 160 to 360, so a total wider than 160 units would run into it.
  Node& totalNode = Place(leadSide, "Total", {0, 0}, {0, 0}, {kColumn, 40});
  lead.total = Caption(totalNode, theme::kTitleSize, ui::FontRole::Heading, theme::kText, ui::HorizontalAlign::Left);
  Node& failNode = Place(leadSide, "Fail", {0, 0}, {160, 0}, {kColumn - 160, 40});
  lead.fail = Caption(failNode, theme::kSmallSize, ui::FontRole::Heading, {1, 0.16f, 0.12f, 1});
  pane.leadScorePane = lead;
  // Starts 200 units into the leader's side and is 200 wide, so it ends 20 units before that
  // side's right edge, on a level with the heading and clear of its first 200 units.
  pane.advanL = Stamp(panel, "AdvantageLeft", {0, 1}, {theme::kPadding + 200, -76}, "Race/Lead Run");

  // Right: the chaser's breakdown.
  Node& chaseSide = Place(panel, "Chase", {1, 1}, {-theme::kPadding, -76}, {kColumn, 420});
  auto& chase = chaseSide.Add<BattleChaseScorePane>();
  ui::Layout chaseColumn = ui::Layout(chaseSide).Column().Gap(theme::kGrid * 0.5f);
  chaseColumn.Note("Race/Chase Run");
  pane.chaseRacerName = Name(chaseColumn);
  // The rows appear in the order of these calls, with the total after the parts and the fail text
  // last; moving a call moves its row on screen.
  chase.chaseScore = hud::ValueRow(chaseColumn, "Play/Proximity", kColumn);
  chase.flippingScore = hud::ValueRow(chaseColumn, "Play/Mimicking", kColumn);
  chase.speedScore = hud::ValueRow(chaseColumn, "Play/Avg. Speed Score", kColumn);
  chase.straighten = hud::ValueRow(chaseColumn, "Race/STRAIGHTEN", kColumn);
  chase.oppositeDrift = hud::ValueRow(chaseColumn, "Race/OPPOSITE DRIFT", kColumn);
  chase.hitWall = hud::ValueRow(chaseColumn, "Play/Hit Wall", kColumn);
  chase.hitCar = hud::ValueRow(chaseColumn, "Play/Hit Lead Car", kColumn);
  chase.outOfRoad = hud::ValueRow(chaseColumn, "Play/Off Track", kColumn);
  chase.totalScore = hud::ValueRow(chaseColumn, "Play/Total Score", kColumn);
  chase.failText = chaseColumn.Label({});
  chase.failText->SetColour({1, 0.16f, 0.12f, 1});
  pane.chaseScorePane = chase;
  pane.advanR = Stamp(panel, "AdvantageRight", {1, 1}, {-theme::kPadding, -76}, "Race/Chase Run");

  Node& hint = Place(panel, "Continue", {0.5f, 0}, {0, theme::kGap}, {600, 36});
  pane.continueText = hud::TermCaption(hint, "Race/Tap to continue", theme::kSmallSize, theme::kTextDim);
  // Read at creation: the authored text, to which the countdown is appended.
  pane.continueText->SetText(i18n::Localization::Instance().Translate("Race/Tap to continue") + " ");

  Ref<BattleTurnScorePane> self(pane);
  shell.backdrop->onClick.Connect(self, [self] { self->ClickBG(); });
}

// Two racer columns, a reward counter, a rematch line and a row of buttons. The pane keeps
// references to the parts it changes later; the replay and exit buttons are only connected here,
// so the pane has no field for them.
void BuildBattleFinalScorePane(Node& root) {
  auto& pane = root.Add<BattleFinalScorePane>();
  const hud::ResultShell shell = hud::Shell(root, kFinalSize);
  Node& panel = *shell.panel;
  Node& title = Place(panel, "Track", {0.5f, 1}, {0, -theme::kGap}, {600, 52});
  pane.titleText = Caption(title, theme::kHeadingSize, ui::FontRole::Heading, theme::kText);

  // Pointers to the pane's left and right fields let one loop build both columns. Index 0 must be
  // the left field in all three arrays, or a mask or stamp would land on the wrong racer.
  Ref<Node>* masks[] = {&pane.leftLoseMask, &pane.rightLoseMask};
  Ref<Node>* wins[] = {&pane.leftWin, &pane.rightWin};
  Ref<BattleFinalRacerPane>* sides[] = {&pane.left, &pane.right};
  for (int side = 0; side < 2; ++side) {
    // Measured from the panel's centre line to the column's centre. Half a column is 180, so the
    // centres lie at 180 plus kGap on either side, and the space between the columns is twice
    // kGap.
    const float x = side == 0 ? -(kColumn / 2 + theme::kGap) : kColumn / 2 + theme::kGap;
    Node& column = Place(panel, side == 0 ? "Left" : "Right", {0.5f, 1}, {x, -100}, {kColumn, 190});
    column.Get<ui::Element>()->SetPivot({0.5f, 1});
    ui::Image& back = Picture(column, theme::PanelSprite(), theme::kPanelRaised);
    back.SetType(ui::ImageType::Sliced);
    back.SetSlant(theme::kSlant * 0.5f);
    auto& racer = column.Add<BattleFinalRacerPane>();
    ui::Layout inside = ui::Layout(column).Column().Gap(theme::kGrid).Pad(theme::kGap);
    racer.racer = Name(inside);
    // The rows are narrower than the column by the padding on both sides, which is the same kGap
    // given to Pad above; change the two together.
    racer.leadScore = hud::ValueRow(inside, "Race/Lead Run", kColumn - 2 * theme::kGap);
    racer.chaseScore = hud::ValueRow(inside, "Race/Chase Run", kColumn - 2 * theme::kGap);
    racer.finalScore = hud::ValueRow(inside, "Play/Total Score", kColumn - 2 * theme::kGap);
    racer.finalScore->SetFontSize(theme::kTitleSize);
    *sides[side] = racer;
    // A child of the column rather than of the panel, so the shade covers just this racer's half.
    // The stamp is a child too: its top lies 30 units above the column's top edge, so 22 of its 52
    // units hang over the column.
    Node& mask = column.AddChild("LoseMask");
    ui::ElementOf(mask).Fill();
    ui::Image& shade = Picture(mask, theme::PanelSprite(), {0, 0, 0, 0.55f});
    shade.SetType(ui::ImageType::Sliced);
    *masks[side] = mask;
    *wins[side] = Stamp(column, "Winner", {0.5f, 1}, {0, 30}, "Race/Winner");
  }
  pane.OMT = Place(panel, "OMT", {0.5f, 0}, {0, 120}, {200, 30});
  pane.OMT->SetActive(false);

  Node& reward = Place(panel, "RewardPanel", {0.5f, 0}, {0, 112}, {300, 56});
  auto& counter = reward.Add<RewardPanel>();
  ui::Image& rewardBack = Picture(reward, theme::PanelSprite(), theme::kPanelRaised);
  rewardBack.SetType(ui::ImageType::Sliced);
  Node& rewardText = reward.AddChild("Text");
  ui::ElementOf(rewardText).Fill();
  counter.text = Caption(rewardText, theme::kTitleSize, ui::FontRole::Heading, kGold);
  pane.rewardPanel = reward;

  // The reward panel spans 112 to 168 from the bottom, so this line at 176 clears it by 8 units.
  // It stays hidden until a rematch is offered; the pane holds the text, and the node to activate
  // is the one that carries it.
  Node& more = Place(panel, "OneMoreGame", {0.5f, 0}, {0, 176}, {600, 30});
  pane.oneMoreGameText = hud::TermCaption(more, "Race/Rival wants a rematch", theme::kSmallSize, theme::kCool);
  more.SetActive(false);

  Node& buttons =
      Place(panel, "Buttons", {0.5f, 0}, {0, theme::kGap}, {kFinalSize.x - 2 * theme::kPadding, theme::kTouchTarget});
  ui::Layout row = ui::Layout(buttons).Row().Centred().Gap(theme::kGap);
  pane.restartButton = row.QuietButton("Race/Restart");
  Ref<ui::Button> replay = row.QuietButton("Replay", theme::kIconPlay);
  Ref<ui::Button> exit = row.Button("Main/Garage", theme::kIconCar);

  // The handlers run long after this function has returned, so they capture a Ref by value instead
  // of the local reference. The same Ref is passed to Connect as the receiver.
  Ref<BattleFinalScorePane> self(pane);
  shell.backdrop->onClick.Connect(self, [self] { self->ClickBG(); });
  pane.restartButton->onClick.Connect(self, [self] { self->Restart(); });
  replay->onClick.Connect(self, [self] { self->Playback(); });
  exit->onClick.Connect(self, [self] { self->CloseDialog(); });
}

// Uses the same shell as the score panes but connects nothing here: the text and both buttons are
// handed to the component as fields.
void BuildCanvasWaitRivalRestart(Node& root) {
  auto& overlay = root.Add<CanvasWaitRivalRestart>();
  const hud::ResultShell shell = hud::Shell(root, {560, 232});
  ui::Layout column = ui::Layout(*shell.panel).Column().Centred().Gap(theme::kGap).Pad(theme::kPadding);
  overlay.text = column.Label("Race/Waiting for rival");
  ui::Layout row = column.Row().Centred().Gap(theme::kGap);
  overlay.playbackButton = row.QuietButton("Replay", theme::kIconPlay);
  overlay.exitButton = row.Button("Main/Garage", theme::kIconCar);
}

}  // namespace cs
