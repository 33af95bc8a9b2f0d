#pragma once
// Routines: C++20 coroutines that the world resumes once a frame for as long as their owner lives.
//
//   Routine Blink(Lamp& lamp) {
//     for (int i = 0; i < 3; ++i) {
//       lamp.SetOn(!lamp.On());
//       co_await Seconds{0.5f};
//     }
//   }
//   lamp.StartRoutine(Blink(lamp));
//
// A routine's frame holds only what its parameters hold: a member routine may use `this` (the owner), but a
// lambda's captures do not live in the frame, so never make a routine of a capturing lambda.
#include "engine/scene/frame_time.h"
#include "engine/scene/ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace cs {

class RoutineRunner;
class RoutineHandle;

namespace routine_detail {

/// What a suspended routine waits for.
struct Wait {
  enum class Kind : std::uint8_t { Frame, GameTime, RealTime, Condition, Routine };
  Kind kind = Kind::Frame;
  std::uint64_t frame = 0;
  double time = 0;
  bool (*check)(void*) = nullptr;
  void* context = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

}  // namespace routine_detail

/// The return type of a coroutine that uses the awaitables below. Created suspended; runs once started on an
/// owner (Component::StartRoutine, World::StartRoutine), or when awaited inside another routine.
class Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    std::uint32_t index = 0;
    routine_detail::Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  /// `co_await Child()` starts the child on the same owner and goes on when it ends (at once if it never waits).
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  friend class RoutineRunner;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Waits this many frames (1: the next frame). Also the delay of a CallLater.
struct Frames {
  int count = 1;
  bool await_ready() const noexcept { return count <= 0; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

/// Waits game seconds: the world's time scale slows them.
struct Seconds {
  float seconds = 0;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

/// Waits real seconds, whatever the time scale.
struct RealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

/// Waits until `condition()` is true; it is checked once a frame, in the routine pass.
template <class F>
struct Until {
  F condition;
  bool await_ready() { return static_cast<bool>(condition()); }
  void await_suspend(Routine::Handle routine) {
    auto& wait = routine.promise().wait;
    wait.kind = routine_detail::Wait::Kind::Condition;
    wait.check = [](void* self) { return static_cast<bool>(static_cast<Until*>(self)->condition()); };
    wait.context = this;
  }
  void await_resume() const noexcept {}
};
template <class F>
Until(F) -> Until<F>;

/// Names one started routine: stop it, ask whether it still runs, or `co_await` it from another routine.
/// Valid for the life of the world that runs it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  void Stop() const;
  bool Running() const;

  bool await_ready() const noexcept { return !Running(); }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}

 private:
  friend class RoutineRunner;
  friend class Routine;
  RoutineHandle(RoutineRunner* runner, std::uint32_t index, std::uint32_t generation)
      : runner_(runner), index_(index), generation_(generation) {}
  RoutineRunner* runner_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Resumes routines and runs delayed calls, each bound to an owner and skipped once it is gone or being
/// destroyed. The world owns one and runs it after Update.
class RoutineRunner {
 public:
  /// Reads the frame number and times from `clock`, which must outlive the runner.
  explicit RoutineRunner(const FrameTime& clock);
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  /// Runs the routine at once up to its first wait. An owner that is not live drops it unrun.
  RoutineHandle Start(Ref<SceneObject> owner, Routine routine);

  /// Calls `call` after the delay, unless the owner is gone by then. Returns an id for Cancel.
  std::uint64_t CallLater(Ref<SceneObject> owner, Frames delay, std::function<void()> call);
  std::uint64_t CallLater(Ref<SceneObject> owner, Seconds delay, std::function<void()> call);
  std::uint64_t CallLater(Ref<SceneObject> owner, RealSeconds delay, std::function<void()> call);
  void Cancel(std::uint64_t callId);

  /// The world's routine pass: delayed calls that are due, then routines that are due.
  void Run();
  /// Drops the routines and calls of owners being destroyed; the world calls it before freeing them.
  void Sweep();

  std::size_t RoutineCount() const;
  std::size_t CallCount() const { return calls_.size(); }

 private:
  friend class RoutineHandle;
  friend class Routine;
  friend struct Frames;
  friend struct Seconds;
  friend struct RealSeconds;

  struct Slot {
    Routine::Handle handle;
    Ref<SceneObject> owner;
    std::uint32_t generation = 1;
    bool done = true;
    bool running = false;
    std::uint64_t resumedFrame = ~std::uint64_t{0};
    std::uint32_t waiterIndex = 0;
    std::uint32_t waiterGeneration = 0;
  };
  struct Call {
    std::uint64_t id = 0;  // 0 once run or cancelled
    Ref<SceneObject> owner;
    routine_detail::Wait::Kind kind = routine_detail::Wait::Kind::Frame;
    std::uint64_t frame = 0;
    double time = 0;
    std::function<void()> call;
  };

  bool IsRunning(std::uint32_t index, std::uint32_t generation) const;
  void Stop(std::uint32_t index, std::uint32_t generation);
  std::uint32_t Adopt(Ref<SceneObject> owner, Routine::Handle handle);
  void Resume(std::uint32_t index);
  bool Due(std::uint32_t index);
  void Finish(std::uint32_t index);
  void Compact();
  std::uint64_t AddCall(Call call);
  void RunCalls();

  const FrameTime& time_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;  // live slots in start order
  std::vector<Call> calls_;
  std::uint64_t nextCallId_ = 1;
};

}  // namespace cs
