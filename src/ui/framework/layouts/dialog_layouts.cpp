/*
 * Builds the node trees of the shared dialogs and registers each builder under its template name.
 * The message and input boxes share Panel, Message and BoxButton, then hand the resulting parts to
 * their component through its Ref fields. The wait overlay and the margins carry canvases of their
 * own, whose sorting orders decide what covers what. Button clicks of the two boxes are not
 * connected here; only the wait overlay's background is.
 */
#include "ui/framework/layouts/dialog_layouts.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/framework/message_box.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/ui_please_wait.h"

namespace cs {
namespace {

constexpr Vec2 kBoxSize{84 * theme::kGrid, 40 * theme::kGrid};
// Eight grid steps taller than the message box, to make room for the input field.
constexpr Vec2 kInputBoxSize{84 * theme::kGrid, 48 * theme::kGrid};
constexpr Vec2 kBoxButton{theme::kButtonWidth, theme::kTouchTarget};
// The two centres lie 32 grid steps apart, so a button must stay narrower than that or the pair
// overlaps.
constexpr float kButtonSpread = 16 * theme::kGrid;  // centre of each button from the middle

ui::Image& Fill(Node& node, Vec4 colour) {
  ui::ElementOf(node).Fill();
  auto& image = node.Add<ui::Image>();  // plain: square to the screen's edges
  image.SetColour(colour);
  return image;
}

/// The full-screen blocker and the slanted panel that flips.
Node& Panel(Node& root, Vec2 size) {
  ui::ElementOf(root).Fill();
  Fill(root.AddChild("Blocker"), theme::kScrim);  // takes every tap beneath the box
  Node& box = root.AddChild("Box");
  ui::ElementOf(box).Pin({0.5f, 0.5f}, {0, 0}, size);
  auto& face = box.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kDialog);
  face.SetSlant(theme::kSlant);
  Node& accent = box.AddChild("Accent");
  auto& bar = ui::ElementOf(accent);
  // Stretched along the box's top edge; the pivot at the top makes the strip hang down inside the
  // box.
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetPivot({0.5f, 1});
  bar.SetSizeDelta({0, theme::kGrid / 2});
  auto& line = accent.Add<ui::Image>();
  line.SetSprite(theme::PanelSprite());
  line.SetColour(theme::kAccent);
  line.SetTakesPointer(false);
  return box;
}

// Stretches the text over the box but keeps `bottom` units clear at its foot for whatever is
// placed there. The left margin is wider by the panel's slant.
Ref<ui::Text> Message(Node& box, float bottom) {
  Node& node = box.AddChild("Text");
  auto& element = ui::ElementOf(node);
  element.SetAnchors({0, 0}, {1, 1});
  element.SetOffsets({theme::kPadding + theme::kSlant, bottom}, {-theme::kPadding, -theme::kPadding});
  auto& text = node.Add<ui::Text>();
  // This is a copy: the changes below take effect only through SetSettings.
  ui::TextSettings settings = text.Settings();
  settings.style.size = theme::kBodySize;
  settings.wrap = true;
  settings.bestFit = true;
  settings.minSize = theme::kSmallSize;
  settings.horizontal = ui::HorizontalAlign::Centre;
  settings.vertical = ui::VerticalAlign::Middle;
  text.SetSettings(settings);
  text.SetColour(theme::kText);
  text.SetTakesPointer(false);
  return text;
}

Ref<ui::Button> BoxButton(Node& box, std::string_view term, bool loud, float x) {
  ui::Layout inside(box);
  Ref<ui::Button> button = loud ? inside.Button(term) : inside.QuietButton(term);
  ui::ElementOf(button->GetNode()).Pin({0.5f, 0}, {x, theme::kPadding}, kBoxButton);
  auto& element = ui::ElementOf(button->GetNode());
  // With the pivot at the button's foot, the padding is the gap below it, not the distance to its
  // middle.
  element.SetPivot({0.5f, 0});
  return button;
}

void BuildMessageBox(Node& root) {
  auto& box = root.Add<MessageBox>();
  Node& panel = Panel(root, kBoxSize);
  box.box = Ref<Node>(panel);
  box.text = Message(panel, theme::kPadding + theme::kTouchTarget + theme::kGap);
  box.cancelButton = BoxButton(panel, "Cancel", false, -kButtonSpread);
  box.okButton = BoxButton(panel, "OK", true, kButtonSpread);
}

void BuildInputBox(Node& root) {
  auto& box = root.Add<InputBox>();
  Node& panel = Panel(root, kInputBoxSize);
  box.box = Ref<Node>(panel);
  // Stacks upward from the buttons. With padding 16, touch target 48 and gap 8, the field spans 72
  // to 120 and the text starts at 128. Changing the button height moves both.
  const float fieldBottom = theme::kPadding + theme::kTouchTarget + theme::kGap;
  box.text = Message(panel, fieldBottom + theme::kTouchTarget + theme::kGap);
  ui::Layout inside(panel);
  box.inputer = inside.Field("Dialogs/Type here");
  ui::ElementOf(box.inputer->GetNode())
      .Pin({0.5f, 0}, {0, fieldBottom}, {kInputBoxSize.x - 2 * theme::kPadding - theme::kSlant, theme::kTouchTarget});
  ui::ElementOf(box.inputer->GetNode()).SetPivot({0.5f, 0});
  box.cancelButton = BoxButton(panel, "Cancel", false, -kButtonSpread);
  box.okButton = BoxButton(panel, "OK", true, kButtonSpread);
}

void BuildWait(Node& root) {
  ui::ElementOf(root).Fill();
  // Above the message box canvas, so waiting also covers an open box.
  root.Add<ui::Canvas>().SetSortingOrder(kWaitOverlayOrder);
  auto& wait = root.Add<UIPleaseWait>();
  Node& background = root.AddChild("Background");
  Fill(background, Vec4{0, 0, 0, 0.72f});
  Ref<UIPleaseWait> owner(wait);
  // The background spans the screen, so a tap anywhere on the overlay reaches ClickBG; the text
  // lets taps through to it.
  background.Add<ui::Button>().onClick.Connect(owner, [owner] { owner->ClickBG(); });
  Node& node = root.AddChild("Text");
  ui::ElementOf(node).Pin({0.5f, 0.5f}, {0, 0}, {ui::kReferenceSize.x * 0.8f, theme::kHeaderHeight});
  auto& text = node.Add<ui::Text>();
  text.SetRole(ui::FontRole::Heading);
  text.SetFontSize(theme::kTitleSize);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  text.SetTakesPointer(false);
  wait.text = Ref<ui::Text>(text);
}

void BuildBoxCanvas(Node& root) {
  ui::ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kMessageBoxCanvasOrder);
  root.Add<CanvasRatioScaler>();
}

void BuildBlackMargin(Node& root) {
  ui::ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kBlackMarginOrder);
  // Both bars start stretched over the whole screen and differ only in the side given to
  // SafeAreaMargin. They ignore the pointer, since their canvas lies above all the others here.
  for (const bool left : {true, false}) {
    Node& bar = root.AddChild(left ? "Left" : "Right");
    ui::ElementOf(bar).Fill();
    auto& image = bar.Add<ui::Image>();
    image.SetColour({0, 0, 0, 1});
    image.SetTakesPointer(false);
    bar.Add<SafeAreaMargin>().left = left;
  }
}

}  // namespace

void RegisterDialogTemplates(Resources& resources) {
  // The canvas and margin names are literals, so code that loads them must spell them the same;
  // the other three share their class's PREFAB_PATH.
  resources.AddTemplate("UI/MessageBoxCanvas", BuildBoxCanvas);
  resources.AddTemplate(MessageBox::PREFAB_PATH, BuildMessageBox);
  resources.AddTemplate(InputBox::PREFAB_PATH, BuildInputBox);
  resources.AddTemplate(UIPleaseWait::PREFAB_PATH, BuildWait);
  resources.AddTemplate("UI/BlackMargin", BuildBlackMargin);
}

}  // namespace cs
