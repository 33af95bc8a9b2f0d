// Tour shots of the touch controls on a phone: the three steering schemes held by fingers, the replay bar and
// the drone panel.
#include "data/setting_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_gravity_input.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/controls/ui_virtual_arrow.h"
#include "ui/controls/ui_virtual_wheel.h"

#include <stdexcept>

namespace cs::tour {
namespace {

// The throw leaves the shot's play function and is caught in main, which counts the shot as failed
// and goes on to the next.
void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what);
}

template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

// Takes the midpoint of corners 0 and 2, which have to be diagonally opposite: (100, 50) and (300,
// 150) give (200, 100). The corners are read at the time of the call, so the layout must have
// settled by then.
Vec2 Centre(const Ref<ui::Element>& area) {
  const auto corners = area->WorldCorners();
  return Vec2(corners[0] + corners[2]) * 0.5f;
}

/// Races off with scheme `control` and returns the HUD's touch layer.
UIInputManager& Go(test::GameHarness& game, int control) {
  // The scheme number is also the index the shots below use into manager.inputers: 0 is tilt, 1
  // the arrows and 2 the wheel.
  SettingData::Instance().control = control;
  // The race manager is dereferenced just below, so the shot gives up here if it is not live
  // within the limit.
  Require(game.WaitFor([] { return RaceManager::instance.Live(); }, 600), "the track never loaded");
  game.Frames(1);
  RaceManager::instance->Intro->Begin();
  game.Seconds(3.2f);
  auto* manager = FindComponent<UIInputManager>(game.GetWorld());
  Require(manager, "no touch controls in the race HUD");
  return *manager;
}

// Sends the press and no release, so the finger stays down through the frames that follow. Fingers
// held together need different ids, and a later Move with the same id drags that finger.
void Finger(test::GameHarness& game, int id, Vec2 at) {
  game.GetInput().OnTouch(static_cast<std::uint64_t>(id), TouchAction::Down, at);
}

}  // namespace

void AddTouchShots(std::vector<Shot>& shots) {
  // Each shot stores its own copy of these options, so main switching drawing on for one shot
  // leaves the others as they were.
  test::HarnessOptions phone{.platform = "android", .race = "Solo", .track = "1"};
  shots.push_back({"touch", "arrows", phone, [](test::GameHarness& game) {
                     UIInputManager& manager = Go(game, 1);
                     // Casting to a reference throws std::bad_cast if this slot holds another
                     // scheme, so a mismatch fails the shot instead of pressing the wrong
                     // controls.
                     auto& arrows = dynamic_cast<UIVirtualArrow&>(manager.inputers[1].Get());
                     Finger(game, 1, Centre(arrows.throttle));
                     Finger(game, 2, Centre(arrows.right));
                     game.Seconds(1.5f);
                   }});
  shots.push_back({"touch", "wheel-fixed", phone, [](test::GameHarness& game) {
                     UIInputManager& manager = Go(game, 2);
                     auto& wheel = dynamic_cast<UIVirtualWheel&>(manager.inputers[2].Get());
                     Finger(game, 1, Centre(wheel.throttle));
                     // Presses to the right of the hub but inside the rim: with a radius of 100
                     // the finger lands 80 from the centre, at the same height.
                     Finger(game, 2, Centre(wheel.wheel) + Vec2{wheel.radius * 0.8f, 0});
                     game.Seconds(1.5f);
                   }});
  shots.push_back({"touch", "wheel-follow", phone, [](test::GameHarness& game) {
                     UIInputManager& manager = Go(game, 2);
                     auto& wheel = dynamic_cast<UIVirtualWheel&>(manager.inputers[2].Get());
                     wheel.stick = false;
                     Finger(game, 1, Centre(wheel.throttle));
                     Finger(game, 2, {420, 260});
                     // Lets the press be handled in frames of its own before the same finger
                     // moves, here by 100 across and 40 in y.
                     game.Frames(2);
                     game.GetInput().OnTouch(2, TouchAction::Move, {520, 300});
                     game.Seconds(1);
                   }});
  shots.push_back({"touch", "tilt", phone, [](test::GameHarness& game) {
                     UIInputManager& manager = Go(game, 0);
                     game.GetInput().OnAcceleration({-0.5f, 0, 0});
                     auto& tilt = dynamic_cast<UIGravityInput&>(manager.inputers[0].Get());
                     Finger(game, 1, Centre(tilt.throttle));
                     game.Seconds(1.5f);
                   }});
  for (int control = 0; control < 3; ++control) {
    static constexpr const char* kNames[] = {"editor-tilt", "editor-arrows", "editor-wheel"};
    // The shot runs long after this loop has ended, so control is captured by value; a reference
    // to it would dangle.
    shots.push_back({"touch", kNames[control], phone, [control](test::GameHarness& game) {
                       UIInputManager& manager = Go(game, control);
                       (void)manager;
                       UISettingPane& pane = UISettingPane::Show(RaceManager::instance.TryGet());
                       game.Frames(2);
                       ShowInputConfig(pane.GetNode());
                       game.Frames(3);
                     }});
  }
  shots.push_back({"touch", "replay-bar", phone, [](test::GameHarness& game) {
                     // The returned touch layer is not needed here, but the call still sets the
                     // scheme, starts the race and checks that the controls exist.
                     Go(game, 1);
                     game.Seconds(3);
                     RaceManager::instance->currentRace->PlaybackClick();
                     game.Seconds(1);
                   }});
  shots.push_back({"touch", "drone", phone, [](test::GameHarness& game) {
                     Go(game, 1);
                     game.Seconds(3);
                     RaceManager::instance->currentRace->PlaybackClick();
                     // Gives the replay a few frames to come up, since the tap below looks for a
                     // button by its path.
                     game.Frames(5);
                     test::UiDriver driver(game);
                     Require(driver.Tap("Replay/Drone"), driver.LastError());
                     game.Seconds(0.5f);
                   }});
}

}  // namespace cs::tour
