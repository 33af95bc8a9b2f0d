/*
 * Advances eased tweens held in reusable slots. Start stores a begin function, and Run uses up the
 * delay, calls begin once to get the step, then feeds the step eased progress each frame until the
 * duration is reached. After that it frees the slot and runs the completion callback. Handles
 * reach their slot through Find, which compares generations, so settings made on an ended tween do
 * nothing. The node helpers at the end read the start value in begin, not when they are called.
 */
#include "engine/scene/tween.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

// Expects `t` within 0 … 1 and does not clamp it; Run caps it at 1.
float Evaluate(Ease ease, float t) {
  constexpr float c1 = kBackOvershoot, c2 = kBackOvershoot * 1.525f, c3 = kBackOvershoot + 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return 1 - (1 - t) * (1 - t);
    // The two halves meet at 0.5 and mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::QuadInOut:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::CubicIn:
      return t * t * t;
    case Ease::CubicOut:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::CubicInOut:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    // Dips below zero before rising: at 0.5 it gives about -0.088. BackOut mirrors this with about
    // 1.088.
    case Ease::BackIn:
      return c3 * t * t * t - c1 * t * t;
    case Ease::BackOut:
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::BackInOut:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::CircIn:
      // The max keeps a `t` beyond 1 from putting a negative number under the root, which would
      // yield NaN.
      return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::CircOut:
      return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1)));
    case Ease::SineInOut:
      return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
  }
  return t;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (runner_)
    if (auto* slot = runner_->Find(index_, generation_)) slot->ease = ease;
  return *this;
}

// Run looks at the delay before anything else, so a delay set on a tween already under way holds
// it where it stands.
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (runner_)
    if (auto* slot = runner_->Find(index_, generation_)) slot->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
  if (runner_)
    if (auto* slot = runner_->Find(index_, generation_)) slot->realTime = realTime;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
  if (runner_)
    if (auto* slot = runner_->Find(index_, generation_)) slot->done = std::move(done);
  return *this;
}

// Free clears the slot together with its completion callback, which is therefore dropped unrun.
void TweenHandle::Stop() const {
  if (runner_ && runner_->Find(index_, generation_)) runner_->Free(index_);
}

bool TweenHandle::Running() const {
  return runner_ && runner_->Find(index_, generation_) != nullptr;
}

// Only fills the slot; begin is not called before Run, so settings chained on the returned handle
// still take effect. A negative duration counts as 0.
TweenHandle TweenRunner::Start(Ref<SceneObject> target, float duration, Begin begin) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  const std::uint32_t generation = slot.generation;
  // Clears what the slot held but carries its generation over. Starting again from 1 could make an
  // old handle match the new tween.
  slot = Slot{};
  slot.generation = generation;
  slot.target = target;
  slot.active = true;
  slot.duration = std::max(0.0f, duration);
  slot.begin = std::move(begin);
  return TweenHandle(this, index, generation);
}

TweenRunner::Slot* TweenRunner::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  return slot.active && slot.generation == generation ? &slot : nullptr;
}

// Raising the generation makes existing handles stale: one made for slot 3 at generation 1 no
// longer matches once the slot is at 2. Resetting the slot also releases whatever its callbacks
// captured.
void TweenRunner::Free(std::uint32_t index) {
  Slot& slot = slots_[index];
  const std::uint32_t generation = slot.generation + 1;
  slot = Slot{};
  slot.generation = generation;
  free_.push_back(index);
}

void TweenRunner::Run() {
  // Tweens started by a completion callback wait for the next frame.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!slots_[i].active) continue;
    if (!slots_[i].target.Live()) {
      Free(static_cast<std::uint32_t>(i));
      continue;
    }
    Slot& slot = slots_[i];
    float delta = slot.realTime ? time_.realDelta : time_.delta;
    if (slot.delay > 0) {
      // Time left over after the delay goes to the tween: with 0.02 s of delay and a 0.05 s frame,
      // it starts 0.03 s in.
      const float used = std::min(slot.delay, delta);
      slot.delay -= used;
      delta -= used;
      if (slot.delay > 0) continue;
    }
    if (!slot.begun) {
      slot.begun = true;
      const std::uint32_t generation = slot.generation;
      Step step = slot.begin ? slot.begin() : Step{};
      if (slots_[i].generation != generation || !slots_[i].active) continue;  // stopped inside begin
      slots_[i].step = std::move(step);
    }
    Slot& running = slots_[i];
    running.elapsed += delta;
    // The last step gets a `t` of exactly 1 even when the frame overshoots, as with 0.5 s elapsed
    // of 0.4. A duration of 0 gets there on its first step, without a division.
    const float t = running.duration > 0 ? std::min(1.0f, running.elapsed / running.duration) : 1.0f;
    const std::uint32_t generation = running.generation;
    if (running.step) {
      // A failing step is logged and ends its tween, like any other callback of the frame loop.
      try {
        running.step(Evaluate(running.ease, t));
      } catch (const std::exception& error) {
        Log::Error("tween on {}: {}", running.target ? running.target->Describe() : "a gone object", error.what());
        Free(static_cast<std::uint32_t>(i));
        continue;
      }
    }
    if (t < 1.0f || slots_[i].generation != generation || !slots_[i].active) continue;
    // The slot is freed before the callback runs, so the callback sees this tween as ended and may
    // start another in the same slot. Callback and target are taken out first because Free clears
    // them.
    auto done = std::move(slots_[i].done);
    const Ref<SceneObject> target = slots_[i].target;
    Free(static_cast<std::uint32_t>(i));
    // The last step may itself have led to the target being destroyed.
    if (done && target.Live()) {
      try {
        done();
      } catch (const std::exception& error) {
        Log::Error("tween completion on {}: {}", target->Describe(), error.what());
      }
    }
  }
}

void TweenRunner::Sweep() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].active && !slots_[i].target.Live()) Free(static_cast<std::uint32_t>(i));
  }
}

// Includes tweens still waiting out their delay.
std::size_t TweenRunner::Count() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.active; }));
}

namespace {

/// `from` moved by whole turns to lie within half a turn of `to`, so that angles take the short way.
Vec3 NearestTurn(Vec3 from, Vec3 to) {
  // From 350 to 10 the start becomes -10, a turn of 20 degrees instead of 340. A difference of
  // exactly 180 is left as it is.
  for (int axis = 0; axis < 3; ++axis) {
    while (from[axis] - to[axis] > 180) from[axis] -= 360;
    while (from[axis] - to[axis] < -180) from[axis] += 360;
  }
  return from;
}

}  // namespace

TweenHandle Move(TweenRunner& tweens, Node& node, Vec3 to, float duration) {
  const Ref<Node> target(node);
  // The lambdas use `target` without a check because Run tests that it is live before calling
  // them. An eased value beyond 1 carries the node past `to`: from 0 to 10, 1.1 gives 11.
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    const Vec3 from = target->LocalPosition();
    return [target, from, to](float t) { target->SetLocalPosition(from + (to - from) * t); };
  });
}

TweenHandle Scale(TweenRunner& tweens, Node& node, Vec3 to, float duration) {
  const Ref<Node> target(node);
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    const Vec3 from = target->LocalScale();
    return [target, from, to](float t) { target->SetLocalScale(from + (to - from) * t); };
  });
}

TweenHandle Rotate(TweenRunner& tweens, Node& node, Vec3 to, float duration) {
  const Ref<Node> target(node);
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    // Only the start is shifted by whole turns, so the node ends on the angles the caller gave.
    const Vec3 from = NearestTurn(target->LocalEulerAngles(), to);
    return [target, from, to](float t) { target->SetLocalEulerAngles(from + (to - from) * t); };
  });
}

// The node keeps its present rotation through any delay; `from` is applied once begin has read the
// rotation to return to.
TweenHandle RotateFrom(TweenRunner& tweens, Node& node, Vec3 from, float duration) {
  const Ref<Node> target(node);
  return tweens.Start(target, duration, [target, from]() -> TweenRunner::Step {
    const Vec3 to = target->LocalEulerAngles();
    const Vec3 start = NearestTurn(from, to);
    target->SetLocalEulerAngles(start);
    return [target, start, to](float t) { target->SetLocalEulerAngles(start + (to - start) * t); };
  });
}

}  // namespace cs
