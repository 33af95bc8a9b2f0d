/*
 * Looks nodes up by name, checks by layout and hit test that a tap would land, then plays the
 * pointer frame by frame. The constructor chosen decides the route: with a harness, touches enter
 * through the game's input; without one, pointer states are set on the interface system. Time
 * advances through step_, so a press and its release fall in different frames. A failed tap leaves
 * its reason in error_.
 */
#include "support/ui_driver.h"

#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "support/game_harness.h"

#include <algorithm>

namespace cs::test {
namespace {

// Depth first, a parent before its children, so the first of several equal names in that order
// wins. An inactive node ends the search of its whole subtree.
Node* FindIn(Node& node, std::string_view name) {
  if (!node.ActiveInHierarchy()) return nullptr;
  if (node.Name() == name) return &node;
  for (Node& child : node.Children()) {
    if (Node* found = FindIn(child, name)) return found;
  }
  return nullptr;
}

// A node counts as within itself, so a hit on a button or on the label inside it both reach the
// button.
bool Within(const Node* node, const Node& ancestor) {
  for (; node; node = node->Parent()) {
    if (node == &ancestor) return true;
  }
  return false;
}

}  // namespace

UiDriver::UiDriver(GameHarness& game)
    : world_(game.GetWorld()), ui_(game.GetGame().GetUi()), game_(&game), step_([&game] { game.Frames(1); }) {}

UiDriver::UiDriver(World& world, ui::UiSystem& ui, std::function<void()> step)
    : world_(world), ui_(ui), step_(std::move(step)) {}

Node* UiDriver::Find(std::string_view name) const {
  // Kept nodes are searched first and hide a scene node of the same name.
  if (Node* found = FindIn(world_.KeptRoot(), name)) return found;
  return FindIn(world_.SceneRoot(), name);
}

std::string UiDriver::Reachable(std::string_view name) const {
  Node* node = Find(name);
  if (!node) return "no active widget named \"" + std::string(name) + "\"";
  return Reachable(*node);
}

std::string UiDriver::Reachable(const Node& node) const {
  const std::string& name = node.Name();
  if (!node.ActiveInHierarchy()) return "\"" + name + "\" is hidden";
  auto* element = node.Get<ui::Element>();
  if (!element) return "\"" + name + "\" is not an interface part";
  // The centre and the hit test below depend on positions, so changes made since the last layout
  // must be applied first.
  ui_.LayoutNow();
  const Vec2 at = ui::UiSystem::ScreenCentre(*element);
  const Vec2 screen = ui_.ScreenSize();
  if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) {
    return "\"" + name + "\" is off the screen";
  }
  ui::Graphic* hit = ui_.HitTest(at);
  if (!hit) return "nothing takes a tap where \"" + name + "\" is";
  if (!Within(&hit->GetNode(), node)) {
    return "\"" + name + "\" is covered by \"" + hit->GetNode().Name() + "\"";
  }
  return {};
}

void UiDriver::Press(Vec2 at, bool down) {
  if (game_) {
    // Down and up carry the same touch id, which makes them one finger.
    game_->GetInput().OnTouch(41, down ? TouchAction::Down : TouchAction::Up, at);
  } else {
    ui_.SetPointers({{0, at, down}});
  }
}

bool UiDriver::Tap(std::string_view name) {
  Node* node = Find(name);
  if (!node) {
    error_ = "no active widget named \"" + std::string(name) + "\"";
    return false;
  }
  return Tap(*node);
}

bool UiDriver::Tap(const Node& node) {
  // Also clears the reason left by an earlier failure, since a reachable widget gives an empty
  // string.
  error_ = Reachable(node);
  if (!error_.empty()) return false;
  const Vec2 at = ui::UiSystem::ScreenCentre(*node.Get<ui::Element>());
  Press(at, true);
  step_();
  Press(at, false);
  step_();
  if (!game_) ui_.SetPointers({});
  return true;
}

void UiDriver::Drag(Vec2 from, Vec2 to, int frames) {
  // At least one move, which also keeps the division below from being by zero. From x 0 to 100 in
  // 4 frames, the pointer visits 25, 50, 75 and 100.
  frames = std::max(frames, 1);
  if (game_) {
    game_->GetInput().OnTouch(41, TouchAction::Down, from);
    step_();
    for (int i = 1; i <= frames; ++i) {
      game_->GetInput().OnTouch(41, TouchAction::Move, from + (to - from) * (static_cast<float>(i) / frames));
      step_();
    }
    game_->GetInput().OnTouch(41, TouchAction::Up, to);
    step_();
    return;
  }
  ui_.SetPointers({{0, from, true}});
  step_();
  for (int i = 1; i <= frames; ++i) {
    ui_.SetPointers({{0, from + (to - from) * (static_cast<float>(i) / frames), true}});
    step_();
  }
  // Here the drag ends by taking the pointer away, whereas Tap first reports it as up.
  ui_.SetPointers({});
  step_();
}

void UiDriver::Frames(int count) {
  for (int i = 0; i < count; ++i) step_();
}

bool UiDriver::WaitFor(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step_();
  }
  // One more look after the last step, so a condition met by that frame still counts; with
  // maxFrames at 0 this is the one check made.
  return done();
}

bool UiDriver::WaitForScene(std::string_view path, int maxFrames) {
  return WaitFor([&] { return world_.ScenePath() == path; }, maxFrames);
}

}  // namespace cs::test
