#pragma once
// The end pane of an online race: a replay and a home button over the race.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Race;
namespace ui {
class Button;
class Text;
}  // namespace ui

/// On its own dialog layer; each button calls the race, then the pane goes with its layer.
class ServerEndPane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/ServerEndPane";

  Ref<ui::Text> titleText;
  Ref<ui::Button> homeButton, playbackButton;
  Ref<Race> race;
  Ref<Node> canvas;

  static ServerEndPane* Show(Race& r);
  void Init(Race& r);
  void PlaybackClick();
  void ReturnGarage();
  void Destroy();

 protected:
  void OnCreate() override;
};

}  // namespace cs
