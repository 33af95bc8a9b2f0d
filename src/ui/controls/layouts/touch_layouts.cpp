/*
 * Builds the on-screen driving controls for three touch schemes, and the full-screen editors in
 * which their areas are moved and resized. One function lays out a scheme's areas under a
 * centre-pivoted layer, and both the race controls and the editors call it. The race builder puts
 * the three schemes under one input manager and copies the area references into each scheme's
 * input component. An editor wraps the same areas in handles, adds a settings panel, and copies
 * the references into its config component.
 */
#include "ui/controls/layouts/touch_layouts.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/controls/ui_gravity_input.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_scaler.h"
#include "ui/controls/ui_virtual_arrow.h"
#include "ui/controls/ui_virtual_wheel.h"

#include <string>

namespace cs {
namespace {

// Designed placement in canvas units. The throttle sits above the speed dial, brake and hand brake left of its
// boost gauge, the steering on the left clear of the g-force dial and the light buttons; the middle of the
// screen stays free.
constexpr Vec2 kRightCorner{1, 0}, kLeftCorner{0, 0}, kTopLeftCorner{0, 1};
// Offsets run from the anchored corner to the area's centre, so x is negative on the right. The
// throttle, 220 high around y 400, covers 290 to 510.
constexpr Vec2 kThrottleAt{-140, 400}, kThrottleSize{150, 220};
constexpr Vec2 kBrakeAt{-520, 120}, kBrakeSize{150, 150};
// The hand brake's lower edge is at 280 - 55 = 225 and the brake's upper edge at 120 + 75 = 195,
// which leaves a gap of 30 between them.
constexpr Vec2 kHandbrakeAt{-520, 280}, kHandbrakeSize{150, 110};
constexpr Vec2 kLookBackAt{150, -150}, kLookBackSize{220, 88};
// Tilt reuses both places for its brake and hand brake, so a change here shifts two schemes. The
// left one ends at x 260 + 85 = 345 and the right one starts at 450 - 85 = 365.
constexpr Vec2 kLeftArrowAt{260, 120}, kRightArrowAt{450, 120}, kArrowSize{170, 170};
constexpr Vec2 kWheelAt{300, 190}, kWheelSize{280, 280}, kThumbSize{110, 110};
constexpr float kLabelAlpha = 0.75f;

/// A touch area: a faint slanted panel with an icon and a caption; the scheme sets the panel's alpha.
Ref<ui::Element> Area(Node& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* icon,
                      std::string_view term, const ui::Sprite& sprite = theme::PanelSprite()) {
  // Both anchors are the same point, so the size stays as given when the layer's size changes.
  // Face, icon and caption are all set not to take the pointer. A null icon or an empty term
  // leaves out that child.
  Node& node = parent.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  element.SetAnchors(anchor, anchor);
  element.SetPivot({0.5f, 0.5f});
  element.SetAnchoredPosition(at);
  element.SetSizeDelta(size);
  ui::Image& face = node.Add<ui::Image>();
  face.SetSprite(sprite);
  face.SetColour({1, 1, 1, UIVirtualArrow::kPedalIdle});
  face.SetTakesPointer(false);
  if (icon) {
    Node& iconNode = node.AddChild("Icon");
    ui::ElementOf(iconNode).SetAnchors({0, 0.3f}, {1, 1});
    ui::ElementOf(iconNode).SetOffsets({0, 0}, {0, 0});
    ui::Text& text = iconNode.Add<ui::Text>();
    text.SetText(icon);
    text.SetFontSize(theme::kHeadingSize);
    text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    text.SetColour({1, 1, 1, kLabelAlpha});
    text.SetTakesPointer(false);
  }
  if (!term.empty()) {
    Node& caption = node.AddChild("Caption");
    // With an icon the caption takes the lowest 35 percent of the area and the icon the part from
    // 30 percent up, so their boxes overlap by 5 percent; with no icon the caption fills the area.
    ui::ElementOf(caption).SetAnchors({0, 0}, {1, icon ? 0.35f : 1.0f});
    ui::ElementOf(caption).SetOffsets({0, 0}, {0, 0});
    ui::Text& text = caption.Add<ui::Text>();
    text.SetTerm(std::string(term));
    text.SetFontSize(theme::kSmallSize);
    text.SetRole(ui::FontRole::Heading);
    text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    text.SetColour({1, 1, 1, kLabelAlpha});
    text.SetTakesPointer(false);
  }
  return Ref<ui::Element>(element);
}

}  // namespace

Node& TouchLayer(Node& parent, const char* name) {
  Node& node = parent.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  element.Fill();
  element.SetPivot({0.5f, 0.5f});
  return node;
}

// Adds fresh nodes at every call, so a second call on the same layer would double the areas.
TouchAreas BuildTouchAreas(Node& layer, TouchScheme scheme) {
  TouchAreas areas;
  if (scheme == TouchScheme::Tilt) {
    // Both hands hold the phone: brake and hand brake under the left thumb.
    areas.throttle = Area(layer, "throttle", kRightCorner, kThrottleAt, kThrottleSize, "\uf062", "Touch/Throttle");
    areas.brake = Area(layer, "brake", kLeftCorner, kLeftArrowAt, kArrowSize, "\uf063", "Touch/Brake");
    areas.handbrake = Area(layer, "handbrake", kLeftCorner, kRightArrowAt, kArrowSize, "\uf0e3", "Touch/Handbrake");
  } else {
    areas.throttle = Area(layer, "throttle", kRightCorner, kThrottleAt, kThrottleSize, "\uf062", "Touch/Throttle");
    areas.brake = Area(layer, "brake", kRightCorner, kBrakeAt, kBrakeSize, "\uf063", "Touch/Brake");
    areas.handbrake = Area(layer, "handbrake", kRightCorner, kHandbrakeAt, kHandbrakeSize, "\uf0e3", "Touch/Handbrake");
  }
  areas.reverseCam = Area(layer, "reverseCam", kTopLeftCorner, kLookBackAt, kLookBackSize, "\uf06e", "Touch/Look back");
  if (scheme == TouchScheme::Arrows) {
    areas.left = Area(layer, "left", kLeftCorner, kLeftArrowAt, kArrowSize, "\uf053", {});
    areas.right = Area(layer, "right", kLeftCorner, kRightArrowAt, kArrowSize, "\uf054", {});
  }
  if (scheme == TouchScheme::Wheel) {
    // Wheel and thumb are siblings under the layer, so moving the wheel does not carry the thumb
    // along, whereas the lock marks are children of the wheel and do follow it.
    areas.wheel = Area(layer, "wheel", kLeftCorner, kWheelAt, kWheelSize, nullptr, {}, theme::DiscSprite());
    // Marks at full lock either side, so the wheel's reach reads even at its faint alpha.
    for (const float side : {-1.0f, 1.0f}) {
      Node& mark = areas.wheel->GetNode().AddChild(side < 0 ? "LeftLock" : "RightLock");
      // Side -1 anchors to (0, 0.5), the middle of the wheel's left edge, and side 1 to (1, 0.5),
      // the middle of the right edge.
      ui::ElementOf(mark).Pin({side < 0 ? 0.0f : 1.0f, 0.5f}, {0, 0}, {theme::kGrid, 4 * theme::kGrid});
      ui::ElementOf(mark).SetPivot({0.5f, 0.5f});
      auto& tick = mark.Add<ui::Image>();
      tick.SetSprite(theme::PanelSprite());
      tick.SetColour({1, 1, 1, 0.5f});
      tick.SetTakesPointer(false);
    }
    areas.thumb = Area(layer, "thumb", kLeftCorner, kWheelAt, kThumbSize, nullptr, {}, theme::DiscSprite());
    // Area gives every face an image, so the result of Get is used without a test. The alpha of
    // 0.55 replaces the idle one.
    areas.thumb->GetNode().Get<ui::Image>()->SetColour({theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.55f});
  }
  return areas;
}

void BuildTouchControls(Node& root) {
  ui::Element& element = ui::ElementOf(root);
  element.Fill();
  element.SetPivot({0.5f, 0.5f});
  auto& manager = root.Add<UIInputManager>();

  Node& tiltLayer = TouchLayer(root, "Tilt");
  auto& tilt = tiltLayer.Add<UIGravityInput>();
  const TouchAreas tiltAreas = BuildTouchAreas(tiltLayer, TouchScheme::Tilt);
  tilt.throttle = tiltAreas.throttle;
  tilt.brake = tiltAreas.brake;
  tilt.handbrake = tiltAreas.handbrake;
  tilt.reverseCam = tiltAreas.reverseCam;

  Node& arrowLayer = TouchLayer(root, "Arrows");
  auto& arrows = arrowLayer.Add<UIVirtualArrow>();
  const TouchAreas arrowAreas = BuildTouchAreas(arrowLayer, TouchScheme::Arrows);
  arrows.throttle = arrowAreas.throttle;
  arrows.brake = arrowAreas.brake;
  arrows.handbrake = arrowAreas.handbrake;
  arrows.reverseCam = arrowAreas.reverseCam;
  arrows.left = arrowAreas.left;
  arrows.right = arrowAreas.right;

  Node& wheelLayer = TouchLayer(root, "Wheel");
  auto& wheel = wheelLayer.Add<UIVirtualWheel>();
  const TouchAreas wheelAreas = BuildTouchAreas(wheelLayer, TouchScheme::Wheel);
  wheel.throttle = wheelAreas.throttle;
  wheel.brake = wheelAreas.brake;
  wheel.handbrake = wheelAreas.handbrake;
  wheel.reverseCam = wheelAreas.reverseCam;
  wheel.wheel = wheelAreas.wheel;
  wheel.thumb = wheelAreas.thumb;
  wheel.stick = true;

  // Listed in the order of the TouchScheme values: Tilt at 0, Arrows at 1, Wheel at 2.
  manager.inputers = {Ref<UIInputBehavior>(tilt), Ref<UIInputBehavior>(arrows), Ref<UIInputBehavior>(wheel)};
}

}  // namespace cs

namespace cs {
namespace {

constexpr int kEditorOrder = 9850;  // over the settings pane it is opened from
constexpr float kHandleSize = 5 * theme::kGrid;
constexpr Vec2 kEditorPanel{76 * theme::kGrid, 38 * theme::kGrid};
constexpr float kEditorAreaAlpha = 0.35f;

/// Makes an area editable: a move handle over it and four corner handles that resize it.
void MakeEditable(const Ref<ui::Element>& area) {
  // Editor passes the same seven fields for every scheme, so empty ones are expected: Tilt, for
  // one, has no left, right or wheel.
  if (!area.Live()) return;
  if (auto* face = area->GetNode().Get<ui::Image>()) UIInputBehavior::SetImageAlpha(face, kEditorAreaAlpha);
  Node& handle = area->GetNode().AddChild("Move");
  // The handle fills the area and the corners are children of the handle, so frame and knobs
  // follow the area as its rectangle changes.
  ui::ElementOf(handle).Fill();
  auto& outline = handle.Add<ui::Image>();
  outline.SetSprite(theme::FrameSprite());
  outline.SetType(ui::ImageType::Sliced);
  outline.SetFillCentre(false);
  outline.SetColour(theme::kCool);
  handle.Add<UIScaler>();
  for (const int x : {-1, 1}) {
    for (const int y : {-1, 1}) {
      Node& corner = handle.AddChild(y > 0 ? (x > 0 ? "TopRight" : "TopLeft") : (x > 0 ? "BottomRight" : "BottomLeft"));
      const Vec2 anchor{x > 0 ? 1.0f : 0.0f, y > 0 ? 1.0f : 0.0f};
      ui::ElementOf(corner).Pin(anchor, {0, 0}, {kHandleSize, kHandleSize});
      ui::ElementOf(corner).SetPivot({0.5f, 0.5f});
      auto& knob = corner.Add<ui::Image>();
      knob.SetSprite(theme::DiscSprite());
      knob.SetColour(theme::kAccent);
      auto& thumb = corner.Add<UIScalerThumb>();
      // The signs record which corner the thumb stands on: TopLeft has x -1 and y 1.
      thumb.OreinterX = x;
      thumb.OreinterY = y;
    }
  }
}

struct EditorParts {
  TouchAreas areas;
  Ref<ui::Button> back, reset;
  Ref<ui::Slider> sensitive;
  ui::Layout* column = nullptr;
};

/// The editor's frame: its canvas, the scheme's editable areas, and a panel with the sliders and buttons.
template <class Extra>
EditorParts Editor(Node& root, TouchScheme scheme, std::string_view title, Extra extra) {
  // Calls extra exactly once, before returning, between the sensitivity row and the button row,
  // which is where a scheme's own setting appears. The scrim is added ahead of the areas and the
  // panel, as it is nearly opaque and has to lie beneath them.
  EditorParts parts;
  ui::ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kEditorOrder);
  Node& scrim = root.AddChild("Scrim");
  ui::ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour({0.02f, 0.025f, 0.035f, 0.92f});  // hides the pane it opens over
  Node& layer = TouchLayer(root, "Areas");
  parts.areas = BuildTouchAreas(layer, scheme);
  for (const auto* area : {&parts.areas.throttle, &parts.areas.brake, &parts.areas.handbrake, &parts.areas.reverseCam,
                           &parts.areas.left, &parts.areas.right, &parts.areas.wheel}) {
    MakeEditable(*area);
  }
  // The thumb is not made editable and is no child of the wheel, so it would stay at its designed
  // spot while the wheel is dragged away; it is hidden instead.
  if (parts.areas.thumb.Live()) parts.areas.thumb->GetNode().SetActive(false);

  Node& panel = root.AddChild("Panel");
  // The anchor is the middle of the top edge. Going down by the padding plus half the panel's
  // height, 19 grid units, leaves just the padding above the panel.
  ui::ElementOf(panel).Pin({0.5f, 1}, {0, -theme::kPadding - kEditorPanel.y / 2}, kEditorPanel);
  ui::Image& face = panel.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetType(ui::ImageType::Sliced);
  face.SetColour(theme::kDialog);
  face.SetSlant(theme::kSlant);
  ui::Layout column = ui::Layout(panel).Column().Pad(theme::kGap).Gap(theme::kGrid).Stretch();
  column.GetElement().Fill();
  column.Heading(title);
  ui::Layout sensitivity = column.Row().Gap(theme::kGap);
  sensitivity.Label("Touch/Sensitivity");
  parts.sensitive = sensitivity.Slider(0.1f, 5, 1);
  parts.sensitive->GetNode().SetName("Touch/Sensitivity slider");
  extra(column);
  ui::Layout buttons = column.Row().Gap(theme::kGap);
  parts.reset = buttons.QuietButton("Touch/Reset", theme::kIconClose);
  parts.back = buttons.Button("Touch/Done", theme::kIconCheck);
  return parts;
}

}  // namespace

void BuildInputGravityConfig(Node& root) {
  // The component must exist before Editor runs, because the lambda writes the range slider into
  // it. The reference is held while Editor adds a canvas to the same node, so it counts on
  // components keeping their address.
  auto& editor = root.Add<UIInputGravityConfig>();
  EditorParts parts = Editor(root, TouchScheme::Tilt, "Touch/Tilt layout", [&editor](ui::Layout& column) {
    ui::Layout row = column.Row().Gap(theme::kGap);
    row.Label("Touch/Tilt range");
    editor.rotatorySlider = row.Slider(10, 180, 75);
    editor.rotatorySlider->GetNode().SetName("Touch/Tilt range slider");
  });
  editor.throttle = parts.areas.throttle;
  editor.brake = parts.areas.brake;
  editor.handbrake = parts.areas.handbrake;
  editor.reverseCam = parts.areas.reverseCam;
  editor.backButton = parts.back;
  editor.resetButton = parts.reset;
  editor.sensitiveSlider = parts.sensitive;
}

void BuildInputVirtualArrowConfig(Node& root) {
  auto& editor = root.Add<UIInputVirtualArrowConfig>();
  // This scheme has no setting beyond sensitivity, hence the empty lambda.
  EditorParts parts = Editor(root, TouchScheme::Arrows, "Touch/Arrow layout", [](ui::Layout&) {});
  editor.throttle = parts.areas.throttle;
  editor.brake = parts.areas.brake;
  editor.handbrake = parts.areas.handbrake;
  editor.left = parts.areas.left;
  editor.right = parts.areas.right;
  editor.reverseCam = parts.areas.reverseCam;
  editor.backButton = parts.back;
  editor.resetButton = parts.reset;
  editor.sensitiveSlider = parts.sensitive;
}

void BuildInputSteerWheelConfig(Node& root) {
  auto& editor = root.Add<UIInputSteerWheelConfig>();
  EditorParts parts = Editor(root, TouchScheme::Wheel, "Touch/Wheel layout", [&editor](ui::Layout& column) {
    // The toggle lands between the sensitivity row and the buttons and starts switched on. The
    // thumb's reference is not passed on, as Editor has hidden it.
    editor.fixedStrickToggle = column.Toggle("Touch/Fixed wheel");
    editor.fixedStrickToggle->SetIsOn(true, false);
  });
  editor.throttle = parts.areas.throttle;
  editor.brake = parts.areas.brake;
  editor.handbrake = parts.areas.handbrake;
  editor.wheel = parts.areas.wheel;
  editor.reverseCam = parts.areas.reverseCam;
  editor.backButton = parts.back;
  editor.resetButton = parts.reset;
  editor.sensitiveSlider = parts.sensitive;
}

}  // namespace cs
