#pragma once
// Components: the behaviour attached to nodes, called by the frame loop.
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace cs {

class Node;
class World;

/// Behaviour attached to a node; its node owns it, everyone else holds Ref<T>. Override the handlers you need.
///
/// Life: OnCreate once, on the node's first activation, after the whole template or scene is linked and before
/// Instantiate returns; then OnEnable. OnStart before the first Update. OnEnable/OnDisable pair up as the
/// component or its node turns on and off. Destroy: at once OnDisable, no more frame handlers and no more
/// queries find it; OnDestroy at the end of the frame, after which its Refs are false.
///
/// The constructor runs before the component has a node: do set-up in OnCreate.
///
/// Components run in creation order. A type may state its place with `static constexpr int kUpdateOrder`:
/// lower runs earlier, the default is 0.
class Component : public SceneObject {
 public:
  ~Component() override;

  Node& GetNode() const { return *node_; }
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, created, on a node active in the hierarchy and not being destroyed: its handlers run.
  bool ActiveAndEnabled() const { return enabledInWorld_; }

  void Destroy();
  std::string Describe() const override;

  /// Starts a routine owned by this component: it stops when the component goes.
  RoutineHandle StartRoutine(Routine routine);
  /// Calls `call` after the delay unless this component is gone by then.
  std::uint64_t CallLater(Frames delay, std::function<void()> call);
  std::uint64_t CallLater(Seconds delay, std::function<void()> call);
  std::uint64_t CallLater(RealSeconds delay, std::function<void()> call);

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class Node;

  Node* node_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order
  int order_ = 0;
  bool enabled_ = true;
  bool enabledInWorld_ = false;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyCalled_ = false;
  bool condemned_ = false;  // freed at the end of this destruction pass
};

namespace component_detail {
template <class T>
constexpr int UpdateOrderOf() {
  if constexpr (requires { T::kUpdateOrder; }) {
    return T::kUpdateOrder;
  } else {
    return 0;
  }
}

/// `dynamic_cast<T*>(component)`, with the answer remembered for each most-derived type. Every object of one
/// type holds its T (or lacks one) at the same place, so the type tree is walked once per type instead of at
/// every look-up: node queries run thousands of times a frame. Safe from any thread; a remembered answer is one
/// word, the type's identity and where its T sits.
template <class T>
T* CastTo(Component* component) {
  constexpr std::size_t kSlots = 32;  // direct-mapped by type; a clash only costs a walk
  constexpr std::uint64_t kNone = 0xffff;
  static std::atomic<std::uint64_t> remembered[kSlots];
  const std::type_info* type = &typeid(*component);
  const auto key = reinterpret_cast<std::uintptr_t>(type);
  std::atomic<std::uint64_t>& slot = remembered[(key * 0x9e3779b97f4a7c15ull) >> 59];
  const std::uint64_t word = slot.load(std::memory_order_relaxed);
  std::uint64_t where;
  if ((word >> 16) == key) {
    where = word & 0xffff;
  } else {
    T* found = dynamic_cast<T*>(component);
    const std::ptrdiff_t offset =
        found ? reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(component) : 0;
    if (offset < 0 || offset >= static_cast<std::ptrdiff_t>(kNone) || (key >> 48) != 0) return found;
    where = found ? static_cast<std::uint64_t>(offset) : kNone;
    slot.store((static_cast<std::uint64_t>(key) << 16) | where, std::memory_order_relaxed);
  }
  if (where == kNone) return nullptr;
  if constexpr (requires(Component * c) { static_cast<T*>(c); }) return static_cast<T*>(component);
  return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + where);
}
}  // namespace component_detail

}  // namespace cs
