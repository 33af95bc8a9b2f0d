#pragma once
// A world with the interface system, the HUD's templates and a race UI canvas to put them under.
#include "core/race_flags.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_fixture.h"
#include "ui/hud/hud_templates.h"

namespace cs::test {

class HudTest : public ui::test::UiTest {
 protected:
  HudTest() {
    RegisterHud(resources);
    Node& canvas = Root().AddChild("RaceUI");
    ui::ElementOf(canvas);
    canvas.Add<ui::Canvas>();
    raceUi = &canvas;
  }
  ~HudTest() override {
    RaceFlags::Paused = false;
    RaceFlags::PauseCountdowning = false;
  }

  template <class T>
  T& Make(const char* path) {
    return *world.Instantiate(path, raceUi).Get<T>();
  }

  Node* raceUi = nullptr;
};

}  // namespace cs::test
