/*
 * Turns a stream of key, mouse, touch and text events into one snapshot per frame. The event
 * handlers write to pending state; `NewFrame` copies that into `state_` and resets the parts that
 * describe a single frame. Presses and releases are latched by `Press`, so a tap that starts and
 * ends between two frames is still seen. Real fingers and the left mouse button share one finger
 * list, which `BuildTouches` turns into touch phases, and a finger stays listed until its end has
 * been in a snapshot. A lone real finger also drives the mouse.
 */
#include "engine/input/input.h"

#include "engine/base/log.h"
#include "engine/platform/platform.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

// A move of 10 pixels in one frame reads as 1.0 on the axis.
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kWheelAxisPerNotch = 0.1f;
// A real finger may carry the same device number: `FindFinger` also compares `fromMouse`, which
// keeps the two apart.
constexpr std::uint64_t kMouseFinger = 0;

}  // namespace

Input* Input::current_ = nullptr;

Input::Input(Platform* platform) : platform_(platform) {
  // The first instance takes the place; one made while it is alive leaves it alone.
  if (!current_) current_ = this;
}

Input::~Input() {
  if (current_ == this) current_ = nullptr;
}

Input& Input::Current() {
  if (current_) return *current_;
  // Built on the first call that finds no input. Its constructor sees the place empty and takes
  // it, hence the next line.
  static Input idle;
  if (current_ == &idle) current_ = nullptr;  // it must not keep the place of the app's input
  return idle;
}

float InputState::Axis(std::string_view name) const {
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return wheel_.y * kWheelAxisPerNotch;
  Log::Error("input axis \"{}\" does not exist: read \"Mouse X\", \"Mouse Y\" or \"Mouse ScrollWheel\"", name);
  return 0;
}

// The pointer leads into `touches_`, which is rebuilt by the next `NewFrame`: don't keep it across
// frames.
const Touch* InputState::FindTouch(int fingerId) const {
  for (const Touch& touch : touches_) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

void Input::NewFrame(float frameTime) {
  for (int i = 0; i < kKeyCount; ++i) {
    Held& key = keys_[i];
    // `pressed` covers a key that went down and up since the last frame: it reads as down, pressed
    // and released in this snapshot, and as none of them in the next.
    state_.keysDown_[i] = key.now || key.pressed;
    state_.keysPressed_[i] = key.pressed;
    state_.keysReleased_[i] = key.released;
    key.pressed = key.released = false;
  }
  for (int i = 0; i < kMouseButtonCount; ++i) {
    Held& button = buttons_[i];
    state_.mouseDown_[i] = button.now || button.pressed;
    state_.mousePressed_[i] = button.pressed;
    state_.mouseReleased_[i] = button.released;
    button.pressed = button.released = false;
  }
  state_.mousePosition_ = mousePosition_;
  // Measured between snapshots, not events, so several moves within a frame add up to one delta.
  state_.mouseDelta_ = mousePosition_ - lastFrameMouse_;
  lastFrameMouse_ = mousePosition_;
  state_.wheel_ = wheel_;
  // Notches accumulate between frames, so they start again from zero once handed over.
  wheel_ = Vec2(0);
  BuildTouches(frameTime);
  state_.acceleration_ = acceleration_;
  state_.dpi_ = platform_ ? platform_->Dpi() : dpi_;
  // Hands over the new keystrokes and takes back the previous frame's list, which is emptied so
  // its storage can be reused.
  state_.typed_.swap(typed_);
  typed_.clear();
  // Copied and not cleared: a composition lasts over frames until text is committed, entry stops
  // or focus is lost.
  state_.composition_ = composition_;
}

void Input::BuildTouches(float frameTime) {
  // These had their end in the previous snapshot. Erasing them before the loop keeps an end from
  // being reported twice.
  std::erase_if(fingers_, [](const Finger& finger) { return finger.finished; });
  state_.touches_.clear();
  for (Finger& finger : fingers_) {
    Touch touch{.fingerId = finger.id, .position = finger.position, .fromMouse = finger.fromMouse};
    if (!finger.reported) {
      // A finger that went down and up within one frame still shows as began, and as ended in the next one.
      touch.phase = TouchPhase::Began;
      finger.reported = true;
      finger.sinceMoved = 0;
    } else if (finger.lifted || finger.canceled) {
      touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      touch.deltaPosition = finger.position - finger.reportedPosition;
      // `sinceMoved` counts from the last reported move. With frames of 0.02 s, a finger still for
      // two frames and moved in the third reports 0.02, 0.04 and 0.06; the count then restarts.
      touch.deltaTime = finger.sinceMoved + frameTime;
      finger.finished = true;
    } else {
      finger.sinceMoved += frameTime;
      touch.deltaTime = finger.sinceMoved;
      if (finger.position != finger.reportedPosition) {
        touch.phase = TouchPhase::Moved;
        touch.deltaPosition = finger.position - finger.reportedPosition;
        finger.sinceMoved = 0;
      } else {
        touch.phase = TouchPhase::Stationary;
      }
    }
    // The base for the next delta, so it must be set after the phase has been worked out from the
    // old value.
    finger.reportedPosition = finger.position;
    state_.touches_.push_back(touch);
  }
}

std::string Input::Clipboard() const {
  return platform_ ? platform_->Clipboard() : clipboard_;
}

void Input::SetClipboard(const std::string& text) {
  if (platform_) {
    platform_->SetClipboard(text);
  } else {
    clipboard_ = text;
  }
}

void Input::StartTextEntry(const PixelRect& caret) {
  textEntry_ = true;
  if (platform_) SetTextEntry(*platform_, true, caret);
}

void Input::StopTextEntry() {
  // Stopping twice is harmless, and the platform hears of it once.
  if (!textEntry_) return;
  textEntry_ = false;
  composition_ = {};
  if (platform_) SetTextEntry(*platform_, false, {});
}

void Input::SetDpi(float dpi) {
  // Zero, negative, infinite and NaN values are ignored and the previous density stays.
  if (dpi > 0 && std::isfinite(dpi)) dpi_ = dpi;
}

// Latches changes only: a second down without an up between them sets no new `pressed`. The
// latches stay set until `NewFrame` clears them, while `now` follows the latest event.
void Input::Press(Held& held, bool down) {
  if (down && !held.now) held.pressed = true;
  if (!down && held.now) held.released = true;
  held.now = down;
}

void Input::OnKey(Key key, bool down, bool repeat) {
  const auto index = static_cast<size_t>(key);
  if (key == Key::None || index >= keys_.size()) return;
  // A repeat leaves the held state alone but is still recorded as a keystroke below, for text
  // editing.
  if (!repeat) Press(keys_[index], down);
  if (!down) return;
  // Reads the state at the time of the event, not the snapshot's, so a shortcut typed within one
  // frame keeps its modifiers. As `Press` has already run, the stroke of Shift itself carries
  // `shift`.
  const auto held = [&](Key k) { return keys_[static_cast<size_t>(k)].now; };
  typed_.push_back(
      {.key = key,
       .shift = held(Key::LeftShift) || held(Key::RightShift),
       .ctrl = held(Key::LeftCtrl) || held(Key::RightCtrl) || held(Key::LeftSuper) || held(Key::RightSuper),
       .repeat = repeat});
}

void Input::OnMouseMove(Vec2 position) {
  mousePosition_ = position;
  // Does nothing unless the left button is held, as there is no mouse finger otherwise.
  FingerMove(kMouseFinger, true, position);
}

void Input::OnMouseButton(MouseButton button, bool down, Vec2 position) {
  const auto index = static_cast<size_t>(button);
  if (index >= buttons_.size()) return;
  mousePosition_ = position;
  Press(buttons_[index], down);
  if (button != MouseButton::Left) return;
  // The mouse doubles as a finger, on every platform.
  if (down) {
    FingerDown(kMouseFinger, true, position);
  } else {
    FingerUp(kMouseFinger, true, false);
  }
}

void Input::OnMouseWheel(Vec2 notches) {
  wheel_ += notches;
}

void Input::OnTouch(std::uint64_t finger, TouchAction action, Vec2 position) {
  // Worked out before the switch, so a finger going down does not count itself. Mouse fingers and
  // those already lifted or canceled don't count either.
  const bool firstFinger = std::none_of(fingers_.begin(), fingers_.end(),
                                        [](const Finger& f) { return !f.fromMouse && !f.lifted && !f.canceled; });
  switch (action) {
    case TouchAction::Down:
      // The mouse follows the first finger, so mouse-reading code works on a phone.
      if (firstFinger && !mirroring_ && !buttons_[0].now) {
        mirroring_ = true;
        mirroredFinger_ = finger;
        mousePosition_ = position;
        // Goes straight to the button and not through `OnMouseButton`, which would add a second,
        // mouse-made finger for the same touch.
        Press(buttons_[0], true);
      }
      FingerDown(finger, false, position);
      break;
    case TouchAction::Move:
      if (mirroring_ && finger == mirroredFinger_) mousePosition_ = position;
      FingerMove(finger, false, position);
      break;
    case TouchAction::Up:
    case TouchAction::Cancel:
      // Another finger still down does not take the mouse over. If A and B are down and A lifts,
      // the mouse stays put until all real fingers are up and a new one lands.
      if (mirroring_ && finger == mirroredFinger_) {
        mousePosition_ = position;
        Press(buttons_[0], false);
        mirroring_ = false;
      }
      // Must come before `FingerUp`, since a lifted finger can no longer be found. A canceled one
      // keeps its last position.
      if (action == TouchAction::Up) FingerMove(finger, false, position);
      FingerUp(finger, false, action == TouchAction::Cancel);
      break;
  }
}

void Input::OnText(std::string_view utf8) {
  if (utf8.empty()) return;
  typed_.push_back({.text = std::string(utf8)});
  // Committed text replaces what was being composed.
  composition_ = {};
}

void Input::OnComposition(std::string_view utf8, int cursor, int selection) {
  composition_ = {.text = std::string(utf8), .cursor = std::max(cursor, 0), .selection = std::max(selection, 0)};
}

void Input::OnAcceleration(Vec3 g) {
  // One bad component rejects the whole reading; the last good one stays.
  if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z)) acceleration_ = g;
}

// The ups of whatever is held may go to another window, so everything is released here. Should an
// up arrive later after all, `Press` sees no change and `FingerUp` finds no finger.
void Input::OnFocusLost() {
  for (Held& key : keys_) Press(key, false);
  for (Held& button : buttons_) Press(button, false);
  for (Finger& finger : fingers_) {
    // A finger lifted before the loss still reports Ended.
    if (!finger.lifted) finger.canceled = true;
  }
  mirroring_ = false;
  composition_ = {};
}

// Finds only fingers still on the screen. A device number can thus come back while the earlier
// finger with that number waits to report its end.
Input::Finger* Input::FindFinger(std::uint64_t device, bool fromMouse) {
  for (Finger& finger : fingers_) {
    if (finger.device == device && finger.fromMouse == fromMouse && !finger.lifted && !finger.canceled) return &finger;
  }
  return nullptr;
}

void Input::FingerDown(std::uint64_t device, bool fromMouse, Vec2 position) {
  // A second down without an up moves the finger already there and creates no duplicate.
  if (Finger* finger = FindFinger(device, fromMouse)) {
    finger->position = position;
    return;
  }
  fingers_.push_back({.device = device,
                      .fromMouse = fromMouse,
                      .id = FreeFingerId(),
                      .position = position,
                      .reportedPosition = position});
}

void Input::FingerMove(std::uint64_t device, bool fromMouse, Vec2 position) {
  if (Finger* finger = FindFinger(device, fromMouse)) finger->position = position;
}

void Input::FingerUp(std::uint64_t device, bool fromMouse, bool canceled) {
  // Sets just the flag; the finger stays in the list so that `BuildTouches` can report its end.
  if (Finger* finger = FindFinger(device, fromMouse)) (canceled ? finger->canceled : finger->lifted) = true;
}

// An id is free again once its end has been in a snapshot, even though the finger is erased later,
// in the next `NewFrame`. With 0 and 1 down and 0 reported as ended, a new finger gets 0; the old
// one is gone before the new one is reported, so no snapshot holds an id twice.
int Input::FreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const Finger& finger) { return finger.id == id && !finger.finished; });
    if (!taken) return id;
  }
}

}  // namespace cs
