/*
 * Shows a wait overlay and closes it after enough background taps or when its time runs out. The
 * owner form of Show keeps one overlay per owner in the static map, so a repeated call rewrites
 * the text of the one on screen. The time-out, the taps and Dispose on a live overlay end in
 * Close, which fires onClosed, destroys the node and drops the map entry. OnDestroy drops that
 * entry too when the node goes without Close.
 */
#include "ui/framework/ui_please_wait.h"

#include "core/reflection.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "ui/framework/script_localization.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace cs {

std::map<std::uint64_t, Ref<UIPleaseWait>> UIPleaseWait::map;

UIPleaseWait& UIPleaseWait::Show(const std::optional<std::string>& title) {
  auto* made = Reflection::Reflect<UIPleaseWait>(PREFAB_PATH);
  if (!made) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no wait overlay");
  made->ChangeText(title ? *title : ScriptLocalization::Please_wait() + " ...");
  return *made;
}

UIPleaseWait& UIPleaseWait::Show(Ref<SceneObject> owner, const std::string& msg) {
  const auto found = map.find(owner.Key());
  if (found != map.end()) {
    // An overlay that went with its scene is absent, not a place to write to.
    if (found->second.Live() && !found->second->disposed) return found->second->ChangeText(msg);
    map.erase(found);
  }
  UIPleaseWait& wait = Show(msg);
  wait.context = owner;
  map[owner.Key()] = Ref<UIPleaseWait>(wait);
  return wait;
}

void UIPleaseWait::Dispose(Ref<SceneObject> owner) {
  const auto found = map.find(owner.Key());
  if (found == map.end()) return;
  if (found->second.Live()) {
    found->second->Close();
  } else {
    map.erase(found);
  }
}

UIPleaseWait& UIPleaseWait::ShowProcessing() {
  return Show(ScriptLocalization::Processing() + " ...");
}

UIPleaseWait& UIPleaseWait::MakeConsist() {
  clickToForceClose = std::numeric_limits<int>::max();
  timeOutClose = std::numeric_limits<float>::max();
  return *this;
}

// The next tap takes the counter to -1 and closes; the time-out is left as it was.
UIPleaseWait& UIPleaseWait::MakeClickToClose() {
  clickToForceClose = 0;
  return *this;
}

UIPleaseWait& UIPleaseWait::ChangeText(const std::string& t) {
  if (text.Live()) text->SetText(t);
  return *this;
}

UIPleaseWait& UIPleaseWait::SetTextFontSize(float fz) {
  if (text.Live()) text->SetFontSize(fz);
  return *this;
}

UIPleaseWait& UIPleaseWait::ChangeBGColor(Vec4 color) {
  if (auto* background = GetNode().GetInChildren<ui::Image>()) background->SetColour(color);
  return *this;
}

void UIPleaseWait::ClickBG() {
  // The default of 5 ignores five taps, down to 0; the sixth gives -1 and closes.
  clickToForceClose -= 1;
  if (clickToForceClose < 0) Close();
}

void UIPleaseWait::Update() {
  const FrameTime& time = GetWorld().Time();
  // The sine swings alpha between 0.4 and 1.
  if (text.Live()) text->SetAlpha(0.7f + 0.3f * std::sin(3.0f * static_cast<float>(time.time)));
  timeOutClose -= time.delta;
  if (timeOutClose < 0) Close();
}

void UIPleaseWait::Close() {
  // Moved out first: the callback may close this overlay again or open another.
  if (onClosed) {
    auto closed = std::move(onClosed);
    onClosed = nullptr;
    closed();
  }
  // A callback that closed this overlay itself has already destroyed the node.
  if (!disposed) GetNode().Destroy();
  if (context.Key() != 0) {
    const auto found = map.find(context.Key());
    // The entry is erased only if it still points here, so one that holds another overlay is left
    // alone.
    if (found != map.end() && found->second.TryGet() == this) map.erase(found);
    context.Reset();
  }
  disposed = true;
}

void UIPleaseWait::OnDestroy() {
  if (context.Key() == 0) return;
  const auto found = map.find(context.Key());
  if (found != map.end() && found->second.TryGet() == this) map.erase(found);
}

}  // namespace cs
