#pragma once
// The lamp countdown shown before a run starts and when a paused race resumes.
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>
#include <vector>

namespace cs {

namespace ui {
class Text;
}

/// Raised once per step with the step number.
using CountdownEvent = Event<int>;

/// Made by the race from "UI/PauseCountdown" under its UI root. With the four standard labels and a 1 s gap it
/// raises 1, 2, 3 (the go) and 4 a second apart, then flies up and destroys itself. It counts in plain frame
/// time, so it runs while the race is paused.
class PauseCountdown final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PauseCountdown";
  /// Screen pixels above which the leaving countdown is gone.
  static constexpr float kRemoveHeight = 700;
  /// Screen pixels per second at which it leaves.
  static constexpr float kLeaveSpeed = 1000;

  Ref<ui::Text> titleText;
  /// The step labels: only their count matters.
  std::vector<std::string> countdowns;
  float timegap = 1;  // s, one step
  int index = 0;
  float time = 0;  // s gathered towards the next step
  std::string title = "RESUME";
  CountdownEvent onCountdown;
  bool remove = false;
  Ref<Node> red1, red2, red3, green1, green2, green3;

  void Init(const std::string& newTitle, float gap);
  void Init(const std::vector<std::string>& labels, float gap);
  /// Ends the countdown at once: green lamps, one event with `callbackIndex`, no more steps.
  void ForceComplete(int callbackIndex);
  void showTitle();
  void TriggerOne(const std::string& text);
  void show1();
  void show2();
  void show3();
  void showGo();

 protected:
  void Update() override;

 private:
  void Leave(float dt);
  void ShowStep(int step);
  void Light(bool r1, bool r2, bool r3, bool green);
};

}  // namespace cs
