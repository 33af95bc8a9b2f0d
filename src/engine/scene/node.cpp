/*
 * Keeps the scene tree and its transforms. Setters store local values and bump localVersion_;
 * world reads go through UpdateWorld, which brings the ancestors up to date first and recomputes
 * only where a version differs. Moves shift unique_ptrs between or within children_ lists, so a
 * node keeps its address and its Refs stay valid. Destruction and the adoption of components are
 * handed to the world.
 */
#include "engine/scene/node.h"

#include "engine/scene/world.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <stdexcept>

namespace cs {

Node::Node(Key, World& world, std::string name) : world_(&world), name_(std::move(name)) {
  world.NodeMade();
}

Node::~Node() {
  // Cleared by hand so that components go while the child nodes still exist, and both lists are
  // empty before NodeGone is called.
  components_.clear();
  children_.clear();
  world_->NodeGone();
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw std::out_of_range(fmt::format("{}: layer {} is outside 0 … 31", Describe(), layer));
  layer_ = layer;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  world_->RefreshSubtree(*this);
}

std::string Node::Describe() const {
  std::vector<const Node*> chain;
  for (const Node* node = this; node; node = node->parent_) chain.push_back(node);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name_;
  }
  return path;
}

void Node::Destroy() {
  world_->Destroy(*this);
}

Node& Node::AddChild(std::string name) {
  auto child = std::make_unique<Node>(Key{}, *world_, std::move(name));
  Node& added = *child;
  added.parent_ = this;
  added.live_ = live_;
  // active_ starts true, so the new child's activity in the hierarchy is simply its parent's.
  added.activeInHierarchy_ = activeInHierarchy_;
  children_.push_back(std::move(child));
  if (Destroying()) world_->MarkDestroying(added);
  return added;
}

// For "Body/Wheel FL" the first slash is at 4: "Body" is matched, start becomes 5, and the rest is
// the last name. Each level takes the first live match and never backtracks, so a second sibling
// called "Body" is not searched.
Node* Node::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Node* node = this;
  std::size_t start = 0;
  while (node) {
    const std::size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    const Node* next = nullptr;
    for (const Node& child : node->Children()) {
      if (child.name_ == name) {
        next = &child;
        break;
      }
    }
    node = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(node);
}

bool Node::IsDescendantOf(const Node& ancestor) const {
  for (const Node* node = parent_; node; node = node->parent_) {
    if (node == &ancestor) return true;
  }
  return false;
}

Node& Node::SceneRootOf() {
  Node* node = this;
  while (node->parent_) node = node->parent_;
  return *node;
}

void Node::SetAsLastSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const auto self =
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
  if (self == siblings.end()) return;
  // Rotating keeps the others in order: moving B in A B C D gives A C D B.
  std::rotate(self, self + 1, siblings.end());
}

void Node::SetSiblingIndex(int index) {
  if (!parent_ || Destroying()) return;
  auto& siblings = parent_->children_;
  const auto self =
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
  std::unique_ptr<Node> moved = std::move(*self);
  siblings.erase(self);
  // Dying children keep their slots; the index counts only live ones.
  auto at = siblings.begin();
  // With A, X (dying), B, C, moving C to index 1 first leaves A X B. A counts as 0, X is skipped,
  // B is 1 and stops the loop, so the result is A X C B. An index past the live children leaves
  // `at` at the end.
  for (int live = 0; at != siblings.end(); ++at) {
    if ((*at)->Destroying()) continue;
    if (live++ == index) break;
  }
  // A negative index never equals the count, so the loop ran to the end.
  if (index < 0) at = siblings.begin();
  siblings.insert(at, std::move(moved));
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  int live = 0;
  for (const auto& child : parent_->children_) {
    if (child.get() == this) return live;
    if (!child->Destroying()) ++live;
  }
  return live;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  if (Destroying()) return;
  if (!parent_) throw std::logic_error(fmt::format("{}: a scene root cannot be moved under another node", Describe()));
  Node& target = parent ? *parent : SceneRootOf();
  if (&target == parent_) return;
  if (&target == this || target.IsDescendantOf(*this)) {
    throw std::invalid_argument(
        fmt::format("{} cannot move under {}: that is itself or inside it", Describe(), target.Describe()));
  }
  if (target.world_ != world_) {
    throw std::invalid_argument(fmt::format("{} cannot move under {}: another world", Describe(), target.Describe()));
  }
  // Read before relinking, since these getters follow parent_. The checks above throw before
  // anything has moved, so a refused call leaves the tree as it was.
  const Vec3 worldPosition = Position();
  const Quat worldRotation = Rotation();
  const Vec3 worldScale = LossyScale();

  auto& siblings = parent_->children_;
  const auto self =
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
  std::unique_ptr<Node> moved = std::move(*self);
  siblings.erase(self);
  target.children_.push_back(std::move(moved));
  parent_ = &target;

  if (keepWorld) {
    localPosition_ = target.InverseTransformPoint(worldPosition);
    localRotation_ = glm::normalize(glm::inverse(target.Rotation()) * worldRotation);
    const Vec3 parentScale = target.LossyScale();
    for (int axis = 0; axis < 3; ++axis) {
      // World scale 6 under a parent scale of 2 gives 3. A flat parent axis cannot be divided by,
      // so the local scale there stays.
      if (parentScale[axis] != 0) localScale_[axis] = worldScale[axis] / parentScale[axis];
    }
  }
  // Needed even when the local pose is unchanged: the new parent's version may happen to equal the
  // old one's, and the cache would then look current.
  ++localVersion_;
  if (target.live_ && !live_) {
    world_->Activate(*this);  // taken out of a template still being built
  } else {
    world_->RefreshSubtree(*this);
  }
}

// Recurses to the root first, so a change in any ancestor arrives as a new parent version. A fresh
// cache has seenLocal 0 while localVersion_ starts at 1, which forces the first computation.
void Node::UpdateWorld() const {
  std::uint32_t parentVersion = 0;
  if (parent_) {
    parent_->UpdateWorld();
    parentVersion = parent_->worldCache_.version;
  }
  WorldCache& cache = worldCache_;
  if (cache.seenLocal == localVersion_ && cache.seenParentVersion == parentVersion) return;
  Mat4 local = glm::mat4_cast(localRotation_);
  // Scaling the rotation's columns applies scale first, then rotation, then the translation in
  // column 3.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = Vec4(localPosition_, 1);
  if (parent_) {
    cache.matrix = parent_->worldCache_.matrix * local;
    // Carried beside the matrix so that scale never gets into it.
    cache.rotation = parent_->worldCache_.rotation * localRotation_;
  } else {
    cache.matrix = local;
    cache.rotation = localRotation_;
  }
  cache.seenLocal = localVersion_;
  cache.seenParentVersion = parentVersion;
  ++cache.version;
}

const Mat4& Node::LocalToWorld() const {
  UpdateWorld();
  return worldCache_.matrix;
}

Mat4 Node::WorldToLocal() const {
  // Kept until the pose changes: children placed in world space ask for it on every write.
  UpdateWorld();
  WorldCache& cache = worldCache_;
  // UpdateWorld has made version at least 1, so the initial 0 counts as stale.
  if (cache.inverseVersion != cache.version) {
    cache.inverse = glm::affineInverse(cache.matrix);
    cache.inverseVersion = cache.version;
  }
  return cache.inverse;
}

Quat Node::Rotation() const {
  UpdateWorld();
  return worldCache_.rotation;
}

void Node::SetPosition(Vec3 position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
  ++localVersion_;
}

void Node::SetRotation(Quat rotation) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rotation) : rotation;
  ++localVersion_;
}

Vec3 Node::LossyScale() const {
  const Mat4& m = LocalToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Node::RotateAround(Vec3 pivot, Vec3 axis, float degrees) {
  const Quat turn = AngleAxis(degrees, axis);
  // The offset from the pivot is turned and added back: from (3,0,0), 180 degrees about y through
  // (1,0,0) turns (2,0,0) into (-2,0,0) and lands at (-1,0,0).
  SetPosition(pivot + turn * (Position() - pivot));
  SetRotation(glm::normalize(turn * Rotation()));
}

void Node::Adopt(std::unique_ptr<Component> component, int order) {
  world_->Adopt(*this, std::move(component), order);
}

}  // namespace cs
