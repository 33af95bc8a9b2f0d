/*
 * Builds the whole livery editor as a tree of nodes in code, then keeps that tree in step with the
 * editing state. Control handlers find the pane on the root node and pass input to its list,
 * toolbar and tools, which hold the state. Refresh runs the other way: it reads the pane and
 * updates the rows, tabs, switches and the screen area where drags start. Show must bind the pane
 * to a garage and a car before there is anything to edit, and Return destroys the page once the
 * pane agrees to close. Tab number, tool pane and tool share one index from 0 to 3, so their
 * orders must match.
 */
#include "livery/editor/decal_editor_view.h"

#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/sprite.h"
#include "engine/ui/theme.h"
#include "garage/color_picker.h"
#include "garage/layouts/color_pane_layout.h"
#include "garage/page_garage.h"
#include "livery/editor/d_layer_input_dialog.h"
#include "livery/editor/d_layer_rows.h"
#include "livery/editor/d_layer_toolbar.h"
#include "livery/editor/decal_editor_panels.h"
#include "livery/editor/decal_library.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_drawer.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

#include <algorithm>
#include <array>

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

constexpr float kPanelWidth = 46 * theme::kGrid;
constexpr float kRowHeight = 51;
constexpr float kScrollWidth = 3 * theme::kGrid;
constexpr Vec4 kRowNormal{0.12f, 0.13f, 0.16f, 0.92f};    // under white and black labels alike
constexpr Vec4 kRowSelected{0.05f, 0.45f, 0.55f, 0.95f};  // the cool accent, dark enough for white, light for black
// The position here is the tag passed to GotoTag and the index into toolPanes and the pane's
// pedals, so a reordering must be made in all of them together.
constexpr const char* kTabIcons[4] = {"\uf047", "\uf065", "\uf01e", "\uf1fc"};  // move, scale, rotate, colour
constexpr float kToolsWidth = 528, kToolsHeight = 440;
constexpr float kSideWidth = 200;
// The three grid steps are the panel's left margin, the space between drag area and side column,
// and the right margin.
constexpr float kAreaWidth = kToolsWidth - kSideWidth - 3 * theme::kGrid;
// Takes off the tab row and three grid steps: below the pane, between pane and tabs, and above the
// tabs.
constexpr float kAreaHeight = kToolsHeight - theme::kTouchTarget - 3 * theme::kGrid;
// One factor for both axes fits the shared picker to the drag area's width and keeps its
// proportions.
constexpr float kPickerScale = kAreaWidth / kColorPickerWidth;

// The text refuses the pointer, so a label laid over a button does not take the button's taps. It
// has no size of its own here; callers fill or pin it afterwards.
Ref<ui::Text> PlainText(Node& parent, std::string name, float size, Vec4 colour) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node);
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return Ref<ui::Text>(text);
}

// The pivot equals the anchor, so the position is the distance between the same corner of parent
// and child. With anchor {1, 1} and position {-10, -10} the box's top right corner sits 10 units
// in from the parent's top right corner, and a later change of size grows it down and to the left.
Node& Box(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node).Pin(anchor, position, size);
  ElementOf(node).SetPivot(anchor);
  return node;
}

Node& Panel(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = Box(parent, std::move(name), anchor, position, size);
  node.Add<ui::Image>().SetColour(theme::kPanel);
  return node;
}

// A button that is not live is skipped. The action is stored in a std::function, so it must be
// copyable and whatever it captures must stay valid for as long as the button can be tapped.
template <class F>
void OnClick(const Ref<ui::Button>& button, F action) {
  if (button.Live()) button->onClick.Connect(std::function<void()>(std::move(action)));
}

// The handlers use the result mostly without a check. That holds because BuildDecalEditor adds the
// pane to the root before it wires a single control.
UI_DecalPane* PaneOf(Node& root) {
  return root.Get<UI_DecalPane>();
}

// Changes the first text found under the toggle, and leaves a toggle without text as it is. The
// toggle itself must be live.
void SetIcon(const Ref<ui::Toggle>& toggle, const char* icon) {
  if (auto* label = toggle->GetNode().GetInChildren<ui::Text>()) label->SetText(icon);
}

/// A square switch showing its icon, lit cyan with a bar beneath while on.
Ref<ui::Toggle> IconToggle(Node& parent, std::string name, const char* icon, Vec2 size) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  auto& face = node.Add<ui::Image>();
  face.SetColour(theme::kPanelRaised);
  auto& toggle = node.Add<ui::Toggle>();
  // The face is the toggle's own target, while the icon is added as a label with its own state
  // colours, so the icon lights up without recolouring the face.
  toggle.SetTarget(Ref<ui::Graphic>(face));
  Node& labelNode = node.AddChild("Icon");
  ElementOf(labelNode).Fill();
  auto& label = labelNode.Add<ui::Text>();
  label.SetFontSize(theme::kBodySize);
  label.SetText(icon);
  label.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  label.SetTakesPointer(false);
  ui::StateColours colours;
  colours.normal = theme::kTextDim;
  colours.highlighted = theme::kText;
  colours.pressed = theme::kText;
  colours.selected = theme::kCool;
  toggle.AddLabel(Ref<ui::Graphic>(label), colours);
  Node& bar = node.AddChild("On");
  // For a 64 wide switch the bar is 52 wide, which leaves 6 at each side, and stands 2 above the
  // bottom edge.
  ElementOf(bar).Pin({0.5f, 0}, {0, 2}, {size.x - 12, 4});
  ElementOf(bar).SetPivot({0.5f, 0});
  auto& barImage = bar.Add<ui::Image>();
  barImage.SetColour(theme::kCool);
  barImage.SetTakesPointer(false);
  bar.SetActive(false);
  // As the checkmark the bar follows the toggle's state, so it starts inactive to match a switch
  // that is off.
  toggle.SetCheckmark(Ref<Node>(bar));
  return Ref<ui::Toggle>(toggle);
}

/// A picture that repeats: a grid of fine lines, so that the move and scale indicators show the layer shift.
std::shared_ptr<Texture> GridTexture() {
  constexpr int kSide = 32;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Lines run along just the left column and the first row, because the repeated tile beside
      // them closes the other two sides. The middle lines at 16 are dashed, two texels on and two
      // off, to tell them from the tile's edges.
      const bool line = x == 0 || y == 0 || (x == kSide / 2 && y % 4 < 2) || (y == kSide / 2 && x % 4 < 2);
      // Rows follow each other with four bytes per texel: x = 1, y = 2 gives (2 * 32 + 1) * 4 =
      // 260.
      const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
      const std::uint8_t v = line ? 220 : 60;
      image.rgba[at] = image.rgba[at + 1] = v;
      // The blue channel is raised by 30 for a cool tint. Lines come out as 220, 220, 250 and the
      // ground as 60, 60, 90; the limit of 255 keeps a brighter value from wrapping round in the
      // byte.
      image.rgba[at + 2] = static_cast<std::uint8_t>(std::min(255, v + 30));
      image.rgba[at + 3] = line ? 255 : 90;
    }
  }
  return Texture::FromImage(image, {TextureFilter::Linear, TextureWrap::Repeat, false});
}

/// The focus canvas's own background: a grey chequer, so that a group's transparency shows.
std::shared_ptr<Texture> ChequerTexture() {
  constexpr int kSide = 16;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Squares are 8 texels wide, so the 16 texel tile holds two by two of them and repeats
      // without a seam. The texel at (0, 0) is light and the one at (8, 0) is dark.
      const bool light = ((x / 8) + (y / 8)) % 2 == 0;
      const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
      const std::uint8_t v = light ? 200 : 150;
      image.rgba[at] = image.rgba[at + 1] = image.rgba[at + 2] = v;
      image.rgba[at + 3] = 255;
    }
  }
  return Texture::FromImage(image, {TextureFilter::Nearest, TextureWrap::Repeat, false});
}

ui::Sprite TextureSprite(std::shared_ptr<Texture> texture) {
  ui::Sprite sprite;
  sprite.texture = std::move(texture);
  return sprite;
}

/// A row of option toggles that allows none selected.
Ref<ToggleButtonGroup> Options(Node& parent, const std::vector<const char*>& labels, float width) {
  Node& row = Box(parent, "Options", {0, 1}, {0, 0}, {width, theme::kTouchTarget});
  auto& layout = row.Add<ui::HorizontalLayout>();
  layout.SetSpacing(4);
  layout.SetStretchAcross(true);
  auto& group = row.Add<ToggleButtonGroup>();
  // With switching off allowed, a tap on the lit option clears it. The tools take that as a state
  // of its own, such as moving on both axes or rotating freely.
  group.allowSwitchOff = true;
  int index = 0;
  // Shares out the width left after the gaps of 4. In a row of 200, two options get (200 - 4) / 2
  // = 98 each and three get (200 - 8) / 3 = 64. The list must hold at least one label, as its
  // count is the divisor.
  const float each = (width - 4 * (labels.size() - 1)) / static_cast<float>(labels.size());
  for (const char* label : labels) {
    Node& node = row.AddChild(label);
    ElementOf(node).SetPreferredSize({each, theme::kTouchTarget});
    auto& back = node.Add<ui::Image>();
    back.SetColour(theme::kPanelRaised);
    Node& textNode = node.AddChild("Label");
    ElementOf(textNode).Fill();
    auto& text = textNode.Add<ui::Text>();
    text.SetFontSize(theme::kSmallSize);
    text.SetText(label);
    text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    text.SetTakesPointer(false);
    auto& toggle = node.Add<ToggleButton>();
    // The index follows the order of the labels, so the order given by the caller decides which
    // number its tool sees for an option.
    toggle.index = index++;
    toggle.image = Ref<ui::Image>(back);
    toggle.text = Ref<ui::Text>(text);
    toggle.defaultImageColor = theme::kPanelRaised;
    toggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
    toggle.selectedTextColor = theme::kCool;
    toggle.defaultTextColor = theme::kTextDim;
    toggle.BindGroup(group);
  }
  return Ref<ToggleButtonGroup>(group);
}

/// A tool's drag area: the indicator picture, and the value text holding the button for numeric entry.
struct ToolArea {
  Node* node = nullptr;
  Ref<ui::Image> indicator;
  Ref<ui::Text> value;
  Ref<ui::Button> entry;
};

ToolArea DragArea(Node& pane, bool repeating) {
  ToolArea area;
  // Refresh looks this node up by the name "DragArea" to learn where drags may start, so the name
  // must stay the same in both places.
  Node& drag = Box(pane, "DragArea", {0, 0}, {0, 0}, {kAreaWidth, kAreaHeight});
  drag.Add<ui::Image>().SetColour(theme::kPanelRaised);
  area.node = &drag;
  // Raised 24 above the centre to leave room for the value text along the bottom edge.
  Node& indicatorNode = Box(drag, "Indicator", {0.5f, 0.5f}, {0, 24}, {160, 160});
  auto& indicator = indicatorNode.Add<ui::Image>();
  indicator.SetTakesPointer(false);
  indicator.SetColour({1, 1, 1, 0.55f});
  area.indicator = Ref<ui::Image>(indicator);
  if (!repeating) {
    // The rotate tool turns an arrow.
    auto arrow = PlainText(indicatorNode, "Arrow", 96, theme::kCool);
    ElementOf(arrow->GetNode()).Fill();
    arrow->SetText("\uf062");
    arrow->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    indicator.SetColour({1, 1, 1, 0.15f});
  }
  Node& valueNode = Box(drag, "Value", {0.5f, 0}, {0, theme::kGrid}, {kAreaWidth - 2 * theme::kGrid, 56});
  auto value = PlainText(valueNode, "Text", theme::kTitleSize, theme::kText);
  ElementOf(value->GetNode()).Fill();
  value->SetRole(ui::FontRole::Heading);
  value->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  area.value = value;
  // The button inside the value text opens the numeric entry.
  Node& entryNode = Box(value->GetNode(), "Entry", {1, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  entryNode.Add<ui::Image>().SetColour({1, 1, 1, 0.08f});
  auto entryText = PlainText(entryNode, "Icon", theme::kBodySize, theme::kCool);
  ElementOf(entryText->GetNode()).Fill();
  entryText->SetText("\uf044");
  entryText->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  area.entry = Ref<ui::Button>(entryNode.Add<ui::Button>());
  return area;
}

/// A numeric entry dialog over a scrim: one or two integer fields, reset, OK and cancel.
template <class T>
T& EntryDialog(Node& root, const char* name, bool twoFields) {
  // The dialog component sits on the scrim, so activating that one node shows the dim layer and
  // the box together.
  Node& scrim = root.AddChild(name);
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  auto& dialog = scrim.Add<T>();
  // Three buttons at 0.6 of the usual width, with two gaps between them and one of padding at each
  // end.
  const float width = 3 * theme::kButtonWidth * 0.6f + 4 * theme::kGap;
  Node& box = Box(scrim, "Box", {0.5f, 0.5f}, {0, 0}, {width, 2 * theme::kTouchTarget + 3 * theme::kGap});
  ElementOf(box).SetPivot({0.5f, 0.5f});
  box.Add<ui::Image>().SetColour(theme::kDialog);
  Layout column = Layout(box).Column().Gap(theme::kGap).Pad(theme::kGap);
  column.GetElement().Fill();
  Layout fields = column.Row().Gap(theme::kGap).Centred();
  fields.Size({width - 2 * theme::kGap, theme::kTouchTarget});
  // Two fields share the inner width less the gap between them; a single field takes all of it.
  const float fieldWidth = twoFields ? (width - 3 * theme::kGap) / 2 : width - 2 * theme::kGap;
  dialog.inputX = fields.Field("", ui::ContentType::Integer);
  ElementOf(dialog.inputX->GetNode()).SetPreferredSize({fieldWidth, theme::kTouchTarget});
  // This is a run-time test, so the branch is compiled for each dialog type. A type with one field
  // must still declare inputY, which then stays unset.
  if (twoFields) {
    dialog.inputY = fields.Field("", ui::ContentType::Integer);
    ElementOf(dialog.inputY->GetNode()).SetPreferredSize({fieldWidth, theme::kTouchTarget});
  }
  Layout buttons = column.Row().Gap(theme::kGap).Centred();
  buttons.Size({width - 2 * theme::kGap, theme::kTouchTarget});
  dialog.resetButton = buttons.QuietButton("", "\uf0e2");
  dialog.okButton = buttons.Button("OK", theme::kIconCheck);
  dialog.cancelButton = buttons.QuietButton("Cancel", theme::kIconClose);
  for (const auto& b : {dialog.resetButton, dialog.okButton, dialog.cancelButton}) {
    ElementOf(b->GetNode()).SetPreferredSize({theme::kButtonWidth * 0.6f, theme::kTouchTarget});
  }
  // Hidden last, when its fields and buttons are in place; the tool that owns the dialog brings it
  // up.
  scrim.SetActive(false);
  return dialog;
}

}  // namespace

// Sets the flag that ties one release to the press. OnPointerUp and OnDisable both test it, so
// whichever comes first ends the hold and the other does nothing.
void HoldButton::OnPointerDown(ui::PointerEvent&) {
  held_ = true;
  if (onPress) onPress();
}

void HoldButton::OnPointerUp(ui::PointerEvent&) {
  if (!held_) return;
  // Cleared before the callback, so a release handler that disables this button does not set off a
  // second release through OnDisable.
  held_ = false;
  if (onRelease) onRelease();
}

// A button hidden while held may get no pointer up, for instance when the tool panel closes under
// the finger. Ending the hold here keeps the action begun by onPress from running on.
void HoldButton::OnDisable() {
  if (!held_) return;
  held_ = false;
  if (onRelease) onRelease();
}

void BuildDecalEditor(Node& root) {
  ElementOf(root).Fill();
  auto& pane = root.Add<UI_DecalPane>();
  auto& view = root.Add<DecalEditorView>();
  view.pane = Ref<UI_DecalPane>(pane);
  // The handlers below capture this bare pointer and look the pane up when they fire. They belong
  // to controls beneath the root and rely on the root outliving them.
  Node* self = &root;

  // Left: the title, the list header, the layer rows with their scroll bar, and the toolbar.
  const float listHeight =
      DecalEditorView::kRows * (kRowHeight + 4) + 2 * theme::kTouchTarget + 28 + 5 * 4 + 2 * theme::kGrid;
  Node& left = Panel(root, "Layers", {0, 1}, {theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                     {kPanelWidth, listHeight});
  view.layersPanel = Ref<Node>(left);
  pane.editor = Ref<Node>(left);
  Layout column = Layout(left).Column().Gap(4).Pad(theme::kGrid);
  column.GetElement().Fill();
  const float inner = kPanelWidth - 2 * theme::kGrid;

  Layout titleRow = column.Row().Gap(4);
  titleRow.Size({inner, theme::kTouchTarget});
  auto& title = titleRow.GetNode().Add<DecalEditorTitle>();
  pane.title = Ref<DecalEditorTitle>(title);
  Node& titleNode = titleRow.GetNode().AddChild("Title");
  // Leaves room for the focus switch, undo and redo, each 0.8 of a touch target wide with a gap of
  // 4 before it.
  ElementOf(titleNode).SetPreferredSize({inner - 3 * (theme::kTouchTarget * 0.8f + 4), theme::kTouchTarget});
  title.text = PlainText(titleNode, "Text", theme::kBodySize, theme::kText);
  ElementOf(title.text->GetNode()).Fill();
  title.text->SetRole(ui::FontRole::Heading);
  title.text->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  title.addButton = Ref<ui::Button>(titleNode.Add<ui::Button>());
  // Fully clear, so it shows nothing. The title's text refuses the pointer, which leaves this
  // image as the surface on the node that can take a tap.
  titleNode.Add<ui::Image>().SetColour({0, 0, 0, 0});
  // The focus switch: a group viewed alone on its canvas.
  Node& focusNode = titleRow.GetNode().AddChild("Focus");
  ElementOf(focusNode).SetPreferredSize({theme::kTouchTarget * 0.8f, theme::kTouchTarget});
  auto& focusBack = focusNode.Add<ui::Image>();
  focusBack.SetColour(theme::kPanelRaised);
  auto focusLabel = PlainText(focusNode, "Icon", theme::kBodySize, theme::kTextDim);
  ElementOf(focusLabel->GetNode()).Fill();
  focusLabel->SetText("\uf06e");
  focusLabel->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  auto& focusToggle = focusNode.Add<ToggleButton>();
  focusToggle.image = Ref<ui::Image>(focusBack);
  focusToggle.text = focusLabel;
  focusToggle.defaultImageColor = theme::kPanelRaised;
  focusToggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
  focusToggle.selectedTextColor = theme::kCool;
  focusToggle.defaultTextColor = theme::kTextDim;
  title.focusToggle = Ref<ToggleButton>(focusToggle);
  title.undoButton = titleRow.IconButton("\uf0e2");
  title.redoButton = titleRow.IconButton("\uf01e");
  for (const auto& b : {title.undoButton, title.redoButton}) {
    ElementOf(b->GetNode()).SetPreferredSize({theme::kTouchTarget * 0.8f, theme::kTouchTarget});
  }
  // The focus background switch; the title keeps it hidden.
  Node& bgNode = titleRow.GetNode().AddChild("FocusBackground");
  // Has no width of its own, so it takes no space from the title text beside it.
  ElementOf(bgNode).SetPreferredSize({0, theme::kTouchTarget});
  auto& bgImage = bgNode.Add<ui::Image>();
  title.bgImage = Ref<ui::Image>(bgImage);
  title.focusBGButton = Ref<ui::Button>(bgNode.Add<ui::Button>());

  Node& headerNode = column.GetNode().AddChild("Header");
  ElementOf(headerNode).SetPreferredSize({inner, 28});
  headerNode.Add<ui::Image>().SetColour({0, 0, 0, 0});
  auto& header = headerNode.Add<DLayerListHeader>();
  header.button = Ref<ui::Button>(headerNode.Add<ui::Button>());
  header.rootText = PlainText(headerNode, "Root", theme::kSmallSize, theme::kTextDim);
  header.rootText->SetTerm("Layer");
  header.text = PlainText(headerNode, "Group", theme::kSmallSize, theme::kCool);
  // Both texts fill the same header area and align left, so they share one place; the header
  // chooses what they show.
  for (const auto& t : {header.rootText, header.text}) {
    ElementOf(t->GetNode()).Fill();
    t->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  }
  pane.list.header = Ref<DLayerListHeader>(header);

  Node& rowsNode = column.GetNode().AddChild("Rows");
  const float rowsHeight = DecalEditorView::kRows * (kRowHeight + 4) - 4;
  ElementOf(rowsNode).SetPreferredSize({inner, rowsHeight});
  // Counts the bare row heights, without the gaps of 4 used to place the rows.
  pane.list.viewportHeight = DecalEditorView::kRows * kRowHeight;
  // A fixed set of row nodes is made once and reused. Refresh gives each one the layer that falls
  // on it at the present scroll position, so a long list needs no more nodes.
  for (int i = 0; i < DecalEditorView::kRows; ++i) {
    // Rows hang from the top and go down in steps of 55, so row 2 stands at -110. The width leaves
    // out the scroll bar and a gap of 4.
    Node& rowNode = Box(rowsNode, "Row" + std::to_string(i), {0, 1}, {0, -i * (kRowHeight + 4.0f)},
                        {inner - kScrollWidth - 4, kRowHeight});
    auto& bg = rowNode.Add<ui::Image>();
    bg.SetColour(kRowNormal);
    auto& button = rowNode.Add<ui::Button>();
    Node& iconNode =
        Box(rowNode, "Icon", {0, 0.5f}, {4 + DLayer::originWidth / 2, 0}, {DLayer::originWidth, DLayer::originWidth});
    // Placed by its centre, so a change of the icon's size keeps it centred. Half its width plus 4
    // puts its left edge 4 units into the row.
    ElementOf(iconNode).SetPivot({0.5f, 0.5f});
    auto& icon = iconNode.Add<ui::Image>();
    icon.SetTakesPointer(false);
    auto label = PlainText(rowNode, "Label", theme::kBodySize, theme::kText);
    ElementOf(label->GetNode()).Pin({0, 0.5f}, {DLayer::originWidth + 16, 0}, {inner - 120, kRowHeight});
    ElementOf(label->GetNode()).SetPivot({0, 0.5f});
    label->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    auto& row = rowNode.Add<DLayer>();
    row.master = &pane.list;
    row.icon = Ref<ui::Image>(icon);
    row.text = label;
    row.bg = Ref<ui::Image>(bg);
    row.selectedColor = kRowSelected;
    row.normalColor = kRowNormal;
    Ref<DLayer> rowRef(row);
    // Passes on the layer the row holds at the time of the tap and not the row's number, since
    // scrolling gives the same row other layers. A row that has not yet been given a layer ignores
    // the tap.
    row.OnClicked = [self, rowRef](AbstractListItem<std::shared_ptr<DecalData>>*) {
      if (!rowRef.Live() || !rowRef->Data()) return;
      PaneOf(*self)->list.TapRow(rowRef->Data());
    };
    OnClick(Ref<ui::Button>(button), [rowRef] {
      if (DLayer* r = rowRef.TryGet()) r->TriggerClick();
    });
    view.rows.push_back(rowRef);
  }
  Node& scrollNode = Box(rowsNode, "Scroll", {1, 1}, {0, 0}, {kScrollWidth, rowsHeight});
  scrollNode.Add<ui::Image>().SetColour(theme::kPanelRaised);
  // The range is 0 to 1 and it starts at 1, which stands for the top of the list because the bar
  // runs from bottom to top.
  view.scrollBar = Layout(scrollNode).Slider(0, 1, 1);
  ElementOf(view.scrollBar->GetNode()).Fill();
  view.scrollBar->SetDirection(ui::SliderDirection::BottomToTop);
  // Stores the position and nothing more; the rows move when Refresh next reads it.
  view.scrollBar->onValueChanged.Connect(std::function<void(float)>([self](float v) {
    if (UI_DecalPane* p = PaneOf(*self)) p->list.scrollPosition = v;
  }));

  // The toolbar: add, duplicate, replace, up, down, into and out of a group, delete.
  Layout tools = column.Row().Gap(2);
  tools.Size({inner, theme::kTouchTarget});
  auto& toolbar = tools.GetNode().Add<DLayerToolbar>();
  pane.toolbar = Ref<DLayerToolbar>(toolbar);
  const char* toolIcons[8] = {"\uf067", "\uf0c5", "\uf03e", "\uf062", "\uf063", "\uf090", "\uf08b", "\uf1f8"};
  // Runs parallel to the icons above, entry by entry. Inserting or moving a tool in one array
  // alone would put icons on the wrong actions.
  Ref<ui::Button>* toolButtons[8] = {&toolbar.addButton, &toolbar.dupButton, &toolbar.repButton, &toolbar.uppButton,
                                     &toolbar.dwnButton, &toolbar.ingButton, &toolbar.ougButton, &toolbar.delButton};
  for (int i = 0; i < 8; ++i) {
    *toolButtons[i] = tools.IconButton(toolIcons[i]);
    // Eight buttons have seven gaps of 2 between them, which are the 14 taken off before dividing.
    ElementOf((*toolButtons[i])->GetNode()).SetPreferredSize({(inner - 14) / 8, theme::kTouchTarget});
  }

  // Right top: the page's actions, and under them the livery as baked over the car's UV layout.
  // Each button has its own face, so the row closes up when apply hides.
  Node& actionsNode = Box(root, "Actions", {1, 1}, {-theme::kPadding, -theme::kPadding},
                          {4 * theme::kTouchTarget + 3 * 4 + 2 * theme::kGrid, theme::kTouchTarget});
  Layout actions = Layout(actionsNode).Row().Gap(4).Pad(0);
  actions.GetElement().Fill();
  pane.applyButton = actions.IconButton(theme::kIconCheck);
  pane.exportButton = actions.IconButton("\uf093");
  pane.importButton = actions.IconButton("\uf019");
  pane.clearButton = actions.IconButton("\uf12d");

  const Vec2 previewAt{-theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap};
  // The livery's own alpha shows against a dark backing, as the paint beneath is not part of it.
  Node& backing = Box(root, "Preview", {1, 1}, previewAt, {128, 128});
  backing.Add<ui::Image>().SetColour({0.22f, 0.23f, 0.26f, 1});
  Node& tipNode = backing.AddChild("UVTip");
  ElementOf(tipNode).Fill();
  auto& tip = tipNode.Add<ui::Image>();
  tip.SetColour({1, 1, 1, 0.35f});
  tip.SetTakesPointer(false);
  Node& previewNode = backing.AddChild("Picture");
  ElementOf(previewNode).Fill();
  auto& rendered = previewNode.Add<ui::Image>();
  // The component resizes the parent of its node, which is the backing. The picture and the UV
  // layout both fill the backing and follow it.
  auto& preview = previewNode.Add<PreviewTexture>();
  preview.rendered = Ref<ui::Image>(rendered);
  preview.uvTip = Ref<ui::Image>(tip);
  pane.previewImage = Ref<PreviewTexture>(preview);

  // The focus canvas: a group alone over a chequer, where the preview stands.
  Node& focusCanvasNode = Box(root, "FocusCanvas", {1, 1}, previewAt, {256, 256});
  auto& chequer = focusCanvasNode.Add<ui::Image>();
  auto& focusCanvas = focusCanvasNode.Add<DecalFocusCanvas>();
  focusCanvas.bgImage = Ref<ui::Image>(chequer);
  Node& focusPicture = focusCanvasNode.AddChild("Picture");
  ElementOf(focusPicture).Fill();
  auto& focusImage = focusPicture.Add<ui::Image>();
  focusImage.SetTakesPointer(false);
  focusCanvas.renderImage = Ref<ui::Image>(focusImage);
  pane.focusCanvas = Ref<DecalFocusCanvas>(focusCanvas);
  std::shared_ptr<Texture> grid;
  // The pictures are decoration, so a failure to make them is logged and the editor still opens.
  // If the grid fails, the chequer is not tried; if just the chequer fails, the grid is still used
  // below.
  try {
    grid = GridTexture();
    ui::Sprite chequerSprite = TextureSprite(ChequerTexture());
    // Sixteen repeats over the 256 unit canvas make each tile 16 units, so one texel covers one
    // unit and the squares are 8 units wide.
    chequerSprite.uv = {0, 0, 16, 16};
    chequer.SetSprite(chequerSprite);
  } catch (const std::exception& e) {
    Log::Info("livery editor: no pictures for the indicators: {}", e.what());
  }
  focusCanvasNode.SetActive(false);

  // Right bottom: the tool tabs and the mirrors over each tool's pane.
  Node& panel = Panel(root, "Tools", {1, 0}, {-theme::kPadding, theme::kPadding}, {kToolsWidth, kToolsHeight});
  view.toolPanel = Ref<Node>(panel);
  Node& tabsNode = Box(panel, "Tabs", {0, 1}, {theme::kGrid, -theme::kGrid}, {4 * 70 + 3 * 4, theme::kTouchTarget});
  Layout tabRow = Layout(tabsNode).Row().Gap(4);
  tabRow.GetElement().Fill();
  auto group = tabRow.Group(false);
  for (int i = 0; i < 4; ++i) {
    auto tab = tabRow.Tab("", group);
    SetIcon(tab, kTabIcons[i]);
    ElementOf(tab->GetNode()).SetPreferredSize({70, theme::kTouchTarget});
    const int tag = i;
    tab->onValueChanged.Connect(std::function<void(bool)>([self, tag](bool on) {
      // Changing tabs also switches the former tab off, and that call is ignored so that one tap
      // leads to one change of tool.
      if (on) PaneOf(*self)->controls.GotoTag(tag);
    }));
    view.tabs.push_back(tab);
  }
  // Three switches of 64 with two gaps of 4 come to 200, exactly the side column's width.
  Node& mirrorsNode = Box(panel, "Mirrors", {1, 1}, {-theme::kGrid, -theme::kGrid}, {kSideWidth, theme::kTouchTarget});
  Layout mirrors = Layout(mirrorsNode).Row().Gap(4);
  mirrors.GetElement().Fill();
  view.mirrorX = IconToggle(mirrors.GetNode(), "MirrorX", "\u21c6", {64, theme::kTouchTarget});
  view.mirrorY = IconToggle(mirrors.GetNode(), "MirrorY", "\u21c5", {64, theme::kTouchTarget});
  view.visibleToggle = IconToggle(mirrors.GetNode(), "Visible", "\uf06e", {64, theme::kTouchTarget});
  view.mirrorX->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    // A value the layer already has is ignored, so copying the layer's state into the switch does
    // not come back as an edit. A real change passes both axes, with the other one as it stands.
    if (p->controls.target && on != p->controls.target->mirrorX)
      p->controls.mirrorPane.Changed(on, p->controls.target->mirrorY);
  }));
  view.mirrorY->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->mirrorY)
      p->controls.mirrorPane.Changed(p->controls.target->mirrorX, on);
  }));
  view.visibleToggle->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->visible) p->controls.VisibleChanged(on);
  }));

  // For a group: mipmapping and the way into it, at the foot of the side column.
  Node& groupNode = Box(panel, "Group", {1, 0}, {-theme::kGrid, theme::kGrid}, {kSideWidth, theme::kTouchTarget});
  Layout groupRow = Layout(groupNode).Row().Gap(4);
  groupRow.GetElement().Fill();
  view.mipmapToggle = IconToggle(groupRow.GetNode(), "Mipmap", "\uf00a", {64, theme::kTouchTarget});
  view.intoGroupButton = groupRow.IconButton("\uf090");
  // Takes what the mipmap switch and the gap leave of the column: 200 - 64 - 4 = 132.
  ElementOf(view.intoGroupButton->GetNode()).SetPreferredSize({kSideWidth - 68, theme::kTouchTarget});
  view.mipmapToggle->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->mipmap) p->controls.MipmapChanged(on);
  }));
  OnClick(view.intoGroupButton, [self] { PaneOf(*self)->controls.IntoGroup(); });

  // The tool panes, one per tab: a drag area on the left, the tool's options and buttons in the side column.
  const Vec2 paneAt{theme::kGrid, theme::kGrid};
  const Vec2 paneSize{kToolsWidth - 2 * theme::kGrid, kAreaHeight};
  // Measured inside a pane, from its bottom left corner: the side column begins one grid step
  // right of the drag area.
  const float sideX = kAreaWidth + theme::kGrid;
  // The options row ends level with the top of the drag area.
  const float optionsY = kAreaHeight - theme::kTouchTarget;

  // Move: both axes unless an option keeps it to one, and four arrows that nudge the layer while held.
  Node& movePane = Box(panel, "Move", {0, 0}, paneAt, paneSize);
  ToolArea move = DragArea(movePane, true);
  // Without the grid texture the indicator stays a plain square and the tool still works.
  if (grid) move.indicator->SetSprite(TextureSprite(grid));
  DLayerMover& mover = pane.controls.mover;
  mover.info.infoText = move.value;
  mover.indicator = move.indicator;
  Node& moveSide = Box(movePane, "Side", {0, 0}, {sideX, optionsY}, {kSideWidth, theme::kTouchTarget});
  mover.info.options = Options(moveSide, {"\u2194", "\u2195"}, kSideWidth);
  // The block's top edge lies 4 below the options: optionsY - 2 * kTouchTarget - 8 plus its height
  // of 2 * kTouchTarget + 4 gives optionsY - 4.
  Node& arrowsNode = Box(movePane, "Arrows", {0, 0}, {sideX, optionsY - 2 * theme::kTouchTarget - 8},
                         {kSideWidth, 2 * theme::kTouchTarget + 4});
  const char* arrowIcons[4] = {"\uf053", "\uf054", "\uf077", "\uf078"};
  // In the order left, right, up, down, as the handler's numbers expect. Columns are 52 apart, a
  // 48 wide button and a gap of 4. Left, down and right share the lower row with up above down, as
  // on a keyboard.
  const Vec2 arrowAt[4] = {{0, 0}, {2 * 52, 0}, {52, theme::kTouchTarget + 4}, {52, 0}};
  for (int i = 0; i < 4; ++i) {
    Node& arrow =
        Box(arrowsNode, std::string("Arrow") + std::to_string(i), {0, 0}, arrowAt[i], {48, theme::kTouchTarget});
    arrow.Add<ui::Image>().SetColour(theme::kPanelRaised);
    auto icon = PlainText(arrow, "Icon", theme::kBodySize, theme::kText);
    ElementOf(icon->GetNode()).Fill();
    icon->SetText(arrowIcons[i]);
    icon->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    auto& hold = arrow.Add<HoldButton>();
    const int which = i;
    hold.onPress = [self, which] {
      DLayerMover& m = PaneOf(*self)->controls.mover;
      if (which == 0) m.OnLeftArrowDown();
      if (which == 1) m.OnRightArrowDown();
      if (which == 2) m.OnUpArrowDown();
      if (which == 3) m.OnDownArrowDown();
    };
    // One release handler serves all four arrows. HoldButton also calls it when an arrow is
    // disabled while held.
    hold.onRelease = [self] { PaneOf(*self)->controls.mover.OnArrowUp(); };
  }
  OnClick(move.entry, [self] { PaneOf(*self)->controls.mover.__Input(); });

  // Scale: proportional at first, or width or height alone, or both freely with no option.
  Node& scalePane = Box(panel, "Scale", {0, 0}, paneAt, paneSize);
  ToolArea scale = DragArea(scalePane, true);
  if (grid) scale.indicator->SetSprite(TextureSprite(grid));
  DLayerScaler& scaler = pane.controls.scaler;
  scaler.info.infoText = scale.value;
  scaler.indicator = scale.indicator;
  Node& scaleSide = Box(scalePane, "Side", {0, 0}, {sideX, optionsY}, {kSideWidth, theme::kTouchTarget});
  scaler.info.options = Options(scaleSide, {"\uf0c1", "W", "H"}, kSideWidth);
  // Starts on the linked option, so the first drag keeps the layer's proportions.
  scaler.info.options->SetSelected(0, false);
  OnClick(scale.entry, [self] { PaneOf(*self)->controls.scaler.__Input(); });

  // Rotate: snapping to 45 or 5 degrees, or free.
  Node& rotatePane = Box(panel, "Rotate", {0, 0}, paneAt, paneSize);
  ToolArea rotate = DragArea(rotatePane, false);
  DLayerRotator& rotator = pane.controls.rotator;
  rotator.info.infoText = rotate.value;
  rotator.indicator = rotate.indicator;
  Node& rotateSide = Box(rotatePane, "Side", {0, 0}, {sideX, optionsY}, {kSideWidth, theme::kTouchTarget});
  rotator.info.options = Options(rotateSide, {"45\u00b0", "5\u00b0"}, kSideWidth);
  OnClick(rotate.entry, [self] { PaneOf(*self)->controls.rotator.__Input(); });

  // Colour: the shared picker and the blend stepper.
  Node& colourPane = Box(panel, "Colour", {0, 0}, paneAt, paneSize);
  Node& pickerHolder = Box(colourPane, "Picker", {0, 0}, {0, 0}, {kAreaWidth, kAreaHeight});
  ColorPicker& picker = BuildColorPicker(pickerHolder, 0, 1, 0, 0);
  picker.GetNode().SetLocalScale({kPickerScale, kPickerScale, 1});
  Node& blendNode = Box(colourPane, "Blend", {0, 0}, {sideX, optionsY}, {kSideWidth, theme::kTouchTarget});
  blendNode.Add<ui::Image>().SetColour(theme::kPanelRaised);
  Layout blendRow = Layout(blendNode).Row().Stretch();
  blendRow.GetElement().Fill();
  auto& stepper = blendNode.Add<UIStepper>();
  stepper.left = blendRow.IconButton("\uf053");
  Node& nameNode = blendRow.GetNode().AddChild("Name");
  // The two step buttons take 44 each, which leaves 112 of the 200 for the blend's name.
  ElementOf(nameNode).SetPreferredSize({kSideWidth - 2 * 44, theme::kTouchTarget});
  stepper.text = PlainText(nameNode, "Text", theme::kSmallSize, theme::kText);
  ElementOf(stepper.text->GetNode()).Fill();
  stepper.text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  stepper.right = blendRow.IconButton("\uf054");
  for (const auto& b : {stepper.left, stepper.right})
    ElementOf(b->GetNode()).SetPreferredSize({44, theme::kTouchTarget});
  Node& hexNode = Box(colourPane, "Value", {0, 0}, {sideX, optionsY - theme::kTouchTarget - 4}, {kSideWidth, 40});
  pane.controls.colorer.info.infoText = PlainText(hexNode, "Text", theme::kSmallSize, theme::kTextDim);
  ElementOf(pane.controls.colorer.info.infoText->GetNode()).Fill();
  // Comes after the stepper has its buttons and text and the colour tool its info text, so the
  // tool is bound to finished controls.
  pane.controls.colorer.Bind(picker, stepper);

  // The order must be that of the tabs, since Refresh activates the pane whose index equals the
  // current tag.
  for (Node* p : {&movePane, &scalePane, &rotatePane, &colourPane}) view.toolPanes.push_back(Ref<Node>(*p));
  view.dragArea = Ref<Node>(*move.node);

  pane.library = Ref<DecalLibrary>(BuildDecalLibrary(root));

  // The numeric entries of the move, rotate and scale tools.
  mover.inputer = &EntryDialog<DLayerMoverInput>(root, "MoveEntry", true);
  rotator.inputer = &EntryDialog<DLayerRotatorInput>(root, "RotateEntry", false);
  scaler.inputer = &EntryDialog<DLayerScalerInput>(root, "ScaleEntry", true);

  // Back with unapplied edits: yes applies and leaves, no leaves without them, cancel stays.
  Node& scrim = root.AddChild("ExitDialog");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  auto& exit = scrim.Add<DecalExitDialog>();
  Node& box = Panel(scrim, "Box", {0.5f, 0.5f}, {0, 0},
                    {3 * theme::kButtonWidth + 4 * theme::kGap, 2 * theme::kTouchTarget + 3 * theme::kGap});
  // Panel has already given the box an image, so that one is recoloured and no second one is
  // added.
  box.Get<ui::Image>()->SetColour(theme::kDialog);
  Layout dialogColumn = Layout(box).Column().Gap(theme::kGap).Pad(theme::kGap);
  dialogColumn.GetElement().Fill();
  auto question = dialogColumn.Label("Dialogs/Save changes");
  question->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  ElementOf(question->GetNode()).SetPreferredSize({3 * theme::kButtonWidth + 2 * theme::kGap, theme::kTouchTarget});
  Layout answers = dialogColumn.Row().Gap(theme::kGap);
  answers.Size({3 * theme::kButtonWidth + 2 * theme::kGap, theme::kTouchTarget});
  exit.yesButton = answers.Button("Yes", theme::kIconCheck);
  exit.noButton = answers.QuietButton("No", theme::kIconClose);
  exit.cancelButton = answers.QuietButton("Cancel");
  for (const auto& b : {exit.yesButton, exit.noButton, exit.cancelButton})
    ElementOf(b->GetNode()).SetPreferredSize({theme::kButtonWidth, theme::kTouchTarget});
  pane.exitDialog = Ref<DecalExitDialog>(exit);
  // The dialog reads its own node's active state to tell whether it is shown, so hiding the scrim
  // also makes Shown return false at the start.
  scrim.SetActive(false);
}

// Registers the builder under the view's template name, so each page made from it gets a newly
// built tree.
void RegisterDecalEditor(Resources& resources) {
  resources.AddTemplate(DecalEditorView::kTemplate, [](Node& root) { BuildDecalEditor(root); });
}

void DecalEditorView::OnCreate() {
  GetNode().SetActive(true);
}

void DecalEditorView::Show() {
  GetNode().SetActive(true);
  UI_DecalPane* p = pane.TryGet();
  // While a livery is being edited, the page is just made visible again; binding anew would
  // replace the session in progress.
  if (!p || UI_DecalPane::isEditing) return;
  std::vector<PageGarage*> pages;
  GetWorld().FindAll(pages);
  PageGarage* garage = pages.empty() ? nullptr : pages.front();
  CarStructure* car = garage && garage->structure().Live() ? &garage->structure().Get() : nullptr;
  // Without a garage, a car or the car's data there is nothing to bind, so the page stays visible
  // but the pane is left as it was.
  if (!car || !car->data()) return;
  // The pane gets its garage before it is shown a car, and the garage and its colour section get a
  // reference back to the pane.
  p->Init(garage);
  garage->decalPane = Ref<UI_DecalPane>(*p);
  if (garage->modifyPage()) garage->modifyPage()->color.decalPane = Ref<UI_DecalPane>(*p);
  // The paint section says which livery: the body's, or the windows'.
  const bool windows = garage->modifyPage() && garage->modifyPage()->color.decalMode == 2;
  // A reference into the car's data and not a copy: a car without a livery for this part gets an
  // empty one stored on it below, and the pane edits that same object.
  auto& livery = windows ? car->data()->windowDecal : car->data()->bodyDecal;
  if (!livery) livery = std::make_shared<CarDecal>();
  p->Show(*car, livery);
  // Fills the rows and tools at once from the state just set up, so the page does not first appear
  // with empty ones.
  Refresh();
}

void DecalEditorView::Hide() {
  GetNode().SetActive(false);
}

// Returns false while the pane refuses to close, for example to let a question be answered, and
// the page then stays. Otherwise the node is destroyed, so callers must not use the view after
// true. A pane that is already gone does not block closing.
bool DecalEditorView::Return() {
  UI_DecalPane* p = pane.TryGet();
  if (p && !p->Return()) return false;
  GetNode().Destroy();
  return true;
}

// Takes 0 for yes, 1 for no and 2 for cancel, and ignores other numbers.
void DecalEditorView::Answer(int answer) {
  UI_DecalPane* p = pane.TryGet();
  if (!p) return;
  // The page closes through the garage's back action, which pops this page once the editor agrees.
  if (answer == 0) p->ExitDialogYes();
  if (answer == 1) p->ExitDialogNo();
  if (answer == 2) p->ExitDialogCancel();
}

int DecalEditorView::FirstRow() const {
  const UI_DecalPane* p = pane.TryGet();
  if (!p || !p->list.Group || !p->list.Group->children) return 0;
  // Counts the layers that do not fit in the rows. The size is cast to a signed number before
  // subtracting, so a short list gives a negative value that becomes 0, not a huge unsigned one.
  const int spare = std::max(0, static_cast<int>(p->list.Group->children->size()) - kRows);
  // Position 1 is the top. With six layers more than rows, 1 gives row 0, 0.5 gives row 3 and 0
  // gives row 6. The clamp keeps a position outside 0 to 1 from leading past either end of the
  // list.
  return std::clamp(static_cast<int>(std::lround((1 - p->list.scrollPosition) * spare)), 0, spare);
}

// Copies the pane's state into the controls and changes no layer. It has to run after a change for
// the change to show, and it also gives the tools their drag area, so it matters beyond the
// drawing.
void DecalEditorView::Refresh() {
  UI_DecalPane* p = pane.TryGet();
  if (!p) return;
  if (p->title.Live() && p->title->text.Live()) p->title->text->SetText(p->titleText);
  // Rows in the list's order, from the scroll position.
  const auto& group = p->list.Group;
  const int count = group && group->children ? static_cast<int>(group->children->size()) : 0;
  if (scrollBar.Live()) {
    // Set without notifying, so the slider does not write the position back while it is being
    // read.
    scrollBar->SetValueWithoutNotify(p->list.scrollPosition);
    if (Node* track = scrollBar->GetNode().Parent()) track->SetActive(count > kRows);
  }
  const int first = FirstRow();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    DLayer* row = rows[static_cast<std::size_t>(i)].TryGet();
    if (!row) continue;
    // Row i shows layer first + i. Rows past the end of the list are hidden, which also covers an
    // empty or absent group.
    const int at = first + i;
    const bool used = at < count;
    row->GetNode().SetActive(used);
    if (!used) continue;
    const auto& layer = (*group->children)[static_cast<std::size_t>(at)];
    // A row is given new data just when another layer has come to it; otherwise its content is
    // updated in place, which picks up edits to the same layer.
    if (layer != row->Data()) {
      row->SetData(layer, at);
    } else {
      row->UpdateContent();
    }
    // Set on each pass, since the selection can move while the rows keep their layers.
    row->SetSelected(layer == p->list.SelectedLayer());
  }
  const bool library = p->libraryShown;
  // The library takes over the page while it is open, so the tools and the layer list both give
  // way to it.
  if (toolPanel.Live()) toolPanel->SetActive(p->controls.Visible && !library);
  if (layersPanel.Live()) layersPanel->SetActive(!library);
  const auto& target = p->controls.target;
  // Limited to the four tools because the tag is used below as an index without a further check.
  const int tag = std::clamp(p->controls.tag, 0, 3);
  for (int i = 0; i < static_cast<int>(toolPanes.size()); ++i) {
    if (toolPanes[i].Live()) toolPanes[i]->SetActive(i == tag);
  }
  // The switches and tools below describe a selected layer. Without one they keep their last
  // values.
  if (!target) return;
  // The target's own value is written here, and the switch's handler ignores a value equal to the
  // target's, so no edit can come of it.
  if (mirrorX.Live()) mirrorX->SetIsOn(target->mirrorX, false);
  if (mirrorY.Live()) mirrorY->SetIsOn(target->mirrorY, false);
  if (visibleToggle.Live()) visibleToggle->SetIsOn(target->visible, false);
  if (mipmapToggle.Live()) {
    mipmapToggle->GetNode().SetActive(p->controls.mipmapToggleShown);
    mipmapToggle->SetIsOn(target->mipmap, false);
  }
  if (intoGroupButton.Live()) intoGroupButton->GetNode().SetActive(p->controls.intoGroupShown);
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) tabs[i]->SetIsOn(i == tag, false);
  p->controls.pedals()[static_cast<std::size_t>(tag)]->UpdateInfo();
  // The tools take drags that start on their pane's drag area.
  if (toolPanes.size() > static_cast<std::size_t>(tag) && toolPanes[tag].Live()) {
    Node* area = toolPanes[tag]->Find("DragArea");
    if (!area) return;
    // The least and greatest coordinates of the corners give an upright rectangle whatever order
    // the corners come in. Corners from (100, 50) to (400, 350) become x 100, y 50, width 300,
    // height 300.
    const auto corners = ElementOf(*area).WorldCorners();
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& c : corners) {
      lo = glm::min(lo, Vec2(c));
      hi = glm::max(hi, Vec2(c));
    }
    const ui::Canvas* canvas = ElementOf(*area).GetCanvas();
    // Canvas units times scale gives the height: 720 units at a scale of 1.5 make 1080. Without a
    // canvas the reference height stands in.
    const float screenHeight = canvas ? canvas->UnitSize().y * canvas->Scale() : ui::kReferenceSize.y;
    // Each tool gets the same rectangle, as the four panes lie in the same place with drag areas
    // of one size. Working it out anew on each pass lets it follow changes of layout or window
    // size.
    for (DLayerControl* tool : p->controls.pedals()) {
      tool->rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      // Kept at 1 or more, so a canvas that has no size yet never hands the tools a height of
      // zero.
      tool->screenHeight = std::max(1.0f, screenHeight);
    }
  }
}

}  // namespace cs
