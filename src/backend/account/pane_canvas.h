#pragma once
// The account panes each stand on a dialog canvas of their own, a little below the message boxes they open.
#include "core/reflection.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

#include <stdexcept>
#include <string>

namespace cs {

/// Makes a new "UI/MessageBoxCanvas", lowers its sorting order by `lowering` and returns it.
Node& MakePaneCanvas(World& world, int lowering);
/// Destroys the pane and its canvas.
void ClosePane(Component& pane, Ref<Node>& canvas);

/// Builds the template `path` and puts it on a new pane canvas; throws when the template has no T.
template <class T>
T& ShowOnPaneCanvas(const char* path, int lowering, Ref<Node>& canvas) {
  T* pane = Reflection::Reflect<T>(path);
  if (!pane) throw std::runtime_error(std::string("the template ") + path + " has no pane of its kind");
  Node& made = MakePaneCanvas(pane->GetWorld(), lowering);
  pane->GetNode().SetParent(&made, false);
  canvas = Ref<Node>(made);
  return *pane;
}

}  // namespace cs
