#pragma once
// The counting cash reward of a result pane: it pops in, counts up with coin sounds, completes on a tap and
// closes on the next one. The result pane sets `reward` before the panel's first frame.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

namespace cs {

class RewardPanel : public Component {
 public:
  static constexpr const char* kCoinSound = "Sound/UI/coin";
  static constexpr const char* PREFAB_PATH = "UI/RewardPanel";
  static constexpr float kShowTime = 0.2f;    // s, the pop-in
  static constexpr float kHideTime = 0.35f;   // s, the shrink-away
  static constexpr float kCountStep = 0.01f;  // s between additions
  static constexpr float kCoinStep = 0.03f;   // s of counting before the coin sound starts
  static constexpr int kMaxAddition = 19;     // cash added per step at most

  int reward = 1000;
  int curReward = 0;
  Ref<ui::Text> text;
  float timeElapsed = 0;
  /// Seconds left during which the counter stands still (the show and hide animations).
  float animated = 0;
  float timeElapsed2 = 0;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Count(float frameTime);
  void PlayShow();
  void PlayHide();
};

}  // namespace cs
