/*
 * Drives the time attack's HUD bar during a run and fills the result pane after it. UpdateTime
 * books finished penalties into the score form and refreshes clock and goal from it. At the end
 * TougeScorePane looks up tier and cash by the used time, passes them to TimeAttackScorePane and
 * pays the player. TimeAttackScorePane compares the run with the stored record and replaces it
 * when beaten.
 */
#include "ui/hud/touge_panes.h"

#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/track_define.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/course/big_fail.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/hud/hud_sound.h"
#include "ui/hud/pane_layer.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/reward_panel.h"

namespace cs {
namespace {

constexpr Vec4 kFailRed{1, 0, 0, 1};

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}
std::string Punish(float seconds) {
  return "+" + FormatNumber(seconds, "F3");
}
std::string Speed(float kmh) {
  return FormatNumber(kmh, "F2") + " km/h";
}

}  // namespace

void TimeAttackUIBar::Init(const TougeReward& tr) {
  // Only the address is kept, so the reward table must outlive the bar's use of it.
  tougeReward = &tr;
  // The label image carries the race caption "Time" as its child text.
  if (ui::Image* label = timeImage.TryGet()) {
    if (ui::Text* caption = label->GetNode().GetInChildren<ui::Text>()) caption->SetTerm("Time");
  }
  if (ui::Text* t = timeText.TryGet()) t->SetText(TougeScoreForm::GetTimeString(0));
  goalIndex = 0;
  ShowGoal(0);
  if (ui::Text* t = punishText.TryGet()) t->SetText("");
}

std::string TimeAttackUIBar::GetGoalString(int index) const {
  // An index outside the table, or no table yet, gives an empty string, which blanks the goal
  // text.
  if (!tougeReward || index < 0 || index >= static_cast<int>(tougeReward->rewards.size())) return {};
  return TougeScoreForm::GetStarString(index) + " " + TougeScoreForm::GetTimeString(tougeReward->rewards[index].x);
}

void TimeAttackUIBar::ShowGoal(int index) {
  ui::Text* t = goalText.TryGet();
  if (!t) return;
  t->SetText(GetGoalString(index));
  // There may be fewer colours than rewards; a goal beyond the last colour keeps the colour the
  // text already has.
  if (index >= 0 && index < static_cast<int>(goalColors.size())) t->SetColour(goalColors[index]);
}

void TimeAttackUIBar::UpdateTime(TougeScoreForm& score, float tempPunish, bool forceUpdate) {
  UpdateTime(score, tempPunish, forceUpdate, GetWorld().Time().frame);
}

void TimeAttackUIBar::UpdateTime(TougeScoreForm& score, float tempPunish, bool forceUpdate, std::uint64_t frame) {
  // Texts are rewritten on frames 0, 6, 12 and so on unless forced. The penalty bookkeeping below
  // runs on every call, because a penalty can end between two refreshes.
  const bool refresh = forceUpdate || frame % kRefreshEvery == 0;
  if (tempPunish > 0) {
    // `tempPunish` is the penalty still running and not yet part of the score. It is remembered
    // before the refresh test, so the last value is known when the penalty ends. With 2 s booked
    // and 1.2 s running, the text reads +3.200 while the score still holds 2.
    lastPunish = tempPunish;
    if (!refresh) return;
    if (ui::Text* t = punishText.TryGet()) t->SetText(Punish(score.punishSeconds + tempPunish));
  } else {
    // The first call without a running penalty books the remembered seconds. Setting `lastPunish`
    // back to 0 keeps later calls from adding them again.
    if (lastPunish > 0) {
      score.AddPunish(lastPunish);
      if (ui::Text* t = punishText.TryGet()) t->SetText(Punish(score.punishSeconds));
      lastPunish = 0;
    }
    if (!refresh) return;
  }
  // The clock shows the driven time; the goal counts the penalties too.
  if (ui::Text* t = timeText.TryGet()) t->SetText(TougeScoreForm::GetTimeString(score.drivedSeconds));
  if (score.IsBigFailed()) {
    if (ui::Text* t = timeText.TryGet()) t->SetColour(kFailRed);
    if (ui::Text* t = goalText.TryGet()) {
      t->SetText(Term("Race/Fail"));
      t->SetColour(kFailRed);
    }
    // Leaving here keeps the goal lookup below from overwriting the failure text.
    return;
  }
  const int index = tougeReward ? tougeReward->GetRewardIndex(score.timeUsed()) : -1;
  // The goal text is touched only when the tier changes. Without a reward table the index is -1
  // and the text is blanked.
  if (index == goalIndex) return;
  if (index < 0) {
    if (ui::Text* t = goalText.TryGet()) t->SetText("");
    return;
  }
  goalIndex = index;
  ShowGoal(index);
}

void TimeAttackScorePane::SetData(const TougeScoreForm& sc, int rewardIndex, int reward) {
  if (Node* panel = rewardPanel.TryGet()) {
    if (RewardPanel* counter = panel->Get<RewardPanel>()) counter->reward = reward;
  }
  if (ui::Text* t = total.TryGet()) t->SetText(sc.TimeString());
  if (ui::Text* t = maxSpd.TryGet()) t->SetText(Speed(sc.maxSpeed));
  if (ui::Text* t = avgSpd.TryGet()) t->SetText(Speed(sc.avgSpeed));
  const auto& player = DataManager::Ins().playerData;
  // The old record is read before the new one is stored at the end, so the pane shows the time
  // that was beaten. Without player data `best` is -1 and the no-record branch is taken.
  const float best = player ? player->scoreRecords.GetTougeSeconds(sc.trackID) : -1;
  if (best > 0) {
    if (ui::Text* t = bestRecord.TryGet())
      t->SetText(Term("Play/Best Record") + " " + TougeScoreForm::GetTimeString(best));
    // Equalling the record does not count: with a best of 95 s, a run of 95 s leaves it in place.
    isNewRecord = sc.timeUsed() < best;
  } else {
    if (ui::Text* t = bestRecord.TryGet()) t->SetText("");
    isNewRecord = true;
  }
  if (sc.IsBigFailed()) {
    // Undoes the result of the comparison above, so a failed run is never stored, not even as the
    // first time on a track.
    isNewRecord = false;
    if (ui::Text* t = goalLevel.TryGet()) t->SetText("");
    if (ui::Text* t = total.TryGet()) {
      t->SetColour(kFailRed);
      t->SetText(TougeScoreForm::GetNATimeString());
    }
    if (ui::Text* f = fail.TryGet()) {
      f->SetText(BigFail::GetString(sc.bigFail));
      f->GetNode().SetAsLastSibling();
    }
  } else {
    if (ui::Text* f = fail.TryGet()) f->SetText("");
    if (ui::Text* t = goalLevel.TryGet()) t->SetText(TougeScoreForm::GetStarString(rewardIndex));
  }
  if (ui::Text* label = newRecord.TryGet()) label->GetNode().SetActive(isNewRecord);
  if (isNewRecord && player) player->scoreRecords.SetTougeSeconds(sc.trackID, sc.timeUsed());
  HideFigures();
}

TougeScorePane* TougeScorePane::Create(World& world) {
  return OnOwnLayer<TougeScorePane>(world, kTemplate);
}

void TougeScorePane::SetData(RaceManager* rm, const TougeScoreForm& score, const std::string& trackName,
                             std::function<void()> closeHandler, std::function<void()> restartHandler) {
  manager = rm;
  _returnHandler = std::move(closeHandler);
  _restartHandler = std::move(restartHandler);
  if (ui::Text* t = track.TryGet()) t->SetText(trackName);
  if (ui::Text* t = racer.TryGet()) t->SetText(score.racer);
  // A failed run keeps both at 0 and so pays nothing. TimeAttackScorePane blanks the star text for
  // it, so index 0 is not shown as a tier reached.
  int reward = 0, rewardIndex = 0;
  if (!score.IsBigFailed() && RaceManager::raceData) {
    const TougeReward& table = RaceManager::raceData->track.touge;
    reward = table.GetReward(score.timeUsed());
    rewardIndex = table.GetRewardIndex(score.timeUsed());
  }
  if (TimeAttackScorePane* content = scorePane.TryGet()) content->SetData(score, rewardIndex, reward);
  // Runs on every call, so a second SetData for the same run would pay twice.
  if (auto& player = DataManager::Ins().playerData) player->ChangeCoinGold(reward, 0);
}

}  // namespace cs
