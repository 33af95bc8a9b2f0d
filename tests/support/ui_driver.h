#pragma once
// Plays the interface the way a player does: finds widgets by node name, taps them through the real hit test
// (a covered, hidden or off-screen widget fails the tap), types, and waits for scenes.
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cs::test {

class GameHarness;

/// The first component of type T in the world whose node is active, or none.
template <class T>
T* FindShown(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  std::erase_if(found, [](T* c) { return !c->GetNode().ActiveInHierarchy(); });
  return found.empty() ? nullptr : found.front();
}

class UiDriver {
 public:
  /// Drives the running game: pointers go in as touches through its input.
  explicit UiDriver(GameHarness& game);
  /// Drives a bare world: pointers go straight to its interface system; `step` runs one frame.
  UiDriver(World& world, ui::UiSystem& ui, std::function<void()> step);

  /// The first active node of that name, in the scene or among the nodes kept across loads; null when none.
  Node* Find(std::string_view name) const;
  /// Why a tap on `name` would not reach it; empty when it would.
  std::string Reachable(std::string_view name) const;
  /// Taps the widget's centre. False (with the reason in LastError) when it is missing, hidden, off-screen
  /// or covered by something else.
  bool Tap(std::string_view name);
  /// The same for a widget the caller already holds (many share a name, such as "Button").
  std::string Reachable(const Node& node) const;
  bool Tap(const Node& node);
  /// Presses at `from`, drags to `to` over `frames` frames and lets go there (orbiting, sliders).
  void Drag(Vec2 from, Vec2 to, int frames = 20);
  const std::string& LastError() const { return error_; }
  void Frames(int count);
  bool WaitFor(const std::function<bool()>& done, int maxFrames = 600);
  bool WaitForScene(std::string_view path, int maxFrames = 600);

 private:
  void Press(Vec2 at, bool down);

  World& world_;
  ui::UiSystem& ui_;
  GameHarness* game_ = nullptr;
  std::function<void()> step_;
  std::string error_;
};

}  // namespace cs::test
