/*
 * Gives Resources a builder function for each template name; a builder takes a root node and fills
 * it with child nodes and components. The pop-up text, the tips and the frame-rate counter share
 * Label for their text, and where a component works on other nodes its references are assigned
 * once those nodes exist. Scene models, race elements and developer scenes have their builders
 * elsewhere, and RegisterProps adds them to the same Resources.
 */
#include "content/props/register_props.h"

#include "car/camera/curve_data.h"
#include "car/presentation/fps_counter.h"
#include "car/presentation/pop_out_text.h"
#include "content/props/dev_scenes.h"
#include "content/props/prop_models.h"
#include "content/props/race_element_models.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

namespace cs {

namespace {

// Wrapping is off, so a caption stays on one line even when it is wider than its box. The new Text
// is returned so that a caller can set its words in the same statement.
ui::Text& Label(Node& node, float size, ui::HorizontalAlign align) {
  ui::Text& text = node.Add<ui::Text>();
  ui::TextSettings settings;
  settings.style.size = size;
  settings.role = ui::FontRole::Heading;
  settings.wrap = false;
  text.SetSettings(settings);
  text.SetAlignment(align, ui::VerticalAlign::Middle);
  text.SetTakesPointer(false);
  return text;
}

void BuildPopOutText(Node& root) {
  ui::ElementOf(root).Pin({0, 0}, {0, 0}, {900, 90});
  Label(root, 60, ui::HorizontalAlign::Centre);
  root.Add<PopOutText>();
}

/// The seven banners, centred a little above the middle of the screen.
void BuildImageTips(Node& root) {
  ui::ElementOf(root).Fill();
  struct Tip {
    const char* name;
    const char* text;
    Vec4 colour;
  };
  const Tip tips[] = {{"HITWALL", "WALL HIT", {1, 0.25f, 0.2f, 1}},
                      {"OPPOSITE", "WRONG DRIFT", {1, 0.55f, 0.1f, 1}},
                      {"STRAIGHTEN", "STRAIGHTENED", {1, 0.55f, 0.1f, 1}},
                      {"OFFTRACK", "OFF TRACK", {1, 0.25f, 0.2f, 1}},
                      {"WRONGWAY", "WRONG WAY", {1, 0.25f, 0.2f, 1}},
                      {"FINISH", "FINISH", {0.52f, 0.98f, 0.43f, 1}},
                      {"FAIL", "FAILED", {1, 0.2f, 0.2f, 1}}};
  auto& images = root.Add<PopOutImgTip>();
  // Paired with `tips` by position alone: the loop stores the node of tip i in slot i. Keep both
  // lists in the same order and of the same length; an extra tip would read past the end of the
  // slots.
  Ref<Node>* slots[] = {&images.HITWALL,  &images.OPPOSITE, &images.STRAIGHTEN, &images.OFFTRACK,
                        &images.WRONGWAY, &images.FINISH,   &images.FAIL};
  int i = 0;
  for (const Tip& tip : tips) {
    Node& node = root.AddChild(tip.name);
    // The banners share one position and size, so two shown together would overlap.
    ui::ElementOf(node).Pin({0.5f, 0.62f}, {0, 0}, {900, 120});
    Node& plate = node.AddChild("plate");
    ui::ElementOf(plate).Fill();
    plate.Add<ui::Image>().SetColour({0, 0, 0, 0.55f});
    Node& words = node.AddChild("text");
    ui::ElementOf(words).Fill();
    Label(words, 84, ui::HorizontalAlign::Centre).SetText(tip.text);
    words.Get<ui::Text>()->SetColour(tip.colour);
    *slots[i++] = node;
  }
}

/// The counter's text at the top in the middle, where no screen puts its back button, title, logo or money, and the
/// test image in the top left, on a canvas of their own.
void BuildFpsCounter(Node& root) {
  ui::ElementOf(root);
  root.Add<ui::Canvas>();
  Node& image = root.AddChild("testImage");
  // Anchor height 1 is the top edge, so a negative offset moves the element down into the screen.
  ui::ElementOf(image).Pin({0, 1}, {140, -190}, {256, 256});
  auto& picture = image.Add<ui::Image>();
  picture.SetTakesPointer(false);
  image.SetActive(false);  // until a texture is shown in it
  Node& text = root.AddChild("text");
  ui::ElementOf(text).Pin({0.5f, 1}, {0, -24}, {200, 48});
  Label(text, 30, ui::HorizontalAlign::Centre).SetText("FPS");
  // The counter sits on the text's own node; the picture is on a sibling node, so it is passed as
  // a reference.
  auto& counter = text.Add<FPSCounter>();
  counter.testImage = picture;
}

}  // namespace

void RegisterProps(Resources& resources) {
  // The angles keep the width of view at the car near 6 m, from 2 × distance × tan(angle / 2): 5.8
  // m at distance 5, 6.0 m at 20 and 6.1 m at 100. The key at 0 caps the angle, which that rule
  // would widen towards 180 degrees.
  resources.AddTemplate(CurveData::kTemplate, [](Node& root) {
    // About 60 degrees at 5 m, 17 at 20 m, 7 at 50 m, 3.5 at 100 m: the car stays about as big.
    root.Add<CurveData>().cameraDist2FOV =
        Curve{{0, 70}, {5, 60}, {10, 34}, {20, 17}, {35, 10}, {50, 7}, {100, 3.5f}, {200, 2}};
  });
  resources.AddTemplate(PopOutText::kTemplate, BuildPopOutText);
  resources.AddTemplate("UI/PopOutImgTip", BuildImageTips);
  resources.AddTemplate(FlyText::kTemplate, [](Node& root) { root.Add<FlyText>(); });
  resources.AddTemplate(FPSCounter::kTemplate, BuildFpsCounter);
  resources.AddTemplate("Props/StartTower", props::BuildStartTower);
  resources.AddTemplate("Props/Dog", props::BuildDog);
  resources.AddTemplate("Props/ChristmasTree", props::BuildChristmasTree);
  resources.AddTemplate("Props/RepairIcon", props::BuildRepairIcon);
  resources.AddTemplate("Props/Spectator", props::BuildSpectator);
  props::RegisterRaceElements(resources);
  props::RegisterDevScenes(resources);
}

}  // namespace cs
