#pragma once
// The result panes of a tandem battle: after each run the leader's zone list beside the chaser's breakdown,
// after the second run both racers' sums, the winner and the player's reward; and the online rematch overlay.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/score_records.h"
#include "ui/hud/circuit_score_pane.h"

#include <array>
#include <functional>
#include <string>

namespace cs {

class RaceManager;
namespace ui {
class Button;
class Text;
}  // namespace ui

/// The chaser's side of a run: its score parts and total, revealed step by step.
class BattleChaseScorePane final : public Component {
 public:
  Ref<ui::Text> totalScore, chaseScore, flippingScore, speedScore, straighten, oppositeDrift, hitWall, hitCar,
      outOfRoad, failText;
  bool bigFailed = false;
  float timeElapsed = 0;
  float timeStep = RevealClock::kStep;
  int showStep = 0;

  bool allshown() const { return allshown_; }
  void SetData(const ChaseScoreForm& f, const CircuitScore& lead);
  void SetTextPlus(ui::Text& txt, float v) const;
  void SetTextMinus(ui::Text& txt, float v) const;
  void ClickBG();
  void Tick(float dt);

 protected:
  void Update() override;

 private:
  void ShowTexts(std::initializer_list<Ref<ui::Text>*> texts, bool shown);
  bool allshown_ = false;
};

/// A leader's breakdown, for a template that wants one; the panes here show the zone list instead.
class BattleLeadScorePane final : public Component {
 public:
  Ref<ui::Text> totalScore, angle1, angle2, angle3, clippingZone, clippingPoint, touchAndGo, perfectTransition, fluency,
      speed, straighten, deceleration, hitWall, outOfRoad1, outOfRoad2, outOfRoad3, outOfRoad4;
  static void SetTextPlus(ui::Text& txt, float v);
  static void SetTextMinus(ui::Text& txt, float v);
};

/// After each run of a battle: the leader's zones beside the chaser's breakdown, and who scored more.
class BattleTurnScorePane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/BattleTurnScorePane";
  static constexpr int kCanvasOrder = 900;
  static constexpr float kLeadRowGap = 12;

  Ref<ui::Text> round, leadRacerName, chaseRacerName, continueText;
  Ref<CircuitScorePane> leadScorePane;
  Ref<BattleChaseScorePane> chaseScorePane;
  Ref<Node> advanL, advanR;
  bool isLeftAdvan = false;
  std::function<void()> closeHandler;
  Ref<Node> canvas;
  bool autoClose = false;
  float countdown = 0;  // s
  std::string originContinueText;
  float timeElapsed = RevealClock::kStart;
  float timeStep = RevealClock::kStep;
  int showStep = 0;
  bool allshown = false;

  static BattleTurnScorePane* Create(World& world);
  void SetData(int lap, const CircuitScore& leadScore, const ChaseScoreForm& chaseScore, std::function<void()> handler);
  void StartCountdown(float seconds);
  void ClickBG();
  void CloseDialog();
  void Destroy();
  void Tick(float dt);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void ShowAdvantage();
};

/// One racer's column of the final pane: lead, chase and summed scores.
class BattleFinalRacerPane final : public Component {
 public:
  Ref<ui::Text> racer, leadScore, chaseScore, finalScore;
  void SetData(const CircuitScore& lead, const ChaseScoreForm& chase);
  void showStage(int i);
  void showAll();
};

/// After the second run: both racers' sums, the winner's stamp and the player's reward.
class BattleFinalScorePane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/BattleFinalScorePane";
  static constexpr int kCanvasOrder = 900;
  static constexpr float kWinnerScale = 1.05f, kLoserScale = 0.95f;
  static constexpr float kStampRise = 15;
  static constexpr float kFullReward = 200;  // points at which a win pays the top tier
  static constexpr float kTierWidth = 20;    // points per tier
  enum class CloseType { Restart = 0, Playback = 1, Exit = 2 };

  Ref<ui::Text> titleText;
  Ref<BattleFinalRacerPane> left, right;
  Ref<Node> leftWin, rightWin, OMT, leftLoseMask, rightLoseMask;
  Ref<Node> rewardPanel;
  Ref<ui::Button> restartButton;
  Ref<ui::Text> oneMoreGameText;
  std::function<void()> closeHandler;
  Ref<RaceManager> manager;
  Ref<Node> canvas;
  std::function<void(CloseType)> destroyHandler;
  std::function<void()> restartHandler;
  int whoWin = 1;  // 1 the left side, 2 the right side
  float timeElapsed = RevealClock::kStart;
  float timeStep = RevealClock::kStep;
  int showStep = 0;
  bool allshown = false;
  bool winAnimate = false;

  static BattleFinalScorePane* Create(World& world);
  /// The reward tier of a winning total: 0 from 200, one more per 20 points below.
  static int RewardTier(float total);
  void SetData(RaceManager* rm, const std::array<CircuitScore, 2>& ls, const std::array<ChaseScoreForm, 2>& cs,
               std::function<void()> handler, bool heroLeadFirst);
  void ClickBG();
  void CloseDialog();
  void Playback();
  void Restart();
  void Destroy(CloseType t);
  void Tick(float dt);
  bool PlayerWon() const { return playerWon_; }

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void showWinner();
  void biggerWinner();
  Node* WinnerMark() const;
  bool playerWon_ = false;
};

/// The online battle's overlay while the rival decides on a rematch.
class CanvasWaitRivalRestart final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/CanvasWaitRivalRestart";

  Ref<ui::Text> text;
  Ref<ui::Button> playbackButton, exitButton;
  std::function<void()> OnPlaybackClicked, OnExitClicked;
  bool animateText = true;

  void Playback();
  void Exit();
  void Destroy();
  void ToggleRivalQuit();

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
