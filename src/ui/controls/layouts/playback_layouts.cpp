/*
 * Builds the node trees of two canvases, each with a bottom bar of icon buttons and a drone panel.
 * A build function turns the root it is given into the canvas, adds the bar, puts a controller
 * component on the bar's node and stores a reference to each button in it. DronePanel then adds a
 * second controller under the same canvas, and the two controllers are linked to each other last.
 * No handlers are attached here and no node is hidden: the controllers receive references only, so
 * the fields filled here are what they have to work with.
 */
#include "ui/controls/layouts/playback_layouts.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "ui/controls/ui_drone_controller.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/framework/toggle_button.h"

#include <string>

namespace cs {
namespace {

using ui::ElementOf;

constexpr int kBarCanvasOrder = 800;  // over the race HUD, under dialogs
constexpr float kBarHeight = 10 * theme::kGrid;
constexpr float kBarMargin = 2 * theme::kGrid;
constexpr float kTopStrip = 12 * theme::kGrid;  // the drone panel's buttons and tabs
constexpr float kPadSize = 30 * theme::kGrid;
// Offset of the left pad from the bottom left corner. The right pad and both tilt sliders reuse
// it, with x negated on the right side, so changing it moves both halves of the panel together.
constexpr Vec2 kLeftPadAt{28 * theme::kGrid, 40 * theme::kGrid};
constexpr float kSliderY = 4 * theme::kGrid;  // tilt sliders at the bottom, below the tilt band's top
constexpr float kTabWidth = 16 * theme::kGrid;

// Font Awesome glyphs of the bar's buttons.
constexpr const char* kIconDrone = "\uf0fb";
constexpr const char* kIconCamera = "\uf030";
constexpr const char* kIconRearView = "\uf06e";
constexpr const char* kIconTarget = "\uf05b";
constexpr const char* kIconBackward = "\uf04a";
constexpr const char* kIconPause = "\uf04c";
constexpr const char* kIconForward = "\uf04e";
constexpr const char* kIconRestart = "\uf01e";
constexpr const char* kIconSave = "\uf0c7";
constexpr const char* kIconExit = "\uf08b";
constexpr const char* kIconHide = "\uf070";

// Turns the root itself into the canvas rather than adding a child for it, so the bar and the
// drone panel become direct children of the root.
Node& Canvas(Node& root) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kBarCanvasOrder);
  return root;
}

/// The bar at the bottom edge: a slanted panel holding a row of icon buttons.
ui::Layout Bar(Node& canvas, float width) {
  Node& bar = canvas.AddChild("Bar");
  ui::Element& element = ElementOf(bar);
  // Anchor and pivot are both the middle of the bottom edge, so the offset is the clear space
  // under the bar and a change of height moves only its top.
  element.Pin({0.5f, 0}, {0, kBarMargin}, {width, kBarHeight});
  element.SetPivot({0.5f, 0});
  ui::Image& face = bar.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetType(ui::ImageType::Sliced);
  face.SetColour(theme::kPanel);
  face.SetSlant(theme::kSlant);
  // The buttons go into an inner row that fills the panel. The caller gets this row, not the
  // panel, and has to go through the row's parent to reach the panel.
  ui::Layout row = ui::Layout(bar).Row().Centred().Gap(theme::kGrid);
  row.GetElement().Fill();
  return row;
}

// The node name is set apart from the glyph, because the glyph alone would not tell two buttons
// apart in the tree.
Ref<ui::Button> Icon(ui::Layout& row, const char* name, const char* icon) {
  Ref<ui::Button> button = row.IconButton(icon);
  button->GetNode().SetName(name);
  return button;
}

// Nests the button in a holder: the holder carries the position and size, and the button fills it.
// The button gets the plain name and the holder a suffixed one, so "Drone/Exit" sits inside
// "Drone/Exit holder".
Ref<ui::Button> CornerButton(Node& parent, const char* name, const char* icon, std::string_view term, Vec2 anchor,
                             Vec2 at, float width) {
  Node& holder = parent.AddChild(std::string(name) + " holder");
  ElementOf(holder).Pin(anchor, at, {width, theme::kTouchTarget});
  Ref<ui::Button> button = ui::Layout(holder).QuietButton(term, icon);
  ElementOf(button->GetNode()).Fill();
  button->GetNode().SetName(name);
  return button;
}

/// A pad that the drone's sticks are pulled from: a faint disc with a centre mark.
Ref<ui::Element> Pad(Node& parent, const char* name, Vec2 anchor, Vec2 at) {
  Node& node = parent.AddChild(name);
  ElementOf(node).Pin(anchor, at, {kPadSize, kPadSize});
  ui::Image& disc = node.Add<ui::Image>();
  disc.SetSprite(theme::DiscSprite());
  disc.SetColour({1, 1, 1, 0.12f});
  // Neither disc takes the pointer: they only show where the pad is, and the controller is given
  // the pad's element to work with.
  disc.SetTakesPointer(false);
  Node& mark = node.AddChild("Centre");
  ElementOf(mark).Pin({0.5f, 0.5f}, {0, 0}, {3 * theme::kGrid, 3 * theme::kGrid});
  ui::Image& dot = mark.Add<ui::Image>();
  dot.SetSprite(theme::DiscSprite());
  // Copied channel by channel so that the theme colour can be used with an alpha of its own.
  dot.SetColour({theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.6f});
  dot.SetTakesPointer(false);
  return Ref<ui::Element>(ElementOf(node));
}

// Same holder scheme as CornerButton. The holder is a full touch target high, which gives the
// slider a comfortable area to grab.
Ref<ui::Slider> SliderAt(Node& parent, const char* name, Vec2 anchor, Vec2 at, float min, float max, float value) {
  Node& holder = parent.AddChild(std::string(name) + " holder");
  ElementOf(holder).Pin(anchor, at, {theme::kSliderWidth, theme::kTouchTarget});
  Ref<ui::Slider> slider = ui::Layout(holder).Slider(min, max, value);
  ElementOf(slider->GetNode()).Fill();
  slider->GetNode().SetName(name);
  return slider;
}

/// One drone type's pads and sliders; the zoom slider only where the camera can zoom.
Ref<UIDronePedal> PedalSet(Node& container, const char* name, bool zoom) {
  Node& node = container.AddChild(name);
  ElementOf(node).Fill();
  auto& pedal = node.Add<UIDronePedal>();
  pedal.leftPedal = Pad(node, "LeftPad", {0, 0}, kLeftPadAt);
  // Mirrors the left pad: anchored to the right corner, with the x offset negated and the same
  // height.
  pedal.rightPedal = Pad(node, "RightPad", {1, 0}, {-kLeftPadAt.x, kLeftPadAt.y});
  // Tilt runs from -1 to 1 and starts at 0, its middle; zoom below runs from 0 to 1 and starts at
  // its low end.
  pedal.leftSlider = SliderAt(node, "LeftTilt", {0, 0}, {kLeftPadAt.x, kSliderY + theme::kTouchTarget / 2}, -1, 1, 0);
  pedal.rightSlider =
      SliderAt(node, "RightTilt", {1, 0}, {-kLeftPadAt.x, kSliderY + theme::kTouchTarget / 2}, -1, 1, 0);
  // Without zoom the zoomSlider field is not assigned, so code that handles any pedal set has to
  // check it before use.
  if (zoom) {
    pedal.zoomSlider =
        SliderAt(node, "Zoom", {0.5f, 0}, {0, kLeftPadAt.y + kPadSize / 2 - theme::kTouchTarget}, 0, 1, 0);
  }
  return Ref<UIDronePedal>(pedal);
}

/// The drone panel: exit and hide, the type tabs, the playback buttons (replay only) and three pedal sets.
Ref<UIDroneController> DronePanel(Node& canvas) {
  Node& node = canvas.AddChild("Drone");
  ElementOf(node).Fill();
  auto& drone = node.Add<UIDroneController>();
  // Negative because offsets are measured upwards from an anchor on the canvas's top edge. The
  // buttons, the tabs and the playback row share it and so stay in line.
  const float top = -theme::kGap - theme::kTouchTarget / 2;
  drone.exitButton = CornerButton(node, "Drone/Exit", kIconExit, "Drone/Exit", {0, 1},
                                  {theme::kPadding + theme::kButtonWidth / 2, top}, theme::kButtonWidth);
  drone.hideButton =
      CornerButton(node, "Drone/Hide", kIconHide, "Drone/Hide", {0, 1},
                   {theme::kPadding + theme::kButtonWidth * 1.5f + theme::kGap, top}, theme::kButtonWidth);

  // The tabs follow the hide button and end clear of the playback buttons at the right, even on the
  // narrowest canvas. A pinned rectangle's pivot is its anchor: these are placed by their left edges.
  Node& tabs = node.AddChild("Tabs");
  // Wide enough for three tabs and the two gaps between them: 3 * 16 + 2 = 50 grid units.
  ElementOf(tabs).Pin({0, 1}, {theme::kPadding + 2.5f * theme::kButtonWidth + 2 * theme::kGap, top},
                      {3 * kTabWidth + 2 * theme::kGrid, theme::kTouchTarget});
  auto& group = tabs.Add<ToggleButtonGroup>();
  group.allowSwitchOff = false;
  // Has to be set before the loop, because each tab copies drone.tags as its group.
  drone.tags = Ref<ToggleButtonGroup>(group);
  const char* tabTerms[] = {"Drone/Hover", "Drone/Fly", "Drone/Orbit"};
  for (int i = 0; i < 3; ++i) {
    Node& tab = tabs.AddChild(tabTerms[i]);
    // Each step is one tab plus one gap, so the tabs start at 0, 17 and 34 grid units and the last
    // ends at 50, the width of the strip.
    ElementOf(tab).Pin({0, 0.5f}, {i * (kTabWidth + theme::kGrid), 0}, {kTabWidth, theme::kTouchTarget});
    ui::Image& face = tab.Add<ui::Image>();
    face.SetSprite(theme::PanelSprite());
    face.SetColour(theme::kPanel);
    face.SetSlant(theme::kSlant * 0.5f);
    Node& label = tab.AddChild("Label");
    ElementOf(label).Fill();
    ui::Text& text = label.Add<ui::Text>();
    text.SetTerm(tabTerms[i]);
    text.SetRole(ui::FontRole::Heading);
    text.SetFontSize(theme::kBodySize);
    text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    // The label covers the whole tab, so it must let the pointer through for the tab to be
    // pressed.
    text.SetTakesPointer(false);
    auto& toggle = tab.Add<ToggleButton>();
    // The index is the position in tabTerms; reordering the terms changes which number each tab
    // carries.
    toggle.index = i;
    toggle.group = drone.tags;
    toggle.selectedImageColor = theme::kAccent;
    toggle.selectedTextColor = theme::kText;
  }

  Node& playback = node.AddChild("Playback");
  // Room for three touch targets and the two gaps between them. DronePanel takes no flag, so both
  // canvases get these buttons.
  ElementOf(playback).Pin({1, 1}, {-theme::kPadding, top},
                          {3 * theme::kTouchTarget + 2 * theme::kGrid, theme::kTouchTarget});
  ui::Layout buttons = ui::Layout(playback).Row().Gap(theme::kGrid);
  buttons.GetElement().Fill();
  drone.playBackward = Icon(buttons, "Drone/Backward", kIconBackward);
  drone.playPaused = Icon(buttons, "Drone/Pause", kIconPause);
  drone.playForward = Icon(buttons, "Drone/Forward", kIconForward);

  // Touches over the top strip work its buttons and tabs, never the drone.
  for (const bool left : {true, false}) {
    Node& ignore = node.AddChild(left ? "ignore1" : "ignore2");
    ui::Element& element = ElementOf(ignore);
    // Each element spans half of the top edge, from 0 to 0.5 or from 0.5 to 1. The width comes
    // from the anchors, which is why the size delta below is 0 across and only sets the height;
    // together they cover the whole strip on a canvas of any width.
    element.SetAnchors({left ? 0.0f : 0.5f, 1}, {left ? 0.5f : 1.0f, 1});
    element.SetPivot({0.5f, 1});
    element.SetSizeDelta({0, kTopStrip});
    (left ? drone.ignore1 : drone.ignore2) = Ref<ui::Element>(element);
  }

  // The three sets fill this one container and use the same positions, so they lie on top of one
  // another. They are told apart by the pedal1 to pedal3 fields.
  Node& container = node.AddChild("pedalContainer");
  ElementOf(container).Fill();
  drone.pedalContainer = Ref<Node>(container);
  drone.pedal1 = PedalSet(container, "pedal1", false);
  drone.pedal2 = PedalSet(container, "pedal2", true);
  drone.pedal3 = PedalSet(container, "pedal3", true);
  return Ref<UIDroneController>(drone);
}

}  // namespace

void BuildCanvasPlayback(Node& root) {
  Node& canvas = Canvas(root);
  // Twelve touch targets of width for ten buttons; the rest is for the gaps and the slanted ends.
  // Widen it when adding a button.
  ui::Layout row = Bar(canvas, 12 * theme::kTouchTarget);
  // The controller belongs on the panel, the parent of the row that Bar returns; the row itself is
  // used only if it has no parent.
  Node& barNode = row.GetNode().Parent() ? *row.GetNode().Parent() : row.GetNode();
  auto& bar = barNode.Add<UIPlaybackBar>();
  bar.droneButton = Icon(row, "Replay/Drone", kIconDrone);
  bar.cameraButton = Icon(row, "Replay/Camera", kIconCamera);
  bar.cameraReverseButton = Icon(row, "Replay/Rear view", kIconRearView);
  bar.targetButton = Icon(row, "Replay/Target", kIconTarget);
  bar.playBackward = Icon(row, "Replay/Backward", kIconBackward);
  bar.playPaused = Icon(row, "Replay/Pause", kIconPause);
  bar.playForward = Icon(row, "Replay/Forward", kIconForward);
  bar.replayButton = Icon(row, "Replay/Restart", kIconRestart);
  bar.saveButton = Icon(row, "Replay/Save", kIconSave);
  bar.exitButton = Icon(row, "Replay/Exit", kIconExit);
  bar.drone = DronePanel(canvas);
  // The link back can be set only once both controllers exist. This canvas sets bar and the
  // spectator one sets watcherBar, so code in the drone controller must not count on either alone.
  bar.drone->bar = Ref<UIPlaybackBar>(bar);
}

void BuildCanvasRaceWatcher(Node& root) {
  Node& canvas = Canvas(root);
  // Five buttons here, with the same two touch targets to spare as on the replay bar.
  ui::Layout row = Bar(canvas, 7 * theme::kTouchTarget);
  Node& barNode = row.GetNode().Parent() ? *row.GetNode().Parent() : row.GetNode();
  auto& bar = barNode.Add<UIRaceWatcher>();
  bar.droneButton = Icon(row, "Watch/Drone", kIconDrone);
  bar.cameraButton = Icon(row, "Watch/Camera", kIconCamera);
  bar.cameraReverseButton = Icon(row, "Watch/Rear view", kIconRearView);
  bar.targetButton = Icon(row, "Watch/Target", kIconTarget);
  bar.playPaused = Icon(row, "Watch/Pause", kIconPause);
  bar.drone = DronePanel(canvas);
  bar.drone->watcherBar = Ref<UIRaceWatcher>(bar);
}

}  // namespace cs
