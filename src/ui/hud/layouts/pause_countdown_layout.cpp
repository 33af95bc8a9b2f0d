#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/hud/hud_style.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/pause_countdown.h"

namespace cs {
namespace {

// Above the middle of the screen, and low enough that a 1080-pixel screen starts it below the removal height.
constexpr Vec2 kCountdownPlace{0, 56};
constexpr Vec2 kCountdownSize{400, 208};

/// A dark lamp housing with its light as a child; the light is what turns on and off.
Ref<Node> Lamp(ui::Layout& column, const char* name, Vec4 colour) {
  Node& housing = column.GetNode().AddChild(name);
  ui::Element& element = ui::ElementOf(housing);
  element.SetSizeDelta({hud::kLampSize, hud::kLampSize});
  element.SetPreferredSize({hud::kLampSize, hud::kLampSize});
  ui::Image& shell = housing.Add<ui::Image>();
  shell.SetSprite(theme::DiscSprite());
  shell.SetColour(hud::kLampHousing);
  shell.SetTakesPointer(false);

  Node& light = housing.AddChild("Light");
  ui::ElementOf(light).Fill(6);
  ui::Image& glow = light.Add<ui::Image>();
  glow.SetSprite(theme::DiscSprite());
  glow.SetColour(colour);
  glow.SetTakesPointer(false);
  return Ref<Node>(light);
}

}  // namespace

void BuildPauseCountdown(Node& root) {
  auto& countdown = root.Add<PauseCountdown>();
  ui::ElementOf(root).Pin({0.5f, 0.5f}, kCountdownPlace, kCountdownSize);

  ui::Layout panel = ui::Layout(root).Panel();
  ui::Layout column = panel.Column().Centred().Gap(theme::kGrid).Pad(theme::kGap);
  countdown.titleText = column.Heading({});
  ui::Layout lamps = column.Row().Centred().Gap(theme::kGap);
  Ref<Node>* reds[] = {&countdown.red1, &countdown.red2, &countdown.red3};
  Ref<Node>* greens[] = {&countdown.green1, &countdown.green2, &countdown.green3};
  for (int i = 0; i < 3; ++i) {
    ui::Layout unit = lamps.Column().Centred().Gap(theme::kGrid);
    *reds[i] = Lamp(unit, "Red", hud::kLampRed);
    *greens[i] = Lamp(unit, "Green", hud::kLampGreen);
  }
  countdown.Init(countdown.title, countdown.timegap);
}

}  // namespace cs
