/*
 * Puts the result of a solo run on a canvas layer of its own, pays the reward and offers the ways
 * out. Create builds layer and pane, then SetData stores the race manager and the two handlers
 * that the exits need later. CloseDialog, Playback and Restart all end in Destroy, which removes
 * the layer as well as the pane's node.
 */
#include "ui/hud/solo_score_pane.h"

#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/hud/circuit_score_pane.h"

#include <algorithm>
#include <cmath>

namespace cs {

SoloScorePane* SoloScorePane::Create(World& world) {
  // A bare track on a test rig has no interface templates, and so no pane.
  if (!world.GetResources().FindTemplate(MessageBox::CANVAS_PATH) || !world.GetResources().FindTemplate(kTemplate))
    return nullptr;
  Node& layer = world.Instantiate(MessageBox::CANVAS_PATH);
  if (ui::Canvas* c = layer.Get<ui::Canvas>()) c->SetSortingOrder(c->SortingOrder() - kCanvasOrderDrop);
  Node& made = world.Instantiate(kTemplate, &layer);
  SoloScorePane* pane = made.Get<SoloScorePane>();
  // The layer already exists here, so it is destroyed too, or an empty canvas would stay behind.
  if (!pane) {
    Log::Error("{} has no solo score pane", kTemplate);
    layer.Destroy();
    return nullptr;
  }
  pane->canvas = layer;
  return pane;
}

int SoloScorePane::RewardTier(float finalScore) {
  // A score of 95 gives ceil(0.5) = 1, 90 still gives 1, and 65 gives ceil(3.5) = 4. Scores above
  // 100 turn negative and are clamped to 0.
  const float tier = std::ceil((100 - finalScore) / 10);
  return static_cast<int>(std::clamp(tier, 0.0f, 4.0f));
}

void SoloScorePane::SetData(RaceManager* rm, const CircuitScore& score, const std::string& trackName,
                            std::function<void()> returnHandler, std::function<void()> restartHandler) {
  manager = rm;
  _returnHandler = std::move(returnHandler);
  _restartHandler = std::move(restartHandler);
  if (ui::Text* t = track.TryGet()) t->SetText(trackName);
  if (ui::Text* t = racer.TryGet()) t->SetText(score.racer);
  const bool passed = score.bigFail == BigFailType::NotFail;
  const int tier = RewardTier(score.finalScore);
  // The amount shown is the amount credited below. Each call pays again, so fill a pane once per
  // run.
  const int reward = RaceManager::raceData ? RaceManager::raceData->GetRewards(passed, tier) : 0;
  if (CircuitScorePane* list = scorePane.TryGet()) list->SetData(score, reward);
  if (auto& player = DataManager::Ins().playerData) player->ChangeCoinGold(reward, 0);
}

void SoloScorePane::SavePath() {
  if (ui::Button* button = showPathButton.TryGet()) button->GetNode().SetActive(false);
}

void SoloScorePane::CloseDialog() {
  Destroy();
  CallOnce(_returnHandler);
}

void SoloScorePane::Destroy() {
  if (Node* layer = canvas.TryGet()) layer->Destroy();
  GetNode().Destroy();
}

void SoloScorePane::Playback() {
  // This exit runs neither stored handler.
  if (RaceManager* rm = manager.TryGet()) rm->Playback(true, 0);
  // The replay bar's exits do not save, so the reward just paid is saved here.
  DataManager::Ins().Save(true);
  Destroy();
}

void SoloScorePane::Restart() {
  if (RaceManager* rm = manager.TryGet()) rm->Retry();
  Destroy();
  CallOnce(_restartHandler);
}

}  // namespace cs
