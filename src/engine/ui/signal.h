#pragma once
// Multicast callbacks of widgets. A listener may disconnect itself, or destroy the sender, while it runs.
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cs::ui {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns an id for Disconnect.
  std::uint64_t Connect(Listener listener) {
    auto& list = List();
    list.push_back({nextId_, std::move(listener), {}, false});
    return nextId_++;
  }
  /// Skipped once `owner` is gone or being destroyed.
  template <class T>
  std::uint64_t Connect(Ref<T> owner, Listener listener) {
    auto& list = List();
    list.push_back({nextId_, std::move(listener), Ref<SceneObject>(owner), true});
    return nextId_++;
  }
  void Disconnect(std::uint64_t id) {
    if (!listeners_) return;
    std::erase_if(*listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() {
    if (listeners_) listeners_->clear();
  }
  bool Empty() const { return !listeners_ || listeners_->empty(); }

  void Fire(Args... args) const {
    if (!listeners_ || listeners_->empty()) return;
    // A copy, so that listeners may change the list; the shared list outlives a sender destroyed meanwhile.
    const auto keep = listeners_;
    const std::vector<Entry> snapshot = *keep;
    for (const Entry& entry : snapshot) {
      if (std::none_of(keep->begin(), keep->end(), [&](const Entry& e) { return e.id == entry.id; })) continue;
      if (entry.owned && !entry.owner.Live()) continue;
      entry.listener(args...);
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    Listener listener;
    Ref<SceneObject> owner;
    bool owned;
  };
  std::vector<Entry>& List() {
    if (!listeners_) listeners_ = std::make_shared<std::vector<Entry>>();
    return *listeners_;
  }
  std::shared_ptr<std::vector<Entry>> listeners_;
  std::uint64_t nextId_ = 1;
};

}  // namespace cs::ui
