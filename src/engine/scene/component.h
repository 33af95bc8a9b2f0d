#pragma once
// Components: the behaviour attached to nodes, called by the frame loop.
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <cstdint>
#include <functional>
#include <string>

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
}  // namespace component_detail

}  // namespace cs
