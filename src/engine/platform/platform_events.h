#pragma once
// The hook between the window system's event queue and the engine's input. The input layer fills it in.
#include "engine/base/maths.h"

#include <cstdint>
#include <string_view>

namespace cs {

class Platform;
struct PixelRect;

/// Keys by what is printed on them.
// clang-format off
enum class Key : std::uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter, KeypadPeriod,
  Up, Down, Left, Right,
  Space, Enter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftSuper, RightSuper,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, Backquote,
  Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class MouseButton : std::uint8_t { Left, Right, Middle };
inline constexpr int kMouseButtonCount = 3;

enum class TouchAction : std::uint8_t { Down, Move, Up, Cancel };

/// Receives translated input events, in the order they happened. The input layer implements it; tests call it
/// directly to inject input. Positions are drawable pixels, origin bottom-left, y up.
class EventSink {
 public:
  virtual ~EventSink() = default;
  /// `repeat`: the system's auto-repeat while the key is held.
  virtual void OnKey(Key key, bool down, bool repeat) = 0;
  virtual void OnMouseMove(Vec2 position) = 0;
  virtual void OnMouseButton(MouseButton button, bool down, Vec2 position) = 0;
  /// Wheel notches; positive y scrolls up (away from the player), positive x to the right.
  virtual void OnMouseWheel(Vec2 notches) = 0;
  /// `finger` is the device's own finger id, any value, unique while the finger is down.
  virtual void OnTouch(std::uint64_t finger, TouchAction action, Vec2 position) = 0;
  /// Text the player committed, UTF-8 (typed characters, or the result of an input method).
  virtual void OnText(std::string_view utf8) = 0;
  /// Text an input method is composing, not yet committed; `cursor` and `selection` in code points. Empty when
  /// the composition ends.
  virtual void OnComposition(std::string_view utf8, int cursor, int selection) = 0;
  /// The pull of gravity in g on the screen's axes: x right, y up, z out of the screen (lying flat reads 0, 0, -1).
  virtual void OnAcceleration(Vec3 g) = 0;
  /// The window lost focus: whatever is held is let go, and touches are cancelled.
  virtual void OnFocusLost() = 0;
};

/// Drains the window system's queue once per frame, hands each event to `sink` translated, and tells
/// `platform` when the player closes the window (`Platform::RequestQuit`). Does nothing when headless.
void PumpEvents(Platform& platform, EventSink& sink);

/// Asks the system for text entry while a text field has focus (on-screen keyboard, input method); `caret` is where
/// the caret is, in drawable pixels with y up, so the input method's candidate list sits beside it.
void SetTextEntry(Platform& platform, bool active, const PixelRect& caret);

}  // namespace cs
