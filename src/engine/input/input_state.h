#pragma once
// What the player is doing this frame: keys, mouse, touches, tilt and typing, fixed for the whole frame.
#include "engine/base/maths.h"
#include "engine/platform/platform_events.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. The mouse's left button is a finger too.
struct Touch {
  /// Small and reused: the lowest id free when the finger went down, starting at 0.
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       // drawable pixels, origin bottom-left, y up
  Vec2 deltaPosition{0};  // pixels moved since the last frame
  float deltaTime = 0;    // seconds since it last moved (or began)
  bool fromMouse = false;

  /// Began, moved or stationary: still on the screen.
  bool Live() const {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
  }
};

/// One step of typing, in order: committed text, or a key stroke (repeats included) for editing and shortcuts.
struct Keystroke {
  Key key = Key::None;  // None for text
  std::string text;     // UTF-8, for text
  bool shift = false;
  bool ctrl = false;  // Control, or Command on a Mac
  bool repeat = false;
};

/// Text an input method is composing; empty when none.
struct Composition {
  std::string text;
  int cursor = 0;     // code points
  int selection = 0;  // code points
};

/// A frame's input, made by `Input::NewFrame` and unchanged until the next one.
class InputState {
 public:
  /// Held now, or pressed at any time during the last frame (a tap shorter than a frame still counts).
  bool KeyDown(Key key) const { return keysDown_[Index(key)]; }
  /// Went down during the last frame.
  bool KeyPressed(Key key) const { return keysPressed_[Index(key)]; }
  /// Came up during the last frame.
  bool KeyReleased(Key key) const { return keysReleased_[Index(key)]; }
  bool Shift() const { return KeyDown(Key::LeftShift) || KeyDown(Key::RightShift); }
  bool Ctrl() const { return KeyDown(Key::LeftCtrl) || KeyDown(Key::RightCtrl); }

  bool MouseDown(MouseButton button) const { return mouseDown_[Index(button)]; }
  bool MousePressed(MouseButton button) const { return mousePressed_[Index(button)]; }
  bool MouseReleased(MouseButton button) const { return mouseReleased_[Index(button)]; }
  /// Drawable pixels, y up. Follows the first finger while the mouse is not in use.
  Vec2 MousePosition() const { return mousePosition_; }
  Vec2 MouseDelta() const { return mouseDelta_; }
  /// Wheel notches this frame; positive y scrolls up.
  Vec2 Wheel() const { return wheel_; }
  /// "Mouse X" and "Mouse Y" (0.1 per pixel moved this frame, y up) and "Mouse ScrollWheel" (0.1 per notch up).
  /// Any other name is a mistake: it reads 0 and logs an error.
  float Axis(std::string_view name) const;

  /// In the order the fingers went down.
  const std::vector<Touch>& Touches() const { return touches_; }
  /// The touch with this finger id this frame; null when there is none.
  const Touch* FindTouch(int fingerId) const;

  /// Gravity in g on the screen's axes (x right, y up, z out of the screen); zero with no sensor.
  Vec3 Acceleration() const { return acceleration_; }
  /// Screen density, never zero.
  float Dpi() const { return dpi_; }

  const std::vector<Keystroke>& Typed() const { return typed_; }
  const cs::Composition& Composition() const { return composition_; }

 private:
  friend class Input;
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  static size_t Index(MouseButton button) { return static_cast<size_t>(button); }

  std::bitset<kKeyCount> keysDown_, keysPressed_, keysReleased_;
  std::bitset<kMouseButtonCount> mouseDown_, mousePressed_, mouseReleased_;
  Vec2 mousePosition_{0};
  Vec2 mouseDelta_{0};
  Vec2 wheel_{0};
  std::vector<Touch> touches_;
  Vec3 acceleration_{0};
  float dpi_ = 96;
  std::vector<Keystroke> typed_;
  cs::Composition composition_;
};

}  // namespace cs
