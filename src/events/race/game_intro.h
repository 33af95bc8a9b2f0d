#pragma once
// The intro of a track scene: the camera drifts over the track under the mode and track names until the player
// taps or the intro's life runs out; then the race begins.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Node;
class RaceManager;
namespace ui {
class Text;
class Button;
}  // namespace ui

/// Beside the race manager; set up after it in the first frame.
class GameIntro final : public Component {
 public:
  /// After the race manager, whose first-frame set-up binds the request.
  static constexpr int kUpdateOrder = 20;
  static constexpr float kFieldOfView = 30;  // degrees

  Ref<RaceManager> rm;
  Ref<Node> cameraStartPosition;
  Ref<Node> cameraMoveDirection;
  float moveSpeed = 0;  // m/s
  float moveTime = 0;   // s of camera drift left
  float life = 0;       // s before the intro begins the race by itself
  Ref<ui::Text> modeText, trackText;
  Ref<ui::Text> tipText;
  Ref<ui::Button> abortButton;
  bool Disposed = false;
  bool userClickBegin = true;

  /// The player tapped the intro.
  void Begin();
  void SetUserBeginEnabled(bool b) { userClickBegin = b; }
  void Dispose();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
