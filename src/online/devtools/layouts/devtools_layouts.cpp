#include "online/devtools/layouts/devtools_layouts.h"

#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "online/devtools/layouts/scratch_scene.h"
#include "online/devtools/qos_ping_test.h"
#include "online/devtools/scratch_test.h"
#include "online/devtools/tx_server_test.h"
#include "online/lobby.h"

namespace cs::Online {
namespace {

constexpr Vec2 kResultPanel{90 * theme::kGrid, 52 * theme::kGrid};
constexpr Vec4 kBackdrop{0.045f, 0.05f, 0.065f, 1};

/// These scenes have no world to show: a camera clears the screen behind their panels.
void AddBackdrop(Node& root) {
  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.Add<Camera>();
  camera.drawSky = false;
  camera.clearColour = kBackdrop;
}

/// A text for many lines of figures, left-aligned from the top.
Ref<ui::Text> Readout(ui::Layout& column, Vec2 size) {
  Ref<ui::Text> text = column.Label("");
  ui::ElementOf(text->GetNode()).SetPreferredSize(size);
  ui::TextSettings settings = text->Settings();
  settings.horizontal = ui::HorizontalAlign::Left;
  settings.vertical = ui::VerticalAlign::Top;
  text->SetSettings(settings);
  return text;
}

void BuildServerTestScene(Node& root) {
  AddBackdrop(root);
  ui::ScreenLayout screen = ui::Screen(root, "Dev/Load test");
  screen.back->GetNode().SetActive(false);
  auto& test = root.AddChild("ServerTest").Add<TXServerTest>();
  ui::Layout panel = screen.body.Panel();
  ui::ElementOf(panel.GetNode()).Pin({0.5f, 0.5f}, {0, 0}, kResultPanel);
  ui::Layout column = panel.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  ui::Layout address = column.Row().Gap(theme::kGap);
  address.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  test.ipInput = address.Field("Dev/Server address");
  test.ipInput->SetText(Lobby::TestServerAddress);
  test.startButton = address.Button("Dev/Start");
  ui::Layout more = column.Row().Gap(theme::kGap);
  more.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  test.addButton = more.QuietButton("Dev/Add");
  test.gameButton = more.QuietButton("Dev/Game");
  test.debugText = Readout(column, {0, 22 * theme::kGrid});
}

void BuildQosPingTestScene(Node& root) {
  AddBackdrop(root);
  ui::ScreenLayout screen = ui::Screen(root, "Dev/Loss test");
  screen.back->GetNode().SetActive(false);
  auto& test = root.AddChild("QosPingTest").Add<QosPingTest>();
  ui::Layout panel = screen.body.Panel();
  ui::ElementOf(panel.GetNode()).Pin({0.5f, 0.5f}, {0, 0}, {64 * theme::kGrid, 22 * theme::kGrid});
  ui::Layout column = panel.Column().Pad(theme::kPadding).Stretch();
  column.GetElement().Fill();
  test.text = Readout(column, {0, 16 * theme::kGrid});
}

}  // namespace

void RegisterDevTools(Resources& resources, NetPoller& network) {
  TXServerTest::network = &network;
  QosPingTest::network = &network;
  resources.AddScene(TXServerTest::ScenePath, BuildServerTestScene);
  resources.AddScene(QosPingTest::ScenePath, BuildQosPingTestScene);
  resources.AddScene(ScratchTest::ScenePath, BuildScratchTestScene);
}

}  // namespace cs::Online
