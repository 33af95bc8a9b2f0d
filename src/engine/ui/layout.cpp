/*
 * Builds interface trees through a small chainable handle. A Layout points at one node: container
 * calls such as Row or Scroll add a child and return a handle to it, while Gap, Pad or Size change
 * the node in hand and return the same handle. Widget calls assemble a node with its images, texts
 * and behaviour and give back a Ref for the caller to connect. Screen and Dialog combine these
 * into a page and a message box.
 */
#include "engine/ui/layout.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/layout_group.h"

#include <set>

namespace cs::ui {
namespace {

// Sizes are multiples of the theme's grid unit, so they follow when it changes.
constexpr float kIconBox = 5 * theme::kGrid;
constexpr float kFieldInset = 2 * theme::kGrid;
constexpr float kTrackHeight = theme::kGrid;
constexpr float kKnob = 5 * theme::kGrid;
constexpr float kUnderline = 0.5f * theme::kGrid;
constexpr Vec2 kDialogSize{80 * theme::kGrid, 42 * theme::kGrid};
constexpr float kCardTitleHeight = 7 * theme::kGrid;

// Adds the theme's sliced face to a node. Like other images it takes pointers by default, so
// callers that use it as decoration turn that off; otherwise it would cover the control beneath.
Image& AddPanel(Node& node, Vec4 colour, float slant) {
  Image& image = node.Add<Image>();
  image.SetSprite(theme::PanelSprite());
  image.SetType(ImageType::Sliced);
  image.SetColour(colour);
  image.SetSlant(slant);
  return image;
}

// Adds a text on one line that may shrink, down to three quarters of the small size, to fit its
// box. With an empty term it stays blank, for callers that set literal text such as icons and for
// typed input.
Text& AddText(Node& node, std::string_view term, float size, FontRole role, Vec4 colour) {
  Text& text = node.Add<Text>();
  TextSettings settings;
  settings.style.size = size;
  settings.role = role;
  settings.wrap = false;
  settings.bestFit = true;
  settings.minSize = theme::kSmallSize * 0.75f;
  text.SetSettings(settings);
  text.SetColour(colour);
  if (!term.empty()) text.SetTerm(std::string(term));
  return text;
}

/// The Sprite asset at `path`, or a shaded placeholder until the picture exists.
Sprite PictureAt(World& world, std::string_view path) {
  if (!path.empty()) {
    if (auto sprite = world.GetResources().Load<Sprite>(path)) return *sprite;
    static std::set<std::string, std::less<>> reported;
    // insert tells whether the path is new, so a missing picture is logged once however many cards
    // ask for it.
    if (reported.insert(std::string(path)).second)
      Log::Warning("picture \"{}\" is not registered; a plain card shows instead", path);
  }
  return theme::ShadeSprite();
}

}  // namespace

// Holds a plain pointer and owns nothing. Copies address the same node, and a handle must not be
// used once its node is gone.
Layout::Layout(Node& node) : node_(&node) {
  // Called for its effect on the node; the result is not needed here.
  ElementOf(node);
}

Element& Layout::GetElement() const {
  return ElementOf(*node_);
}

// Later children are drawn over earlier ones, as graphics follow tree order, so the order of calls
// matters where parts overlap.
Node& Layout::Child(std::string_view name) {
  Node& child = node_->AddChild(std::string(name));
  ElementOf(child);
  return child;
}

// Returns a handle to the new row, so in Row().Gap(8) the gap belongs to the row and not to the
// node it was called on. Column, Grid and Panel work the same way.
Layout Layout::Row() {
  Node& row = Child("Row");
  ElementOf(row).Fill();
  row.Add<HorizontalLayout>();
  return Layout(row);
}

Layout Layout::Column() {
  Node& column = Child("Column");
  ElementOf(column).Fill();
  column.Add<VerticalLayout>();
  return Layout(column);
}

Layout Layout::Grid(int columns, Vec2 cell) {
  Node& grid = Child("Grid");
  ElementOf(grid).Fill();
  auto& layout = grid.Add<GridLayout>();
  layout.SetColumns(columns);
  layout.SetCellSize(cell);
  layout.SetSpacing(theme::kGap);
  return Layout(grid);
}

// Makes a clipped viewport with a content column inside and returns the column, so rows are added
// to the part that moves. Calls such as Fill or Size on the result act on that content, not on the
// viewport.
Layout Layout::Scroll() {
  Node& view = Child("Scroll");
  ElementOf(view).Fill();
  Image& catcher = view.Add<Image>();  // clear, but takes drags on the gaps between rows
  catcher.SetColour({1, 1, 1, 0});
  view.Add<RectClip>();
  Node& content = view.AddChild("Content");
  Element& element = ElementOf(content);
  // The content hangs from the viewport's top edge at full width, with its pivot there, so added
  // rows extend it downwards. The fit below takes the height from the rows and leaves the width to
  // these anchors.
  element.SetAnchors({0, 1}, {1, 1});
  element.SetPivot({0, 1});
  element.SetSizeDelta({0, 0});
  auto& list = content.Add<VerticalLayout>();
  list.SetSpacing(theme::kGrid);
  list.SetStretchAcross(true);
  list.SetFitContent(false, true);
  view.Add<ScrollView>().SetContent(Ref<Element>(element));
  return Layout(content);
}

// A panel has no layout group, so Gap, Pad, Centred and Stretch change nothing on it. Put a Row or
// Column inside to arrange its content, as Dialog does.
Layout Layout::Panel() {
  Node& panel = Child("Panel");
  ElementOf(panel).Fill();
  AddPanel(panel, theme::kPanel, theme::kSlant);
  return Layout(panel);
}

Layout Layout::Spacer() {
  Node& spacer = Child("Spacer");
  // Asks for no room of its own but is flexible both ways, so it takes up space left over and
  // pushes its neighbours apart.
  ElementOf(spacer).SetPreferredSize({0, 0});
  ElementOf(spacer).SetFlexible({1, 1});
  return Layout(spacer);
}

// Works on the node's layout group; a node without one is left as it is. The same holds for Gap,
// Pad and Stretch.
Layout& Layout::Centred() {
  if (auto* group = node_->Get<LayoutGroup>()) group->SetChildAlignment({0.5f, 0.5f});
  return *this;
}

Layout& Layout::Gap(float gap) {
  if (auto* group = node_->Get<LayoutGroup>()) group->SetSpacing(gap);
  return *this;
}

Layout& Layout::Pad(float padding) {
  if (auto* group = node_->Get<LayoutGroup>()) group->SetPadding(padding);
  return *this;
}

Layout& Layout::Stretch() {
  if (auto* group = node_->Get<LayoutGroup>()) group->SetStretchAcross(true);
  return *this;
}

// Covers both ways a node can be placed. With the two anchors at the centre, the size delta is the
// full size for a node standing free; the preferred size is for a parent layout group.
Layout& Layout::Size(Vec2 size) {
  Element& element = GetElement();
  element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  element.SetSizeDelta(size);
  element.SetPreferredSize(size);
  return *this;
}

Layout& Layout::Grow(float share) {
  GetElement().SetFlexible({share, share});
  return *this;
}

Layout& Layout::Fill(float inset) {
  GetElement().Fill(inset);
  return *this;
}

// The string is a term key, not the text to show, so headings, labels and notes follow the
// language.
Ref<Text> Layout::Heading(std::string_view term) {
  Node& node = Child("Heading");
  return AddText(node, term, theme::kHeadingSize, FontRole::Heading, theme::kText);
}

Ref<Text> Layout::Label(std::string_view term) {
  Node& node = Child("Label");
  return AddText(node, term, theme::kBodySize, FontRole::Body, theme::kText);
}

Ref<Text> Layout::Note(std::string_view term) {
  Node& node = Child("Note");
  Text& text = AddText(node, term, theme::kSmallSize, FontRole::Body, theme::kTextDim);
  return text;
}

// Shared by Button, QuietButton and IconButton. The node itself carries the face and the button,
// with icon and label as children. An empty term gives an icon alone, an empty icon a label alone.
Ref<ui::Button> Layout::MakeButton(std::string_view term, std::string_view icon, bool loud, Vec2 size) {
  Node& node = Child(term.empty() ? std::string_view("Button") : term);
  Element& element = ElementOf(node);
  element.SetSizeDelta(size);
  element.SetPreferredSize(size);
  Image& face = AddPanel(node, loud ? theme::kAccent : theme::kPanelRaised, theme::kSlant * 0.5f);
  auto& button = node.Add<ui::Button>();
  button.SetTarget(Ref<Graphic>(face));
  // The face and the labels are registered separately because they use different colour sets.
  button.SetColours(loud ? theme::ButtonColours() : theme::QuietColours());
  float labelLeft = theme::kGap;
  if (!icon.empty()) {
    Node& glyph = node.AddChild("Icon");
    ElementOf(glyph).Pin({0, 0.5f}, {theme::kGap, 0}, {kIconBox, kIconBox});
    Text& iconText = AddText(glyph, {}, theme::kTitleSize, FontRole::Body, theme::kText);
    // Set as literal text, not as a term: an icon is a character that needs no translation.
    iconText.SetText(std::string(icon));
    iconText.SetAlignment(HorizontalAlign::Centre, VerticalAlign::Middle);
    button.AddLabel(Ref<Graphic>(iconText), theme::LabelColours());
    // The label's left inset is kGap without an icon and kGap + kIconBox with one, so the two do
    // not overlap.
    labelLeft += kIconBox;
    // With no label beside it, the icon is pinned again, this time to the middle.
    if (term.empty()) ElementOf(glyph).Pin({0.5f, 0.5f}, {0, 0}, {kIconBox, kIconBox});
  }
  if (!term.empty()) {
    Node& label = node.AddChild("Label");
    ElementOf(label).SetOffsets({labelLeft, 0}, {-theme::kGap, 0});
    ElementOf(label).SetAnchors({0, 0}, {1, 1});
    ElementOf(label).SetOffsets({labelLeft, 0}, {-theme::kGap, 0});
    Text& text = AddText(label, term, theme::kBodySize, FontRole::Heading, theme::kText);
    text.SetAlignment(HorizontalAlign::Centre, VerticalAlign::Middle);
    button.AddLabel(Ref<Graphic>(text), theme::LabelColours());
  }
  return button;
}

Ref<ui::Button> Layout::Button(std::string_view term, std::string_view icon) {
  return MakeButton(term, icon, true, {theme::kButtonWidth, theme::kTouchTarget});
}

Ref<ui::Button> Layout::QuietButton(std::string_view term, std::string_view icon) {
  return MakeButton(term, icon, false, {theme::kButtonWidth, theme::kTouchTarget});
}

Ref<ui::Button> Layout::IconButton(std::string_view icon) {
  return MakeButton({}, icon, false, {theme::kTouchTarget, theme::kTouchTarget});
}

// Builds a face with a picture, a title strip along the bottom and a hidden selection frame.
// Picture, title and frame let pointers through, so a tap on them reaches the face and with it the
// button.
Ref<ui::Button> Layout::Card(std::string_view titleTerm, std::string_view picture) {
  Node& node = Child(titleTerm);
  Element& element = ElementOf(node);
  element.SetSizeDelta(theme::kCardSize);
  element.SetPreferredSize(theme::kCardSize);
  Image& face = AddPanel(node, theme::kPanelRaised, theme::kSlant);
  auto& button = node.Add<ui::Button>();
  button.SetTarget(Ref<Graphic>(face));
  button.SetColours(theme::QuietColours());

  Node& pictureNode = node.AddChild("Picture");
  ElementOf(pictureNode).Fill(theme::kGrid);
  // The lower edge rises by the title's height, and the other three are inset by one grid unit.
  ElementOf(pictureNode).SetOffsets({theme::kGrid, kCardTitleHeight}, {-theme::kGrid, -theme::kGrid});
  Image& image = pictureNode.Add<Image>();
  const Sprite sprite = PictureAt(node.GetWorld(), picture);
  image.SetSprite(sprite);
  image.SetSlant(theme::kSlant * 0.8f);
  image.SetTakesPointer(false);
  // Sprites without a texture get the theme's cool colour at 0.35 opacity; textured pictures keep
  // their own colours.
  if (!sprite.texture) image.SetColour(Vec4{theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.35f});

  Node& title = node.AddChild("Title");
  Element& titleElement = ElementOf(title);
  titleElement.SetAnchors({0, 0}, {1, 0});
  titleElement.SetPivot({0.5f, 0});
  // The anchors span the card's width, so the negative delta trims the title by kGap at either
  // end.
  titleElement.SetSizeDelta({-2 * theme::kGap, kCardTitleHeight});
  Text& text = AddText(title, titleTerm, theme::kTitleSize, FontRole::Heading, theme::kText);
  text.SetAlignment(HorizontalAlign::Centre, VerticalAlign::Middle);
  button.AddLabel(Ref<Graphic>(text), theme::LabelColours());

  Node& mark = node.AddChild("Selected");
  // The negative inset places the frame half a grid unit outside the card's edges.
  ElementOf(mark).Fill(-theme::kGrid * 0.5f);
  Image& frame = mark.Add<Image>();
  frame.SetSprite(theme::FrameSprite());
  frame.SetType(ImageType::Sliced);
  // Without its middle, the frame leaves the picture and title visible.
  frame.SetFillCentre(false);
  frame.SetColour(theme::kCool);
  frame.SetSlant(theme::kSlant);
  frame.SetTakesPointer(false);
  // Starts hidden; the button is handed the node and shows it from then on.
  mark.SetActive(false);
  button.SetSelectedMark(Ref<Node>(mark));
  return button;
}

// Builds a row with a box, a tick and a label. The toggle sits on the row's node, while the box is
// the part that changes colour.
Ref<ui::Toggle> Layout::Toggle(std::string_view term, Ref<ToggleGroup> group) {
  Node& node = Child(term);
  const Vec2 size{theme::kButtonWidth, theme::kTouchTarget};
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  Image& catcher = node.Add<Image>();
  // Clear, so nothing is drawn, but it takes taps over the whole row and not just on the box.
  catcher.SetColour({1, 1, 1, 0});
  auto& toggle = node.Add<ui::Toggle>();

  Node& box = node.AddChild("Box");
  ElementOf(box).Pin({0, 0.5f}, {theme::kGrid, 0}, {kIconBox, kIconBox});
  Image& boxFace = AddPanel(box, theme::kPanelRaised, theme::kSlant * 0.25f);
  boxFace.SetTakesPointer(false);
  toggle.SetTarget(Ref<Graphic>(boxFace));
  toggle.SetColours(theme::QuietColours());
  Node& tick = box.AddChild("Tick");
  ElementOf(tick).Fill();
  Text& tickText = AddText(tick, {}, theme::kBodySize, FontRole::Body, theme::kCool);
  tickText.SetText(theme::kIconCheck);
  tickText.SetAlignment(HorizontalAlign::Centre, VerticalAlign::Middle);
  tick.SetActive(false);
  toggle.SetCheckmark(Ref<Node>(tick));

  Node& label = node.AddChild("Label");
  ElementOf(label).SetAnchors({0, 0}, {1, 1});
  // The label starts 2 + 5 = 7 grid units from the left, past the box.
  ElementOf(label).SetOffsets({theme::kGrid * 2 + kIconBox, 0}, {0, 0});
  Text& text = AddText(label, term, theme::kBodySize, FontRole::Body, theme::kText);
  text.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
  toggle.AddLabel(Ref<Graphic>(text), theme::LabelColours());
  // The group is optional; an empty Ref leaves the toggle on its own.
  if (group) toggle.SetGroup(group);
  return toggle;
}

// A toggle with the looks of a button, whose checkmark is an accent bar along the lower edge. Tabs
// of one bar should be given the same group.
Ref<ui::Toggle> Layout::Tab(std::string_view term, Ref<ToggleGroup> group) {
  Node& node = Child(term);
  const Vec2 size{theme::kButtonWidth * 0.75f, theme::kTouchTarget};
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  Image& face = AddPanel(node, theme::kPanelRaised, theme::kSlant * 0.5f);
  auto& toggle = node.Add<ui::Toggle>();
  toggle.SetTarget(Ref<Graphic>(face));
  toggle.SetColours(theme::QuietColours());
  Node& label = node.AddChild("Label");
  ElementOf(label).Fill(theme::kGrid);
  Text& text = AddText(label, term, theme::kBodySize, FontRole::Heading, theme::kText);
  text.SetAlignment(HorizontalAlign::Centre, VerticalAlign::Middle);
  toggle.AddLabel(Ref<Graphic>(text), theme::LabelColours());
  Node& underline = node.AddChild("Underline");
  Element& bar = ElementOf(underline);
  bar.SetAnchors({0, 0}, {1, 0});
  bar.SetPivot({0.5f, 0});
  // Stretched between the side anchors, the bar is shorter than the tab by half of kGap at either
  // end.
  bar.SetSizeDelta({-theme::kGap, kUnderline});
  Image& barImage = AddPanel(underline, theme::kAccent, theme::kSlant * 0.1f);
  barImage.SetTakesPointer(false);
  underline.SetActive(false);
  toggle.SetCheckmark(Ref<Node>(underline));
  if (group) toggle.SetGroup(group);
  return toggle;
}

// Adds a group to this node and returns it for the Toggle and Tab calls that follow, so it has to
// be made before them.
Ref<ToggleGroup> Layout::Group(bool allowSwitchOff) {
  auto& group = node_->Add<ToggleGroup>();
  group.SetAllowSwitchOff(allowSwitchOff);
  return group;
}

// Builds a track with the fill and the knob as its children, so both are positioned along the
// track and not along the wider node, whose clear image takes the pointer.
Ref<ui::Slider> Layout::Slider(float min, float max, float value) {
  Node& node = Child("Slider");
  const Vec2 size{theme::kSliderWidth, theme::kTouchTarget};
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  Image& catcher = node.Add<Image>();
  catcher.SetColour({1, 1, 1, 0});
  auto& slider = node.Add<ui::Slider>();

  Node& track = node.AddChild("Track");
  Element& trackElement = ElementOf(track);
  trackElement.SetAnchors({0, 0.5f}, {1, 0.5f});
  // One knob narrower than the node: a knob centred on either end of the track still lies within
  // it.
  trackElement.SetSizeDelta({-kKnob, kTrackHeight});
  AddPanel(track, theme::kPanelRaised, 0).SetTakesPointer(false);
  Node& fill = track.AddChild("Fill");
  Element& fillElement = ElementOf(fill);
  // Starts with no width at the track's left edge and with its pivot there, so it grows to the
  // right.
  fillElement.SetAnchors({0, 0}, {0, 1});
  fillElement.SetPivot({0, 0.5f});
  fillElement.SetSizeDelta({0, 0});
  AddPanel(fill, theme::kAccent, 0).SetTakesPointer(false);
  // Comes after the fill in the tree, so the knob is drawn over it.
  Node& handle = track.AddChild("Handle");
  Element& handleElement = ElementOf(handle);
  handleElement.SetAnchors({0, 0.5f}, {0, 0.5f});
  handleElement.SetSizeDelta({kKnob, kKnob});
  Image& knob = handle.Add<Image>();
  knob.SetSprite(theme::DiscSprite());
  knob.SetTakesPointer(false);
  slider.SetTarget(Ref<Graphic>(knob));
  slider.SetColours({theme::kText, theme::kCool, theme::kAccent, theme::kCool, theme::kDisabled});

  slider.SetTrack(Ref<Element>(trackElement));
  slider.SetFill(Ref<Element>(fillElement));
  slider.SetHandle(Ref<Element>(handleElement));
  slider.SetRange(min, max);
  // The parts and the range go in before the value, which is placed within them. Setting it
  // without notice keeps the building of a screen from looking like a change by the user.
  slider.SetValueWithoutNotify(value);
  return slider;
}

// Builds a face with the field on it and two texts in the same inset box: a dim placeholder and
// the typed text. A field for several lines is 2.5 times as high and starts its text at the top.
Ref<InputField> Layout::Field(std::string_view placeholderTerm, ContentType type, bool multiLine) {
  Node& node = Child("Field");
  const Vec2 size{theme::kFieldWidth, multiLine ? theme::kTouchTarget * 2.5f : theme::kTouchTarget};
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  Image& face = AddPanel(node, theme::kPanelRaised, theme::kSlant * 0.25f);
  // Typed text is allowed to overflow its own box, so the clip cuts it at the field's edges.
  node.Add<RectClip>();
  auto& field = node.Add<InputField>();
  field.SetTarget(Ref<Graphic>(face));
  field.SetColours(theme::QuietColours());
  field.SetContentType(type);
  field.SetMultiLine(multiLine);
  const VerticalAlign vertical = multiLine ? VerticalAlign::Top : VerticalAlign::Middle;

  Node& placeholder = node.AddChild("Placeholder");
  ElementOf(placeholder).Fill(kFieldInset);
  Text& hint = AddText(placeholder, placeholderTerm, theme::kBodySize, FontRole::Body, theme::kTextDim);
  hint.SetAlignment(HorizontalAlign::Left, vertical);
  // Neither text shrinks to fit, so the placeholder and what is typed over it have the same size.
  hint.SetBestFit(false, theme::kBodySize);

  Node& value = node.AddChild("Text");
  ElementOf(value).Fill(kFieldInset);
  Text& text = AddText(value, {}, theme::kBodySize, FontRole::Body, theme::kText);
  // Settings are read only through the getter, so a copy is changed and set back as a whole. Rich
  // text is off to show markup as it was typed, and best fit is off so the size holds still while
  // the text grows.
  TextSettings settings = text.Settings();
  settings.richText = false;
  settings.bestFit = false;
  settings.wrap = multiLine;
  settings.overflow = TextOverflow::Overflow;
  settings.horizontal = HorizontalAlign::Left;
  settings.vertical = vertical;
  text.SetSettings(settings);
  // From here on the field drives both texts: it writes its shown text, masked or not, into this
  // one and switches the placeholder on and off.
  field.SetTextView(Ref<Text>(text));
  field.SetPlaceholder(Ref<Text>(hint));
  return field;
}

Ref<ui::Image> Layout::Picture(const Sprite& sprite, Vec2 size) {
  Node& node = Child("Picture");
  ElementOf(node).SetSizeDelta(size);
  ElementOf(node).SetPreferredSize(size);
  Image& image = node.Add<Image>();
  image.SetSprite(sprite);
  // A picture is decoration, so pointers pass to what lies beneath.
  image.SetTakesPointer(false);
  return image;
}

// Makes a page under its own canvas: a header band with back button and title, and a body for the
// caller to fill. The back button has no action attached here; the caller connects one through the
// returned Ref.
ScreenLayout Screen(Node& parent, std::string_view titleTerm, int sortingOrder) {
  Node& root = parent.AddChild(std::string(titleTerm));
  ElementOf(root);
  root.Add<Canvas>().SetSortingOrder(sortingOrder);
  // Header and body refer to the root for now and are replaced below once their nodes exist.
  ScreenLayout screen{Ref<Node>(root), {}, {}, Layout(root), Layout(root)};

  Node& header = root.AddChild("Header");
  Element& headerElement = ElementOf(header);
  // Fixed to the top edge at full width, with the pivot on that edge, so the header's height
  // extends downwards.
  headerElement.SetAnchors({0, 1}, {1, 1});
  headerElement.SetPivot({0.5f, 1});
  headerElement.SetSizeDelta({0, theme::kHeaderHeight});
  Image& band = header.Add<Image>();
  band.SetSprite(theme::ShadeSprite());
  band.SetColour(Vec4{0, 0, 0, 0.55f});
  band.SetTakesPointer(false);
  screen.header = Layout(header);
  Layout bar = screen.header.Row();
  // Replaces the full-size fill that Row has just given the bar.
  bar.GetElement().Fill(theme::kGap);
  bar.Gap(theme::kGap);
  // Starts the row at the left and centres it vertically, which Centred would not do.
  if (auto* group = bar.GetNode().Get<LayoutGroup>()) group->SetChildAlignment({0, 0.5f});
  screen.back = bar.IconButton(theme::kIconBack);
  screen.title = bar.Heading(titleTerm);

  Node& body = root.AddChild("Body");
  Element& bodyElement = ElementOf(body);
  bodyElement.SetAnchors({0, 0}, {1, 1});
  // Takes the room below the header: the top edge comes down by the header's height, the other
  // three are inset by the padding.
  bodyElement.SetOffsets({theme::kPadding, theme::kPadding}, {-theme::kPadding, -theme::kHeaderHeight});
  screen.body = Layout(body);
  return screen;
}

// Makes a message box on its own canvas. The scrim is added before the panel, so it lies above
// what is beneath the canvas but under the panel, and the panel's buttons stay within reach.
DialogLayout Dialog(Node& parent, std::string_view messageTerm, int sortingOrder) {
  Node& root = parent.AddChild("Dialog");
  ElementOf(root);
  root.Add<Canvas>().SetSortingOrder(sortingOrder);
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<Image>().SetColour(theme::kScrim);  // takes every tap beneath the dialog

  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, kDialogSize);
  AddPanel(panel, theme::kDialog, theme::kSlant);
  Layout inside(panel);
  Layout column = inside.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  Ref<Text> message = column.Label(messageTerm);
  // AddText made the label a single line; a message has to wrap, so its settings are copied,
  // changed and set back.
  TextSettings settings = message->Settings();
  settings.wrap = true;
  settings.horizontal = HorizontalAlign::Centre;
  message->SetSettings(settings);
  message->GetNode().Get<Element>()->SetFlexible({1, 1});
  // With no preferred size but a flexible one, the message takes the room the button row leaves,
  // however long its text is.
  message->GetNode().Get<Element>()->SetPreferredSize({0, 0});
  Layout buttons = column.Row().Centred().Gap(theme::kGap);
  // Reserves the height of a touch target, so the row keeps its place even before buttons are
  // added.
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  // The panel's handle refers to the panel itself and not to the column, so content added through
  // it is not lined up with the message and the buttons.
  return DialogLayout{Ref<Node>(root), message, Layout(panel), buttons};
}

}  // namespace cs::ui
