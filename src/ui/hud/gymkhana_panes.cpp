/*
 * Drives the displays of a gymkhana run. GymkhanaUI writes time, score and combo as it is told and
 * keeps one timer, redTime, that ends the fail colour. DonutUI opens with Enter, lights its dots
 * by index and closes in two stages: Exit starts a delay in closeTime, then Tick starts the shrink
 * held in exitTween, and a new Enter cancels either. GymkhanaScorePane::SetData works out the
 * reward from the score, passes it to GymkhanaScoreContent, which compares and stores the best
 * record, and then pays the coins.
 */
#include "ui/hud/gymkhana_panes.h"

#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/track_define.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/hud/hud_sound.h"
#include "ui/hud/pane_layer.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/reward_panel.h"

namespace cs {
namespace {

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}
std::string Speed(float kmh) {
  return FormatNumber(kmh, "F2") + " km/h";
}
std::string Combo(float value) {
  return "COMBO X " + MathUtils::RoundString(value, 1);
}

}  // namespace

// The HUD.

void GymkhanaUI::OnCreate() {
  if (ui::Image* label = scoreImage.TryGet()) {
    if (ui::Text* caption = label->GetNode().GetInChildren<ui::Text>()) caption->SetTerm("Race/Score");
  }
  if (ui::Element* block = combo.TryGet()) comboRectImage = block->GetNode().Get<ui::Image>();
  if (ui::Element* bar = comboBar.TryGet()) comboBarImage = bar->GetNode().Get<ui::Image>();
}

void GymkhanaUI::SetTimeLeft(float t, bool forceUpdate) {
  SetTimeLeft(t, forceUpdate, GetWorld().Time().frame);
}

void GymkhanaUI::SetTimeLeft(float t, bool forceUpdate, std::uint64_t frame) {
  // Unforced calls take effect only on frames divisible by 5: frames 10 and 15 write the text, 11
  // to 14 leave it. Force the update for a value that must show at once.
  if (!forceUpdate && frame % kTimeEvery != 0) return;
  if (ui::Text* text = timeText.TryGet()) text->SetText(TougeScoreForm::GetTimeString(t));
}

void GymkhanaUI::SetScore(float sc) {
  if (ui::Text* text = totalScoreText.TryGet()) text->SetText(": " + MathUtils::RoundString(sc, 1));
}

void GymkhanaUI::ComboColour(Vec4 colour) {
  if (ui::Image* i = comboRectImage.TryGet()) i->SetColour(colour);
  if (ui::Image* i = comboBarImage.TryGet()) i->SetColour(colour);
}

void GymkhanaUI::AddCombo(float c, float ratio) {
  if (ui::Text* text = comboText.TryGet()) text->SetText(Combo(c));
  // Only x is scaled, so a ratio of 0.25 leaves a quarter of the bar's length.
  if (ui::Element* bar = comboBar.TryGet()) bar->GetNode().SetLocalScale({ratio, 1, 1});
  ComboColour(comboColor);
  // Drops what is left of a fail period, as the normal colour is already back.
  redTime = 0;
  if (ui::Element* block = combo.TryGet()) {
    Node& node = block->GetNode();
    node.SetLocalScale(Vec3(1));
    node.SetLocalScale(Vec3(kPopFrom));
    Scale(GetWorld().Tweens(), node, Vec3(1), kPopSeconds).SetEase(Ease::BackOut);
  }
}

void GymkhanaUI::SetComboRatio(float ratio) {
  if (ui::Element* bar = comboBar.TryGet()) bar->GetNode().SetLocalScale({ratio, 1, 1});
}

void GymkhanaUI::IntteruptCombo(float value) {
  if (ui::Text* text = comboText.TryGet()) text->SetText(Combo(value));
  // Full length, so the fail colour shows along the whole bar even when the combo had nearly run
  // down.
  if (ui::Element* bar = comboBar.TryGet()) bar->GetNode().SetLocalScale(Vec3(1));
  ComboColour(comboFailColor);
  // Tick counts this down and then restores the normal colour; another interruption starts the 3 s
  // again.
  redTime = kFailSeconds;
}

void GymkhanaUI::Update() {
  Tick(GetWorld().Time().delta);
}

void GymkhanaUI::Tick(float dt) {
  // At rest redTime is 0 or below, so the colour is written back once, on the tick that crosses
  // zero.
  if (redTime <= 0) return;
  redTime -= dt;
  if (redTime <= 0) ComboColour(comboColor);
}

// The donut ring.

void DonutUI_Dot::Init(Vec4 nColor, Vec4 aColor, bool defaultActived) {
  normalColor = nColor;
  activeColor = aColor;
  actived_ = defaultActived;
  if (!image) image = GetNode().Get<ui::Image>();
  // Scale and position are taken here as the resting ones, so Init must run before a pop or a move
  // changes them; SetActived returns to this scale.
  originScale = GetNode().LocalScale();
  rectTransform = ui::ElementOf(GetNode());
  originPosition = rectTransform->AnchoredPosition();
  Reset();
}

void DonutUI_Dot::SetActived(bool b) {
  actived_ = b;
  if (ui::Image* i = image.TryGet()) i->SetColour(b ? activeColor : normalColor);
  if (b) {
    // Only lighting a dot pops it up from 0; clearing one sets the resting scale without a tween.
    GetNode().SetLocalScale(Vec3(0));
    Scale(GetWorld().Tweens(), GetNode(), originScale, kPopSeconds).SetEase(Ease::BackOut);
  } else {
    GetNode().SetLocalScale(originScale);
  }
}

void DonutUI_Dot::FadeOut(float dur) {
  // An earlier fade that was cut short can leave the dot half transparent, so the full colour
  // comes back first.
  Reset();
  if (ui::Image* i = image.TryGet()) ui::Fade(GetWorld().Tweens(), *i, 0, dur).SetRealTime();
}

void DonutUI_Dot::Reset() {
  if (ui::Image* i = image.TryGet()) i->SetColour(actived_ ? activeColor : normalColor);
}

void DonutUI_Dot::FadeOutCompleted() {
  if (ui::Element* rect = rectTransform.TryGet()) rect->SetAnchoredPosition(originPosition);
}

void DonutUI::OnCreate() {
  const auto collect = [](Ref<ui::Element>& container, std::vector<Ref<DonutUI_Dot>>& into) {
    into.clear();
    if (ui::Element* c = container.TryGet()) {
      for (Node& child : c->GetNode().Children()) {
        // Child order becomes the index FillIndex takes; children without a DonutUI_Dot get no
        // number.
        if (DonutUI_Dot* dot = child.Get<DonutUI_Dot>()) into.emplace_back(*dot);
      }
    }
  };
  collect(dotsContainer, dots);
  collect(dotsFadeContainer, dotsFade);
  for (Ref<DonutUI_Dot>& dot : dots) dot->Init(normalColor, activeColor, false);
  // Burst dots start as active ones, so Reset gives them the active colour before each fade.
  for (Ref<DonutUI_Dot>& dot : dotsFade) dot->Init(normalColor, activeColor, true);
  if (ui::Element* burst = dotsFadeContainer.TryGet()) burst->GetNode().SetActive(false);
  if (Node* h = holder.TryGet()) h->SetActive(false);
}

void DonutUI::Enter() {
  // A ring entered again during the close delay stays open. One caught while shrinking is stopped
  // part-way, hence the scale set back to 1 below.
  if (closeTime > 0) closeTime = 0;
  if (exitTween.Running()) exitTween.Stop();
  exitTween = {};
  if (Node* h = holder.TryGet()) {
    h->SetLocalScale(Vec3(1));
    h->SetActive(true);
  }
  if (ui::Text* t = xText.TryGet()) t->SetText("");
  if (ui::Text* t = sText.TryGet()) t->SetText("");
  ClearFills();
}

void DonutUI::Exit() {
  // Exit only starts the countdown. A second call before the shrink restarts the 2 s; during the
  // shrink it is ignored.
  if (exitTween.Running()) return;
  closeTime = kCloseDelay;
}

void DonutUI::ClearFills() {
  for (Ref<DonutUI_Dot>& dot : dots) {
    if (DonutUI_Dot* d = dot.TryGet()) d->SetActived(false);
  }
}

void DonutUI::FillIndex(int index, bool actived) {
  // An index outside the ring is ignored, such as 24 with 24 dots.
  if (index < 0 || index >= static_cast<int>(dots.size())) return;
  if (DonutUI_Dot* d = dots[index].TryGet()) d->SetActived(actived);
}

void DonutUI::SetX(int x, float y) {
  // x counts from 0, so x = 0 reads as round 1; y goes on the second line.
  if (ui::Text* t = xText.TryGet()) t->SetText(Format(Term("Race/Gymkhana Round n"), x + 1) + "\nX " + FormatNumber(y));
}

void DonutUI::SetX(int x) {
  // Here 0 or less clears the text, and x = 1 gives "x 2".
  if (ui::Text* t = xText.TryGet()) t->SetText(x <= 0 ? std::string() : "x " + std::to_string(x + 1));
}

void DonutUI::SetScore(float sc) {
  if (ui::Text* t = sText.TryGet()) t->SetText(MathUtils::RoundString(sc, 1) + " Pts");
}

void DonutUI::FadeOutOnce() {
  if (fadeTween.Running()) fadeTween.Stop();
  Node* h = holder.TryGet();
  ui::Element* burst = dotsFadeContainer.TryGet();
  // No burst on a ring that is hidden or already shrinking away.
  if (!h || !h->Active() || exitTween.Running() || !burst) return;
  Node& copy = burst->GetNode();
  // The previous burst ended at twice the size, so the container has to start from 1 again.
  copy.SetLocalScale(Vec3(1));
  copy.SetActive(true);
  Ref<DonutUI> self(*this);
  fadeTween =
      Scale(GetWorld().Tweens(), copy, Vec3(kBurstScale), kBurstSeconds).SetEase(Ease::CircOut).OnComplete([self] {
        // The fade took the dots to alpha 0; their colours are restored as the container is
        // hidden, ready for the next burst.
        for (Ref<DonutUI_Dot>& dot : self->dotsFade) {
          if (DonutUI_Dot* d = dot.TryGet()) d->Reset();
        }
        if (ui::Element* c = self->dotsFadeContainer.TryGet()) c->GetNode().SetActive(false);
      });
  for (Ref<DonutUI_Dot>& dot : dotsFade) {
    if (DonutUI_Dot* d = dot.TryGet()) d->FadeOut(kBurstSeconds);
  }
}

void DonutUI::ExpandDots() {
  ui::Element* container = dotsContainer.TryGet();
  if (!container || container->GetNode().ChildCount() < 2) return;
  int i = 0;
  for (Node& child : container->GetNode().Children()) {
    // Only children with an image advance i, so others leave no gap: the sixth image turns to 5 *
    // 15 = 75 degrees, and 24 of them fill the 360.
    if (!child.Get<ui::Image>()) continue;
    child.SetLocalEulerAngles({0, 0, static_cast<float>(i++) * kDotStep});
  }
}

void DonutUI::Update() {
  Tick(GetWorld().Time().delta);
}

void DonutUI::Tick(float dt) {
  // closeTime stays at or below 0 once the delay has run out, so one Exit starts the shrink once.
  if (closeTime <= 0) return;
  closeTime -= dt;
  if (closeTime > 0) return;
  Node* h = holder.TryGet();
  if (!h) return;
  Ref<DonutUI> self(*this);
  exitTween = Scale(GetWorld().Tweens(), *h, Vec3(0), kExitSeconds).SetEase(Ease::BackIn).OnComplete([self] {
    if (Node* ring = self->holder.TryGet()) {
      ring->SetLocalScale(Vec3(1));
      ring->SetActive(false);
    }
    self->exitTween = {};
  });
}

// The result pane.

void GymkhanaScoreContent::SetData(const GymkhanaScoreForm& sc, int rewardIndex, int reward) {
  if (Node* panel = rewardPanel.TryGet()) {
    if (RewardPanel* counter = panel->Get<RewardPanel>()) counter->reward = reward;
  }
  if (ui::Text* t = total.TryGet()) t->SetText(MathUtils::RoundString(sc.total, 1));
  if (ui::Text* t = maxSpd.TryGet()) t->SetText(Speed(sc.maxSpeed));
  if (ui::Text* t = avgSpd.TryGet()) t->SetText(Speed(sc.avgSpeed));
  if (ui::Text* t = scoreDetails.TryGet()) {
    t->SetText(Format("{0} + {1} + {2}", MathUtils::RoundString(sc.donut, 1), MathUtils::RoundString(sc.clipping, 1),
                      MathUtils::RoundString(sc.stop, 1)));
  }
  const auto& player = DataManager::Ins().playerData;
  // Missing player data gives -1, which is handled like a stored score of 0 or less: no best to
  // show, and this run counts as a new record.
  const float best = player ? player->scoreRecords.GetGymkScore(sc.trackID) : -1;
  if (best > 0) {
    if (ui::Text* t = bestRecord.TryGet()) t->SetText(Term("Play/Best Record") + " " + MathUtils::RoundString(best, 1));
    // Strictly less: 500 against a best of 500 is not a new record and is not stored.
    isNewRecord = best < sc.total;
  } else {
    if (ui::Text* t = bestRecord.TryGet()) t->SetText("");
    isNewRecord = true;
  }
  if (ui::Text* f = fail.TryGet()) f->SetText("");
  if (ui::Text* t = goalLevel.TryGet()) t->SetText(TougeScoreForm::GetStarString(rewardIndex));
  if (ui::Text* label = newRecord.TryGet()) label->GetNode().SetActive(isNewRecord);
  // Stored after bestRecord was written, so the pane shows the best that stood before this run.
  if (isNewRecord && player) player->scoreRecords.SetGymkScore(sc.trackID, sc.total);
  HideFigures();
}

GymkhanaScorePane* GymkhanaScorePane::Create(World& world) {
  return OnOwnLayer<GymkhanaScorePane>(world, kTemplate);
}

void GymkhanaScorePane::SetData(RaceManager* rm, const GymkhanaScoreForm& score, const std::string& trackName,
                                std::function<void()> returnHandler, std::function<void()> restartHandler) {
  manager = rm;
  _returnHandler = std::move(returnHandler);
  _restartHandler = std::move(restartHandler);
  if (ui::Text* t = track.TryGet()) t->SetText(trackName);
  if (ui::Text* t = racer.TryGet()) t->SetText(score.racer);
  // Without raceData the run pays 0 and keeps tier index -1. Otherwise both lookups use the same
  // unrounded total.
  int reward = 0, rewardIndex = -1;
  if (RaceManager::raceData) {
    const GymkReward& table = RaceManager::raceData->track.gymk;
    reward = table.GetReward(score.total);
    rewardIndex = table.GetRewardIndex(score.total);
  }
  if (GymkhanaScoreContent* content = scorePane.TryGet()) content->SetData(score, rewardIndex, reward);
  // The coins are added each time the pane is filled, not when the reward panel appears, so call
  // SetData once per run.
  if (auto& player = DataManager::Ins().playerData) player->ChangeCoinGold(reward, 0);
}

}  // namespace cs
