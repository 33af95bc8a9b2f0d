#pragma once
// The counting cash reward of a result pane.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

namespace ui {
class Text;
}

/// Counts up from 0 to `reward`, which the pane sets before the panel's first frame (the panel starts hidden
/// and its first frame comes when it is shown). A tap completes the count; a tap on the full amount closes it.
/// A reward of 0 or less removes the panel at once.
class RewardPanel final : public Component {
 public:
  static constexpr float kCountStep = 0.01f;  // s per increment
  static constexpr float kSoundStep = 0.03f;  // s between coin sounds

  int reward = 1000;
  int curReward = 0;
  Ref<ui::Text> text;
  float timeElapsed = 0;
  float animated = 0;  // s the counter stays frozen
  float timeElapsed2 = 0;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Count(float dt);
  void HideAnimation();
  void ShowText();
};

}  // namespace cs
