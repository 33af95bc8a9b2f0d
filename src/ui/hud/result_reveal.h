#pragma once
// What the touge and gymkhana result panes share: the figures that appear one after another, and the outer
// pane that pays, replays, restarts and closes.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "ui/hud/circuit_score_pane.h"

#include <functional>
#include <vector>

namespace cs {

class RaceManager;
namespace ui {
class Text;
}  // namespace ui

/// The body of a solo result pane. Filled, it hides its figures; then the top speed, the average speed and the
/// total block (with the new-record label) appear a step apart, then the reward counter. A tap on the
/// background shows everything at once.
class ResultReveal : public Component {
 public:
  Ref<ui::Text> total, totalLine, maxSpd, avgSpd, newRecord, bestRecord, fail;
  Ref<Node> rewardPanel;
  Ref<ui::Text> goalLevel;
  std::vector<Vec4> goalColors;
  bool isNewRecord = false;
  float timeElapsed = RevealClock::kStart;
  float timeStep = RevealClock::kStep;
  int showStep = 0;

  bool allshown() const { return allshown_; }
  void ClickBG();
  void Tick(float dt);

 protected:
  void OnCreate() override;
  void Update() override;
  /// A text shown and hidden with the total, after it; none by default.
  virtual Ref<ui::Text>* Details() { return nullptr; }
  /// Hides the figures the reveal brings in.
  void HideFigures();

 private:
  void ShowRecordLabel();
  bool allshown_ = false;
};

/// The outer result pane on its own dialog layer.
class ResultPane : public Component {
 public:
  Ref<ui::Text> track, racer;
  Ref<RaceManager> manager;
  Ref<Node> canvas;
  std::function<void()> _returnHandler, _restartHandler;

  void CloseDialog();
  /// Takes the pane and its layer away.
  void Destroy();
  /// Starts the replay; saves first, since the replay bar's exits do not.
  void Playback();
  void Restart();
};

}  // namespace cs
