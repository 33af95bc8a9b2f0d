#pragma once
// Gathers input events as they come and hands the game one snapshot per frame; also the clipboard and text entry.
#include "engine/input/input_state.h"
#include "engine/platform/platform_events.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace cs {

class Platform;
struct PixelRect;

/// The game's input. The app owns one: the event pump feeds it, and tests feed it the same way (it is the
/// `EventSink`), so injected input takes the path of real input. The frame loop calls `NewFrame` first each frame;
/// everyone then reads `State()`.
class Input final : public EventSink {
 public:
  /// With a platform, the clipboard, text entry and screen density are the system's; without, they stay in memory.
  explicit Input(Platform* platform = nullptr);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  /// The input the game reads: the first one made and still alive, or else one that never sees anything.
  static Input& Current();

  /// Folds the events since the last call into this frame's snapshot. `frameTime` in seconds.
  void NewFrame(float frameTime);
  const InputState& State() const { return state_; }

  std::string Clipboard() const;
  void SetClipboard(const std::string& text);

  /// A text field took focus (`caret` in drawable pixels, y up) or let it go.
  void StartTextEntry(const PixelRect& caret);
  void StopTextEntry();
  bool TextEntryActive() const { return textEntry_; }

  /// Screen density for runs without a platform.
  void SetDpi(float dpi);

  void OnKey(Key key, bool down, bool repeat) override;
  void OnMouseMove(Vec2 position) override;
  void OnMouseButton(MouseButton button, bool down, Vec2 position) override;
  void OnMouseWheel(Vec2 notches) override;
  void OnTouch(std::uint64_t finger, TouchAction action, Vec2 position) override;
  void OnText(std::string_view utf8) override;
  void OnComposition(std::string_view utf8, int cursor, int selection) override;
  void OnAcceleration(Vec3 g) override;
  void OnFocusLost() override;

 private:
  struct Finger {
    std::uint64_t device = 0;
    bool fromMouse = false;
    int id = 0;
    Vec2 position{0};
    Vec2 reportedPosition{0};
    float sinceMoved = 0;
    bool reported = false;  // its Began has been in a snapshot
    bool lifted = false;
    bool canceled = false;
    bool finished = false;  // its Ended or Canceled has been in a snapshot
  };

  struct Held {
    bool now = false;
    bool pressed = false;
    bool released = false;
  };

  Finger* FindFinger(std::uint64_t device, bool fromMouse);
  void FingerDown(std::uint64_t device, bool fromMouse, Vec2 position);
  void FingerMove(std::uint64_t device, bool fromMouse, Vec2 position);
  void FingerUp(std::uint64_t device, bool fromMouse, bool canceled);
  int FreeFingerId() const;
  static void Press(Held& held, bool down);
  void BuildTouches(float frameTime);

  Platform* platform_;
  InputState state_;
  std::vector<Held> keys_ = std::vector<Held>(kKeyCount);
  std::vector<Held> buttons_ = std::vector<Held>(kMouseButtonCount);
  Vec2 mousePosition_{0};
  Vec2 lastFrameMouse_{0};
  Vec2 wheel_{0};
  std::vector<Finger> fingers_;
  std::uint64_t mirroredFinger_ = 0;  // the real finger the mouse follows
  bool mirroring_ = false;
  Vec3 acceleration_{0};
  float dpi_ = 96;
  std::vector<Keystroke> typed_;
  cs::Composition composition_;
  std::string clipboard_;
  bool textEntry_ = false;
  static Input* current_;
};

}  // namespace cs
