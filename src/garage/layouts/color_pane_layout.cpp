/*
 * Builds the colour picker and the garage's paint pane as trees of nodes, placed by hand in
 * multiples of the theme's grid unit, and hands the widgets to the components that run them.
 * BuildColorPane adds the pane component, registers it with the page and calls BuildColorPicker
 * for the picker at its right; the picker's own builder takes nothing from the garage page. In
 * both, a widget is made first and then stored as a Ref in its controller, so a new control needs
 * its node and the matching field set here. The helpers at the top settle look and pointer
 * handling.
 */
#include "garage/layouts/color_pane_layout.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/theme.h"
#include "garage/color_picker.h"
#include "garage/layouts/item_pane_layout.h"
#include "garage/layouts/layout_parts.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_part_item_list.h"
#include "ui/framework/rect_slider.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

namespace cs {
namespace {

using layout_parts::Box;
using layout_parts::Panel;
using ui::ElementOf;

// The picker's first line adds up from these: pad 2, field 24, pad 2, hue 5, pad 2, so the
// comparison column starts 35 grid units in. Widening one of them takes the room from that column,
// as kColorPickerWidth is fixed.
constexpr float kPad = 2 * theme::kGrid;
constexpr float kFieldSide = 24 * theme::kGrid;
constexpr float kHueWidth = 5 * theme::kGrid;
constexpr float kSwatch = 6 * theme::kGrid;

// Pointer handling is off unless asked for, so decoration laid over a control leaves taps and
// drags to the control's own node. Alpha 0 with takesPointer true gives an unseen touch area.
ui::Image& Plain(Node& node, Vec4 colour, bool takesPointer = false) {
  auto& image = node.Add<ui::Image>();
  image.SetColour(colour);
  image.SetTakesPointer(takesPointer);
  return image;
}

// Takes no pointer, so a caption on a button or toggle does not catch the tap meant for it. The
// text stays empty until someone sets it.
ui::Text& Label(Node& node, float size, Vec4 colour) {
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetRole(ui::FontRole::Heading);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  return text;
}

/// A hollow frame round a swatch or the marker.
void Frame(Node& parent, std::string name, Vec4 colour, float grow) {
  Node& frame = parent.AddChild(std::move(name));
  // A negative inset pushes each edge outward: with grow 3 the frame is 6 wider and 6 taller than
  // its parent.
  ElementOf(frame).Fill(-grow);
  auto& image = frame.Add<ui::Image>();
  image.SetSprite(theme::PanelSprite());
  image.SetType(ui::ImageType::Sliced);
  // With the centre left out only the sprite's border is drawn, and the colour underneath stays
  // visible.
  image.SetFillCentre(false);
  image.SetColour(colour);
  image.SetTakesPointer(false);
}

Ref<ui::InputField> Field(Node& parent, std::string name, Vec2 position, Vec2 size, ui::ContentType type) {
  // Anchored to the parent's top left corner, so callers pass a negative y to go down.
  Node& box = Box(parent, std::move(name), {0, 1}, position, size);
  Ref<ui::InputField> field = ui::Layout(box).Field("", type);
  ElementOf(field->GetNode()).Fill();
  return field;
}

/// A two-axis pad with a dot and a caption above it.
RectSlider& Pad(Node& parent, std::string name, const char* title, Vec2 position, Vec2 min, Vec2 max, Vec2 def) {
  const float side = 18 * theme::kGrid;
  // The square area is 18 grid units a side and the root 23 high: the caption takes the top 4,
  // which leaves 1 between them.
  Node& root = Box(parent, std::move(name), {1, 0}, position, {side, side + 5 * theme::kGrid});
  Node& caption = Box(root, "Title", {0.5f, 1}, {0, 0}, {side, 4 * theme::kGrid});
  auto& titleText = Label(caption, theme::kSmallSize, theme::kTextDim);
  Node& area = Box(root, "Area", {0.5f, 0}, {0, 0}, {side, side});
  // The area takes the pointer because RectSlider sits on its node; the cross, dot and ring above
  // it do not, so a drag that starts on the dot still reaches the slider.
  Panel(area, theme::kPanel, 0).SetTakesPointer(true);
  Node& crossH = Box(area, "CrossH", {0.5f, 0.5f}, {0, 0}, {side - 2 * theme::kGrid, 2});
  Plain(crossH, {1, 1, 1, 0.18f});
  Node& crossV = Box(area, "CrossV", {0.5f, 0.5f}, {0, 0}, {2, side - 2 * theme::kGrid});
  Plain(crossV, {1, 1, 1, 0.18f});
  Node& dot = Box(area, "Dot", {0.5f, 0.5f}, {0, 0}, {3 * theme::kGrid, 3 * theme::kGrid});
  Plain(dot, theme::kCool);
  Frame(dot, "Ring", theme::kText, 2);
  auto& slider = area.Add<RectSlider>();
  slider.dot = Ref<ui::Element>(ElementOf(dot));
  // No text is written to the caption here: the slider gets both the label and the word for it.
  slider.titleText = Ref<ui::Text>(titleText);
  slider.title = title;
  slider.min = min;
  slider.max = max;
  slider.defaultValue = def;
  return slider;
}

}  // namespace

// The position is an offset from the anchor, so a picker hung from the top right corner (1, 1)
// takes negative x and y. The component returned belongs to the new node; callers keep a Ref to
// it, not the reference.
ColorPicker& BuildColorPicker(Node& parent, float anchorX, float anchorY, float x, float y) {
  const Vec2 anchor{anchorX, anchorY};
  Node& root = Box(parent, "ColorPicker", anchor, {x, y}, {kColorPickerWidth, kColorPickerHeight});
  // The panel takes the pointer so that a tap between two controls stops here and does not fall
  // through to whatever lies behind the picker.
  Panel(root, theme::kPanel, theme::kSlant).SetTakesPointer(true);

  // The saturation-value field, the marker on it, and the hue strip beside it.
  Node& field = Box(root, "Field", {0, 1}, {kPad, -kPad}, {kFieldSide, kFieldSide});
  auto& fieldImage = field.Add<ui::Image>();
  fieldImage.SetTakesPointer(true);
  Node& marker = field.AddChild("Marker");
  // Both anchors are at the field's lower left corner, so the marker's position counts from there,
  // right and up.
  ElementOf(marker).SetAnchors({0, 0}, {0, 0});
  ElementOf(marker).SetSizeDelta({3 * theme::kGrid, 3 * theme::kGrid});
  // A dark ring outside and a light one inside keep the marker visible on bright and on dark
  // colours alike.
  Frame(marker, "Ring", {0, 0, 0, 0.85f}, 3);
  auto& center = Plain(marker, theme::kText);
  Frame(marker, "Inner", theme::kText, 1);
  auto& joystick = marker.Add<ColorJoystick>();
  joystick.Center = Ref<ui::Image>(center);
  joystick.field = Ref<ui::Element>(ElementOf(field));
  // The marker and the gradient refer to each other's nodes: the joystick holds the field it moves
  // in, the gradient holds the joystick. Both must be replaced together.
  field.Add<PaletteGradient>().colorJoystick = Ref<ColorJoystick>(joystick);

  Node& hueBox = Box(root, "Hue", {0, 1}, {2 * kPad + kFieldSide, -kPad}, {kHueWidth, kFieldSide});
  // The hue strip: six bands of the colour wheel behind the slider.
  for (int i = 0; i < 6; ++i) {
    // Band i starts 4 * i grid units up and shows the hue at its middle: band 0 shows 1/12, band 5
    // shows 11/12. The extra pixel of height overlaps the next band so that no seam shows.
    Node& band = Box(hueBox, "Band", {0.5f, 0}, {0, i * kFieldSide / 6}, {kHueWidth * 0.5f, kFieldSide / 6 + 1});
    ElementOf(band).SetPivot({0.5f, 0});
    Plain(band, Vec4(HsvToRgb((i + 0.5f) / 6, 1, 1), 1));
  }
  // Added after the bands so that it lies over them. It must run from bottom to top as they do:
  // value 0.5 is then level with the joint between band 2 and band 3.
  Ref<ui::Slider> hue = ui::Layout(hueBox).Slider(0, 1, 0);
  ElementOf(hue->GetNode()).Fill();
  hue->SetDirection(ui::SliderDirection::BottomToTop);

  // Old over new: a tap on them brings the old colour back.
  const float compareX = 3 * kPad + kFieldSide + kHueWidth;
  // What remains after 35 grid units and the right pad. kColorPickerWidth must stay above 37 grid
  // units, or this width falls to zero or below.
  const float compareW = kColorPickerWidth - compareX - kPad;
  Node& compare = Box(root, "Compare", {0, 1}, {compareX, -kPad}, {compareW, 14 * theme::kGrid});
  // Unseen, but it takes the pointer for both halves: the old and new images do not, so a tap on
  // either lands on the node that carries ColorCompare.
  Plain(compare, {0, 0, 0, 0}, true);
  Node& oldNode = Box(compare, "Old", {0, 1}, {0, 0}, {compareW, 7 * theme::kGrid});
  auto& oldImage = Plain(oldNode, theme::kText);
  Node& newNode = Box(compare, "New", {0, 0}, {0, 0}, {compareW, 7 * theme::kGrid});
  auto& newImage = Plain(newNode, theme::kText);
  Frame(compare, "Frame", theme::kTextDim, 2);
  auto& comparison = compare.Add<ColorCompare>();
  comparison.oldColor = Ref<ui::Image>(oldImage);
  comparison.newColor = Ref<ui::Image>(newImage);
  Node& oldCaption =
      Box(root, "OldCaption", {0, 1}, {compareX, -kPad - 15 * theme::kGrid}, {compareW, 3 * theme::kGrid});
  Label(oldCaption, theme::kSmallSize * 0.8f, theme::kTextDim).SetText("\uf0e2");

  // Alpha with its number, then the hex code.
  const float rowY = -2 * kPad - kFieldSide;
  // Field, pad and hue strip together, so the alpha slider ends flush with the strip above it and
  // its number lines up with the comparison column.
  Node& alphaBox = Box(root, "Alpha", {0, 1}, {kPad, rowY}, {kFieldSide + kPad + kHueWidth, theme::kTouchTarget});
  Ref<ui::Slider> alphaSlider = ui::Layout(alphaBox).Slider(0, 1, 1);
  ElementOf(alphaSlider->GetNode()).Fill();
  auto& alpha = root.Add<ColorSlider>();
  alpha.slider = alphaSlider;
  alpha.number =
      Field(root, "AlphaNumber", {compareX, rowY}, {compareW, theme::kTouchTarget}, ui::ContentType::Integer);
  alpha.number->SetCharacterLimit(4);

  const float hexY = rowY - theme::kTouchTarget - theme::kGrid;
  Node& sharp = Box(root, "Sharp", {0, 1}, {kPad, hexY}, {3 * theme::kGrid, theme::kTouchTarget});
  Label(sharp, theme::kBodySize, theme::kTextDim).SetText("#");
  Ref<ui::InputField> hex = Field(root, "Hex", {kPad + 3 * theme::kGrid, hexY},
                                  {26 * theme::kGrid, theme::kTouchTarget}, ui::ContentType::Standard);
  hex->SetCharacterLimit(9);

  // The swatches, with add and remove.
  const float presetY = hexY - theme::kTouchTarget - theme::kGrid;
  Node& row = Box(root, "Presets", {0, 1}, {kPad, presetY}, {kColorPickerWidth - 2 * kPad, theme::kTouchTarget});
  auto& presets = row.Add<ColorPresets>();
  const Vec4 swatches[5] = {
      {1, 1, 1, 1}, {0.08f, 0.08f, 0.1f, 1}, {1, 0.42f, 0.06f, 1}, {0.1f, 0.84f, 1, 1}, {0.85f, 0.1f, 0.12f, 1}};
  for (int i = 0; i < 5; ++i) {
    // One swatch plus one grid unit is a step of 7, so the five start at 0, 7, 14, 21 and 28 grid
    // units.
    Node& swatch = Box(row, "Swatch", {0, 0.5f}, {i * (kSwatch + theme::kGrid), 0}, {kSwatch, kSwatch});
    auto& image = Plain(swatch, swatches[i], true);
    Node& sel = swatch.AddChild("Selected");
    ElementOf(sel).Fill(-3);
    auto& selImage = sel.Add<ui::Image>();
    selImage.SetSprite(theme::PanelSprite());
    selImage.SetType(ui::ImageType::Sliced);
    selImage.SetFillCentre(false);
    selImage.SetColour(theme::kCool);
    // The selection frame lies over the swatch and must let the tap through to it.
    selImage.SetTakesPointer(false);
    auto& preset = swatch.Add<PresetColor>();
    preset.image = Ref<ui::Image>(image);
    preset.selRect = Ref<Node>(sel);
    // The list keeps the order on screen, left to right.
    presets.presets.emplace_back(preset);
  }
  Node& adds =
      Box(row, "Edit", {1, 0.5f}, {0, 0}, {2 * theme::kTouchTarget * 0.75f + theme::kGrid, theme::kTouchTarget});
  ui::Layout buttons = ui::Layout(adds).Row().Gap(theme::kGrid).Stretch();
  buttons.GetElement().Fill();
  auto add = buttons.IconButton("+");
  auto rem = buttons.IconButton("\uf00d");
  for (const auto& b : {add, rem})
    ElementOf(b->GetNode()).SetPreferredSize({theme::kTouchTarget * 0.75f, theme::kTouchTarget});

  // Added last, when the parts it refers to exist. It is only fully wired once the nine fields
  // below are set.
  auto& picker = root.Add<ColorPicker>();
  picker.colorJoystick = Ref<ColorJoystick>(joystick);
  picker.fieldImage = Ref<ui::Image>(fieldImage);
  picker.Hue = hue;
  picker.A = Ref<ColorSlider>(alpha);
  picker.Hex = hex;
  picker.CompareLook = Ref<ColorCompare>(comparison);
  picker.colorPresets = Ref<ColorPresets>(presets);
  picker.addPresetButton = add;
  picker.remPresetButton = rem;
  return picker;
}

void BuildColorPane(Node& holder, PageGarage& page) {
  Node& root = holder.AddChild("ColorPane");
  ElementOf(root).Fill();
  auto& pane = root.Add<UI_GarageColorPane>();
  // The page gets the pane before its contents are built; the fields below are filled in while it
  // is already registered.
  page.colorPane = Ref<UI_GarageColorPane>(pane);

  Node& title = Box(root, "Title", {0.5f, 1}, {0, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                    {80 * theme::kGrid, 7 * theme::kGrid});
  pane.partText = Ref<ui::Text>(Label(title, theme::kTitleSize, theme::kText));

  UI_PartItemList& list = BuildStrip(root);
  pane.itemList = Ref<UI_PartItemList>(list);
  // The strip's own scroll view, shared with the list and not a second one.
  pane.scrollView = list.scrollView;

  // The height at which things over the strip begin. The description is 5 grid units high and the
  // tools start 6 above this line, which leaves 1 between them.
  const float above = theme::kPadding + 128 + 2 * theme::kGrid + theme::kGap;
  Node& desc = Box(root, "Description", {0, 0}, {theme::kPadding, above}, {80 * theme::kGrid, 5 * theme::kGrid});
  auto& descText = Label(desc, theme::kBodySize, theme::kText);
  descText.SetRole(ui::FontRole::Body);
  descText.SetRichText(true);
  pane.descriptText = Ref<ui::Text>(descText);

  // Apply with its price, beside the material, above the strip.
  Node& actions =
      Box(root, "Actions", {0, 0},
          {theme::kPadding + theme::kTouchTarget + 38 * theme::kGrid + theme::kGap, above + 6 * theme::kGrid},
          {theme::kButtonWidth, theme::kTouchTarget});
  ui::Layout acts = ui::Layout(actions).Row();
  acts.GetElement().Fill();
  pane.applyButton = acts.Button("OK", theme::kIconCheck);
  ElementOf(pane.applyButton->GetNode()).SetPreferredSize({theme::kButtonWidth, theme::kTouchTarget});
  {
    Node& price = pane.applyButton->GetNode().AddChild("Price");
    ElementOf(price).SetAnchors({0, 1}, {1, 1});
    // Anchored along the button's top edge with the pivot at its own bottom, the price stands
    // above the button and is as wide as it is.
    ElementOf(price).SetPivot({0.5f, 0});
    ElementOf(price).SetSizeDelta({0, 5 * theme::kGrid});
    ElementOf(price).SetAnchoredPosition({0, theme::kGrid * 0.5f});
    auto& text = Label(price, theme::kSmallSize, theme::kText);
    text.SetRichText(true);
    // The label is handed over directly, as it lies outside the button's face and the button keeps
    // its own caption.
    pane.applyButton->GetNode().Add<UI_BuyButton>().coinsText = Ref<ui::Text>(text);
  }

  // The palette toggle and, on the body, the paint material, at the lower left above the strip.
  const float toolsY = above + 6 * theme::kGrid;
  Node& pallet = Box(root, "Palette", {0, 0}, {theme::kPadding, toolsY}, {theme::kTouchTarget, theme::kTouchTarget});
  Panel(pallet, theme::kPanelRaised, theme::kSlant * 0.4f).SetTakesPointer(true);
  Node& icon = pallet.AddChild("Label");
  ElementOf(icon).Fill();
  auto& iconText = Label(icon, theme::kTitleSize, theme::kTextDim);
  iconText.SetRole(ui::FontRole::Body);
  iconText.SetText(theme::kIconPaint);
  auto& toggle = pallet.Add<ToggleButton>();
  toggle.selectedSprite = theme::PanelSprite();
  // The accent at about a third of its strength, so the icon, drawn in the full accent when
  // selected, stands out from its background.
  toggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
  toggle.selectedTextColor = theme::kCool;
  toggle.defaultTextColor = theme::kTextDim;
  pane.palletButton = Ref<ToggleButton>(toggle);

  // Ends 36 grid units after its left edge; the apply button starts at 38, leaving 2 between them.
  // Widening this box means moving that button.
  Node& mat = Box(root, "Material", {0, 0}, {theme::kPadding + theme::kTouchTarget + theme::kGap, toolsY},
                  {36 * theme::kGrid, theme::kTouchTarget});
  Panel(mat, theme::kPanel, theme::kSlant * 0.4f);
  ui::Layout steps = ui::Layout(mat).Row().Stretch();
  steps.GetElement().Fill();
  // The stepper goes on the outer box, while its arrows and name sit in the row inside it.
  auto& stepper = mat.Add<UIStepper>();
  stepper.left = steps.IconButton("\uf053");
  Node& name = steps.GetNode().AddChild("Name");
  // Two arrows of one touch target each and this name make up exactly the 36 grid units of the
  // box, so the row has no gap.
  ElementOf(name).SetPreferredSize({36 * theme::kGrid - 2 * theme::kTouchTarget, theme::kTouchTarget});
  stepper.text = Ref<ui::Text>(Label(name, theme::kBodySize, theme::kText));
  stepper.right = steps.IconButton("\uf054");
  for (const auto& b : {stepper.left, stepper.right})
    ElementOf(b->GetNode()).SetPreferredSize({theme::kTouchTarget, theme::kTouchTarget});
  pane.matStepper = Ref<UIStepper>(stepper);

  // The picker at the right, under the title.
  pane.colorPicker = Ref<ColorPicker>(
      BuildColorPicker(root, 1, 1, -theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap));

  // Applique scale and shift, at the right above the apply button.
  const float padsY = above + theme::kTouchTarget + 6 * theme::kGrid;
  // The two pads are 18 grid units wide and set 20 apart, so 2 remain between them. Scale runs
  // from a quarter to four times and its default of 1 lies a fifth of the way along: (1 - 0.25) /
  // 3.75 = 0.2.
  pane.offsetSlider =
      Ref<RectSlider>(Pad(root, "Offset", "Offset", {-theme::kPadding, padsY}, {-1, -1}, {1, 1}, {0, 0}));
  pane.scaleSlider = Ref<RectSlider>(
      Pad(root, "Scale", "Scale", {-theme::kPadding - 20 * theme::kGrid, padsY}, {0.25f, 0.25f}, {4, 4}, {1, 1}));
}

}  // namespace cs
