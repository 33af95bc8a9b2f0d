#pragma once
// The result pane of a solo run: track and driver, one row per zone, the final score or the failure, and the
// cash reward, granted when the pane is filled.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/scoring/score_records.h"

#include <functional>
#include <string>

namespace cs {

class CircuitScorePane;
class RaceManager;
namespace ui {
class Button;
class Text;
}  // namespace ui

/// Lives on its own dialog layer from the end of a solo run until one of its three exits; each exit runs its
/// race handler at most once, after the pane has gone.
class SoloScorePane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/SoloScorePane";
  static constexpr int kCanvasOrderDrop = 300;  // below the layer's own sorting order

  Ref<ui::Text> track, racer;
  Ref<ui::Button> showPathButton;
  Ref<CircuitScorePane> scorePane;
  Ref<RaceManager> manager;
  Ref<Node> canvas;
  std::function<void()> _returnHandler, _restartHandler;
  std::string mpcPath;

  /// Makes the pane on a new dialog layer; the race scales it in.
  static SoloScorePane* Create(World& world);
  /// The reward tier of a solo final score: 0 for 100 or more, up to 4 below 70.
  static int RewardTier(float finalScore);

  void SetData(RaceManager* rm, const CircuitScore& score, const std::string& trackName,
               std::function<void()> returnHandler, std::function<void()> restartHandler);
  void SavePath();
  void CloseDialog();
  void Destroy();
  void Playback();
  void Restart();
};

/// Runs a handler once: it is moved out first, so a pane that is gone by then cannot run it twice.
inline void CallOnce(std::function<void()>& handler) {
  if (!handler) return;
  std::function<void()> call = std::move(handler);
  handler = nullptr;
  call();
}

}  // namespace cs
