/*
 * Reveals a solo result in timed steps and handles the ways out of the pane around it. Tick()
 * advances showStep each time the clock is due, and a background tap jumps to the end by showing
 * everything; both finish by setting allshown_, which stops the stepping and further taps. The
 * outer pane destroys its layer and itself on each exit.
 */
#include "ui/hud/result_reveal.h"

#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"
#include "ui/hud/hud_sound.h"
#include "ui/hud/solo_score_pane.h"

namespace cs {
namespace {

constexpr const char* kStepSound = "Sound/UI/button03a";
constexpr float kRecordPop = 0.3f;  // s

void Show(Ref<ui::Text>* text, bool shown) {
  if (!text) return;
  if (ui::Text* t = text->TryGet()) t->GetNode().SetActive(shown);
}

}  // namespace

// Kept inactive so that the reward starts counting only when the reveal gets to it.
void ResultReveal::OnCreate() {
  if (Node* panel = rewardPanel.TryGet()) panel->SetActive(false);
}

void ResultReveal::HideFigures() {
  for (Ref<ui::Text>* text : {&total, Details(), &maxSpd, &avgSpd, &bestRecord, &newRecord, &totalLine})
    Show(text, false);
}

// Grows the label from nothing, overshooting slightly before it settles at full size. Without a
// new record it stays hidden.
void ResultReveal::ShowRecordLabel() {
  if (!isNewRecord) return;
  if (ui::Text* label = newRecord.TryGet()) {
    Node& node = label->GetNode();
    node.SetActive(true);
    node.SetLocalScale(Vec3(0));
    Scale(GetWorld().Tweens(), node, Vec3(1), kRecordPop).SetEase(Ease::BackOut);
  }
}

void ResultReveal::ClickBG() {
  // Later taps must not restart the label's pop.
  if (allshown_) return;
  allshown_ = true;
  for (Ref<ui::Text>* text : {&maxSpd, &avgSpd, &total, Details(), &totalLine, &fail, &bestRecord, &goalLevel})
    Show(text, true);
  ShowRecordLabel();
  if (Node* panel = rewardPanel.TryGet()) panel->SetActive(true);
}

void ResultReveal::Update() {
  Tick(GetWorld().Time().delta);
}

void ResultReveal::Tick(float dt) {
  if (allshown_ || !RevealClock::Due(timeElapsed, timeStep, dt)) return;
  switch (showStep) {
    case 0:
      Show(&maxSpd, true);
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    case 1:
      Show(&avgSpd, true);
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    case 2:
      for (Ref<ui::Text>* text : {&total, Details(), &fail, &totalLine, &bestRecord, &goalLevel}) Show(text, true);
      ShowRecordLabel();
      PlayUiSound(GetWorld(), kStepSound, 0.7f, 1);
      break;
    // Step 3 has no case, so it passes as a pause before the reward. Without a reward panel
    // allshown_ stays false, and step 5 stops the clock instead.
    case 4:
      if (Node* panel = rewardPanel.TryGet()) {
        allshown_ = true;
        panel->SetActive(true);
      }
      break;
    case 5:
      timeStep = RevealClock::kNever;
      break;
    default:
      break;
  }
  ++showStep;
}

void ResultPane::CloseDialog() {
  // The handler is a member read after Destroy(), so the component must outlive that call.
  Destroy();
  CallOnce(_returnHandler);
}

void ResultPane::Destroy() {
  if (Node* layer = canvas.TryGet()) layer->Destroy();
  GetNode().Destroy();
}

// Neither handler runs here: the race goes on into its replay, not back to the caller.
void ResultPane::Playback() {
  if (RaceManager* rm = manager.TryGet()) rm->Playback(true, 0);
  // The replay bar's exits do not save: keep the reward and the new best now.
  DataManager::Ins().Save(true);
  Destroy();
}

void ResultPane::Restart() {
  if (RaceManager* rm = manager.TryGet()) rm->Retry();
  Destroy();
  CallOnce(_restartHandler);
}

}  // namespace cs
