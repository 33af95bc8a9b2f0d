#pragma once
// Template<T>: a field naming the template that list rows and tabs are cloned from.
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_name.h"
#include "engine/scene/world.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace cs {

/// A template, by registered path or by build function, whose root carries a T. The component that holds the
/// field owns it; each Instantiate makes a fresh copy under a parent and hands back its T.
template <class T>
class Template {
 public:
  Template() = default;
  Template(std::string path) : path_(std::move(path)) {}
  Template(const char* path) : path_(path) {}
  Template(BuildFn build, std::string name) : build_(std::move(build)), path_(std::move(name)) {}

  explicit operator bool() const { return build_ || !path_.empty(); }
  const std::string& Path() const { return path_; }

  /// Builds a copy under `parent` and returns its root's T. A missing template, or one whose root has no T,
  /// throws (and the copy is destroyed).
  T& Instantiate(Node& parent) const {
    World& world = parent.GetWorld();
    Node& root = build_ ? world.Instantiate(build_, &parent, path_) : world.Instantiate(path_, &parent);
    if (T* found = root.Get<T>()) return *found;
    root.Destroy();
    throw std::logic_error("template \"" + path_ + "\" has no " + TypeName(typeid(T)) + " on its root");
  }

 private:
  BuildFn build_;
  std::string path_;
};

}  // namespace cs
