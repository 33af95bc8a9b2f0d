/*
 * Ties UI build functions to the paths they are instantiated by, and installs two hooks that open
 * the settings pane and the playback bar. Registration itself opens nothing, so RegisterControls
 * has to run before the first Instantiate of these paths or the first call of a hook.
 */
#include "ui/controls/register_controls.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"
#include "ui/controls/layouts/playback_layouts.h"
#include "ui/controls/layouts/setting_layouts.h"
#include "ui/controls/layouts/touch_layouts.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/screens/page_main.h"

namespace cs {

void RegisterControls(Resources& resources) {
  resources.AddTemplate(UIInputManager::PREFAB_PATH, BuildTouchControls);
  resources.AddTemplate(UIInputGravityConfig::PREFAB_PATH, BuildInputGravityConfig);
  resources.AddTemplate(UIInputVirtualArrowConfig::PREFAB_PATH, BuildInputVirtualArrowConfig);
  resources.AddTemplate(UIInputSteerWheelConfig::PREFAB_PATH, BuildInputSteerWheelConfig);
  resources.AddTemplate(UISettingPane::PREFAB_PATH, BuildSettingPane);
  ScreenHooks::showSettings = [](std::function<void()> onClosed) {
    UISettingPane::Show(nullptr).SetCloseCallback(std::move(onClosed));
  };
  resources.AddTemplate(UIPlaybackBar::PREFAB_PATH, BuildCanvasPlayback);
  resources.AddTemplate(UIRaceWatcher::PREFAB_PATH, BuildCanvasRaceWatcher);
  RaceManager::openPlaybackBar = [](RaceManager& race) {
    Race* replayed = race.currentRace.TryGet();
    // Without a current race there is nothing to replay, and leaving here keeps an empty bar from
    // being created.
    if (!replayed) return;
    Node& canvas = race.GetWorld().Instantiate(UIPlaybackBar::PREFAB_PATH, nullptr);
    // The bar is searched for below the new canvas, and Init then gives it the race to replay.
    if (auto* bar = canvas.GetInChildren<UIPlaybackBar>()) bar->Init(*replayed);
  };
}

}  // namespace cs
