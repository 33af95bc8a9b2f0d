#pragma once
// Tweens: values eased from one end to another over time, each bound to a target and gone with it.
//
//   tweens.Rotate(box, {-90, 90, 0}, box->LocalEuler(), 0.4f).SetEase(Ease::BackOut);
//   tweens.Fade(group, 0, 0.25f).SetEase(Ease::QuadIn).OnComplete([box] { box->Destroy(); });
//
// The world runs them once a frame after routines. A tween whose target is gone or being destroyed stops
// without completing; Stop() does the same on request.
#include "engine/base/maths.h"
#include "engine/scene/frame_time.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace cs {

class Node;

/// Easing curves: 0 → 0 and 1 → 1, shaped in between. The back curves overshoot by the usual 10 %.
enum class Ease {
  Linear,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  BackIn,
  BackOut,
  BackInOut,
  CircIn,
  CircOut,
  SineInOut,
};

float Evaluate(Ease ease, float t);

class TweenRunner;

/// Names one tween; chain its settings right after starting it. Valid for the life of its runner.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& SetEase(Ease ease);
  /// Seconds before it starts; the start value is read when the delay ends.
  TweenHandle& SetDelay(float seconds);
  /// Real seconds instead of game seconds: menus keep moving while the game is slowed or paused.
  TweenHandle& SetRealTime(bool realTime = true);
  /// Runs once, after the last step, while the target is still live.
  TweenHandle& OnComplete(std::function<void()> done);
  /// Stops without completing.
  void Stop() const;
  bool Running() const;

 private:
  friend class TweenRunner;
  TweenHandle(TweenRunner* runner, std::uint32_t index, std::uint32_t generation)
      : runner_(runner), index_(index), generation_(generation) {}
  TweenRunner* runner_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Runs tweens. The world owns one; UI and game code start tweens through it.
class TweenRunner {
 public:
  /// Applies one eased step, 0 … 1 (the back curves pass beyond both ends).
  using Step = std::function<void(float eased)>;
  /// Called when the delay ends: reads the start value and returns the step.
  using Begin = std::function<Step()>;

  explicit TweenRunner(const FrameTime& clock) : time_(clock) {}
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  /// The general form: the move, scale, rotate and fade helpers beside the node types are built on it.
  TweenHandle Start(Ref<SceneObject> target, float duration, Begin begin);

  /// Advances every tween by this frame's time; the world calls it once a frame.
  void Run();
  /// Drops the tweens of targets being destroyed.
  void Sweep();

  std::size_t Count() const;

 private:
  friend class TweenHandle;
  struct Slot {
    Ref<SceneObject> target;
    std::uint32_t generation = 1;
    bool active = false;
    bool begun = false;
    bool realTime = false;
    Ease ease = Ease::Linear;
    float delay = 0;
    float duration = 0;
    float elapsed = 0;
    Begin begin;
    Step step;
    std::function<void()> done;
  };
  Slot* Find(std::uint32_t index, std::uint32_t generation);
  void Free(std::uint32_t index);

  const FrameTime& time_;
  std::deque<Slot> slots_;  // a deque: callbacks may start tweens while a slot is in use
  std::vector<std::uint32_t> free_;
};

/// Moves a node's local position to `to`, from wherever it is when the tween starts.
TweenHandle Move(TweenRunner& tweens, Node& node, Vec3 to, float duration);
/// Scales a node's local scale to `to`.
TweenHandle Scale(TweenRunner& tweens, Node& node, Vec3 to, float duration);
/// Turns a node's local Euler angles (degrees) to `to`, each angle the short way round.
TweenHandle Rotate(TweenRunner& tweens, Node& node, Vec3 to, float duration);
/// Turns a node from `from` back to the rotation it has when the tween starts (a flip-in).
TweenHandle RotateFrom(TweenRunner& tweens, Node& node, Vec3 from, float duration);

}  // namespace cs
