/*
 * Drives coroutines and delayed calls from a frame clock. An awaitable writes what it waits for
 * into the coroutine's promise; Run tests that once a frame through Due and hands the routine to
 * Resume, which calls Finish when it has ended. Slots are named by index and generation, so a
 * handle to an ended routine cannot match the slot's next user. Ending a routine only marks its
 * slot as done, and Compact later destroys the frame and frees the slot. Routines and calls may
 * start others while they run, so slots and calls are looked up again by index afterwards.
 */
#include "engine/scene/routine.h"

#include "engine/base/log.h"

#include <algorithm>
#include <string>

namespace cs {
namespace {

using Kind = routine_detail::Wait::Kind;

// Game time adds up float frame deltas, so a wait of exactly N frames' worth must not miss by a rounding.
constexpr double kTimeSlack = 1e-6;  // s

std::string OwnerText(const Ref<SceneObject>& owner) {
  const SceneObject* object = owner.TryGet();
  return object ? object->Describe() : std::string("a destroyed object");
}

// Rethrowing is the way to get at the type and message inside an exception_ptr.
void LogFailure(std::string_view what, const Ref<SceneObject>& owner, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error("{} on {} failed: {}", what, OwnerText(owner), e.what());
  } catch (...) {
    Log::Error("{} on {} failed with an unknown exception", what, OwnerText(owner));
  }
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Moves the child out of the parent's frame into a slot and runs it to its first wait. Returning
// false lets the parent go on without suspending, as the child has already ended. Otherwise the
// parent waits on the child and is noted as its waiter, so that Finish can wake it. Slot
// references are taken only after Start, which may grow `slots_`.
bool Routine::await_suspend(Handle parent) {
  RoutineRunner& runner = *parent.promise().runner;
  const std::uint32_t parentIndex = parent.promise().index;
  const RoutineHandle child = runner.Start(runner.slots_[parentIndex].owner, std::move(*this));
  if (!child.Running()) return false;
  auto& wait = parent.promise().wait;
  wait.kind = Kind::Routine;
  wait.index = child.index_;
  wait.generation = child.generation_;
  auto& childSlot = runner.slots_[child.index_];
  childSlot.waiterIndex = parentIndex;
  childSlot.waiterGeneration = runner.slots_[parentIndex].generation;
  return true;
}

// await_ready has let counts of 0 or less through, so the cast sees a positive number. At frame
// 100, Frames{1} is due at frame 101.
void Frames::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = Kind::Frame;
  wait.frame = routine.promise().runner->time_.frame + static_cast<std::uint64_t>(count);
}

void Seconds::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = Kind::GameTime;
  wait.time = routine.promise().runner->time_.time + seconds;
}

void RealSeconds::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = Kind::RealTime;
  wait.time = routine.promise().runner->time_.realTime + seconds;
}

void RoutineHandle::Stop() const {
  if (runner_) runner_->Stop(index_, generation_);
}

bool RoutineHandle::Running() const {
  return runner_ && runner_->IsRunning(index_, generation_);
}

void RoutineHandle::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = Kind::Routine;
  wait.index = index_;
  wait.generation = generation_;
  RoutineRunner& runner = *runner_;
  auto& awaited = runner.slots_[index_];
  // A slot remembers one waiter, which Finish resumes directly. Later waiters keep only their own
  // Wait and are picked up when Due sees that the routine has ended.
  if (awaited.waiterGeneration == 0) {
    awaited.waiterIndex = routine.promise().index;
    awaited.waiterGeneration = runner.slots_[routine.promise().index].generation;
  }
}

RoutineRunner::RoutineRunner(const FrameTime& clock) : time_(clock) {}

RoutineRunner::~RoutineRunner() {
  for (Slot& slot : slots_) {
    if (slot.handle) slot.handle.destroy();
  }
}

// Takes the coroutine out of `routine`, whose destructor then has nothing left to destroy. The
// result may name a routine that has already ended, for which Running() is false.
RoutineHandle RoutineRunner::Start(Ref<SceneObject> owner, Routine routine) {
  Routine::Handle handle = std::exchange(routine.handle_, {});
  if (!handle) return {};
  if (!owner.Live()) {
    handle.destroy();
    return {};
  }
  const std::uint32_t index = Adopt(owner, handle);
  const std::uint32_t generation = slots_[index].generation;
  Resume(index);
  return RoutineHandle(this, index, generation);
}

// Puts the handle into a freed slot or a new one. The generation is left alone because Compact
// already advanced it when it freed the slot.
std::uint32_t RoutineRunner::Adopt(Ref<SceneObject> owner, Routine::Handle handle) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.handle = handle;
  slot.owner = owner;
  slot.done = false;
  slot.running = false;
  slot.waiterGeneration = 0;
  handle.promise().runner = this;
  handle.promise().index = index;
  order_.push_back(index);
  return index;
}

// Generation 0 stands for "no routine", as in a default handle or a slot without a waiter.
bool RoutineRunner::IsRunning(std::uint32_t index, std::uint32_t generation) const {
  return generation != 0 && index < slots_.size() && slots_[index].generation == generation && !slots_[index].done;
}

// Only marks the slot, so a routine can stop itself without its frame being destroyed under it. A
// waiter on a routine stopped while suspended goes on when Due next checks it.
void RoutineRunner::Stop(std::uint32_t index, std::uint32_t generation) {
  if (IsRunning(index, generation)) slots_[index].done = true;
}

void RoutineRunner::Resume(std::uint32_t index) {
  const Routine::Handle handle = slots_[index].handle;
  slots_[index].running = true;
  // Keeps Run from resuming the routine a second time in this frame, for instance after its first
  // stretch in Start.
  slots_[index].resumedFrame = time_.frame;
  handle.resume();
  slots_[index].running = false;
  if (handle.done() || slots_[index].done) Finish(index);
}

// Logs an escaped exception, which is not passed on to the waiter, then resumes the waiter within
// the same frame. A chain of nested routines can thus unwind in one pass.
void RoutineRunner::Finish(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.done = true;
  auto& promise = slot.handle.promise();
  if (promise.error) {
    LogFailure("a routine", slot.owner, promise.error);
    promise.error = nullptr;
  }
  if (slot.waiterGeneration == 0) return;
  const std::uint32_t waiter = slot.waiterIndex;
  const std::uint32_t waiterGeneration = std::exchange(slot.waiterGeneration, 0);
  // The waiter may have been stopped, be executing right now or have lost its owner since it was
  // noted; the next check makes sure it still waits for this very routine.
  if (!IsRunning(waiter, waiterGeneration) || slots_[waiter].running || !slots_[waiter].owner.Live()) return;
  const auto& wait = slots_[waiter].handle.promise().wait;
  if (wait.kind == Kind::Routine && wait.index == index && wait.generation == slot.generation) Resume(waiter);
}

bool RoutineRunner::Due(std::uint32_t index) {
  const auto& wait = slots_[index].handle.promise().wait;
  switch (wait.kind) {
    case Kind::Frame:
      return time_.frame >= wait.frame;
    case Kind::GameTime:
      // Adding 0.1 ten times in double gives 0.9999999999999999, which without the slack would
      // miss a wait for 1.
      return time_.time + kTimeSlack >= wait.time;
    case Kind::RealTime:
      return time_.realTime + kTimeSlack >= wait.time;
    case Kind::Routine:
      return !IsRunning(wait.index, wait.generation);
    case Kind::Condition:
      try {
        return wait.check(wait.context);
      } catch (...) {
        LogFailure("the wait condition of a routine", slots_[index].owner, std::current_exception());
        // A throwing condition ends its routine; otherwise it would be called again and fail every
        // frame.
        slots_[index].done = true;
        return false;
      }
  }
  return false;
}

void RoutineRunner::Run() {
  RunCalls();
  // Routines started during the loop are appended behind `count`. They have already run to their
  // first wait.
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = order_[i];
    Slot& slot = slots_[index];
    if (slot.done || slot.running || slot.resumedFrame == time_.frame) continue;
    if (!slot.owner.Live()) {
      slot.done = true;
      continue;
    }
    if (Due(index)) Resume(index);
  }
  Compact();
}

// Marks first and removes afterwards, so neither list changes while it is being walked.
void RoutineRunner::Sweep() {
  for (const std::uint32_t index : order_) {
    if (!slots_[index].owner.Live()) slots_[index].done = true;
  }
  for (Call& call : calls_) {
    if (!call.owner.Live()) call.id = 0;
  }
  std::erase_if(calls_, [](const Call& call) { return call.id == 0; });
  Compact();
}

// Closes the gaps in `order_` while keeping start order. A done slot that is still executing stays
// until a later pass, since its frame is in use.
void RoutineRunner::Compact() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t index = order_[i];
    Slot& slot = slots_[index];
    if (!slot.done || slot.running) {
      order_[kept++] = index;
      continue;
    }
    const Routine::Handle handle = std::exchange(slot.handle, {});
    slot.owner.Reset();
    // Makes old handles stale before destroy() runs the destructors of the routine's locals.
    // 4294967295 wraps to 0, which is reserved, so it becomes 1.
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    handle.destroy();
  }
  order_.resize(kept);
}

std::size_t RoutineRunner::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(order_.begin(), order_.end(), [&](std::uint32_t index) { return !slots_[index].done; }));
}

std::uint64_t RoutineRunner::AddCall(Call call) {
  call.id = nextCallId_++;
  calls_.push_back(std::move(call));
  return calls_.back().id;
}

std::uint64_t RoutineRunner::CallLater(Ref<SceneObject> owner, Frames delay, std::function<void()> call) {
  return AddCall({.owner = owner,
                  .kind = Kind::Frame,
                  .frame = time_.frame + static_cast<std::uint64_t>(std::max(delay.count, 0)),
                  .call = std::move(call)});
}

std::uint64_t RoutineRunner::CallLater(Ref<SceneObject> owner, Seconds delay, std::function<void()> call) {
  return AddCall({.owner = owner, .kind = Kind::GameTime, .time = time_.time + delay.seconds, .call = std::move(call)});
}

std::uint64_t RoutineRunner::CallLater(Ref<SceneObject> owner, RealSeconds delay, std::function<void()> call) {
  return AddCall(
      {.owner = owner, .kind = Kind::RealTime, .time = time_.realTime + delay.seconds, .call = std::move(call)});
}

// The entry stays in place because RunCalls may be walking the list, but its captures are released
// at once.
void RoutineRunner::Cancel(std::uint64_t callId) {
  for (Call& call : calls_) {
    if (call.id == callId) {
      call.id = 0;
      call.call = nullptr;
    }
  }
}

void RoutineRunner::RunCalls() {
  // Calls added by a running call wait for the next pass, even with no delay.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (calls_[i].id == 0) continue;
    if (!calls_[i].owner.Live()) {
      calls_[i].id = 0;
      continue;
    }
    const Call& due = calls_[i];
    const bool ready = due.kind == Kind::Frame      ? time_.frame >= due.frame
                       : due.kind == Kind::GameTime ? time_.time + kTimeSlack >= due.time
                                                    : time_.realTime + kTimeSlack >= due.time;
    if (!ready) continue;
    // The callback may add calls and reallocate `calls_`, so owner and function are taken out
    // first. With the id cleared, the entry cannot run twice.
    const Ref<SceneObject> owner = calls_[i].owner;
    std::function<void()> call = std::move(calls_[i].call);
    calls_[i].id = 0;
    try {
      call();
    } catch (...) {
      LogFailure("a delayed call", owner, std::current_exception());
    }
  }
  std::erase_if(calls_, [](const Call& call) { return call.id == 0; });
}

}  // namespace cs
