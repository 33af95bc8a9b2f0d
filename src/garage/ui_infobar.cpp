/*
 * Shows the player's cash and gold and lets the figures run toward a new balance. The start
 * handler takes the current balance as it is and subscribes to later changes, which only set a
 * target and a step size. The per-frame update then moves the shown figures toward that target
 * and, at a slower beat, decides whether the video shortcut is visible. Editor mode switches the
 * layout and keeps the shortcut hidden.
 */
#include "garage/ui_infobar.h"

#include "garage/ads_manager.h"

#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/setting_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "garage/ui_store.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

void UIInfobar::SetCoinGoldText(ui::Text& text, std::int32_t cash, std::int32_t gold) {
  text.SetText(fmt::format("${0} <color=#FFEE00>^{1}</color>", cash, gold));
}

// Sets target, shown and running values together, so the new balance appears at once with no
// counting.
void UIInfobar::SetCoinsGolds(std::int32_t coins, std::int32_t golds) {
  targetValue = renderValue = Price(coins, golds);
  lerpValue = Vec2(float(coins), float(golds));
  if (text.Live()) SetCoinGoldText(*text, coins, golds);
}

void UIInfobar::OnStart() {
  auto& pd = DataManager::Ins().playerData;
  if (pd) {
    SetCoinsGolds(pd->coins, pd->gems);
    Ref<UIInfobar> self(*this);
    pd->coinGoldChanged.Add(
        [self](std::int32_t c, std::int32_t g) {
          if (self.Live()) self->__CoinGoldChanged(c, g);
        },
        self.Token());
  }
  // The store's video shortcut shows only once the store can play a video.
  if (videoButton.Live()) {
    if (auto* button = videoButton->Get<ui::Button>()) {
      Ref<UIInfobar> owner(*this);
      button->onClick.Connect(owner, [owner] {
        if (owner.Live()) owner->__GotoVideo();
      });
    }
    videoButton->SetActive(false);
  }
  UpdateMode();
}

// Steps are a tenth of the gap to the figure now on screen, but at least 1. From 1000 to 1500 the
// step is 50, so ten counts; a gap of 4 takes four counts of 1. A change during a count starts
// again from the shown figure.
void UIInfobar::__CoinGoldChanged(std::int32_t c, std::int32_t g) {
  vx = std::max(std::abs(float(c) - float(renderValue.cash)) / 10.0f, 1.0f);
  vy = std::max(std::abs(float(g) - float(renderValue.gold)) / 10.0f, 1.0f);
  targetValue = Price(c, g);
}

namespace {
// Lands exactly on the target once it is within one step, so the count can't overshoot and swing
// around it.
float Toward(float value, float target, float step) {
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}
}  // namespace

void UIInfobar::Count(std::uint64_t frame) {
  // Counting moves on every sixth frame only, so a ten-step count lasts about 60 frames.
  if (frame % 6 != 0) return;
  if (targetValue.cash == renderValue.cash && targetValue.gold == renderValue.gold) return;
  lerpValue.x = Toward(lerpValue.x, float(targetValue.cash), vx);
  lerpValue.y = Toward(lerpValue.y, float(targetValue.gold), vy);
  renderValue = Price(MathUtils::RoundToInt(lerpValue.x), MathUtils::RoundToInt(lerpValue.y));
  if (text.Live()) SetCoinGoldText(*text, renderValue.cash, renderValue.gold);
}

void UIInfobar::Update() {
  const std::uint64_t frame = GetWorld().Time().frame;
  Count(frame);
  if (frame % kVideoCheckFrames == 0) CheckVideo();
}

void UIInfobar::CheckVideo() {
  // Without the editor check this would bring back the button that UpdateMode hides.
  if (!videoButton.Live() || editorMode) return;
  AdsManager& ads = AdsManager::Ins();
  const bool ready = ads.IsWaitEnough() && ads.IsReady();
  videoButton->SetActive(ready);
  // Flips at each check while a video is ready, which makes the dot blink.
  if (ready && videoDot.Live()) videoDot->SetActive(!videoDot->Active());
}

void UIInfobar::__GotoVideo() {
  UIStore::ShowStore().GotoTag(2);
}

void UIInfobar::SetEditorMode(bool on) {
  // Written before the early return, so the shared flag is set even if this bar is already in the
  // requested mode.
  SettingData::tempDisabledFloorMirror = on;
  if (editorMode == on) return;
  editorMode = on;
  UpdateMode();
}

void UIInfobar::UpdateMode() {
  if (text.Live()) {
    ui::Element& element = ui::ElementOf(text->GetNode());
    element.SetAnchoredPosition(editorMode ? editorTextPos : originTextPos);
    text->SetFontSize(float(editorMode ? editorTextFontSize : originTextFontSize));
  }
  if (slotTitle.Live() && editorTitle.Live()) {
    slotTitle->SetActive(!editorMode);
    editorTitle->SetActive(editorMode);
  }
  if (topline.Live()) {
    ui::Element& bar = ui::ElementOf(*topline);
    bar.SetSizeDelta({bar.SizeDelta().x, editorMode ? 73.0f : 85.0f});
  }
  // Only hides. After editor mode ends, the button stays hidden until a later CheckVideo finds a
  // video ready.
  if (editorMode && videoButton.Live()) videoButton->SetActive(false);
}

}  // namespace cs
