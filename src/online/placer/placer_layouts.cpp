/*
 * Builds the placement overlay in code and registers it as a template. The root carries the
 * canvas, the chooser and the placer; below it stand the variant tabs, the two touch areas and the
 * Cancel and OK buttons. The builder fills the references through which the chooser and placer
 * reach these parts, and both skip a reference that is empty.
 */
#include "online/placer/placer_layouts.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "online/placer/canvas_start_end_chooser.h"
#include "online/placer/canvas_start_end_placer.h"
#include "online/placer/unit_control.h"

#include <array>

namespace cs::Online {
namespace {

using ui::ElementOf;
using ui::Layout;

// Sorting order among canvases; changing it can put the overlay under the race HUD or over a
// dialog.
constexpr int kOverlayOrder = 820;  // over the race HUD and the replay bars, under dialogs
constexpr float kMargin = 3 * theme::kGrid;
constexpr Vec2 kMoveArea{60 * theme::kGrid, 40 * theme::kGrid};
constexpr Vec2 kTurnArea{22 * theme::kGrid, 52 * theme::kGrid};
constexpr float kIconSize = 64;
// A touch area's face: dark enough to read the hint, clear enough to see the element through it.
constexpr Vec4 kAreaFace{0.035f, 0.04f, 0.05f, 0.45f};

constexpr const char* kIconMove = "\uf047";
constexpr const char* kIconTurn = "\uf01e";

// The order matters: a tab's place here is the variant index the chooser creates and sends, so the
// second tab means variant 1.
constexpr std::array<const char*, CanvasStartEndChooser::kStartVariants> kVariantTabs{
    "Online/Start gantry", "Online/Start tower", "Online/Start tree"};

void Hint(Node& area, const char* icon, const char* term) {
  Layout column = Layout(area).Column().Centred().Gap(theme::kGap);
  column.GetElement().Fill(theme::kPadding);
  Node& glyph = column.GetNode().AddChild("Icon");
  ElementOf(glyph).SetPreferredSize({kIconSize * 2, kIconSize * 1.4f});
  auto& mark = glyph.Add<ui::Text>();
  // The settings are edited as a copy and take effect when handed back with SetSettings.
  ui::TextSettings settings = mark.Settings();
  settings.style.size = kIconSize;
  settings.horizontal = ui::HorizontalAlign::Centre;
  settings.vertical = ui::VerticalAlign::Middle;
  mark.SetSettings(settings);
  mark.SetText(icon);
  mark.SetColour(theme::kCool);
  // Neither the icon nor the label takes the pointer, so a drag that begins on them is left to the
  // area beneath.
  mark.SetTakesPointer(false);
  Ref<ui::Text> label = column.Label(term);
  label->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  label->SetTakesPointer(false);
}

// Makes a panel with its hint and puts the given control on the same node, so the panel's
// rectangle is the control's touch area. The caller sets the pivot afterwards, reaching the node
// through the returned control.
template <class Control>
Control& Area(Node& canvas, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* icon, const char* term) {
  Node& area = canvas.AddChild(name);
  ui::Element& element = ElementOf(area);
  element.Pin(anchor, at, size);
  auto& face = area.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetType(ui::ImageType::Sliced);
  face.SetColour(kAreaFace);
  face.SetSlant(theme::kSlant);
  Hint(area, icon, term);
  return area.Add<Control>();
}

}  // namespace

void BuildCanvasStartEndPlacer(Node& root) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kOverlayOrder);
  auto& chooser = root.Add<CanvasStartEndChooser>();
  auto& placer = root.Add<CanvasStartEndPlacer>();
  // The chooser passes each element it takes over or creates to the placer through this reference.
  chooser.placer = Ref<CanvasStartEndPlacer>(placer);

  Node& top = root.AddChild("Variants");
  ElementOf(top).Pin({0.5f, 1}, {0, -kMargin}, {3 * theme::kButtonWidth, theme::kTouchTarget});
  // The pivot matches the anchor at the top centre, so the margin is measured from the screen edge
  // to the row's own top edge.
  ElementOf(top).SetPivot({0.5f, 1});
  Layout tabs = Layout(top).Row().Centred().Gap(theme::kGrid);
  tabs.GetElement().Fill();
  // The chooser hides this group's node when the finish is being placed, as that has no variants
  // to pick.
  chooser.tags = tabs.Group();
  for (const char* term : kVariantTabs) chooser.tabs.push_back(tabs.Tab(term, chooser.tags));
  // Matches the chooser's starting index of 0; Init selects another tab when the existing element
  // has a different variant.
  chooser.tabs.front()->SetIsOn(true, false);

  auto& move =
      Area<UnitPosControl>(root, "MoveArea", {0, 0}, {kMargin, kMargin}, kMoveArea, kIconMove, "Online/Drag to move");
  // With the pivot in the anchored corner the area grows up and to the right from the margin; the
  // turn area mirrors this from the right.
  ElementOf(move.GetNode()).SetPivot({0, 0});
  auto& turn =
      Area<UnitRotControl>(root, "TurnArea", {1, 0}, {-kMargin, kMargin}, kTurnArea, kIconTurn, "Online/Drag to turn");
  ElementOf(turn.GetNode()).SetPivot({1, 0});
  placer.posCtl = Ref<UnitPosControl>(move);
  placer.rotCtl = Ref<UnitRotControl>(turn);

  Node& actions = root.AddChild("Actions");
  // Wide enough for two buttons and the gap between them.
  ElementOf(actions).Pin({0.5f, 0}, {0, kMargin}, {2 * theme::kButtonWidth + theme::kGap, theme::kTouchTarget});
  ElementOf(actions).SetPivot({0.5f, 0});
  Layout row = Layout(actions).Row().Centred().Gap(theme::kGap);
  row.GetElement().Fill();
  chooser.cancelButton = row.QuietButton("Cancel", theme::kIconClose);
  chooser.okButton = row.Button("OK", theme::kIconCheck);
}

// Has to run before CanvasStartEndChooser::Show, which logs an error and returns null while the
// template is unknown.
void RegisterPlacer(Resources& resources) {
  resources.AddTemplate(CanvasStartEndChooser::kTemplate, BuildCanvasStartEndPlacer);
}

}  // namespace cs::Online
