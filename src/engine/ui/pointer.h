#pragma once
// Pointer events: what a finger or the mouse does to the interface part under it.
#include "engine/base/maths.h"

#include <cstdint>

namespace cs::ui {

enum PointerEventKind : std::uint32_t {
  kPointerDown = 1 << 0,
  kPointerUp = 1 << 1,
  kPointerClick = 1 << 2,
  kPointerEnter = 1 << 3,
  kPointerExit = 1 << 4,
  kDragBegin = 1 << 5,
  kDrag = 1 << 6,
  kDragEnd = 1 << 7,
  kScroll = 1 << 8,
};

/// One event; positions in screen pixels, origin bottom-left, y up.
struct PointerEvent {
  int pointer = 0;  // 0 is the mouse or the first finger
  Vec2 position{0, 0};
  Vec2 delta{0, 0};          // movement since the last event of this pointer
  Vec2 pressPosition{0, 0};  // where it went down
  Vec2 scroll{0, 0};         // wheel steps, y up
  int clickCount = 0;
  bool used = false;  // a handler took it
};

/// A component that takes pointer events. The interface system walks up from the part under the pointer to
/// the first handler of each kind, so a button inside a scroll view clicks while the view drags.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// The PointerEventKind bits this handler takes.
  virtual std::uint32_t HandledPointerEvents() const = 0;
  virtual void OnPointerDown(PointerEvent&) {}
  virtual void OnPointerUp(PointerEvent&) {}
  virtual void OnPointerClick(PointerEvent&) {}
  virtual void OnPointerEnter(PointerEvent&) {}
  virtual void OnPointerExit(PointerEvent&) {}
  virtual void OnDragBegin(PointerEvent&) {}
  virtual void OnDrag(PointerEvent&) {}
  virtual void OnDragEnd(PointerEvent&) {}
  virtual void OnScroll(PointerEvent&) {}
};

/// One pointer as the input gives it this frame.
struct PointerSample {
  int pointer = 0;
  Vec2 position{0, 0};
  bool pressed = false;
  Vec2 wheel{0, 0};
};

/// Keys a focused text field acts on.
enum class EditKey { Left, Right, Up, Down, Home, End, Backspace, Delete, Enter, Escape, SelectAll, Copy, Cut, Paste };

}  // namespace cs::ui
