/*
 * Builds the pause screen: a root-filling image that dims the view and takes taps, and a centred
 * box with a large resume button above a grid of four quieter ones. The buttons are stored in
 * PausePane's fields and not connected here.
 */
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/pause_pane.h"

namespace cs {
namespace {

constexpr Vec2 kPaneSize{560, 344};

}  // namespace

void BuildPausePane(Node& root) {
  auto& pane = root.Add<PausePane>();
  ui::ElementOf(root).Fill();
  // Takes the taps meant for the HUD beneath while leaving the road in view.
  ui::Image& blocker = root.Add<ui::Image>();
  blocker.SetSprite(theme::PanelSprite());
  blocker.SetType(ui::ImageType::Sliced);
  blocker.SetColour({0, 0, 0, 0.25f});

  Node& box = root.AddChild("Pane");
  ui::ElementOf(box).Pin({0.5f, 0.5f}, {0, 0}, kPaneSize);
  ui::Layout panel = ui::Layout(box).Panel();
  ui::Layout column = panel.Column().Centred().Gap(theme::kGap).Pad(theme::kGap);
  column.Heading("Race/Pause");
  pane.resumeControl = column.Button("Race/Resume", theme::kIconPlay);
  ui::Layout row = column.Grid(2, {theme::kButtonWidth, theme::kTouchTarget}).Centred().Gap(theme::kGrid);
  // Two columns and four buttons make two rows, so the size is two buttons and one gap each way. A
  // fifth button would start a third row and need more height here and in kPaneSize.
  row.Size({2 * theme::kButtonWidth + theme::kGrid, 2 * theme::kTouchTarget + theme::kGrid});
  pane.settingButton = row.QuietButton("Main/Settings", theme::kIconSettings);
  pane.restartButton = row.QuietButton("Race/Restart");
  pane.homeButton = row.QuietButton("Main/Garage", theme::kIconCar);
  pane.playbackButton = row.QuietButton("Replay");
}

}  // namespace cs
