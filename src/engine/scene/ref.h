#pragma once
// Generation-checked handles to nodes and components: the only way to keep hold of a scene object.
#include "engine/base/event.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace cs {

/// Thrown when a Ref whose object is gone, or that was never set, is used.
class DeadRefError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class SceneObject;

namespace ref_detail {

/// The table every Ref looks into: one slot per live object, its generation bumped when the object goes.
/// Main thread only.
class Slots {
 public:
  static std::uint32_t Acquire(SceneObject* object);
  static void Release(std::uint32_t index);
  static SceneObject* Find(std::uint32_t index, std::uint32_t generation) {
    return index < table_.size() && table_[index].generation == generation ? table_[index].object : nullptr;
  }
  static std::uint32_t Generation(std::uint32_t index) { return table_[index].generation; }
  /// Objects alive now, in every world.
  static std::size_t LiveCount() { return live_; }

 private:
  struct Slot {
    SceneObject* object = nullptr;
    std::uint32_t generation = 1;  // never 0: an empty Ref has generation 0
  };
  static inline std::vector<Slot> table_;
  static inline std::vector<std::uint32_t> free_;
  static inline std::size_t live_ = 0;
};

[[noreturn]] void ThrowDead(const std::type_info& type, bool everSet);

}  // namespace ref_detail

/// Whether the object named by a Ref's Key exists and is not being destroyed.
bool LiveRefKey(std::uint64_t key);

/// Base of nodes and components: carries the slot that Refs check. The world owns every SceneObject.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  /// Destroy was called: the object no longer runs or shows, and goes at the end of the frame.
  bool Destroying() const { return destroying_; }

  /// Binds an event listener to this object: `event.Add(listener, Token())` is skipped from its Destroy on.
  OwnerToken Token() const {
    return OwnerToken(&LiveRefKey, (std::uint64_t{slot_} << 32) | ref_detail::Slots::Generation(slot_));
  }

  /// Where the object sits, for error lines: "Scene/Car/Body" or "Scene/Car/Body (cs::Wheel)".
  virtual std::string Describe() const = 0;

 protected:
  SceneObject() : slot_(ref_detail::Slots::Acquire(this)) {}
  virtual ~SceneObject() { ref_detail::Slots::Release(slot_); }

 private:
  template <class>
  friend class Ref;
  friend class World;
  friend class Node;

  std::uint32_t slot_;
  bool destroying_ = false;
};

/// A handle to a node or component. False once its object is gone; using it then throws DeadRefError.
/// Copy it freely; it owns nothing.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T& object) : slot_(object.slot_), generation_(ref_detail::Slots::Generation(object.slot_)) {}
  Ref(T* object) {
    if (object) *this = Ref(*object);
  }
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
      : slot_(other.slot_), generation_(other.generation_) {}

  /// True while the object exists, including while it is being destroyed (until the end of the frame).
  explicit operator bool() const { return ref_detail::Slots::Find(slot_, generation_) != nullptr; }

  /// Exists and is not being destroyed: callbacks bound to an owner run only then.
  bool Live() const {
    const SceneObject* object = ref_detail::Slots::Find(slot_, generation_);
    return object && !object->Destroying();
  }

  /// The object, or null when gone. Do not keep the pointer past the current call.
  T* TryGet() const { return static_cast<T*>(ref_detail::Slots::Find(slot_, generation_)); }

  T& Get() const {
    T* object = TryGet();
    if (!object) ref_detail::ThrowDead(typeid(T), generation_ != 0);
    return *object;
  }
  T& operator*() const { return Get(); }
  T* operator->() const { return &Get(); }

  void Reset() { *this = Ref(); }

  /// The handle as one number: LiveRefKey(Key()) is Live().
  std::uint64_t Key() const { return (std::uint64_t{slot_} << 32) | generation_; }
  /// Binds an event listener to the object, as SceneObject::Token does; an empty Ref's token is never alive.
  OwnerToken Token() const { return OwnerToken(&LiveRefKey, Key()); }

  /// Refers to the same object (or both are empty).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return slot_ == other.slot_ && generation_ == other.generation_;
  }

 private:
  template <class>
  friend class Ref;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Wraps a callback so that it does nothing once `owner` is gone or being destroyed.
template <class T, class F>
auto BindTo(Ref<T> owner, F callback) {
  return [owner, callback = std::move(callback)](auto&&... args) mutable {
    if (owner.Live()) callback(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace cs
