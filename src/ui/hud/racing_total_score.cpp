/*
 * Turns battle scores into bar fills: a yellow bar follows the live score at once, while the red
 * one behind it jumps up with a new high and then sinks back each frame. The scorer works through
 * a view that holds only a Ref, so its calls do nothing once the bars are gone.
 */
#include "ui/hud/racing_total_score.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace cs {
namespace {

void SetFill(Ref<ui::Image>& bar, float fill) {
  if (ui::Image* image = bar.TryGet()) image->SetFillAmount(fill);
}
float Fill(const Ref<ui::Image>& bar) {
  const ui::Image* image = bar.TryGet();
  return image ? image->FillAmount() : 0;
}
// A score of 72.5 fills half the bar, as 72.5 / 145 = 0.5. The peak is only ever raised here;
// lowering it is left to Drain().
void Raise(Ref<ui::Image>& live, Ref<ui::Image>& peak, float score) {
  const float f = score / RacingTotalScore::kFullBar;
  SetFill(live, f);
  if (f > Fill(peak)) SetFill(peak, f);
}
void Drain(Ref<ui::Image>& peak, const Ref<ui::Image>& live, float dt) {
  const float red = Fill(peak), yellow = Fill(live);
  if (red > yellow) SetFill(peak, red + (yellow - red) * dt);
}

}  // namespace

void RacingTotalScore::Reset() {
  for (Ref<ui::Image>* bar : {&chaserRED, &leaderRED, &chaserYellow, &leaderYellow}) SetFill(*bar, 0);
}

void RacingTotalScore::setNames(const std::string& a, const std::string& b) {
  if (ui::Text* text = leaderName.TryGet()) text->SetText(a);
  if (ui::Text* text = chaserName.TryGet()) text->SetText(b);
}

void RacingTotalScore::SetLeaderScore(float sc) {
  Raise(leaderYellow, leaderRED, sc);
}

void RacingTotalScore::SetChaserScore(float sc) {
  Raise(chaserYellow, chaserRED, sc);
}

void RacingTotalScore::Update() {
  Tick(GetWorld().Time().delta);
}

void RacingTotalScore::Tick(float dt) {
  Drain(leaderRED, leaderYellow, dt);
  Drain(chaserRED, chaserYellow, dt);
}

void RacingTotalScoreView::SetShown(bool shown) {
  if (RacingTotalScore* bars = bars_.TryGet()) bars->GetNode().SetActive(shown);
}
void RacingTotalScoreView::Reset() {
  if (RacingTotalScore* bars = bars_.TryGet()) bars->Reset();
}
void RacingTotalScoreView::setNames(const std::string& leader, const std::string& chaser) {
  if (RacingTotalScore* bars = bars_.TryGet()) bars->setNames(leader, chaser);
}
void RacingTotalScoreView::SetLeaderScore(float s) {
  if (RacingTotalScore* bars = bars_.TryGet()) bars->SetLeaderScore(s);
}
void RacingTotalScoreView::SetChaserScore(float s) {
  if (RacingTotalScore* bars = bars_.TryGet()) bars->SetChaserScore(s);
}

// The returned function looks everything up when called, not now. It gives nullptr if the root has
// gone, the template is missing or the template has no bars component, so the caller must check.
std::function<std::shared_ptr<IRacingTotalScore>()> MakeRacingTotalScore(Node& uiRoot) {
  Ref<Node> root(uiRoot);
  return [root]() -> std::shared_ptr<IRacingTotalScore> {
    Node* parent = root.TryGet();
    if (!parent || !parent->GetWorld().GetResources().FindTemplate(RacingTotalScore::kTemplate)) return nullptr;
    auto* bars = parent->GetWorld().Instantiate(RacingTotalScore::kTemplate, parent).Get<RacingTotalScore>();
    if (!bars) return nullptr;
    return std::make_shared<RacingTotalScoreView>(*bars);
  };
}

}  // namespace cs
