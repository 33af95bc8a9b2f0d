/*
 * Builds the driving HUD: tachometer, turbo and tire gauges at the bottom right, the g-force dial
 * at the bottom left and the light buttons above it. One UIDial sits on the tachometer's node and
 * is passed to three helpers, which each link their own needles, texts or bars into it, even
 * though the turbo and tire nodes hang from the root. The g-force dial and the light controls
 * create their own components. Angles follow the scene's rotation: zero is straight up and a
 * growing angle turns anticlockwise.
 */
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"
#include "ui/hud/ui_light_control.h"

#include <cmath>
#include <string>

namespace cs {
namespace {

// The dials sit in the bottom corners, leaving the middle of the screen to the road.
constexpr float kDialSize = 216;   // canvas units
constexpr float kDialMargin = 24;  // from the screen's edges
constexpr float kNeedleLength = 88;
// Ticks end at this radius and the numbers are centred 30 units further in, so the digits stay
// clear of the 14-unit marks.
constexpr float kTickRadius = 92;
constexpr float kNumberRadius = 62;
constexpr float kZeroRpmAngle = 108;  // degrees anticlockwise from straight up: lower left
constexpr float kTurboSize = 104;
constexpr float kTireBar = 176;
constexpr float kGForceBig = 132;   // the 3 g circle
constexpr float kGForceSmall = 66;  // the 1 g circle
constexpr Vec4 kRedline{1.0f, 0.16f, 0.12f, 1};

ui::Image& Picture(Node& node, const ui::Sprite& sprite, Vec4 colour) {
  ui::Image& image = node.Add<ui::Image>();
  image.SetSprite(sprite);
  image.SetColour(colour);
  image.SetTakesPointer(false);
  return image;
}

// The anchor doubles as the pivot, so a position at a corner measures to the node's same corner,
// and one at the centre to its centre.
Node& Place(Node& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.AddChild(name);
  ui::ElementOf(node).Pin(anchor, position, size);
  return node;
}

ui::Text& Caption(Node& node, float size, ui::FontRole role, Vec4 colour) {
  ui::Text& text = node.Add<ui::Text>();
  ui::TextSettings settings;
  settings.style.size = size;
  settings.role = role;
  settings.wrap = false;
  text.SetSettings(settings);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return text;
}

/// A needle turning about the dial's centre: returns the node that the dial rotates.
Ref<Node> Needle(Node& dial, const char* name, float zeroAngle, float length, float width, Vec4 colour) {
  // The fixed base holds the zero angle and the needle inside it starts unrotated, so the dial can
  // turn the returned node from 0 without knowing where its scale begins. A needle turned by -30
  // in a base at 108 points at 78.
  Node& base = Place(dial, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  base.SetLocalEulerAngles({0, 0, zeroAngle});
  Node& needle = base.AddChild("Needle");
  ui::Element& element = ui::ElementOf(needle);
  element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // The pivot at the bottom end keeps that end on the dial's centre while the needle turns.
  element.SetPivot({0.5f, 0});
  element.SetSizeDelta({width, length});
  Picture(needle, theme::PanelSprite(), colour);
  return Ref<Node>(needle);
}

void Tachometer(Node& dial, UIDial& logic) {
  Picture(dial, theme::DiscSprite(), theme::kPanel);
  for (int thousand = 0; thousand <= 9; ++thousand) {
    // Spreads ten ticks over the arc in nine equal steps: 0 lies at 108 and 9 at 108 minus the
    // whole arc. It must use the same arc as the needle's logic, or the needle would miss the
    // numbers.
    const float angle = kZeroRpmAngle - thousand * UIDial::kRpmArc / 9;
    // Rotations count from straight up, but cosine and sine count from the right, hence the 90.
    // For 0 the angle is 198°, which puts the number at about (-59, -19), on the lower left.
    const float radians = glm::radians(angle + 90);
    const Vec4 colour = thousand >= 8 ? kRedline : theme::kText;
    Node& tick = Place(dial, "Tick", {0.5f, 0.5f}, {0, 0}, {0, 0});
    tick.SetLocalEulerAngles({0, 0, angle});
    Node& mark = tick.AddChild("Mark");
    ui::Element& markElement = ui::ElementOf(mark);
    markElement.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    markElement.SetPivot({0.5f, 0});
    // The 14-unit mark starts at 78 and so ends exactly at the tick radius of 92. The tick's node
    // is rotated, while the number hangs from the dial itself and stays upright.
    markElement.SetAnchoredPosition({0, kTickRadius - 14});
    markElement.SetSizeDelta({4, 14});
    Picture(mark, theme::PanelSprite(), colour);
    Node& number = Place(dial, "Number", {0.5f, 0.5f},
                         {std::cos(radians) * kNumberRadius, std::sin(radians) * kNumberRadius}, {24, 20});
    Caption(number, theme::kSmallSize, ui::FontRole::Heading, colour).SetText(std::to_string(thousand));
  }
  // Both needles share the zero angle and length, and the translucent one is twice as wide, so it
  // shows as a dark rim when the two point the same way.
  logic.rpmNeedle2 = Needle(dial, "ShadowNeedle", kZeroRpmAngle, kNeedleLength, 10, {0, 0, 0, 0.45f});
  logic.rpmNeedle = Needle(dial, "RpmNeedle", kZeroRpmAngle, kNeedleLength, 5, theme::kAccent);
  Picture(Place(dial, "Hub", {0.5f, 0.5f}, {0, 0}, {20, 20}), theme::DiscSprite(), theme::kPanelRaised);

  Node& gear = Place(dial, "Gear", {0.5f, 0.5f}, {0, 34}, {64, 48});
  logic.gearNumberText = Caption(gear, theme::kHeadingSize, ui::FontRole::Heading, theme::kCool);
  Node& kph = Place(dial, "Kph", {0.5f, 0.5f}, {0, -44}, {120, 40});
  logic.kphText = Caption(kph, theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  Node& unit = Place(dial, "Unit", {0.5f, 0.5f}, {0, -70}, {80, 20});
  Caption(unit, theme::kSmallSize * 0.8f, ui::FontRole::Body, theme::kTextDim).SetTerm("HUD/Speed unit");
}

void TurboGauge(Node& hud, UIDial& logic) {
  // Stands left of the tachometer, one kGrid away. Its bottom is at 24 + 216 - 104 = 136, so its
  // top is at 240, 12 units below the top of the tachometer.
  Node& pane =
      Place(hud, "Turbo", {1, 0}, {-(kDialMargin + kDialSize + theme::kGrid), kDialMargin + kDialSize - kTurboSize},
            {kTurboSize, kTurboSize});
  logic.turboPane = Ref<Node>(pane);
  Picture(pane, theme::DiscSprite(), theme::kPanel);
  for (int quarter = 0; quarter <= 2; ++quarter) {
    Node& tick = Place(pane, "Tick", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Three ticks mark the start, middle and end of the arc. The first one and the needle below
    // both begin at 45 and must stay equal.
    tick.SetLocalEulerAngles({0, 0, 45 - quarter * UIDial::kTurboArc / 2});
    Node& mark = tick.AddChild("Mark");
    ui::Element& element = ui::ElementOf(mark);
    element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    element.SetPivot({0.5f, 0});
    element.SetAnchoredPosition({0, 34});
    element.SetSizeDelta({3, 10});
    Picture(mark, theme::PanelSprite(), theme::kText);
  }
  logic.turboNeedle = Needle(pane, "TurboNeedle", 45, 40, 4, theme::kCool);
  Node& label = Place(pane, "Label", {0.5f, 0.5f}, {0, -24}, {80, 20});
  Caption(label, theme::kSmallSize * 0.8f, ui::FontRole::Heading, theme::kTextDim).SetTerm("HUD/BOOST");
}

void TireGauge(Node& hud, UIDial& logic) {
  // The tachometer's centre line: 24 + 108 = 132 units in from the right edge. The bar is centred
  // on it and spans 220 to 44 from that edge; the label ends 4 units before it.
  const float left = -(kDialMargin + kDialSize / 2);
  Node& label = Place(hud, "TireLabel", {1, 0}, {left - kTireBar / 2 - 36, kDialMargin / 2 + 4}, {64, 20});
  label.Get<ui::Element>()->SetPivot({0.5f, 0.5f});
  Caption(label, theme::kSmallSize * 0.8f, ui::FontRole::Heading, theme::kTextDim).SetTerm("HUD/TYRE");
  Node& background = Place(hud, "TireBG", {1, 0}, {left, kDialMargin / 2 + 4}, {kTireBar, 10});
  // Moves the pivot from the corner to the middle, so the position above names the bar's centre
  // and not its right end.
  background.Get<ui::Element>()->SetPivot({0.5f, 0.5f});
  logic.tireBG = Picture(background, theme::PanelSprite(), theme::kText);
  Node& fill = background.AddChild("TireHp");
  // The 2-unit inset leaves a rim of the background visible round the fill.
  ui::ElementOf(fill).Fill(2);
  ui::Image& hp = Picture(fill, theme::PanelSprite(), theme::kCool);
  hp.SetType(ui::ImageType::Filled);
  hp.SetFill(ui::FillMethod::Horizontal);
  logic.tireHp = hp;
}

void GForceDial(Node& hud) {
  Node& dial = Place(hud, "GForce", {0, 0}, {kDialMargin, kDialMargin}, {kGForceBig, kGForceBig});
  auto& logic = dial.Add<UIGForceDial>();
  Node& big = Place(dial, "Big", {0.5f, 0.5f}, {0, 0}, {kGForceBig, kGForceBig});
  Picture(big, theme::DiscSprite(), theme::kPanel);
  logic.bigCircle = *big.Get<ui::Element>();
  Node& small = Place(dial, "Small", {0.5f, 0.5f}, {0, 0}, {kGForceSmall, kGForceSmall});
  Picture(small, theme::DiscSprite(), {1, 1, 1, 0.12f});
  logic.smallCircle = *small.Get<ui::Element>();
  // The cross hairs are 116 long in a circle of 132, so they stop 8 units short of the rim at each
  // end.
  Picture(Place(dial, "Across", {0.5f, 0.5f}, {0, 0}, {kGForceBig - 16, 2}), theme::PanelSprite(), {1, 1, 1, 0.25f});
  Picture(Place(dial, "Along", {0.5f, 0.5f}, {0, 0}, {2, kGForceBig - 16}), theme::PanelSprite(), {1, 1, 1, 0.25f});
  Node& dot = Place(dial, "Dot", {0.5f, 0.5f}, {0, 0}, {16, 16});
  dot.Get<ui::Element>()->SetPivot({0.5f, 0.5f});
  Picture(dot, theme::DiscSprite(), theme::kAccent);
  logic.dot = *dot.Get<ui::Element>();
}

/// Light buttons stacked above the g-force dial; each control stays while its button comes and goes.
void LightButtons(Node& hud) {
  static constexpr const char* kIcons[] = {"\uf0eb", "\uf06e"};  // a bulb; an eye for the pop-up lamps
  for (int index = 0; index < 2; ++index) {
    // Counts up from the top of the g-force dial at 24 + 132 = 156, plus a gap. The second control
    // is one button and one kGrid higher, whether or not the first is showing.
    const float y = kDialMargin + kGForceBig + theme::kGap + index * (theme::kTouchTarget + theme::kGrid);
    Node& control = Place(hud, "LightControl", {0, 0}, {kDialMargin + (kGForceBig - theme::kTouchTarget) / 2, y},
                          {theme::kTouchTarget, theme::kTouchTarget});
    auto& logic = control.Add<UILightControl>();
    logic.index = index;
    Node& button = control.AddChild("Button");
    ui::ElementOf(button).Fill();
    ui::Image& face = Picture(button, theme::DiscSprite(), theme::kPanel);
    // Picture makes an image ignore the pointer, so this must follow it, or the button would get
    // no taps.
    face.SetTakesPointer(true);
    logic.button = button.Add<UILightControlButton>();
    Node& icon = button.AddChild("Icon");
    ui::ElementOf(icon).Fill();
    Caption(icon, theme::kTitleSize, ui::FontRole::Body, theme::kText).SetText(kIcons[index]);
  }
}

}  // namespace

// The tachometer is raised 12 units above the margin, so its bottom is at 36. The tire bar,
// centred at 16 and 10 tall, ends at 21 and fits beneath it.
void BuildRaceHud(Node& root) {
  ui::ElementOf(root).Fill();
  Node& dialNode = Place(root, "Dial", {1, 0}, {-kDialMargin, kDialMargin + 12}, {kDialSize, kDialSize});
  auto& dial = dialNode.Add<UIDial>();
  Tachometer(dialNode, dial);
  TurboGauge(root, dial);
  TireGauge(root, dial);
  GForceDial(root);
  LightButtons(root);
}

}  // namespace cs
