/*
 * Keeps one dispatcher and runs the work posted to it. Later and Stop edit the call list under the
 * lock; Update moves due calls to temp under the same lock and runs them after releasing it, so a
 * running call can itself post or stop calls. Init with a world must come first, as it also
 * records which thread counts as the main one.
 */
#include "core/updater.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <exception>
#include <stdexcept>
#include <thread>

namespace cs {
namespace {

std::atomic<Updater*> instance{nullptr};
World* home = nullptr;
std::thread::id mainThread;

}  // namespace

void Updater::Init(World& world) {
  home = &world;
  mainThread = std::this_thread::get_id();
  // A new world is a new run: a game that quit earlier in this process must not silence its calls.
  __applicationQuit.store(false);
  Ins();
}

void Updater::Init() {
  Ins();
}

Updater& Updater::Ins() {
  if (Updater* existing = instance.load(); existing && !existing->Destroying()) return *existing;
  if (!home) throw std::logic_error("Updater: no world to live in; call Updater::Init(world) at start-up");
  Node& node = home->SceneRoot().AddChild("Updater");
  home->KeepAcrossLoads(node);
  Updater& made = node.Add<Updater>();
  instance.store(&made);
  return made;
}

void Updater::OnDestroy() {
  // The exchange clears the pointer only if it still names this object, since Ins may already have
  // stored a replacement. On failure it writes to its first argument, hence the local variable.
  Updater* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

RoutineHandle Updater::StartCoro(Routine routine) {
  return Ins().StartRoutine(std::move(routine));
}

std::shared_ptr<UpdaterCall> Updater::Later(UpdaterAction action, std::int32_t countdown) {
  if (__applicationQuit.load() || !action) return nullptr;
  // Only the main thread may make the dispatcher: a worker finishing after its game has gone posts nowhere.
  if (std::this_thread::get_id() != mainThread) {
    Updater* existing = instance.load();
    if (!existing || existing->Destroying()) {
      Log::Warning("A call posted from a worker found no dispatcher and was dropped");
      return nullptr;
    }
  }
  Updater& self = Ins();
  auto call = std::make_shared<UpdaterCall>(std::move(action), countdown);
  const std::lock_guard lock(self.lockObj);
  self.calls.push_back(call);
  // Stored under the lock so that it matches the list; Update reads it first and skips the lock
  // when it is 0.
  self.pending_.store(self.calls.size());
  return call;
}

void Updater::Stop(const UpdaterAction& action) {
  Updater& self = Ins();
  const std::lock_guard lock(self.lockObj);
  std::erase_if(self.calls, [&](const std::shared_ptr<UpdaterCall>& call) { return call->call.SameAs(action); });
  self.pending_.store(self.calls.size());
}

void Updater::Loop(std::function<void()> action) {
  // An empty function is refused here, because calling it in Update would throw.
  if (action) Ins().loops.push_back(std::move(action));
}

void Updater::Update() {
  if (pending_.load() > 0) {
    {
      const std::lock_guard lock(lockObj);
      std::erase_if(calls, [&](const std::shared_ptr<UpdaterCall>& call) {
        // Tested before the countdown, so an interrupted call is dropped even when it is due.
        if (call->interrupted()) return true;
        if (call->countdown == 0) {
          temp.push_back(call->call);
          return true;
        }
        if (call->countdown < 0) {
          temp.push_back(call->call);
        } else {
          // A call posted with 2 drops to 1 and then 0 in the first two passes and runs in the
          // third.
          --call->countdown;
        }
        return false;
      });
      pending_.store(calls.size());
    }
    // Calls posted by these actions go into calls, not temp, so they wait for a later pass. Each
    // action has its own try, so one failure does not stop the rest.
    for (const UpdaterAction& action : temp) {
      try {
        action();
      } catch (const std::exception& error) {
        Log::Error("Updater: a posted call failed: {}", error.what());
      } catch (...) {
        Log::Error("Updater: a posted call failed with an unknown exception");
      }
    }
    temp.clear();
  }
  for (std::size_t i = 0; i < loops.size(); ++i) loops[i]();
}

}  // namespace cs
