/*
 * Opens the pause menu and passes its button presses to the race that opened it. Show instantiates
 * the template and hands over the race, OnCreate binds the buttons, and each handler except
 * SettingClick then closes the pane.
 */
#include "ui/hud/pause_pane.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"
#include "ui/controls/ui_setting_pane.h"

namespace cs {

PausePane* PausePane::Show(Race& race, bool playbackEnabled, Node& parent) {
  Node& made = parent.GetWorld().Instantiate(kTemplate, &parent);
  PausePane* pane = made.Get<PausePane>();
  if (!pane) {
    Log::Error("{} has no pause pane", kTemplate);
    // Without the component nothing could close the new node, so it is removed before returning
    // null.
    made.Destroy();
    return nullptr;
  }
  pane->Init(race, playbackEnabled);
  return pane;
}

void PausePane::Init(Race& opener, bool playbackEnabled) {
  race = opener;
  if (ui::Button* button = playbackButton.TryGet()) button->SetInteractable(playbackEnabled);
}

void PausePane::OnCreate() {
  Ref<PausePane> self(*this);
  const auto bind = [&self](Ref<ui::Button>& button, void (PausePane::*handler)()) {
    // A button absent from the template is skipped. The handler holds a reference, not a raw
    // pointer, so a click after the pane has gone does nothing.
    if (ui::Button* control = button.TryGet())
      control->onClick.Connect(self, [self, handler] {
        if (PausePane* pane = self.TryGet()) (pane->*handler)();
      });
  };
  bind(settingButton, &PausePane::SettingClick);
  bind(restartButton, &PausePane::ReStart);
  bind(homeButton, &PausePane::ReturnGarage);
  bind(playbackButton, &PausePane::PlaybackClick);
  bind(resumeControl, &PausePane::Resume);
}

// The settings pane opens over this one, which stays open beneath it.
void PausePane::SettingClick() {
  if (!GetWorld().GetResources().FindTemplate(UISettingPane::PREFAB_PATH)) {
    Log::Warning("{} is not registered: no settings pane to open", UISettingPane::PREFAB_PATH);
    return;
  }
  Race* opener = race.TryGet();
  UISettingPane::Show(opener ? opener->manager.TryGet() : nullptr);
}

void PausePane::PlaybackClick() {
  // If the race no longer exists, its action is skipped but the pane still closes; the other
  // closing handlers work alike.
  if (Race* opener = race.TryGet()) opener->PlaybackClick();
  Destroy();
}

void PausePane::Resume() {
  if (Race* opener = race.TryGet()) opener->ResumeClick();
  Destroy();
}

void PausePane::ReStart() {
  if (Race* opener = race.TryGet()) opener->ReStartClick();
  Destroy();
}

void PausePane::ReturnGarage() {
  if (Race* opener = race.TryGet()) opener->ReturnGarageClick();
  Destroy();
}

void PausePane::Destroy() {
  GetNode().Destroy();
}

}  // namespace cs
