/*
 * Controls replay speed and the bar's visibility from buttons and from presses on the screen.
 * defaultSpeed is the lasting speed the buttons choose; Update starts from it every frame, so a
 * press on a screen side changes the speed only while held. isHidden_ is the wanted state and
 * hidden the one last acted on, and Slide brings them together. OnStart reads the race that Init
 * stores, to decide whether saving is offered.
 */
#include "ui/controls/ui_playback_bar.h"

#include "car/camera/drift_camera.h"
#include "data/data_services.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "events/race/race.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "ui/controls/ui_drone_controller.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"

#include <limits>

namespace cs {

void UIPlaybackBar::Init(Race& r) {
  race = Ref<Race>(r);
  manager = r.manager;
  if (auto* element = GetNode().Get<ui::Element>()) trans = Ref<ui::Element>(*element);
  // Every later slide is given this position, so it is taken before the first one moves the bar.
  if (trans.Live()) originPosition = trans->AnchoredPosition();
  const bool replayRace = r.raceData && r.raceData->IsReplayRace();
  if (replayButton.Live() && r.raceData && (r.raceData->IsOnline() || replayRace)) {
    replayButton->SetInteractable(false);
  }
  isHidden_ = false;
  if (drone.Live()) drone->Init(r);
}

void UIPlaybackBar::OnStart() {
  Ref<UIPlaybackBar> self(*this);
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
  bind(playBackward, [this] { SetDefaultSpeed(-1); });
  bind(playPaused, [this] { SetDefaultSpeed(0); });
  bind(playForward, [this] { SetDefaultSpeed(1); });
  bind(replayButton, [this] {
    // Held in a local so that the retry does not depend on the bar's own fields after Destroy.
    Ref<RaceManager> owner = manager;
    GetNode().Destroy();
    if (owner.Live()) owner->Retry();
  });
  bind(saveButton, [this] { __Save(); });
  bind(exitButton, [this] {
    GetNode().Destroy();
    DoReturnGarage();
  });
  const bool replayRace = race.Live() && race->raceData && race->raceData->IsReplayRace();
  if (saveButton.Live()) saveButton->SetInteractable(!replayRace);
}

void UIPlaybackBar::SetDefaultSpeed(float spd) {
  defaultSpeed = spd;
  // Written here as well because Update returns before its own write in drone mode.
  RaceManager::playbackSpeed = spd;
}

Vec2 UIPlaybackBar::ScreenSize() const {
  return ScreenPixels(GetNode());
}

bool UIPlaybackBar::IsInBar(Vec2 p) const {
  return trans.Live() && IsInRect(*trans, p);
}

void UIPlaybackBar::DoReturnGarage() {
  PageManager::LoadScene("Scenes/UI/Garage");
}

void UIPlaybackBar::SetRecordedPath(ManualPathRecorder*, const std::string&) {}

void UIPlaybackBar::Slide() {
  // Equal flags mean there is nothing to do. Since hidden is updated right after the slide starts,
  // each change starts one slide rather than one per frame.
  if (!trans.Live() || isHidden_ == hidden) return;
  SlideBar(*trans, originPosition, isHidden_, kSlideTime);
  hidden = isHidden_;
}

void UIPlaybackBar::Update() {
  // Comes before the drone mode return, so the bar still slides away after the drone button hides
  // it.
  Slide();
  // Runs down until it is below zero and stops there; the next tap that shows or hides the bar
  // needs a negative value.
  if (motion >= 0) motion -= GetWorld().Time().delta;
  DriftCamera* camera = DriftCamera::instance.TryGet();
  if (cameraReverseButton.Live() && camera) {
    cameraReverseButton->SetInteractable(static_cast<int>(camera->type) < kRearViewTypes);
  }
  if (camera && camera->DroneMode) return;
  float speed = defaultSpeed;
  const InputState& input = Input::Current().State();
  if (Services().IsPhone()) {
    // All touches write the same speed, so with fingers in both side zones the later one in the
    // list decides.
    for (const Touch& touch : input.Touches()) {
      if (touch.Live()) ScreenControlPlayback(touch.position, touch.phase == TouchPhase::Began, speed);
    }
  } else if (input.MouseDown(MouseButton::Left)) {
    ScreenControlPlayback(input.MousePosition(), input.MousePressed(MouseButton::Left), speed);
  }
  RaceManager::playbackSpeed = speed;
}

void UIPlaybackBar::ScreenControlPlayback(Vec2 point, bool justPress, float& speed) {
  // The bar shields its area only while shown; once hidden, that area works like the rest of the
  // screen.
  if (!hidden && IsInBar(point)) return;
  const Vec2 screen = ScreenSize();
  // On a screen 1000 high, a point at 700 in the left zone gives -kFast and one at 300 gives
  // -kSlow; the right zone gives the same speeds forward.
  const bool upper = point.y > 0.5f * screen.y;
  if (point.x < kLeftZone * screen.x) {
    speed = upper ? -kFast : -kSlow;
  } else if (point.x > kRightZone * screen.x) {
    speed = upper ? kFast : kSlow;
  } else if (motion < 0 && justPress) {
    motion = kTapCoolDown;
    isHidden_ = !isHidden_;
  }
}

void UIPlaybackBar::__Save() {
  const bool replayRace = race.Live() && race->raceData && race->raceData->IsReplayRace();
  if (!replayRace && manager.Live() && manager->playbackManager) {
    UIPleaseWait& wait = UIPleaseWait::Show(ScriptLocalization::Saving_replay() + " ...");
    // Both limits are set so high that neither taps nor the timer close the overlay during the
    // write; done lowers the tap limit afterwards.
    wait.clickToForceClose = std::numeric_limits<std::int32_t>::max();
    wait.timeOutClose = std::numeric_limits<float>::max();
    std::shared_ptr<PlaybackManager> replay = manager->playbackManager;
    // The shared pointer keeps the playback manager alive until the overlay closes, even if the
    // race manager lets go of it.
    wait.onClosed = [replay] { replay->ResumePlay(); };
    Ref<UIPleaseWait> overlay(wait);
    // The overlay may be gone when the write ends, so it is held by reference and checked first.
    auto done = [overlay](bool saved) {
      if (!overlay.Live()) return;
      // A failed write says so; either way the next tap closes the overlay and the replay goes on.
      overlay->ChangeText(saved ? ScriptLocalization::Saved() : ScriptLocalization::Get("Replay_save_failed"));
      overlay->clickToForceClose = 0;
    };
    // Only one write runs at a time; a request made during another is reported as failed at once.
    if (PlaybackFile::writing) {
      done(false);
    } else {
      PlaybackFile::StartWrite(PlaybackFile::DEFAULT_PATH(), *manager->playbackManager, done);
    }
  }
  // Reached on every path, without waiting for the write's result, so the button takes one press.
  if (saveButton.Live()) saveButton->SetInteractable(false);
}

}  // namespace cs
