/*
 * Links a component to its node's World, which handles its refresh, destruction, routines and
 * delayed calls. Apart from the destructor, these methods need a node.
 */
#include "engine/scene/component.h"

#include "engine/scene/node.h"
#include "engine/scene/type_name.h"
#include "engine/scene/world.h"

#include <typeinfo>

namespace cs {

// The node must still be alive here, as the count is reached through it.
Component::~Component() {
  if (node_) --node_->GetWorld().componentCount_;
}

World& Component::GetWorld() const {
  return node_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before Refresh, so the world sees the new state.
  enabled_ = enabled;
  GetWorld().Refresh(*this);
}

void Component::Destroy() {
  GetWorld().Destroy(*this);
}

// typeid of *this names the derived type.
std::string Component::Describe() const {
  return node_->Describe() + " (" + TypeName(typeid(*this)) + ")";
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetWorld().Routines().Start(Ref<SceneObject>(*this), std::move(routine));
}

std::uint64_t Component::CallLater(Frames delay, std::function<void()> call) {
  return GetWorld().Routines().CallLater(Ref<SceneObject>(*this), delay, std::move(call));
}

std::uint64_t Component::CallLater(Seconds delay, std::function<void()> call) {
  return GetWorld().Routines().CallLater(Ref<SceneObject>(*this), delay, std::move(call));
}

std::uint64_t Component::CallLater(RealSeconds delay, std::function<void()> call) {
  return GetWorld().Routines().CallLater(Ref<SceneObject>(*this), delay, std::move(call));
}

}  // namespace cs
