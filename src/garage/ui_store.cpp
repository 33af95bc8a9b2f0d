/*
 * Runs the store window, its slot purchase, its rewarded video cells and the timed house advert.
 * The window opens through ShowStore, which keeps a single registered instance, and GotoTag
 * switches its panes. A video cell hands its reward to AdsManager's callbacks, which credit the
 * profile and make UI_StoreFree work out again which cell may be watched. PlayerData is the shared
 * state behind it all, and slot purchases and video rewards both end in a save. Callbacks that can
 * outlast their component hold a Ref and test Live() first.
 */
#include "garage/ui_store.h"

#include "garage/ads_manager.h"

#include "core/reflection.h"
#include "core/string_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace cs {

namespace {

std::shared_ptr<PlayerData> Player() {
  return DataManager::Ins().playerData;
}

Ticks Now() {
  return Clock::Current().LocalNow();
}

// Tweens a node's uniform scale over 0.25 seconds and then runs done, if given. The start scale is
// set at once, so the node is not drawn at its old size before the first step. A Back ease leaves
// the 0 to 1 range: closing from 1 to 0 with t at -0.1 gives scale 1.1.
void ScaleTo(Node& node, float from, float to, Ease ease, std::function<void()> done = {}) {
  Ref<Node> target(node);
  node.SetLocalScale(Vec3(from));
  auto handle = node.GetWorld()
                    .Tweens()
                    .Start(Ref<SceneObject>(node), 0.25f,
                           [target, from, to]() -> TweenRunner::Step {
                             return [target, from, to](float t) {
                               if (target.Live()) target->SetLocalScale(Vec3(from + (to - from) * t));
                             };
                           })
                    .SetEase(ease)
                    .SetRealTime();
  if (done) handle.OnComplete(std::move(done));
}

}  // namespace

// ---- the house advert ----

UIStaticAdsCanvas* UIStaticAdsCanvas::Show(std::function<void(bool)> callback) {
  auto* made = Reflection::Reflect<UIStaticAdsCanvas>(PREFAB_PATH);
  if (made) made->callback = std::move(callback);
  return made;
}

void UIStaticAdsCanvas::OnStart() {
  if (closeButton.Live()) closeButton->GetNode().SetActive(false);
  if (!countText.Live() && countdownButton.Live()) {
    if (auto* label = countdownButton->GetNode().GetInChildren<ui::Text>()) countText = Ref<ui::Text>(*label);
  }
  countdown = WAIT_SECONDS;
  if (countText.Live()) countText->SetText("30");
  Ref<UIStaticAdsCanvas> self(*this);
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { __Close(); });
}

void UIStaticAdsCanvas::Update() {
  countdown -= GetWorld().Time().realDelta;
  // Rounds up, so 12.3 seconds left shows as 13, and the clamp keeps a late frame from showing a
  // negative number.
  if (countText.Live()) countText->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0f, countdown)))));
  if (countdown <= 0) {
    Finish(true);
    return;
  }
  // The countdown starts at 30, so the close button appears once just over four seconds have
  // passed.
  if (closeButton.Live()) closeButton->GetNode().SetActive(countdown < 26);
}

void UIStaticAdsCanvas::__Close() {
  Finish(false);
}

// Reports true when the countdown ran out and false when the player closed early. The callback is
// moved out and cleared before it runs, so a second call reports nothing.
void UIStaticAdsCanvas::Finish(bool watched) {
  GetNode().Destroy();
  auto report = std::move(callback);
  callback = nullptr;
  if (report) report(watched);
}

// ---- slots ----

bool UI_StorePackProductItem::IsStorePackSendSlots(int count) {
  auto pd = Player();
  // The comparison is strict: a total exactly equal to the capacity returns false.
  return pd && count + pd->carport < PlayerData::MAX_SLOT_CAPACITY;
}

void UI_StoreBuySlot::OnStart() {
  Ref<UI_StoreBuySlot> self(*this);
  if (buyButton.Live()) buyButton->onClick.Connect(self, [this] { BuyOneSlot(); });
  UpdatePrice();
}

void UI_StoreBuySlot::UpdatePrice() {
  auto pd = Player();
  if (!pd) return;
  if (priceText.Live()) priceText->SetText("^" + std::to_string(pd->GetBuySlotGold()));
  // The buying methods trust this cached flag, so UpdatePrice must run again after each change of
  // carport.
  maxed = pd->carport >= PlayerData::MAX_SLOT_CAPACITY;
  if (cell.Live()) cell->SetActive(!maxed);
  if (limitText.Live()) limitText->GetNode().SetActive(maxed);
}

void UI_StoreBuySlot::BuyOneSlot() {
  auto pd = Player();
  if (maxed || !pd) return;
  Ref<UI_StoreBuySlot> self(*this);
  MessageBox::ShowDialog(ScriptLocalization::Dialogs::Ensure_Buy_More_Slot() + "\n" + ScriptLocalization::Cost() +
                             StringUtils::FormatGold(pd->GetBuySlotGold()),
                         [self] {
                           // The dialog may be answered after this cell is gone, hence the Ref
                           // instead of a bare this.
                           if (self.Live()) self->DoBuyOne();
                         })
      .AnimateShow();
}

void UI_StoreBuySlot::DoBuyOne() {
  auto pd = Player();
  // Checked again because the profile may have changed while the dialog was open. The price is
  // also asked for afresh here.
  if (maxed || !pd) return;
  if (!pd->ChangeCoinGold(0, -pd->GetBuySlotGold())) {
    MessageBox::ShowNotEnoughGold();
    return;
  }
  pd->AddCarport(1);
  UpdatePrice();
  MessageBox::ShowDialog(ScriptLocalization::Dialogs::Slot_Add_Success());
  DataManager::Ins().Save(true);
}

// ---- videos ----

void UI_StoreVideoItem::OnCreate() {
  if (cover.Live()) cover->SetActive(true);
  if (countdownText.Live()) countdownText->GetNode().SetActive(false);
  Ref<UI_StoreVideoItem> self(*this);
  if (button.Live()) button->onClick.Connect(self, [this] { ShowVideo(); });
}

void UI_StoreVideoItem::SetReward(UI_StoreFree* owner, int, int cashReward, int goldReward) {
  master = owner;
  cash = cashReward;
  gold = goldReward;
  // With 800 and 1 this gives "+$800" and "+^1" on two lines.
  if (rewardText.Live()) rewardText->SetText(fmt::format("+${0}\n+^{1}", cash, gold));
}

void UI_StoreVideoItem::SetWatchable(bool b) {
  watchable = b;
  // The cover goes up even for a watchable cell. Only Update lifts it, once the wait is over and a
  // video is ready, and ShowVideo refuses clicks while it is up.
  if (cover.Live()) cover->SetActive(true);
  if (countdownText.Live()) countdownText->GetNode().SetActive(b);
}

void UI_StoreVideoItem::Update() {
  // Polls once every 60 frames, so the text and the cover can lag behind the ad state by that
  // much.
  if (!watchable || GetWorld().Time().frame % 60 != 0) return;
  AdsManager& ads = AdsManager::Ins();
  if (!ads.IsWaitEnough()) {
    const int left = std::max(0, static_cast<int>(ads.GetCountDown()));
    if (countdownText.Live()) countdownText->SetText(fmt::format("{}:{}", left / 60, left % 60));
  } else if (ads.IsReady()) {
    if (cover.Live()) cover->SetActive(false);
    if (countdownText.Live()) countdownText->SetText(ScriptLocalization::Store::Ready());
  } else if (countdownText.Live()) {
    countdownText->SetText(ScriptLocalization::Store::Wait());
  }
}

void UI_StoreVideoItem::ShowVideo() {
  if (cover.Live() && cover->Active()) return;
  if (!AdsManager::Ins().IsReady()) {
    MessageBox::ShowDialog("Video is not ready, please try later.");
    return;
  }
  uiwait = Ref<UIPleaseWait>(UIPleaseWait::ShowProcessing());
  // Puts the cover back up, so another tap cannot start a second video while this one runs.
  SetWatchable(false);
  // The reward must reach the profile even when this cell is gone by then.
  Ref<UI_StoreVideoItem> self(*this);
  // Copied by value so the reward callback can still credit the right amounts without the cell.
  const int cashReward = cash, goldReward = gold;
  AdsManager::Ins().ShowAds(
      [self, cashReward, goldReward] {
        if (self.Live()) {
          self->__VideoReward();
          return;
        }
        Log::Info("[RewardAds] __VideoReward");
        CreditVideo(cashReward, goldReward);
        DataManager::Ins().Save(true);
      },
      [self] {
        if (self.Live()) self->__VideoClosed();
      });
}

// Static, so it works without a live cell. It does not save; both callers do that afterwards.
void UI_StoreVideoItem::CreditVideo(int cashReward, int goldReward) {
  auto pd = Player();
  if (!pd) return;
  pd->ChangeCoinGold(cashReward, goldReward);
  // Only the first video of a count stamps the date, so this test must come before the increment.
  if (pd->todayAdsTimes == 0) pd->lastAdsDate = Now();
  ++pd->todayAdsTimes;
  pd->nextReadyAdsTime = Now() + static_cast<Ticks>(AdsManager::COUNT_DOWN) * kTicksPerSecond;
}

void UI_StoreVideoItem::__VideoReward() {
  Log::Info("[RewardAds] __VideoReward");
  CreditVideo(cash, gold);
  std::string text = ScriptLocalization::Dialogs::You_have_got() + "\n" + StringUtils::FormatCash(cash);
  // The gold part is left out at zero, as for the sixth cell, which pays 500 cash and 0 gold.
  if (gold > 0) text += " + " + StringUtils::FormatGold(gold);
  MessageBox::ShowDialog(text);
  // Must follow CreditVideo, since RefreshItems picks the next cell from the raised todayAdsTimes.
  if (master) master->RefreshItems();
  DataManager::Ins().Save(true);
}

void UI_StoreVideoItem::__VideoClosed() {
  if (uiwait.Live()) uiwait->Close();
  uiwait.Reset();
  // A skipped or failed video must not leave the cell dead until the store is opened again.
  if (master) master->RefreshItems();
}

void UI_StoreFree::OnStart() {
  // The bound of 6 matches the two reward arrays, so extra cells get no reward instead of reading
  // past the end.
  for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
    if (items[i].Live()) items[i]->SetReward(this, static_cast<int>(i), rewardCashs[i], rewardGolds[i]);
  }
  RefreshItems();
}

// Picks the cells from the number of videos watched. At 2, the first five show and only index 2 is
// watchable. From 5 to 11 they give way to the sixth cell, which can be watched again each time.
// From 12 on the five return, but none is watchable because no index equals the count.
void UI_StoreFree::RefreshItems() {
  auto pd = Player();
  if (!pd) return;
  AdsManager::Ins().IsWaitEnough();
  const int n = pd->todayAdsTimes;
  for (int i = 0; i < 5 && i < static_cast<int>(items.size()); ++i) {
    if (!items[i].Live()) continue;
    items[i]->GetNode().SetActive(n < 5 || n >= 12);
    items[i]->SetWatchable(i == n);
  }
  if (items.size() > 5 && items[5].Live()) {
    const bool extra = n >= 5 && n <= 11;
    items[5]->GetNode().SetActive(extra);
    items[5]->SetWatchable(extra);
  }
  if (tipText.Live()) {
    tipText->SetText(n < 5    ? ScriptLocalization::Store::Ads_time_tip()
                     : n < 12 ? ScriptLocalization::Store::Extra_Video()
                              : ScriptLocalization::Store::Ads_today_finished());
  }
}

// ---- the window ----

Ref<UIStore> UIStore::_showingStore;

UIStore* UIStore::ShowingInstance() {
  return _showingStore.TryGet();
}

UIStore& UIStore::ShowStore() {
  // An open store is returned as it is, so it keeps its current tab.
  if (UIStore* open = ShowingInstance()) return *open;
  UIStore* made = Reflection::Reflect<UIStore>(PREFAB_PATH);
  _showingStore = Ref<UIStore>(*made);
  if (made->pane.Live()) ScaleTo(*made->pane, 0, 1, Ease::BackOut);
  return *made;
}

UIStore& UIStore::GotoTag(int index) {
  // Tells OnStart that a tab was already chosen, so a caller can chain GotoTag onto ShowStore
  // without the default video tab replacing its choice.
  tagged_ = true;
  if (tags.Live()) tags->SetSelected(index, false);
  for (int i = 0; i < static_cast<int>(panes.size()); ++i) {
    // Exactly the pane at index stays active; an index outside the list hides them all.
    if (panes[i].Live()) panes[i]->SetActive(i == index);
  }
  return *this;
}

void UIStore::OnCreate() {
  Ref<UIStore> self(*this);
  if (tags.Live()) {
    tags->onSelection.Connect(self, [this](int index, ToggleButton* button) {
      if (button && index >= 0) GotoTag(index);
    });
  }
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Close(); });
  for (const auto& link : videoLinks) {
    if (link.Live()) link->onClick.Connect(self, [this] { GotoTag(kVideoTab); });
  }
}

void UIStore::OnStart() {
  pd = Player();
  if (pd && pd->store) pd->store->CheckSpecialOffers();
  Ref<UIStore> self(*this);
  if (pd) {
    // The profile can outlive this window, so the handler checks the Ref before touching it.
    pd->carportChanged.Add(
        [self] {
          if (self.Live()) self->__UpateSlotNumber();
        },
        self.Token());
  }
  __UpateSlotNumber();
  if (!tagged_) GotoTag(kVideoTab);
}

void UIStore::OnDestroy() {
  // A closing store may still be shrinking when a new one has registered. Comparing with this
  // keeps the old one from clearing the new one's entry.
  if (_showingStore.TryGet() == this) _showingStore.Reset();
}

void UIStore::__UpateSlotNumber() {
  if (!carportText.Live() || !pd) return;
  std::string slot = ScriptLocalization::Slot();
  // Goes through unsigned char because std::toupper is undefined for negative values other than
  // EOF.
  std::transform(slot.begin(), slot.end(), slot.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  // mainIndex counts from 0, so index 0 with a carport of 5 shows as 1/5.
  carportText->SetText(fmt::format("{} {}/{}", slot, pd->mainIndex + 1, pd->carport));
}

void UIStore::__Close() {
  // Unregistered before the animation, so ShowStore called meanwhile builds a fresh window instead
  // of returning one about to be destroyed.
  _showingStore.Reset();
  // Hidden so the button cannot start a second close during the animation.
  if (backButton.Live()) backButton->GetNode().SetActive(false);
  Ref<Node> root(GetNode());
  if (pane.Live()) {
    ScaleTo(*pane, 1, 0, Ease::BackIn, [root] {
      if (root.Live()) root->Destroy();
    });
  } else {
    GetNode().Destroy();
  }
}

}  // namespace cs
