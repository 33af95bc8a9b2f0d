#pragma once
// The hook between the window system's event queue and the engine's input. The input layer fills it in.
namespace cs {

class Platform;

/// Receives translated input events. The input layer implements it.
class EventSink {
 public:
  virtual ~EventSink() = default;
};

/// Drains the window system's queue once per frame, hands each event to `sink` translated, and tells
/// `platform` when the player closes the window (`Platform::RequestQuit`). Does nothing when headless.
void PumpEvents(Platform& platform, EventSink& sink);

}  // namespace cs
