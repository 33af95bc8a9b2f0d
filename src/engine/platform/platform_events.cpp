/*
 * Turns SDL's queued events into engine keys, screen positions and gravity, and passes them to an
 * EventSink. PumpEvents builds one PixelMapping per call, then drains the queue through Translate,
 * which makes at most one sink call or quit request for an event. PumpState is shared by the whole
 * process, so text input is switched off and the accelerometer opened once, on the first pump that
 * has a window. SetTextEntry runs the same mapping backwards to place the caret for the system.
 * Without a window both entry points do nothing.
 */
#include "engine/platform/platform_events.h"

#include "engine/platform/platform.h"

#include <SDL.h>

#include <cmath>

namespace cs {
namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s²

// The ranges rely on Key listing letters, digits, keypad digits and function keys in the same
// unbroken order as SDL: SDLK_c is SDLK_a + 2 and so becomes Key::A + 2, Key::C. Reordering the
// enum would break this without a compile error. Codes with no match give Key::None, which
// Translate drops.
Key ToKey(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  // SDL numbers keypad 0 after keypad 9, so it cannot join this range and has its own case below.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDLK_KP_1));
  }
  switch (code) {
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_KP_PLUS:
      return Key::KeypadPlus;
    case SDLK_KP_MINUS:
      return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY:
      return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE:
      return Key::KeypadDivide;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    case SDLK_KP_PERIOD:
      return Key::KeypadPeriod;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_LGUI:
      return Key::LeftSuper;
    case SDLK_RGUI:
      return Key::RightSuper;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Quote;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    default:
      return Key::None;
  }
}

/// Window coordinates (y down, screen units) to drawable pixels (y up).
struct PixelMapping {
  Vec2 scale{1};
  Vec2 drawable{0};

  explicit PixelMapping(const Platform& platform) {
    const glm::ivec2 window = platform.WindowSize();
    drawable = Vec2(platform.DrawableSize());
    // A window with no size keeps a scale of 1, which avoids dividing by zero. A 1280 by 720
    // window with a 2560 by 1440 drawable gets a scale of 2.
    if (window.x > 0 && window.y > 0) scale = drawable / Vec2(window);
  }
  // The - 1 maps rows to rows: at scale 1 and height 720, the top row 0 becomes 719 and the bottom
  // row 719 becomes 0.
  Vec2 FromWindow(float x, float y) const { return {x * scale.x, drawable.y - 1 - y * scale.y}; }
  // Touches arrive as fractions from 0 to 1, so this maps edges, not rows: y = 0 gives the full
  // height and y = 1 gives 0.
  Vec2 FromNormalised(float x, float y) const { return {x * drawable.x, (1 - y) * drawable.y}; }
};

/// Gravity in g on the screen's axes, from the sensor's reading in m/s² on the device's portrait axes.
Vec3 ScreenGravity(const float* reading, SDL_DisplayOrientation orientation) {
  // The sensor reads the push that holds the device up; the game wants the pull of gravity.
  const Vec3 device = -Vec3(reading[0], reading[1], reading[2]) / kStandardGravity;
  // Held upright in portrait, the sensor reads about +9.8 on y, so device is (0, -1, 0) and passes
  // unchanged. In landscape with the device's right side up it reads +9.8 on x, device is (-1, 0,
  // 0), and the swap gives (0, -1, 0) again: down the screen. z is unaffected, since the screen
  // turns about that axis. An unknown orientation counts as portrait.
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:
      return {-device.y, device.x, device.z};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
      return {device.y, -device.x, device.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return {-device.x, -device.y, device.z};
    default:
      return device;
  }
}

struct PumpState {
  bool started = false;
  // Null when no accelerometer was found or opened; sensor events are then ignored.
  SDL_Sensor* accelerometer = nullptr;
};

PumpState& State() {
  static PumpState state;
  return state;
}

void Start(PumpState& state) {
  // Set first, so a machine without sensor support is not asked again every frame.
  state.started = true;
  // SDL 2 can switch text input on by itself when video starts.
  SDL_StopTextInput();  // typing goes to text fields only while one has focus
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      // SDL reports only sensors that have been opened; the first accelerometer is enough.
      state.accelerometer = SDL_SensorOpen(i);
      break;
    }
  }
}

void Translate(const SDL_Event& event, Platform& platform, EventSink& sink, const PixelMapping& pixels) {
  switch (event.type) {
    case SDL_QUIT:
      platform.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) sink.OnFocusLost();
      // SDL may also send SDL_QUIT when the last window closes; RequestQuit only sets a flag, so
      // asking twice does no harm.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) platform.RequestQuit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Uses the keycode, which follows the keyboard layout, not the scancode, which names a
      // physical position.
      if (const Key key = ToKey(event.key.keysym.sym); key != Key::None) {
        sink.OnKey(key, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // the input layer makes its own from touches
      sink.OnMouseMove(pixels.FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Without this test a tap would arrive twice, as a touch and as a click.
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      MouseButton button;
      if (event.button.button == SDL_BUTTON_LEFT) {
        button = MouseButton::Left;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        button = MouseButton::Right;
      } else if (event.button.button == SDL_BUTTON_MIDDLE) {
        button = MouseButton::Middle;
      } else {
        // Leaves the whole switch, so extra buttons are dropped and button is never read unset.
        break;
      }
      sink.OnMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                         pixels.FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With the direction flipped, as in natural scrolling, SDL reports both axes reversed; -1
      // turns them back. The precise values keep the fractions of a notch that trackpads send.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      sink.OnMouseWheel(Vec2(event.wheel.preciseX, event.wheel.preciseY) * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse is a finger already
      const TouchAction action = event.type == SDL_FINGERDOWN ? TouchAction::Down
                                 : event.type == SDL_FINGERUP ? TouchAction::Up
                                                              : TouchAction::Move;
      // Finger ids are unique only per touch device; fold the device in.
      const auto finger =
          static_cast<std::uint64_t>(event.tfinger.fingerId) * 31 + static_cast<std::uint64_t>(event.tfinger.touchId);
      // Finger 1 on device 2 becomes 1 * 31 + 2 = 33 for its down, moves and up alike. The casts
      // to unsigned make large or negative ids wrap in a defined way.
      sink.OnTouch(finger, action, pixels.FromNormalised(event.tfinger.x, event.tfinger.y));
      break;
    }
    case SDL_TEXTINPUT:
      // The text lives inside event, which the next poll overwrites, so a sink that keeps it must
      // copy it.
      sink.OnText(event.text.text);
      break;
    case SDL_TEXTEDITING:
      sink.OnComposition(event.edit.text, event.edit.start, event.edit.length);
      break;
    case SDL_TEXTEDITING_EXT:
      // This variant carries allocated text that the receiver must free, after the sink has
      // returned. The null test matters because a string_view cannot be built from a null pointer.
      sink.OnComposition(event.editExt.text ? event.editExt.text : "", event.editExt.start, event.editExt.length);
      SDL_free(event.editExt.text);
      break;
    case SDL_SENSORUPDATE:
      if (State().accelerometer && event.sensor.which == SDL_SensorGetInstanceID(State().accelerometer)) {
        auto* window = static_cast<SDL_Window*>(platform.NativeWindow());
        // The index is negative when SDL cannot tell the display; the clamp below then uses
        // display 0.
        const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        sink.OnAcceleration(ScreenGravity(event.sensor.data, SDL_GetDisplayOrientation(std::max(display, 0))));
      }
      break;
    default:
      break;
  }
}

}  // namespace

void PumpEvents(Platform& platform, EventSink& sink) {
  if (!platform.NativeWindow()) return;
  PumpState& state = State();
  if (!state.started) Start(state);
  // Built once before the loop, so a resize found in this drain affects positions only from the
  // next call.
  const PixelMapping pixels(platform);
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, platform, sink, pixels);
}

void SetTextEntry(Platform& platform, bool active, const PixelRect& caret) {
  if (!platform.NativeWindow()) return;
  if (!active) {
    SDL_StopTextInput();
    return;
  }
  const PixelMapping pixels(platform);
  // The caret's top edge in y-up pixels becomes the rectangle's y. With scale 2, a drawable 1440
  // high and a caret at y 100, height 40, y is (1440 - 140) / 2 = 650 and the height 20.
  SDL_Rect area{static_cast<int>(caret.x / pixels.scale.x),
                static_cast<int>((pixels.drawable.y - static_cast<float>(caret.y + caret.height)) / pixels.scale.y),
                static_cast<int>(caret.width / pixels.scale.x), static_cast<int>(caret.height / pixels.scale.y)};
  // Set before text input starts, so the input method already knows the place when it opens.
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

}  // namespace cs
