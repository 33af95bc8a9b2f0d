/*
 * Puts developer text and a magnitude bar on two overlays, each created on the first call that
 * finds a race HUD and then reused through the reference the car model keeps. With no overlay yet
 * and no race, a call does nothing.
 */
#include "car/dynamics/car_movement_v2.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"

#include <cmath>

namespace cs {
namespace {

constexpr Vec2 kDebugLogAt{200, 200};  // canvas units from the bottom-left
constexpr float kDebugLogSize = 60;
constexpr int kMaxBar = 50;

/// The overlay `name` under the race HUD, made on first use; none outside a race.
ui::Text* DebugLog(Ref<ui::Text>& kept, const char* name) {
  // An overlay destroyed along with its HUD is no longer live, so the next call builds a new one.
  if (kept.Live()) return kept.TryGet();
  RaceManager* race = RaceManager::instance.TryGet();
  Node* root = race ? race->uiRoot.TryGet() : nullptr;
  if (!root) return nullptr;
  Node& node = root->AddChild(name);
  ui::ElementOf(node).Pin({0, 0}, kDebugLogAt, {ui::kReferenceSize.x, kDebugLogSize * 1.5f});
  ui::ElementOf(node).SetPivot({0, 0});
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(kDebugLogSize);
  text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Bottom);
  text.SetTakesPointer(false);
  kept = text;
  return &text;
}

}  // namespace

void CarMovementV2::print(const std::string& text) {
  if (ui::Text* log = DebugLog(debugLog_, "debug log")) log->SetText(text);
}

void CarMovementV2::print2(float value) {
  const float units = std::fabs(value);
  // Comparing before the cast keeps huge values out of the int conversion; 7.9 gives 7 bars, 80
  // gives 50.
  const int bars = units < kMaxBar ? static_cast<int>(units) : kMaxBar;
  if (ui::Text* log = DebugLog(debugLog2_, "debug log2"))
    log->SetText(std::string(static_cast<std::size_t>(bars), '|'));
}

}  // namespace cs
