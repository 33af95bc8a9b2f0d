#pragma once
// A world with the interface system on a 1280 × 720 screen, no drawing, and taps through the real hit test.
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

namespace cs::ui::test {

class UiTest : public testing::Test {
 protected:
  Resources resources;
  World world{resources};
  UiSystem ui{world, nullptr, FontLibrary::Shared()};

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }
  /// Presses and lifts pointer 0 at a screen point, a frame each.
  void Tap(Vec2 at) {
    ui.SetPointers({{0, at, true}});
    Step();
    ui.SetPointers({{0, at, false}});
    Step();
    ui.SetPointers({});
  }
  void Tap(const Element& element) { Tap(UiSystem::ScreenCentre(element)); }
  /// Presses at `from`, moves to `to` over `frames` frames, lifts.
  void Drag(Vec2 from, Vec2 to, int frames = 6) {
    for (int i = 0; i <= frames; ++i) {
      ui.SetPointers({{0, from + (to - from) * (float(i) / frames), true}});
      Step();
    }
    ui.SetPointers({{0, to, false}});
    Step();
    ui.SetPointers({});
  }
  Node& Root() { return world.SceneRoot(); }
};

}  // namespace cs::ui::test
