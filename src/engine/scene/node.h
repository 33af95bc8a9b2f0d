#pragma once
// Nodes: the objects of a scene, each with a transform, ordered children and components.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cs {

class World;

/// One object of a scene: name, activity, layer, tag, transform, children and components. Its parent owns it
/// (the world owns scene roots); hold it elsewhere through Ref<Node>.
///
/// Transform writes only store: world poses are worked out when read, along the parent chain, and cached.
class Node final : public SceneObject {
 public:
  /// Children that are not being destroyed, in order. Adding or destroying children while walking is safe.
  class ChildRange;

  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// 0 … 31; physics rays and cameras select nodes by layer mask.
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  bool Active() const { return active_; }
  void SetActive(bool active);
  /// Active, and so are all its ancestors.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  World& GetWorld() const { return *world_; }
  std::string Describe() const override;
  /// Takes the node, its children and components out of the world at once; they go at the end of the frame.
  void Destroy();

  /// Null only for a scene root.
  Node* Parent() const { return parent_; }
  /// Moves the node under `parent` (null: its scene's root). With keepWorld its world pose stays as it was,
  /// otherwise its local pose does. Moving it under itself or a descendant throws.
  void SetParent(Node* parent, bool keepWorld = true);
  /// Moves the node to the end of its siblings, so that it is drawn over them.
  void SetAsLastSibling();
  Node& AddChild(std::string name);
  /// Moves the node to place `index` among its parent's live children (clamped to the ends); layout groups
  /// and drawing follow that order.
  void SetSiblingIndex(int index);
  /// Its place among its parent's live children; 0 for a scene root.
  int SiblingIndex() const;
  ChildRange Children() const;
  std::size_t ChildCount() const { return children_.size() - dyingChildren_; }
  /// A child by name, or a descendant by path of names: "Body/Wheel FL". Null when missing.
  Node* Find(std::string_view path) const;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    ++localVersion_;
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat rotation) {
    localRotation_ = rotation;
    ++localVersion_;
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    ++localVersion_;
  }
  /// Degrees, each read back in 0 … 360 (maths.h conventions).
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

  Vec3 Position() const { return Vec3(LocalToWorld()[3]); }
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
  /// World scale read off the matrix: exact without shear, and always positive.
  Vec3 LossyScale() const;

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 point) const { return Vec3(LocalToWorld() * Vec4(point, 1)); }
  /// Rotation only: scale does not change a direction.
  Vec3 TransformDirection(Vec3 direction) const { return Rotation() * direction; }
  Vec3 InverseTransformPoint(Vec3 point) const { return Vec3(WorldToLocal() * Vec4(point, 1)); }
  Vec3 InverseTransformDirection(Vec3 direction) const { return glm::inverse(Rotation()) * direction; }
  /// Turns the node `degrees` about the world `axis` through the world point `pivot`.
  void RotateAround(Vec3 pivot, Vec3 axis, float degrees);

  /// Adds a component. On a live, active node its OnCreate and OnEnable run before this returns.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Add takes component types");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Adopt(std::move(component), component_detail::UpdateOrderOf<T>());
    return added;
  }

  /// The first component of type T on this node, or null. Do not keep the pointer past the current call.
  template <class T>
  T* Get() const {
    for (const auto& component : components_) {
      if (component->Destroying()) continue;
      if (T* found = component_detail::CastTo<T>(component.get())) return found;
    }
    return nullptr;
  }
  /// On this node or the nearest ancestor that has one.
  template <class T>
  T* GetInParent() const {
    for (const Node* node = this; node; node = node->parent_) {
      if (T* found = node->Get<T>()) return found;
    }
    return nullptr;
  }
  /// On this node or the first descendant that has one, depth first.
  template <class T>
  T* GetInChildren() const {
    if (T* found = Get<T>()) return found;
    for (const auto& child : children_) {
      if (child->Destroying()) continue;
      if (T* found = child->GetInChildren<T>()) return found;
    }
    return nullptr;
  }
  /// Appends every component of type T on this node.
  template <class T>
  void GetAll(std::vector<T*>& out) const {
    for (const auto& component : components_) {
      if (component->Destroying()) continue;
      if (T* found = component_detail::CastTo<T>(component.get())) out.push_back(found);
    }
  }
  /// Appends every component of type T on this node and its descendants, depth first.
  template <class T>
  void GetAllInChildren(std::vector<T*>& out) const {
    GetAll(out);
    for (const auto& child : children_) {
      if (!child->Destroying()) child->GetAllInChildren(out);
    }
  }

  /// Only the world makes nodes: use AddChild, World::Instantiate or a scene.
  class Key {
    friend class World;
    friend class Node;
    Key() = default;
  };
  Node(Key, World& world, std::string name);

 private:
  friend class World;

  void Adopt(std::unique_ptr<Component> component, int order);
  bool IsDescendantOf(const Node& ancestor) const;
  Node& SceneRootOf();
  void UpdateWorld() const;

  World* world_;
  Node* parent_ = nullptr;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // built and linked into the world: its components may run
  std::vector<std::unique_ptr<Node>> children_;
  std::size_t dyingChildren_ = 0;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = glm::identity<Quat>();
  Vec3 localScale_{1, 1, 1};
  std::uint32_t localVersion_ = 1;
  struct WorldCache {
    Mat4 matrix{1};
    Quat rotation = glm::identity<Quat>();
    std::uint32_t version = 0;            // bumped on each recomputation, so children notice
    std::uint32_t seenLocal = 0;          // localVersion_ it was computed from
    std::uint32_t seenParentVersion = 0;  // parent's version it was computed from
    Mat4 inverse{1};                      // of matrix, made when first asked for
    std::uint32_t inverseVersion = 0;     // version the inverse was made for
  };
  mutable WorldCache worldCache_;
};

class Node::ChildRange {
 public:
  class Iterator {
   public:
    Iterator(const std::vector<std::unique_ptr<Node>>* list, std::size_t index) : list_(list), index_(index) { Skip(); }
    Node& operator*() const { return *(*list_)[index_]; }
    Node* operator->() const { return (*list_)[index_].get(); }
    Iterator& operator++() {
      ++index_;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& other) const {
      const bool atEnd = AtEnd();
      const bool otherAtEnd = other.AtEnd();
      return atEnd || otherAtEnd ? atEnd == otherAtEnd : index_ == other.index_;
    }

   private:
    bool AtEnd() const { return index_ >= list_->size(); }
    void Skip() {
      while (!AtEnd() && (*list_)[index_]->Destroying()) ++index_;
    }
    const std::vector<std::unique_ptr<Node>>* list_;
    std::size_t index_;
  };
  explicit ChildRange(const std::vector<std::unique_ptr<Node>>& list) : list_(&list) {}
  Iterator begin() const { return {list_, 0}; }
  Iterator end() const { return {list_, list_->size()}; }

 private:
  const std::vector<std::unique_ptr<Node>>* list_;
};

inline Node::ChildRange Node::Children() const {
  return ChildRange(children_);
}

}  // namespace cs
