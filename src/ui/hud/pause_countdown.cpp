/*
 * Runs the lamp countdown as a small state machine driven by Update. Init lights the first lamp,
 * each elapsed gap advances `index`, changes the lamps and raises the event, and after the last
 * step or ForceComplete the `remove` flag turns Update over to Leave, which moves the node up
 * until it is destroyed.
 */
#include "ui/hud/pause_countdown.h"
#include "ui/hud/hud_templates.h"

#include "core/race_flags.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

namespace cs {

void PauseCountdown::Init(const std::string& newTitle, float gap) {
  // Stored first, because the other overload ends in show1, which writes the title out.
  title = newTitle;
  Init(std::vector<std::string>{"3", "2", "1", "GO"}, gap);
}

void PauseCountdown::Init(const std::vector<std::string>& labels, float gap) {
  Light(false, false, false, false);
  countdowns = labels;
  timegap = gap;
  index = 0;
  time = 0;
  show1();
}

void PauseCountdown::ForceComplete(int callbackIndex) {
  if (remove) return;
  // Set before the event is raised, so a listener that calls ForceComplete again returns at once.
  remove = true;
  // The natural end clears the flag on the last step's event, which a forced end never raises.
  RaceFlags::PauseCountdowning = false;
  showGo();
  onCountdown.Invoke(callbackIndex);
}

void PauseCountdown::showTitle() {
  if (ui::Text* text = titleText.TryGet()) text->SetText(title);
}

void PauseCountdown::TriggerOne(const std::string& /*text*/) {}

void PauseCountdown::show1() {
  Light(true, false, false, false);
  showTitle();
}
void PauseCountdown::show2() {
  Light(false, true, false, false);
}
void PauseCountdown::show3() {
  Light(false, false, true, false);
}
void PauseCountdown::showGo() {
  Light(false, false, false, true);
}

void PauseCountdown::Update() {
  const float dt = GetWorld().Time().delta;
  time += dt;
  if (remove) {
    Leave(dt);
    return;
  }
  if (time > timegap) {
    // Subtracting the gap instead of zeroing keeps the remainder, so steps do not drift: at 1.02 s
    // with a 1 s gap, 0.02 s counts towards the next.
    time -= timegap;
    ++index;
    ShowStep(index);
    onCountdown.Invoke(index);
    if (index >= static_cast<int>(countdowns.size())) remove = true;
  }
}

void PauseCountdown::Leave(float dt) {
  Node& node = GetNode();
  ui::Element* element = node.Get<ui::Element>();
  if (!element) {
    node.Destroy();
    return;
  }
  // Screen pixels become canvas units through the canvas scale above us.
  float pixelsPerUnit = 1;
  for (Node* up = node.Parent(); up; up = up->Parent()) {
    if (ui::Canvas* canvas = up->Get<ui::Canvas>()) {
      pixelsPerUnit = canvas->Scale() > 0 ? canvas->Scale() : 1;
      break;
    }
  }
  // At 0.02 s and a canvas scale of 2, the step is 20 pixels, or 10 units.
  element->SetAnchoredPosition(element->AnchoredPosition() + Vec2{0, dt * kLeaveSpeed / pixelsPerUnit});
  if (node.Position().y > kRemoveHeight) node.Destroy();
}

void PauseCountdown::ShowStep(int step) {
  switch (step) {
    case 0:
      show1();
      break;
    case 1:
      show2();
      break;
    case 2:
      show3();
      break;
    case 3:
      showGo();
      break;
    default:
      break;
  }
}

void PauseCountdown::Light(bool r1, bool r2, bool r3, bool green) {
  const auto set = [](Ref<Node>& lamp, bool on) {
    if (Node* node = lamp.TryGet()) node->SetActive(on);
  };
  set(red1, r1);
  set(red2, r2);
  set(red3, r3);
  set(green1, green);
  set(green2, green);
  set(green3, green);
}

}  // namespace cs
