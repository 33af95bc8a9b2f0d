#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "tour.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/posed_car.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"

namespace cs::tour {
namespace {

/// A car held in one state mid-drift (no race exists to drive one yet): third gear, 6,400 rpm, worn tires.
DriftCarV4& PosedCar(World& world) {
  DriftCarV4& car = test::AddPosedCar(world.SceneRoot());
  car.speed = 27.99f;
  car.engine.rpm = 6400;
  car.engine.gear(3);
  car.engine.turbo = 0.7f;
  car.gforce = {0.8f, -0.45f};
  car.tire.data->health = 12;
  return car;
}

Node& RaceUi(World& world) {
  Node& canvas = world.SceneRoot().AddChild("RaceUI");
  ui::ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  return canvas;
}

void ShowDials(test::GameHarness& game, bool withCountdown) {
  game.Frames(2);  // the scene loads on the first frame
  World& world = game.GetWorld();
  DriftCarV4& car = PosedCar(world);
  Node& ui = RaceUi(world);
  Node& hud = world.Instantiate(UIDial::kTemplate, &ui);
  UIDial& dial = *hud.Find("Dial")->Get<UIDial>();
  dial.car = car;
  hud.Find("GForce")->Get<UIGForceDial>()->car = car;
  if (withCountdown) {
    auto& countdown = *world.Instantiate(PauseCountdown::kTemplate, &ui).Get<PauseCountdown>();
    countdown.Init("RESUME", 1.0f);
  }
  game.Frames(withCountdown ? 70 : 12);
}

}  // namespace

void AddHudShots(std::vector<Shot>& shots) {
  struct Size {
    const char* name;
    int width, height;
  };
  for (const Size size : {Size{"1280", 1280, 720}, Size{"853", 853, 480}, Size{"2400", 2400, 1080}}) {
    test::HarnessOptions options;
    options.scene = "Scenes/Dev/Showcase";
    options.width = size.width;
    options.height = size.height;
    shots.push_back(
        {"hud", std::string("dials-") + size.name, options, [](test::GameHarness& game) { ShowDials(game, false); }});
    shots.push_back({"hud", std::string("countdown-") + size.name, options,
                     [](test::GameHarness& game) { ShowDials(game, true); }});
  }
}

}  // namespace cs::tour
