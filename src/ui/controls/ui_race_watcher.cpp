/*
 * Runs the spectator bar: buttons and taps record the wanted state in isHidden_, and Update
 * compares it with hidden, starts one slide when they differ and then copies it over. Init has to
 * run while the bar is at rest, since the position it reads is the base of both slides. OnStart
 * wires whichever buttons are present. The three free functions ahead of the class keep no state
 * of their own.
 */
#include "ui/controls/ui_race_watcher.h"

#include "car/camera/drift_camera.h"
#include "data/data_services.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "events/race/race.h"
#include "ui/controls/ui_drone_controller.h"

namespace cs {

void SlideBar(ui::Element& bar, Vec2 origin, bool out, float seconds) {
  // Both targets are measured from the resting origin, not from where the bar is now, so a slide
  // that interrupts another adds no drift: a bar 100 high at y 20 goes to y -130 and back to 20.
  const Vec2 to = out ? origin + Vec2{0, -1} * (bar.LocalRect().height * 1.5f) : origin;
  ui::MoveAnchored(bar.GetWorld().Tweens(), bar, to, seconds).SetEase(out ? Ease::BackIn : Ease::BackOut).SetRealTime();
}

bool IsInRect(const ui::Element& element, Vec2 p) {
  const auto local = element.ScreenToLocal(p);
  if (!local) return false;
  const ui::Rect& rect = element.LocalRect();
  return rect.x <= local->x && local->x < rect.x + rect.width && rect.y <= local->y && local->y < rect.y + rect.height;
}

Vec2 ScreenPixels(const Node& node) {
  for (const Node* at = &node; at; at = at->Parent()) {
    if (auto* canvas = at->Get<ui::Canvas>(); canvas && canvas->IsRoot()) return canvas->UnitSize() * canvas->Scale();
  }
  return {static_cast<float>(Services().ScreenWidth()), static_cast<float>(Services().ScreenHeight())};
}

void UIRaceWatcher::Init(Race& r) {
  race = Ref<Race>(r);
  manager = r.manager;
  if (auto* element = GetNode().Get<ui::Element>()) trans = Ref<ui::Element>(*element);
  if (trans.Live()) originPosition = trans->AnchoredPosition();
  isHidden_ = false;
  if (drone.Live()) drone->Init(r);
}

void UIRaceWatcher::OnStart() {
  Ref<UIRaceWatcher> self(*this);
  auto bind = [&](const Ref<ui::Button>& button, std::function<void()> action) {
    if (button.Live()) button->onClick.Connect(self, std::move(action));
  };
  bind(droneButton, [this] {
    isHidden_ = true;
    if (drone.Live()) drone->Show();
  });
  bind(cameraButton, [] {
    if (DriftCamera* camera = DriftCamera::instance.TryGet()) camera->changeCamera();
  });
  bind(targetButton, [] {
    if (DriftCamera* camera = DriftCamera::instance.TryGet()) camera->nextTarget();
  });
  bind(cameraReverseButton, [] { DriftCamera::toggleInputReverseCam = !DriftCamera::toggleInputReverseCam; });
  bind(playPaused, [this] {
    if (race.Live()) race->PauseClicked();
  });
}

bool UIRaceWatcher::IsInBar(Vec2 p) const {
  return trans.Live() && IsInRect(*trans, p);
}

void UIRaceWatcher::Update() {
  if (!manager.Live()) return;
  if (trans.Live() && isHidden_ != hidden) {
    SlideBar(*trans, originPosition, isHidden_, kSlideTime);
    hidden = isHidden_;
  }
  if (motion >= 0) motion -= GetWorld().Time().delta;
  DriftCamera* camera = DriftCamera::instance.TryGet();
  if (cameraReverseButton.Live() && camera) {
    cameraReverseButton->SetInteractable(static_cast<int>(camera->type) < kRearViewTypes);
  }
  // In drone mode the slide and the cool-down above still run, but presses no longer reach the tap
  // check.
  if (camera && camera->DroneMode) return;
  const InputState& input = Input::Current().State();
  if (Services().IsPhone()) {
    for (const Touch& touch : input.Touches()) {
      if (touch.Live()) ScreenControlPlayback(touch.position, touch.phase == TouchPhase::Began);
    }
  } else if (input.MouseDown(MouseButton::Left)) {
    ScreenControlPlayback(input.MousePosition(), input.MousePressed(MouseButton::Left));
  }
}

void UIRaceWatcher::ScreenControlPlayback(Vec2 point, bool justPress) {
  if (!hidden && IsInBar(point)) return;
  // The cool-down set by one tap also stops a second finger landing in the same frame from undoing
  // it. On a screen 1080 high a press at y 539 toggles and one at 540 does not.
  if (motion < 0 && justPress && point.y < 0.5f * ScreenPixels(GetNode()).y) {
    motion = kTapCoolDown;
    isHidden_ = !isHidden_;
  }
}

}  // namespace cs
