/*
 * Fills the result panes of a two-run battle and reveals them in timed steps. SetData writes the
 * texts at once and hides what is to come; Update hands the frame time to Tick, which shows the
 * next group when its clock falls due and counts showStep up. A tap through ClickBG runs ahead of
 * the clock, and the all-shown flag ends the stepping. The turn and final panes close by
 * destroying their nodes and then calling the handler they were given. The rematch overlay has no
 * steps: it pulses its text and waits for a button.
 */
#include "ui/hud/battle_score_panes.h"

#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/course/big_fail.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/hud/hud_sound.h"
#include "ui/hud/pane_layer.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/reward_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cs {
namespace {

constexpr const char* kStepSound = "Sound/UI/button03a";
constexpr const char* kCoinSound = "Sound/UI/coin04";

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}

// Works on single bytes; the cast to unsigned char matters because toupper is undefined for
// negative values other than EOF.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

template <class G>
void Show(Ref<G>& graphic, bool shown) {
  if (G* g = graphic.TryGet()) g->GetNode().SetActive(shown);
}
void ShowNode(Ref<Node>& node, bool shown) {
  if (Node* n = node.TryGet()) n->SetActive(shown);
}

std::string F1(float v) {
  return FormatNumber(v, "F1");
}

}  // namespace

// The chaser's breakdown.

void BattleChaseScorePane::SetData(const ChaseScoreForm& f, const CircuitScore& /*lead*/) {
  // Set before the parts are written, because SetTextPlus and SetTextMinus read it and print 0 for
  // each part of a failed run.
  bigFailed = f.IsBigFailed();
  if (ui::Text* t = totalScore.TryGet()) t->SetText(bigFailed ? "0" : F1(f.finalScore));
  if (ui::Text* t = failText.TryGet()) t->SetText(bigFailed ? BigFail::GetString(f.bigFail) : "");
  const auto plus = [this](Ref<ui::Text>& text, float v) {
    if (ui::Text* t = text.TryGet()) SetTextPlus(*t, v);
  };
  const auto minus = [this](Ref<ui::Text>& text, float v) {
    if (ui::Text* t = text.TryGet()) SetTextMinus(*t, v);
  };
  plus(chaseScore, f.chaseScore);
  plus(flippingScore, f.flipSyncScore);
  plus(speedScore, f.speedScore);
  minus(straighten, f.straighten);
  minus(oppositeDrift, f.oppositeDrift);
  minus(hitWall, f.hitwall);
  minus(hitCar, f.hitcar);
  minus(outOfRoad, f.wheelsOut());
  // The texts are filled in but hidden; steps 2 to 4 of Tick, or one tap, bring them back.
  ShowTexts({&totalScore, &chaseScore, &flippingScore, &speedScore, &straighten, &oppositeDrift, &hitWall, &hitCar,
             &outOfRoad, &failText},
            false);
}

void BattleChaseScorePane::SetTextPlus(ui::Text& txt, float v) const {
  txt.SetText(bigFailed ? "0" : "+" + F1(v));
}

void BattleChaseScorePane::SetTextMinus(ui::Text& txt, float v) const {
  txt.SetText(bigFailed ? "0" : F1(v));
}

void BattleChaseScorePane::ShowTexts(std::initializer_list<Ref<ui::Text>*> texts, bool shown) {
  for (Ref<ui::Text>* text : texts) Show(*text, shown);
}

void BattleChaseScorePane::ClickBG() {
  if (allshown_) return;
  ShowTexts({&totalScore, &chaseScore, &flippingScore, &speedScore, &straighten, &oppositeDrift, &hitWall, &hitCar,
             &outOfRoad, &failText},
            true);
  allshown_ = true;
}

void BattleChaseScorePane::Update() {
  Tick(GetWorld().Time().delta);
}

void BattleChaseScorePane::Tick(float dt) {
  if (allshown_ || !RevealClock::Due(timeElapsed, timeStep, dt)) return;
  switch (showStep) {
    case 2:
      ShowTexts({&chaseScore, &flippingScore, &speedScore}, true);
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    case 3:
      ShowTexts({&straighten, &oppositeDrift, &hitWall, &hitCar, &outOfRoad}, true);
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    case 4:
      ShowTexts({&totalScore, &failText}, true);
      allshown_ = true;
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    // Steps 0 and 1 show nothing and serve as a pause before the first group.
    default:
      break;
  }
  ++showStep;
}

void BattleLeadScorePane::SetTextPlus(ui::Text& txt, float v) {
  txt.SetText("+" + F1(v));
}

void BattleLeadScorePane::SetTextMinus(ui::Text& txt, float v) {
  txt.SetText(F1(v));
}

// The turn pane.

BattleTurnScorePane* BattleTurnScorePane::Create(World& world) {
  return OnOwnLayer<BattleTurnScorePane>(world, kTemplate, kCanvasOrder);
}

void BattleTurnScorePane::OnCreate() {
  // Kept so that Tick can append the seconds to the original text each time instead of to its own
  // last output.
  if (ui::Text* t = continueText.TryGet()) originContinueText = t->GetText();
}

void BattleTurnScorePane::SetData(int lap, const CircuitScore& leadScore, const ChaseScoreForm& chaseScore,
                                  std::function<void()> handler) {
  closeHandler = std::move(handler);
  if (ui::Text* t = leadRacerName.TryGet()) t->SetText(leadScore.racer);
  if (ui::Text* t = chaseRacerName.TryGet()) t->SetText(chaseScore.racer);
  if (ui::Text* t = round.TryGet()) t->SetText(Upper(Term(lap == 1 ? "Race/Run 1" : "Race/Run 2")));
  if (CircuitScorePane* lead = leadScorePane.TryGet()) {
    lead->gap = kLeadRowGap;
    lead->SetData(leadScore, 0);
  }
  if (BattleChaseScorePane* chase = chaseScorePane.TryGet()) chase->SetData(chaseScore, leadScore);
  ShowNode(advanL, false);
  ShowNode(advanR, false);
  // A tie marks the chaser's side.
  isLeftAdvan = leadScore.finalScore > chaseScore.finalScore;
}

// The countdown begins to run only once allshown is set, since Tick reads it in that branch alone;
// until then the seconds are merely stored.
void BattleTurnScorePane::StartCountdown(float seconds) {
  countdown = seconds;
  autoClose = true;
}

void BattleTurnScorePane::ShowAdvantage() {
  ShowNode(isLeftAdvan ? advanL : advanR, true);
}

// A tap takes the first of these that is still open: the leader's list, the chaser's parts, the
// advantage mark. Once allshown is set, by a tap or by Tick, the next tap closes the pane.
void BattleTurnScorePane::ClickBG() {
  if (allshown) {
    CloseDialog();
    return;
  }
  CircuitScorePane* lead = leadScorePane.TryGet();
  BattleChaseScorePane* chase = chaseScorePane.TryGet();
  if (lead && !lead->allshown()) {
    lead->ClickBG();
  } else if (chase && !chase->allshown()) {
    chase->ClickBG();
  } else {
    allshown = true;
    ShowAdvantage();
  }
}

void BattleTurnScorePane::CloseDialog() {
  Destroy();
  CallOnce(closeHandler);
}

void BattleTurnScorePane::Destroy() {
  // With autoClose off, a further Tick cannot run into the closing branch and call CloseDialog
  // again.
  autoClose = false;
  if (Node* layer = canvas.TryGet()) layer->Destroy();
  GetNode().Destroy();
}

void BattleTurnScorePane::Update() {
  Tick(GetWorld().Time().delta);
}

void BattleTurnScorePane::Tick(float dt) {
  if (allshown) {
    if (!autoClose) return;
    // Checked before the subtraction, so the zero is displayed first: with 0.3 s left and a frame
    // of 0.5 s the text shows 0, and the next Tick closes.
    if (countdown <= 0) {
      CloseDialog();
      return;
    }
    countdown -= dt;
    if (ui::Text* t = continueText.TryGet())
      t->SetText(originContinueText + std::to_string(MathUtils::RoundToInt(std::max(countdown, 0.0f))));
    return;
  }
  if (!RevealClock::Due(timeElapsed, timeStep, dt)) return;
  if (showStep == 5) {
    ShowAdvantage();
    PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
  } else if (showStep == 6) {
    allshown = true;
    timeStep = RevealClock::kNever;
  }
  ++showStep;
}

// The final pane.

void BattleFinalRacerPane::SetData(const CircuitScore& lead, const ChaseScoreForm& chase) {
  if (ui::Text* t = racer.TryGet()) t->SetText(lead.racer);
  if (ui::Text* t = leadScore.TryGet()) t->SetText(F1(lead.finalScore));
  if (ui::Text* t = chaseScore.TryGet()) t->SetText(F1(chase.finalScore));
  if (ui::Text* t = finalScore.TryGet()) t->SetText(F1(lead.finalScore + chase.finalScore));
  Show(leadScore, false);
  Show(chaseScore, false);
  Show(finalScore, false);
}

// Stages 1, 2 and 3 are the lead score, the chase score and their sum; other numbers do nothing.
void BattleFinalRacerPane::showStage(int i) {
  if (i == 1) Show(leadScore, true);
  if (i == 2) Show(chaseScore, true);
  if (i == 3) Show(finalScore, true);
}

void BattleFinalRacerPane::showAll() {
  Show(leadScore, true);
  Show(chaseScore, true);
  Show(finalScore, true);
}

BattleFinalScorePane* BattleFinalScorePane::Create(World& world) {
  return OnOwnLayer<BattleFinalScorePane>(world, kTemplate, kCanvasOrder);
}

void BattleFinalScorePane::OnCreate() {
  ShowNode(rewardPanel, false);
}

int BattleFinalScorePane::RewardTier(float total) {
  return std::max(static_cast<int>(std::ceil((kFullReward - total) / kTierWidth)), 0);
}

// Also credits the reward, right here and not at the end of the reveal, so call it once per
// result: a second call pays again.
void BattleFinalScorePane::SetData(RaceManager* rm, const std::array<CircuitScore, 2>& ls,
                                   const std::array<ChaseScoreForm, 2>& cs, std::function<void()> handler,
                                   bool heroLeadFirst) {
  manager = rm;
  closeHandler = std::move(handler);
  if (ui::Text* t = titleText.TryGet()) t->SetText(RaceManager::raceData ? RaceManager::raceData->track.name : "");
  // The array index is the run. The left racer led run 0 and chased in run 1, the right racer the
  // other way round, hence the crossed indices.
  if (BattleFinalRacerPane* l = left.TryGet()) l->SetData(ls[0], cs[1]);
  if (BattleFinalRacerPane* r = right.TryGet()) r->SetData(ls[1], cs[0]);
  const float leftTotal = ls[0].finalScore + cs[1].finalScore;
  const float rightTotal = ls[1].finalScore + cs[0].finalScore;
  whoWin = leftTotal < rightTotal ? 2 : 1;  // the first run's leader wins a tie
  for (Ref<Node>* node : {&leftWin, &rightWin, &OMT, &leftLoseMask, &rightLoseMask}) ShowNode(*node, false);
  winAnimate = false;
  const float player = heroLeadFirst ? leftTotal : rightTotal;
  // The player is the left side when heroLeadFirst is set; as ties go to the left, a tie is a win
  // only then.
  playerWon_ = whoWin == (heroLeadFirst ? 1 : 2);
  const int tier = RewardTier(player);
  int reward = 0;
  // Tier 4 is the last that can pay, so a win needs a total of at least 120 to earn anything.
  if (tier <= 4 && playerWon_ && RaceManager::raceData) reward = RaceManager::raceData->GetRewards(true, tier);
  if (Node* panel = rewardPanel.TryGet()) {
    if (RewardPanel* counter = panel->Get<RewardPanel>()) counter->reward = reward;
  }
  if (reward > 0) {
    if (auto& profile = DataManager::Ins().playerData) profile->ChangeCoinGold(reward, 0);
  }
}

Node* BattleFinalScorePane::WinnerMark() const {
  return (whoWin == 1 ? leftWin : rightWin).TryGet();
}

void BattleFinalScorePane::showWinner() {
  if (Node* mark = WinnerMark()) {
    mark->SetActive(true);
    mark->SetLocalScale(Vec3(1));
  }
  winAnimate = true;
}

void BattleFinalScorePane::biggerWinner() {
  Node* winnerMask = (whoWin == 1 ? leftLoseMask : rightLoseMask).TryGet();
  Node* loserMask = (whoWin == 1 ? rightLoseMask : leftLoseMask).TryGet();
  if (winnerMask && winnerMask->Parent()) winnerMask->Parent()->SetLocalScale(Vec3(kWinnerScale));
  if (loserMask && loserMask->Parent()) loserMask->Parent()->SetLocalScale(Vec3(kLoserScale));
  if (loserMask) loserMask->SetActive(true);
}

// Up to step 5 a tap shows the scores and the winner's mark at once, without stamp or sound; at
// step 6 it resizes the two sides; after that it shows the reward. Later taps do nothing, as
// closing is left to CloseDialog, Playback and Restart.
void BattleFinalScorePane::ClickBG() {
  if (allshown) return;
  Node* mark = WinnerMark();
  if (showStep <= 5) {
    if (BattleFinalRacerPane* l = left.TryGet()) l->showAll();
    if (BattleFinalRacerPane* r = right.TryGet()) r->showAll();
    if (mark) {
      mark->SetActive(true);
      mark->SetLocalScale(Vec3(1));
    }
    showStep = 6;
    // Zeroed so that the step jumped to starts its wait afresh rather than inheriting time already
    // run.
    timeElapsed = 0;
  } else if (showStep == 6) {
    showStep = 7;
    timeElapsed = 0;
    // A tap here jumps past the stage that ends the winner stamp, so end it now or the mark keeps growing.
    winAnimate = false;
    if (mark) mark->SetLocalScale(Vec3(1));
    biggerWinner();
  } else {
    allshown = true;
    ShowNode(rewardPanel, true);
  }
}

// destroyHandler hears of the exit first, then closeHandler runs; Playback and Restart do not call
// closeHandler.
void BattleFinalScorePane::CloseDialog() {
  Destroy(CloseType::Exit);
  CallOnce(closeHandler);
}

void BattleFinalScorePane::Playback() {
  if (RaceManager* rm = manager.TryGet()) rm->Playback(true, 0);
  Destroy(CloseType::Playback);
}

void BattleFinalScorePane::Restart() {
  Destroy(CloseType::Restart);
  // A set restartHandler takes the place of the manager's Retry; the two are never both called.
  if (restartHandler) {
    CallOnce(restartHandler);
  } else if (RaceManager* rm = manager.TryGet()) {
    rm->Retry();
  }
}

void BattleFinalScorePane::Destroy(CloseType t) {
  if (Node* layer = canvas.TryGet()) layer->Destroy();
  GetNode().Destroy();
  if (destroyHandler) {
    // Moved out and cleared before the call, so the handler runs once even if it leads back into
    // Destroy.
    auto handler = std::move(destroyHandler);
    destroyHandler = nullptr;
    handler(t);
  }
}

void BattleFinalScorePane::Update() {
  Tick(GetWorld().Time().delta);
}

void BattleFinalScorePane::Tick(float dt) {
  if (allshown) return;
  if (RevealClock::Due(timeElapsed, timeStep, dt)) {
    BattleFinalRacerPane* l = left.TryGet();
    BattleFinalRacerPane* r = right.TryGet();
    // Steps 0 and 1 follow the runs: first the left racer's lead with the right's chase, then the
    // reverse. Steps 2, 4 and 7 are pauses.
    switch (showStep) {
      case 0:
        if (l) l->showStage(1);
        if (r) r->showStage(2);
        PlayUiSound(GetWorld(), kCoinSound, 0.4f, 1);
        break;
      case 1:
        if (l) l->showStage(2);
        if (r) r->showStage(1);
        PlayUiSound(GetWorld(), kCoinSound, 0.4f, 1);
        break;
      case 3:
        if (l) l->showStage(3);
        if (r) r->showStage(3);
        PlayUiSound(GetWorld(), kCoinSound, 0.4f, 1);
        break;
      case 5:
        showWinner();
        PlayUiSound(GetWorld(), playerWon_ ? "Sound/UI/WIN" : "Sound/UI/LOSE", 1, 1);
        break;
      case 6:
        winAnimate = false;
        // The last animated frame may fall short of the full step, so the scale is set to exactly
        // 1.
        if (Node* mark = WinnerMark()) mark->SetLocalScale(Vec3(1));
        biggerWinner();
        break;
      case 8:
        ShowNode(rewardPanel, true);
        allshown = true;
        timeStep = RevealClock::kNever;
        break;
      default:
        break;
    }
    ++showStep;
    return;
  }
  if (winAnimate) {
    if (Node* mark = WinnerMark()) {
      // Falls from 1 + 15 * timeStep^2 to 1 as timeElapsed nears timeStep, slowly at first and
      // faster toward the end. If the step were 0.5 s, the scale would start at 4.75 and stand at
      // about 3.81 halfway.
      mark->SetLocalScale(Vec3((timeStep * timeStep - timeElapsed * timeElapsed) * kStampRise + 1));
    }
  }
}

// The rematch overlay.

void CanvasWaitRivalRestart::OnStart() {
  Ref<CanvasWaitRivalRestart> self(*this);
  if (ui::Button* b = playbackButton.TryGet()) {
    b->onClick.Connect(self, [self] { self->Playback(); });
    // Playback stays disabled until ToggleRivalQuit reports that the rival has left.
    b->SetInteractable(false);
  }
  if (ui::Button* b = exitButton.TryGet()) b->onClick.Connect(self, [self] { self->Exit(); });
}

void CanvasWaitRivalRestart::Playback() {
  Destroy();
  CallOnce(OnPlaybackClicked);
}

void CanvasWaitRivalRestart::Exit() {
  Destroy();
  CallOnce(OnExitClicked);
}

void CanvasWaitRivalRestart::Destroy() {
  GetNode().Destroy();
}

void CanvasWaitRivalRestart::ToggleRivalQuit() {
  if (ui::Text* t = text.TryGet()) t->SetTerm("Dialogs/Rival has quit");
  if (ui::Button* b = playbackButton.TryGet()) b->SetInteractable(true);
  animateText = false;
}

void CanvasWaitRivalRestart::Update() {
  ui::Text* t = text.TryGet();
  if (!t) return;
  // Pulses between 0.4 and 1; once the rival has quit the text stays opaque.
  t->SetAlpha(animateText ? std::sin(static_cast<float>(GetWorld().Time().time) * 3) * 0.3f + 0.7f : 1);
}

}  // namespace cs
