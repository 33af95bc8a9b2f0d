#pragma once
// The frame loop and the scenes it runs.
#include "engine/base/log.h"
#include "engine/scene/frame_time.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/tween.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

/// Where other layers hook into the frame; see World::Step for the order.
enum class Stage : std::uint8_t { Input, FixedStep, Pointer, Animation, Layout, Draw };

/// Runs the frame. Owns the current scene, the nodes kept across loads, the hooks, routines and delayed calls.
/// The app (or a test) owns one world and steps it once a displayed frame.
class World {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;  // s, one physics step
  static constexpr int kMaxFixedSteps = 6;           // per frame; a longer stall drops physics time

  explicit World(Resources& resources);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// One frame, `realDelta` seconds after the last: Input hooks → FixedStep hooks, every 1/60 s of game time →
  /// pending OnStarts (also of objects made meanwhile) → Pointer hooks → Update → delayed calls and routines → tweens →
  /// Animation hooks → LateUpdate → Layout hooks → Draw hooks → destruction (OnDestroy) → scene loads.
  /// An exception from any one handler, hook or routine is logged as an error and the frame goes on.
  void Step(float realDelta);
  const FrameTime& Time() const { return time_; }
  /// Game time runs at the installed clock's time scale (0 pauses it); real time does not.
  float TimeScale() const;
  void SetTimeScale(float scale);

  /// A hook runs once a frame at its stage (FixedStep hooks once a physics step), lower `order` first.
  using Hook = std::function<void(const FrameTime&)>;
  std::uint64_t AddHook(Stage stage, Hook hook, int order = 0);
  void RemoveHook(std::uint64_t hookId);

  /// Builds the registered template under `parent` (null: the scene root), keeping its local pose, and runs
  /// its OnCreates and OnEnables before returning. A template that is not registered throws.
  Node& Instantiate(std::string_view templatePath, Node* parent = nullptr);
  Node& Instantiate(const BuildFn& build, Node* parent, std::string name);

  Node& SceneRoot() const { return *sceneRoot_; }
  const std::string& ScenePath() const { return scenePath_; }
  /// Builds the registered scene on a later frame and then, a frame after, replaces the current scene with it;
  /// nodes kept across loads stay. An unknown path, a build that throws or a load asked while another runs
  /// fails: the error is logged and `onDone` still runs, on the next frame.
  std::shared_ptr<const SceneLoad> LoadScene(std::string path, std::function<void(const SceneLoad&)> onDone = {});
  /// A scene is being built or waits to replace the current one: the scene shown is on its way out.
  bool LoadPending() const { return pending_.has_value(); }
  /// Moves the node (keeping its world pose) to the root that survives scene loads.
  void KeepAcrossLoads(Node& node);
  Node& KeptRoot() const { return *keptRoot_; }

  RoutineRunner& Routines() { return routines_; }
  /// Tweens run right after routines, each gone with its target.
  TweenRunner& Tweens() { return tweens_; }
  RoutineHandle StartRoutine(Ref<SceneObject> owner, Routine routine) {
    return routines_.Start(owner, std::move(routine));
  }

  /// Tells every created component that the application went to or came back from the background, or quits.
  void SetApplicationPaused(bool paused);
  void Quit();
  /// Destroys every node, kept ones too, at once (OnDisable, then OnDestroy), leaving an empty scene. The app
  /// calls it before taking down the systems that components hold on to.
  void Clear();

  /// Runs one callback for `object` the way the loop runs handlers: an exception is logged as an error naming
  /// the handler and the object, and the caller goes on. Physics contacts, pointer events and tweens use it.
  template <class F>
  static void RunGuarded(const SceneObject& object, std::string_view handler, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      Log::Error("{} of {} failed: {}", handler, object.Describe(), e.what());
    } catch (...) {
      Log::Error("{} of {} failed with an unknown exception", handler, object.Describe());
    }
  }

  /// Appends every live component of type T in the world, in creation order.
  ///
  /// The components of each type asked for are remembered until a component comes or goes, so a search made
  /// every frame does not test every component of the world again.
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    const TypeMatches& matches = MatchesOf(&kTypeKey<T>, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
    for (std::size_t i = 0; i < matches.components.size(); ++i) {
      const Component* component = matches.components[i];
      if (component->Destroying() || !component->node_->live_) continue;
      out.push_back(static_cast<T*>(matches.casts[i]));
    }
  }
  /// Nodes and components that exist, those being destroyed included.
  std::size_t NodeCount() const { return nodeCount_; }
  std::size_t ComponentCount() const { return componentCount_; }
  Resources& GetResources() const { return resources_; }

 private:
  friend class Node;
  friend class Component;

  template <class T>
  static constexpr char kTypeKey = 0;  // its address names T
  /// The components (in the order of the lists) that are a T, and each one cast to T.
  struct TypeMatches {
    const void* type = nullptr;
    std::uint64_t membership = 0;  // membership_ they were found at
    std::vector<Component*> components;
    std::vector<void*> casts;
  };
  const TypeMatches& MatchesOf(const void* type, void* (*cast)(Component*)) const;

  struct HookEntry {
    std::uint64_t id;
    Stage stage;
    int order;
    Hook hook;
    bool removed;
  };
  struct PendingLoad {
    std::shared_ptr<SceneLoad> load;
    std::function<void(const SceneLoad&)> onDone;
    BuildFn build;
    std::unique_ptr<Node> root;
    std::uint64_t askedFrame = 0;
    std::uint64_t builtFrame = 0;
  };

  // Life cycle, called by nodes and components.
  void Adopt(Node& node, std::unique_ptr<Component> component, int order);
  void Destroy(Node& node);
  void Destroy(Component& component);
  void Refresh(Component& component);
  void RefreshSubtree(Node& root);
  void Activate(Node& root);
  void NodeMade() { ++nodeCount_; }
  void NodeGone() { --nodeCount_; }

  void MarkDestroying(Node& node);
  void Condemn(Node& node);
  void Free(SceneObject& object);
  static void CollectComponents(Node& node, std::vector<Component*>& out);
  static void RecomputeActive(Node& node, bool parentActive);
  static void MarkLive(Node& node);
  static bool ByUpdateOrder(const Component* a, const Component* b);

  void SortHooks();
  void RunHooks(Stage stage);
  void RunFixedSteps();
  void RunStarts();
  void MergeIncoming();
  void RunDestruction();
  void AdvanceLoads();
  void Finish(PendingLoad& load);

  Resources& resources_;
  FrameTime time_;
  double fixedBacklog_ = 0;  // game seconds not yet stepped by physics
  bool stepping_ = false;
  std::size_t nodeCount_ = 0;
  std::size_t componentCount_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t nextHookId_ = 1;

  std::vector<HookEntry> hooks_;
  std::vector<HookEntry> addedHooks_;
  std::vector<Component*> components_;  // update order: kUpdateOrder, then creation
  std::vector<Component*> incoming_;    // made since the last start pass
  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> startBatch_;
  std::vector<Ref<SceneObject>> graveyard_;
  std::vector<Ref<SceneObject>> graveBatch_;
  std::vector<Component*> scratch_;
  std::vector<Component*> refreshScratch_;
  std::uint64_t membership_ = 1;  // bumped whenever components_ or incoming_ gain, lose or reorder members
  mutable std::vector<TypeMatches> typeMatches_;

  RoutineRunner routines_;
  TweenRunner tweens_;
  std::unique_ptr<Node> keptRoot_;
  std::unique_ptr<Node> sceneRoot_;
  std::string scenePath_;
  std::optional<PendingLoad> pending_;
  std::vector<PendingLoad> failedLoads_;
};

}  // namespace cs
