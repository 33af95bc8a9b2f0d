/*
 * Builds the node trees of the race popups and of the caption atlas in code, and wires the created
 * elements into the components that use them. Each popup comes from PopupNode, which gives it a
 * "Row" child; Label and Number then add caption pictures and number texts to that row.
 * CaptionStyle is shared by the numbers and the atlas text, so both have the same type size.
 */
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "events/replay/race_popups.h"
#include "events/replay/replay_templates.h"
#include "events/replay/text_to_texture.h"

namespace cs {
namespace {

// The popups are drawn at size 60 (scale 0.8) as authored: captions and numbers share the atlas's type size.
constexpr float kCaptionSize = 40;     // px of the atlas captions, units of the numbers
// Wrapping is off and overflow allowed, so a longer text is not cut but runs past this width
// towards its neighbour.
constexpr float kNumberWidth = 110;    // fits ":120" and "+250!"
constexpr float kScoreWidth = 170;     // fits ":10/10!"
constexpr Vec2 kAtlasSize{1024, 512};  // px: 19 captions in every language at 40-pixel type

// Size and alignment must suit both users: a change made for the numbers also changes the captions
// drawn into the atlas.
ui::TextSettings CaptionStyle() {
  ui::TextSettings settings;
  settings.style.size = kCaptionSize;
  settings.role = ui::FontRole::Heading;
  settings.horizontal = ui::HorizontalAlign::Left;
  settings.vertical = ui::VerticalAlign::Middle;
  settings.wrap = false;
  settings.richText = false;
  settings.overflow = ui::TextOverflow::Overflow;
  return settings;
}

/// A caption picture: white until tinted, no size until the atlas gives it one.
Ref<ui::Image> Label(Node& row, const char* name) {
  Node& node = row.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  // Anchor and pivot both sit at the left middle, so a width set later extends the picture to the
  // right and keeps its left edge.
  element.SetAnchors({0, 0.5f}, {0, 0.5f});
  element.SetPivot({0, 0.5f});
  element.SetSizeDelta({0, 0});
  ui::Image& image = node.Add<ui::Image>();
  image.SetTakesPointer(false);
  return Ref<ui::Image>(image);
}

Ref<ui::Text> Number(Node& row, const char* name, float width) {
  Node& node = row.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  element.SetAnchors({0, 0.5f}, {0, 0.5f});
  element.SetPivot({0, 0.5f});
  // The height leaves room around the type: 40 * 1.3 = 52.
  element.SetSizeDelta({width, kCaptionSize * 1.3f});
  ui::Text& text = node.Add<ui::Text>();
  text.SetSettings(CaptionStyle());
  text.SetTakesPointer(false);
  return Ref<ui::Text>(text);
}

// T must be a component type, and its node always gets a child named "Row", which RowOf depends
// on. Node and row have no size of their own; only what is added to the row takes up space.
template <class T>
T& PopupNode(Node& root, const char* name) {
  Node& node = root.AddChild(name);
  ui::Element& element = ui::ElementOf(node);
  element.SetAnchors({0, 0}, {0, 0});
  element.SetSizeDelta({0, 0});
  T& popup = node.Add<T>();
  Node& row = node.AddChild("Row");
  ui::Element& line = ui::ElementOf(row);
  line.SetSizeDelta({0, 0});
  return popup;
}

// Only for popups made by PopupNode: the result of Find is used without a test, so renaming "Row"
// in one place breaks the other.
Node& RowOf(Component& popup) {
  return *popup.GetNode().Find("Row");
}

}  // namespace

void BuildRacePopups(Node& root) {
  auto& manager = root.Add<Popup::RacePopupManager>();
  ui::ElementOf(root).Fill();

  // Four pairs of caption and number, added in the order in which they are declared here; the
  // score gets the wider box.
  auto& wall = PopupNode<Popup::WallZoneScore>(root, "WallZoneScore");
  Node& wallRow = RowOf(wall);
  wall.Angle = Label(wallRow, "Angle");
  wall.AngleText = Number(wallRow, "AngleText", kNumberWidth);
  wall.Spd = Label(wallRow, "Spd");
  wall.SpdText = Number(wallRow, "SpdText", kNumberWidth);
  wall.Dst = Label(wallRow, "Dst");
  wall.DstText = Number(wallRow, "DstText", kNumberWidth);
  wall.Score = Label(wallRow, "Score");
  wall.ScoreText = Number(wallRow, "ScoreText", kScoreWidth);
  manager.wallZoneScore = wall;

  auto& transition = PopupNode<Popup::PerfectTransitionScore>(root, "PerfectTransitionScore");
  transition.label = Label(RowOf(transition), "label");
  transition.text = Number(RowOf(transition), "text", kNumberWidth);
  manager.perfectTransitionScore = transition;

  // The one popup without a number, so it has just a label to wire.
  auto& reverse = PopupNode<Popup::ReverseEntryScore>(root, "ReverseEntryScore");
  reverse.label = Label(RowOf(reverse), "label");
  manager.reverseEntryScore = reverse;

  auto& mimicking = PopupNode<Popup::MimickingScore>(root, "MimickingScore");
  mimicking.label = Label(RowOf(mimicking), "label");
  mimicking.text = Number(RowOf(mimicking), "text", kNumberWidth);
  manager.mimickingScore = mimicking;
}

void BuildTextToTexture(Node& root) {
  auto& atlas = root.Add<TextToTexture>();
  Node& container = root.AddChild("container");
  ui::Element& area = ui::ElementOf(container);
  // Anchors and pivot share one corner and the size is fixed, so the area stays 1024 by 512
  // whatever the size of its parent.
  area.SetAnchors({0, 0}, {0, 0});
  area.SetPivot({0, 0});
  area.SetSizeDelta(kAtlasSize);
  atlas.container = area;
  Node& first = container.AddChild("originText");
  ui::Text& text = first.Add<ui::Text>();
  // The same style as the popup numbers, with wrapping off so that a caption stays on one line.
  text.SetSettings(CaptionStyle());
  text.SetColour(theme::kText);
  atlas.originText = text;
}

}  // namespace cs
