/*
 * Drives a scene graph frame by frame: Step advances the time values, then runs hooks, physics
 * steps, component handlers, routines, tweens, destruction and scene loads in a fixed order.
 * Structural changes asked for by a handler are parked until their own step: new components in
 * incoming_ and startQueue_, destroyed objects in graveyard_, hooks in addedHooks_, loads in
 * pending_. Refresh decides whether a component is enabled and reports each change to it. The
 * component lists hold plain pointers, so RunDestruction takes components off them before Free
 * releases anything.
 */
#include "engine/scene/world.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"

#include <algorithm>
#include <stdexcept>

namespace cs {
namespace {

constexpr double kFixedSlack = 1e-9;  // s: float frame deltas must not lose a physics step to rounding

std::string_view StageName(Stage stage) {
  switch (stage) {
    case Stage::Input:
      return "Input";
    case Stage::FixedStep:
      return "FixedStep";
    case Stage::Pointer:
      return "Pointer";
    case Stage::Animation:
      return "Animation";
    case Stage::Layout:
      return "Layout";
    case Stage::Draw:
      return "Draw";
  }
  return "?";
}

template <class F>
void GuardText(std::string_view what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} failed: {}", what, e.what());
  } catch (...) {
    Log::Error("{} failed with an unknown exception", what);
  }
}

std::string LastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Serials are handed out once per component, so equal orders run in creation order and an unstable
// sort still gives one result.
bool World::ByUpdateOrder(const Component* a, const Component* b) {
  return a->order_ != b->order_ ? a->order_ < b->order_ : a->serial_ < b->serial_;
}

World::World(Resources& resources) : resources_(resources), routines_(time_), tweens_(time_) {
  keptRoot_ = std::make_unique<Node>(Node::Key{}, *this, "Kept");
  keptRoot_->live_ = true;
  sceneRoot_ = std::make_unique<Node>(Node::Key{}, *this, "Empty");
  sceneRoot_->live_ = true;
}

World::~World() {
  Clear();
}

void World::Clear() {
  // A scene built but not yet shown goes like the others: its components leave the lists before it is freed.
  std::unique_ptr<Node> pendingRoot = pending_ ? std::move(pending_->root) : nullptr;
  pending_.reset();
  if (pendingRoot) Condemn(*pendingRoot);
  Condemn(*sceneRoot_);
  Condemn(*keptRoot_);
  RunDestruction();
  // Free finds no owner for this root, because pending_ is already empty, so it is released here.
  pendingRoot.reset();
  keptRoot_ = std::make_unique<Node>(Node::Key{}, *this, "Kept");
  keptRoot_->live_ = true;
  sceneRoot_ = std::make_unique<Node>(Node::Key{}, *this, "Empty");
  sceneRoot_->live_ = true;
  scenePath_.clear();
}

// Frame

float World::TimeScale() const {
  return Clock::Current().TimeScale();
}
void World::SetTimeScale(float scale) {
  Clock::Current().SetTimeScale(scale);
}

void World::Step(float realDelta) {
  if (stepping_) throw std::logic_error("World::Step was called from inside a frame");
  stepping_ = true;
  struct StepEnd {
    bool& stepping;
    ~StepEnd() { stepping = false; }
  } stepEnd{stepping_};
  realDelta = std::max(realDelta, 0.0f);
  ++time_.frame;
  time_.realDelta = realDelta;
  time_.delta = realDelta * Clock::Current().TimeScale();
  time_.time += time_.delta;
  time_.realTime += realDelta;

  RunHooks(Stage::Input);
  RunFixedSteps();
  RunStarts();
  RunHooks(Stage::Pointer);
  // Components made by a handler go to incoming_, so this list does not grow during the loop;
  // their OnStart and first Update come next frame.
  for (Component* component : components_) {
    if (component->enabledInWorld_ && component->started_)
      RunGuarded(*component, "Update", [&] { component->Update(); });
  }
  routines_.Run();
  tweens_.Run();
  RunHooks(Stage::Animation);
  for (Component* component : components_) {
    if (component->enabledInWorld_ && component->started_) {
      RunGuarded(*component, "LateUpdate", [&] { component->LateUpdate(); });
    }
  }
  RunHooks(Stage::Layout);
  RunHooks(Stage::Draw);
  RunDestruction();
  AdvanceLoads();

  // During a frame hooks are only flagged or parked, because RunHooks is iterating hooks_. One
  // added and removed in the same frame never reaches the list.
  std::erase_if(hooks_, [](const HookEntry& entry) { return entry.removed; });
  if (!addedHooks_.empty()) {
    for (HookEntry& entry : addedHooks_) {
      if (!entry.removed) hooks_.push_back(std::move(entry));
    }
    addedHooks_.clear();
    SortHooks();
  }
}

std::uint64_t World::AddHook(Stage stage, Hook hook, int order) {
  const std::uint64_t id = nextHookId_++;
  HookEntry entry{id, stage, order, std::move(hook), false};
  if (stepping_) {
    addedHooks_.push_back(std::move(entry));
  } else {
    hooks_.push_back(std::move(entry));
    SortHooks();
  }
  return id;
}

void World::RemoveHook(std::uint64_t hookId) {
  for (auto* list : {&hooks_, &addedHooks_}) {
    for (HookEntry& entry : *list) {
      if (entry.id == hookId) entry.removed = true;
    }
  }
  if (!stepping_) std::erase_if(hooks_, [](const HookEntry& entry) { return entry.removed; });
}

void World::SortHooks() {
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const HookEntry& a, const HookEntry& b) {
    return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
  });
}

void World::RunHooks(Stage stage) {
  for (HookEntry& entry : hooks_) {
    if (entry.stage != stage || entry.removed) continue;
    try {
      entry.hook(time_);
    } catch (const std::exception& e) {
      Log::Error("a {} hook failed: {}", StageName(stage), e.what());
    } catch (...) {
      Log::Error("a {} hook failed with an unknown exception", StageName(stage));
    }
  }
}

void World::RunFixedSteps() {
  time_.fixedDelta = kFixedStep;
  // From an empty backlog, a 0.04 s frame runs two 1/60 s steps and leaves about 0.0067 s for the
  // next frame.
  fixedBacklog_ += time_.delta;
  int steps = 0;
  while (fixedBacklog_ + kFixedSlack >= kFixedStep) {
    // With a seventh step due, the rest is dropped: a 0.5 s stall advances physics by 0.1 s
    // instead of burdening the following frames with the other 0.4 s.
    if (steps == kMaxFixedSteps) {
      fixedBacklog_ = 0;
      break;
    }
    fixedBacklog_ -= kFixedStep;
    time_.fixedTime += kFixedStep;
    RunHooks(Stage::FixedStep);
    ++steps;
  }
}

// Repeats until no start is queued, so objects that an OnStart creates are started and merged
// before this frame's Pointer hooks and Update.
void World::RunStarts() {
  MergeIncoming();
  while (!startQueue_.empty()) {
    startBatch_.clear();
    for (const Ref<Component>& queued : startQueue_) {
      if (Component* component = queued.TryGet()) startBatch_.push_back(component);
    }
    startQueue_.clear();
    std::sort(startBatch_.begin(), startBatch_.end(), ByUpdateOrder);
    // Nothing is freed before the destruction pass, so the batch's pointers hold through the OnStarts.
    for (Component* component : startBatch_) {
      // Cleared even when the start is skipped, so that a component disabled before its turn is
      // queued again by Refresh once it is enabled.
      component->startQueued_ = false;
      if (component->started_ || !component->enabledInWorld_) continue;
      component->started_ = true;
      RunGuarded(*component, "OnStart", [&] { component->OnStart(); });
    }
    startBatch_.clear();
    MergeIncoming();
  }
}

void World::MergeIncoming() {
  if (incoming_.empty()) return;
  std::sort(incoming_.begin(), incoming_.end(), ByUpdateOrder);
  const auto middle = static_cast<std::ptrdiff_t>(components_.size());
  components_.insert(components_.end(), incoming_.begin(), incoming_.end());
  // Both halves are sorted, so merging orders 0, 0, 10 with a new 5 gives 0, 0, 5, 10 without
  // sorting the whole list.
  std::inplace_merge(components_.begin(), components_.begin() + middle, components_.end(), ByUpdateOrder);
  incoming_.clear();
  ++membership_;
}

// Keeps one entry per type key and refills it when membership_ has moved on; a new entry starts at
// 0, below the world's first value, so it is filled at once. The returned reference lasts only
// until another type is added, which may reallocate typeMatches_.
const World::TypeMatches& World::MatchesOf(const void* type, void* (*cast)(Component*)) const {
  TypeMatches* matches = nullptr;
  for (TypeMatches& entry : typeMatches_)
    if (entry.type == type) matches = &entry;
  if (!matches) {
    matches = &typeMatches_.emplace_back();
    matches->type = type;
  }
  if (matches->membership == membership_) return *matches;
  matches->membership = membership_;
  matches->components.clear();
  matches->casts.clear();
  for (const auto* list : {&components_, &incoming_}) {
    for (Component* component : *list) {
      if (void* found = cast(component)) {
        matches->components.push_back(component);
        // The cast pointer is kept beside the component since a T may sit at a different address
        // inside the object; FindAll turns it back with a static_cast.
        matches->casts.push_back(found);
      }
    }
  }
  return *matches;
}

// Life cycle

void World::Adopt(Node& node, std::unique_ptr<Component> component, int order) {
  // On a live, active node OnCreate runs before this returns, then OnEnable if the component is
  // enabled; otherwise both wait for RefreshSubtree. A component added to a dying node inherits
  // destroying_, so it gets neither and is freed with the node.
  Component& added = *component;
  added.node_ = &node;
  added.serial_ = nextSerial_++;
  added.order_ = order;
  added.destroying_ = node.destroying_;
  node.components_.push_back(std::move(component));
  ++componentCount_;
  incoming_.push_back(&added);
  ++membership_;
  if (node.live_ && node.activeInHierarchy_ && !added.destroying_) {
    // Set before the call so that OnCreate is not entered twice if the handler switches its node
    // off and on.
    added.created_ = true;
    RunGuarded(added, "OnCreate", [&] { added.OnCreate(); });
    Refresh(added);
  }
}

// Acts only when the wanted state differs from enabledInWorld_, so repeated calls do no harm. The
// new state is stored before the handler runs, so a handler that leads back here sees it. A
// component that was never enabled gets no OnDisable.
void World::Refresh(Component& component) {
  const Node& node = *component.node_;
  const bool wanted =
      node.live_ && node.activeInHierarchy_ && component.enabled_ && component.created_ && !component.destroying_;
  if (wanted == component.enabledInWorld_) return;
  component.enabledInWorld_ = wanted;
  if (wanted) {
    if (!component.started_ && !component.startQueued_) {
      component.startQueued_ = true;
      startQueue_.emplace_back(component);
    }
    RunGuarded(component, "OnEnable", [&] { component.OnEnable(); });
  } else {
    RunGuarded(component, "OnDisable", [&] { component.OnDisable(); });
  }
}

void World::CollectComponents(Node& node, std::vector<Component*>& out) {
  for (const auto& component : node.components_) out.push_back(component.get());
  for (const auto& child : node.children_) CollectComponents(*child, out);
}

void World::RecomputeActive(Node& node, bool parentActive) {
  node.activeInHierarchy_ = parentActive && node.active_;
  for (const auto& child : node.children_) RecomputeActive(*child, node.activeInHierarchy_);
}

void World::MarkLive(Node& node) {
  node.live_ = true;
  for (const auto& child : node.children_) MarkLive(*child);
}

// Works in two passes: each OnCreate due in the subtree runs before this call's first OnEnable, so
// an OnEnable can rely on its active neighbours having been created.
void World::RefreshSubtree(Node& root) {
  RecomputeActive(root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
  // The subtree's components sit at the end of a shared list while they are refreshed (a handler may turn
  // other nodes on or off, which adds theirs after); indices, not pointers, since the list may grow.
  std::vector<Component*>& components = refreshScratch_;
  const std::size_t first = components.size();
  CollectComponents(root, components);
  const std::size_t last = components.size();
  for (std::size_t i = first; i < last; ++i) {
    Component* component = components[i];
    const Node& node = *component->node_;
    if (node.live_ && node.activeInHierarchy_ && !component->created_ && !component->destroying_) {
      component->created_ = true;
      RunGuarded(*component, "OnCreate", [&] { component->OnCreate(); });
    }
  }
  for (std::size_t i = first; i < last; ++i) Refresh(*components[i]);
  // Nested calls append past last and cut back to their own first, so trimming here leaves the
  // caller's range intact.
  components.resize(first);
}

void World::Activate(Node& root) {
  MarkLive(root);
  RefreshSubtree(root);
}

// May run again on a marked node: the parent's count rises only the first time, matching the
// single decrement in Free, but the walk still goes down to mark late arrivals.
void World::MarkDestroying(Node& node) {
  if (!node.destroying_) {
    node.destroying_ = true;
    if (node.parent_) ++node.parent_->dyingChildren_;
  }
  for (const auto& component : node.components_) component->destroying_ = true;
  for (const auto& child : node.children_) MarkDestroying(*child);
}

void World::Condemn(Node& node) {
  MarkDestroying(node);
  // A local list, because an OnDisable may destroy another node and come back here, and
  // RunDestruction may be walking scratch_ at that moment.
  std::vector<Component*> components;
  CollectComponents(node, components);
  for (Component* component : components) Refresh(*component);
  graveyard_.emplace_back(node);
}

void World::Destroy(Node& node) {
  if (!node.parent_) {
    throw std::logic_error(fmt::format("{}: a scene root goes with its scene; load another scene", node.Describe()));
  }
  if (node.destroying_) return;
  Condemn(node);
}

void World::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  Refresh(component);
  graveyard_.emplace_back(component);
}

// Works in rounds: mark, OnDisable, OnDestroy, unlist, free. What a handler destroys meanwhile
// lands in the emptied graveyard_ and gets the next round.
void World::RunDestruction() {
  while (!graveyard_.empty()) {
    graveBatch_.swap(graveyard_);
    scratch_.clear();
    for (const Ref<SceneObject>& grave : graveBatch_) {
      SceneObject* object = grave.TryGet();
      if (!object) continue;
      if (Node* node = dynamic_cast<Node*>(object)) {
        MarkDestroying(*node);  // again: nodes moved under it since it was destroyed go with it
        CollectComponents(*node, scratch_);
      } else {
        scratch_.push_back(static_cast<Component*>(object));
      }
    }
    for (Component* component : scratch_) Refresh(*component);
    for (Component* component : scratch_) {
      // A component destroyed on its own and again with its node appears twice in scratch_;
      // destroyCalled_ keeps OnDestroy to one call. One that never had OnCreate gets no OnDestroy.
      if (component->created_ && !component->destroyCalled_) {
        component->destroyCalled_ = true;
        RunGuarded(*component, "OnDestroy", [&] { component->OnDestroy(); });
      }
    }

    // OnDestroy may have added components to the dying nodes: collect again before anything is freed.
    scratch_.clear();
    for (const Ref<SceneObject>& grave : graveBatch_) {
      SceneObject* object = grave.TryGet();
      if (!object) continue;
      if (Node* node = dynamic_cast<Node*>(object)) {
        CollectComponents(*node, scratch_);
      } else {
        scratch_.push_back(static_cast<Component*>(object));
      }
    }
    for (Component* component : scratch_) component->condemned_ = true;
    const auto condemned = [](const Component* component) { return component->condemned_; };
    std::erase_if(components_, condemned);
    std::erase_if(incoming_, condemned);
    // Makes MatchesOf rebuild, since its cached lists may point at components about to be freed.
    ++membership_;
    routines_.Sweep();
    tweens_.Sweep();

    for (const Ref<SceneObject>& grave : graveBatch_) {
      // A node freed earlier in this loop may have owned this object, so the Ref is asked again.
      if (SceneObject* object = grave.TryGet()) Free(*object);
    }
    graveBatch_.clear();
    scratch_.clear();
  }
}

// Destroys the object by dropping the unique_ptr that owns it, so the reference is dead
// afterwards. A freed root leaves a null pointer that the caller must fill.
void World::Free(SceneObject& object) {
  if (Node* node = dynamic_cast<Node*>(&object)) {
    if (Node* parent = node->parent_) {
      auto& siblings = parent->children_;
      const auto found =
          std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == node; });
      --parent->dyingChildren_;
      siblings.erase(found);
    } else if (node == sceneRoot_.get()) {
      sceneRoot_.reset();
    } else if (node == keptRoot_.get()) {
      keptRoot_.reset();
    } else if (pending_ && node == pending_->root.get()) {
      pending_->root.reset();
    }
    return;
  }
  auto& component = static_cast<Component&>(object);
  auto& list = component.node_->components_;
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == &component; });
  list.erase(found);
}

// Objects

Node& World::Instantiate(std::string_view templatePath, Node* parent) {
  const BuildFn* build = resources_.FindTemplate(templatePath);
  if (!build) throw std::out_of_range(fmt::format("template \"{}\" is not registered", templatePath));
  return Instantiate(*build, parent, LastSegment(templatePath));
}

Node& World::Instantiate(const BuildFn& build, Node* parent, std::string name) {
  Node& host = parent ? *parent : *sceneRoot_;
  if (host.world_ != this) throw std::invalid_argument(fmt::format("{} belongs to another world", host.Describe()));
  Node& root = host.AddChild(std::move(name));
  // Adopt holds back OnCreate on a node that is not live, so the handlers see the finished tree,
  // not one still being built.
  root.live_ = false;
  try {
    build(root);
  } catch (...) {
    Destroy(root);
    throw;
  }
  // Inside a scene or template still being built the host is not live; the handlers then wait
  // until the outer root is activated.
  if (host.live_) Activate(root);
  return root;
}

// Scenes

std::shared_ptr<const SceneLoad> World::LoadScene(std::string path, std::function<void(const SceneLoad&)> onDone) {
  auto load = std::make_shared<SceneLoad>();
  load->path_ = path;
  const BuildFn* build = resources_.FindScene(path);
  std::string error;
  if (!build) {
    error = fmt::format("scene \"{}\" is not registered", path);
  } else if (pending_) {
    error = fmt::format("scene \"{}\" cannot load while \"{}\" is still loading", path, pending_->load->path_);
  }
  PendingLoad request{load, std::move(onDone), build ? *build : BuildFn{}, nullptr, time_.frame, 0};
  // A refused request is answered later by AdvanceLoads, so onDone never runs inside LoadScene.
  // The load already pending is left alone.
  if (!error.empty()) {
    Log::Error("{}", error);
    load->error_ = std::move(error);
    failedLoads_.push_back(std::move(request));
  } else {
    pending_ = std::move(request);
  }
  return load;
}

void World::KeepAcrossLoads(Node& node) {
  if (!node.parent_)
    throw std::logic_error(fmt::format("{}: a scene root cannot be kept across loads", node.Describe()));
  node.SetParent(keptRoot_.get(), true);
}

// A scene asked for in frame 10 is built at the end of frame 11 and swapped in at the end of frame
// 12, with its OnStarts in frame 13. A failed build leaves the old scene in place.
void World::AdvanceLoads() {
  for (std::size_t i = 0; i < failedLoads_.size();) {
    if (failedLoads_[i].askedFrame >= time_.frame) {
      ++i;
      continue;
    }
    // Taken out before Finish, because onDone may call LoadScene and grow failedLoads_. An entry
    // added that way carries this frame's number and waits.
    PendingLoad failed = std::move(failedLoads_[i]);
    failedLoads_.erase(failedLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    Finish(failed);
  }
  if (!pending_) return;

  PendingLoad& pending = *pending_;
  if (!pending.root) {
    if (time_.frame <= pending.askedFrame) return;
    pending.root = std::make_unique<Node>(Node::Key{}, *this, pending.load->path_);
    try {
      pending.build(*pending.root);
    } catch (const std::exception& e) {
      pending.load->error_ = fmt::format("scene \"{}\" failed to build: {}", pending.load->path_, e.what());
      Log::Error("{}", pending.load->error_);
      // Free releases this root through pending_, so pending_ is emptied only after the
      // destruction pass.
      Condemn(*pending.root);
      RunDestruction();
      PendingLoad failed = std::move(pending);
      pending_.reset();
      Finish(failed);
      return;
    }
    pending.builtFrame = time_.frame;
    pending.load->progress_ = 0.9f;
    return;
  }
  if (time_.frame <= pending.builtFrame) return;

  // The old scene gets its OnDestroys before the new one gets its OnCreates. A LoadScene from the
  // former is refused because pending_ is still set; it is cleared before Activate, so the new
  // scene may ask for a load.
  Condemn(*sceneRoot_);
  RunDestruction();
  PendingLoad done = std::move(pending);
  pending_.reset();
  sceneRoot_ = std::move(done.root);
  scenePath_ = done.load->path_;
  done.load->progress_ = 1;
  Activate(*sceneRoot_);
  Finish(done);
}

void World::Finish(PendingLoad& load) {
  // Set before the callback so that onDone sees a finished load, whether it succeeded or failed.
  load.load->done_ = true;
  if (load.onDone) {
    GuardText(fmt::format("the completion of scene load \"{}\"", load.load->path_), [&] { load.onDone(*load.load); });
  }
}

// Application

void World::SetApplicationPaused(bool paused) {
  // Refs are collected first because handlers may add or destroy components. Those in incoming_
  // count too, as they may already have had OnCreate.
  std::vector<Ref<Component>> all;
  for (const auto* list : {&components_, &incoming_}) {
    for (Component* component : *list) all.emplace_back(*component);
  }
  for (const Ref<Component>& ref : all) {
    Component* component = ref.TryGet();
    if (!component || !component->created_ || component->destroying_) continue;
    RunGuarded(*component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
  }
}

void World::Quit() {
  std::vector<Ref<Component>> all;
  for (const auto* list : {&components_, &incoming_}) {
    for (Component* component : *list) all.emplace_back(*component);
  }
  for (const Ref<Component>& ref : all) {
    Component* component = ref.TryGet();
    if (!component || !component->created_ || component->destroying_) continue;
    RunGuarded(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
  }
}

}  // namespace cs
