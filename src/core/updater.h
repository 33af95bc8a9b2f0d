#pragma once
// The one place where work is handed to the main thread and where deferred work is counted in frames.
// Worker threads (replay and ghost files, ads callbacks) reach the game only by posting here; main-thread code
// uses it to run something a number of frames later or every frame until cancelled.
//
// Once per frame the pass runs the calls that fall due, in posting order and outside the lock, then every loop
// action. A call posted with countdown n >= 0 runs once, in the (n + 1)-th pass after posting; a negative
// countdown runs it in every pass until it is interrupted or stopped.
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace cs {

/// An action that knows its target and method, so that Stop can find calls of the same method on the same
/// object (a bare std::function cannot be compared). Actions bound to a shared owner are skipped once it is gone.
class UpdaterAction {
 public:
  UpdaterAction() = default;
  /// An anonymous action (any callable): Stop never matches it.
  // The constraint leaves copies and moves to their own constructors.
  template <class F>
  requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, UpdaterAction>)
      UpdaterAction(F&& run)  // NOLINT(bugprone-forwarding-reference-overload)
      : run_(std::forward<F>(run)) {}

  template <class C>
  static UpdaterAction Of(const std::shared_ptr<C>& owner, void (C::*method)()) {
    UpdaterAction action;
    std::weak_ptr<C> weak = owner;
    action.run_ = [weak, method] {
      if (const auto alive = weak.lock()) ((*alive).*method)();
    };
    action.Key(owner.get(), 0, method);
    return action;
  }
  /// Bound to a node or component: skipped once it is gone or being destroyed.
  template <class C>
  static UpdaterAction Of(Ref<C> owner, void (C::*method)()) {
    UpdaterAction action;
    action.run_ = [owner, method] {
      if (owner.Live()) (owner.Get().*method)();
    };
    action.Key(nullptr, owner.Key(), method);
    return action;
  }

  explicit operator bool() const { return static_cast<bool>(run_); }
  void operator()() const { run_(); }
  /// Same target object and same method.
  bool SameAs(const UpdaterAction& other) const {
    return keyed_ && other.keyed_ && target_ == other.target_ && refKey_ == other.refKey_ && method_ == other.method_;
  }

 private:
  template <class M>
  void Key(const void* target, std::uint64_t refKey, M method) {
    static_assert(sizeof(M) <= sizeof(method_));
    target_ = target;
    refKey_ = refKey;
    std::memcpy(method_.data(), &method, sizeof(M));
    keyed_ = true;
  }

  std::function<void()> run_;
  const void* target_ = nullptr;
  std::uint64_t refKey_ = 0;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  bool keyed_ = false;
};

/// One posted call; the handle Later returns.
class UpdaterCall {
 public:
  UpdaterCall(UpdaterAction action, std::int32_t countdown) : call(std::move(action)), countdown(countdown) {}

  /// The next pass removes the call without running it; it never runs again.
  void Interrupt() { interrupted_.store(true); }
  bool interrupted() const { return interrupted_.load(); }

  const UpdaterAction call;
  /// Passes still to wait; changed only under the dispatcher's lock.
  std::int32_t countdown;

 private:
  std::atomic<bool> interrupted_{false};
};

/// One component on the node "Updater", kept across scene loads; its lists live as long as it does.
class Updater : public Component {
 public:
  /// Set when the application quits; from then on nothing can be posted.
  static inline std::atomic<bool> __applicationQuit{false};

  /// Names the world the dispatcher lives in and makes sure the instance exists. Main thread, before any
  /// other thread can post.
  static void Init(World& world);
  static void Init();
  /// The single instance, made on first use on the main thread (in the world Init named); a destroyed one is
  /// replaced by a fresh one with empty lists. Throws std::logic_error when no world was named.
  static Updater& Ins();

  /// Posts a call; any thread. None after the quit notice or for an empty action.
  static std::shared_ptr<UpdaterCall> Later(UpdaterAction action, std::int32_t countdown);
  /// Removes every posted call of the same target and method; calls already due in a running pass still run.
  static void Stop(const UpdaterAction& action);
  /// Adds an action that runs at every frame for the rest of the process. Main thread only.
  static void Loop(std::function<void()> action);
  /// Starts a routine on the dispatcher's kept node, so it outlives scene changes.
  static RoutineHandle StartCoro(Routine routine);
  static void StopCoro(const RoutineHandle& handle) { handle.Stop(); }

  /// Posted calls waiting.
  std::size_t PendingCount() const { return pending_.load(); }

 protected:
  /// The per-frame pass: posted calls that fall due, then the loop actions.
  void Update() override;
  void OnApplicationQuit() override { __applicationQuit.store(true); }
  void OnDestroy() override;

 private:
  std::vector<std::function<void()>> loops;
  std::vector<std::shared_ptr<UpdaterCall>> calls;
  std::vector<UpdaterAction> temp;
  mutable std::mutex lockObj;
  std::atomic<std::size_t> pending_{0};
};

}  // namespace cs
