#include "core/updater.h"

#include "engine/base/log.h"

#include <exception>

namespace cs {
namespace {

std::unique_ptr<Updater>& Instance() {
  static std::unique_ptr<Updater> instance;
  return instance;
}

}  // namespace

Updater& Updater::Ins() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<Updater>();
  return *instance;
}

void Updater::Destroy() {
  Instance().reset();
}

std::shared_ptr<UpdaterCall> Updater::Later(UpdaterAction action, std::int32_t countdown) {
  if (__applicationQuit.load() || !action) return nullptr;
  Updater& self = Ins();
  auto call = std::make_shared<UpdaterCall>(std::move(action), countdown);
  const std::lock_guard lock(self.lockObj);
  self.calls.push_back(call);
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
  if (action) Ins().loops.push_back(std::move(action));
}

void Updater::Update() {
  if (pending_.load() > 0) {
    {
      const std::lock_guard lock(lockObj);
      std::erase_if(calls, [&](const std::shared_ptr<UpdaterCall>& call) {
        if (call->interrupted()) return true;
        if (call->countdown == 0) {
          temp.push_back(call->call);
          return true;
        }
        if (call->countdown < 0) {
          temp.push_back(call->call);
        } else {
          --call->countdown;
        }
        return false;
      });
      pending_.store(calls.size());
    }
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
