#include "ui/controls/layouts/touch_layouts.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "ui/controls/ui_gravity_input.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_virtual_arrow.h"
#include "ui/controls/ui_virtual_wheel.h"

#include <string>

namespace cs {
namespace {

// Designed placement in canvas units. The pedals sit left of the speed dial on the right, the steering on the
// left clear of the g-force dial and the light buttons; the middle of the screen stays free.
constexpr Vec2 kRightCorner{1, 0}, kLeftCorner{0, 0}, kTopLeftCorner{0, 1};
constexpr Vec2 kThrottleAt{-320, 150}, kThrottleSize{150, 220};
constexpr Vec2 kBrakeAt{-490, 110}, kBrakeSize{140, 140};
constexpr Vec2 kHandbrakeAt{-490, 265}, kHandbrakeSize{140, 110};
constexpr Vec2 kLookBackAt{150, -150}, kLookBackSize{220, 88};
constexpr Vec2 kLeftArrowAt{260, 120}, kRightArrowAt{450, 120}, kArrowSize{170, 170};
constexpr Vec2 kWheelAt{300, 190}, kWheelSize{280, 280}, kThumbSize{110, 110};
constexpr float kLabelAlpha = 0.75f;

/// A full-screen layer pivoted at its centre: the space the areas are placed and measured in.
Node& Layer(Node& parent, const char* name) {
  Node& node = parent.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  element.Fill();
  element.SetPivot({0.5f, 0.5f});
  return node;
}

/// A touch area: a faint slanted panel with an icon and a caption; the scheme sets the panel's alpha.
Ref<ui::Element> Area(Node& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* icon,
                      std::string_view term, ui::Sprite sprite = theme::PanelSprite()) {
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

struct Pedals {
  Ref<ui::Element> throttle, brake, handbrake, reverseCam;
};

Pedals RightPedals(Node& layer) {
  return {Area(layer, "throttle", kRightCorner, kThrottleAt, kThrottleSize, "\uf062", "Touch/Throttle"),
          Area(layer, "brake", kRightCorner, kBrakeAt, kBrakeSize, "\uf063", "Touch/Brake"),
          Area(layer, "handbrake", kRightCorner, kHandbrakeAt, kHandbrakeSize, "\uf0e3", "Touch/Handbrake"),
          Area(layer, "reverseCam", kTopLeftCorner, kLookBackAt, kLookBackSize, "\uf06e", "Touch/Look back")};
}

}  // namespace

void BuildTouchControls(Node& root) {
  ui::Element& element = ui::ElementOf(root);
  element.Fill();
  element.SetPivot({0.5f, 0.5f});
  auto& manager = root.Add<UIInputManager>();

  Node& tiltLayer = Layer(root, "Tilt");
  auto& tilt = tiltLayer.Add<UIGravityInput>();
  tilt.throttle = Area(tiltLayer, "throttle", kRightCorner, kThrottleAt, kThrottleSize, "\uf062", "Touch/Throttle");
  tilt.brake = Area(tiltLayer, "brake", kLeftCorner, kLeftArrowAt, kArrowSize, "\uf063", "Touch/Brake");
  tilt.handbrake = Area(tiltLayer, "handbrake", kLeftCorner, kRightArrowAt, kArrowSize, "\uf0e3", "Touch/Handbrake");
  tilt.reverseCam =
      Area(tiltLayer, "reverseCam", kTopLeftCorner, kLookBackAt, kLookBackSize, "\uf06e", "Touch/Look back");

  Node& arrowLayer = Layer(root, "Arrows");
  auto& arrows = arrowLayer.Add<UIVirtualArrow>();
  const Pedals arrowPedals = RightPedals(arrowLayer);
  arrows.throttle = arrowPedals.throttle;
  arrows.brake = arrowPedals.brake;
  arrows.handbrake = arrowPedals.handbrake;
  arrows.reverseCam = arrowPedals.reverseCam;
  arrows.left = Area(arrowLayer, "left", kLeftCorner, kLeftArrowAt, kArrowSize, "\uf053", {});
  arrows.right = Area(arrowLayer, "right", kLeftCorner, kRightArrowAt, kArrowSize, "\uf054", {});

  Node& wheelLayer = Layer(root, "Wheel");
  auto& wheel = wheelLayer.Add<UIVirtualWheel>();
  const Pedals wheelPedals = RightPedals(wheelLayer);
  wheel.throttle = wheelPedals.throttle;
  wheel.brake = wheelPedals.brake;
  wheel.handbrake = wheelPedals.handbrake;
  wheel.reverseCam = wheelPedals.reverseCam;
  wheel.wheel = Area(wheelLayer, "wheel", kLeftCorner, kWheelAt, kWheelSize, nullptr, {}, theme::DiscSprite());
  Node& rim = wheel.wheel->GetNode().AddChild("Rim");
  ui::ElementOf(rim).Fill();
  auto& ring = rim.Add<ui::Image>();
  ring.SetSprite(theme::FrameSprite());
  ring.SetType(ui::ImageType::Sliced);
  ring.SetFillCentre(false);
  ring.SetColour({1, 1, 1, 0.35f});
  ring.SetTakesPointer(false);
  wheel.thumb = Area(wheelLayer, "thumb", kLeftCorner, kWheelAt, kThumbSize, nullptr, {}, theme::DiscSprite());
  wheel.thumb->GetNode().Get<ui::Image>()->SetColour({theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.55f});
  wheel.stick = true;

  manager.inputers = {Ref<UIInputBehavior>(tilt), Ref<UIInputBehavior>(arrows), Ref<UIInputBehavior>(wheel)};
}

}  // namespace cs
