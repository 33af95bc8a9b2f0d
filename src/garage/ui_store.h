#pragma once
// The store window: garage slots for gold, the day's rewarded videos for cash and gold, and pages that say how
// gold and cash are earned. Nothing is sold for real money. Also the house advert shown when no video plays.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_please_wait.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cs {

class PlayerData;
class UIPleaseWait;
class UIStore;

/// The full-screen house advert: thirty seconds, closable after four.
class UIStaticAdsCanvas : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/UIStaticAdsCanvas";
  static constexpr float WAIT_SECONDS = 30;

  Ref<ui::Button> countdownButton, closeButton;
  Ref<ui::Text> countText;
  float countdown = WAIT_SECONDS;
  std::function<void(bool)> callback;

  static UIStaticAdsCanvas* Show(std::function<void(bool)> callback);
  void __Close();

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Finish(bool watched);
};

class UI_StoreBuySlot : public Component {
 public:
  Ref<ui::Text> priceText, limitText;
  Ref<Node> cell;
  Ref<ui::Button> buyButton;
  bool maxed = false;

  void UpdatePrice();
  void BuyOneSlot();
  void DoBuyOne();

 protected:
  void OnStart() override;
};

class UI_StorePackProductItem {
 public:
  /// True when `count` more slots keep the garage below its largest size.
  static bool IsStorePackSendSlots(int count);
};

class UI_StoreFree;

class UI_StoreVideoItem : public Component {
 public:
  Ref<ui::Text> rewardText, countdownText;
  Ref<Node> cover;
  Ref<ui::Button> button;
  UI_StoreFree* master = nullptr;
  int cash = 0, gold = 0;
  bool watchable = false;
  Ref<UIPleaseWait> uiwait;

  void SetReward(UI_StoreFree* owner, int index, int cashReward, int goldReward);
  void SetWatchable(bool b);
  void ShowVideo();
  void __VideoReward();
  void __VideoClosed();
  /// Credits a watched video to the profile and starts the wait for the next.
  static void CreditVideo(int cashReward, int goldReward);

 protected:
  void OnCreate() override;
  void Update() override;
};

class UI_StoreFree : public Component {
 public:
  static constexpr std::array<int, 6> rewardCashs{800, 900, 1000, 1100, 1200, 500};
  static constexpr std::array<int, 6> rewardGolds{1, 1, 1, 1, 2, 0};

  Ref<ui::Text> tipText;
  std::vector<Ref<UI_StoreVideoItem>> items;

  void RefreshItems();

 protected:
  void OnStart() override;
};

class UIStore : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/UIStore";
  static constexpr int kGoldTab = 0, kCashTab = 1, kVideoTab = 2, kOffersTab = 3, kSlotTab = 4;

  Ref<Node> pane;
  Ref<ToggleButtonGroup> tags;
  Ref<ui::Button> backButton;
  Ref<ui::Text> carportText;
  std::vector<Ref<Node>> panes;
  /// The buttons on the gold, cash and offers pages that lead to the videos.
  std::vector<Ref<ui::Button>> videoLinks;
  std::shared_ptr<PlayerData> pd;

  static UIStore& ShowStore();
  static UIStore* ShowingInstance();
  UIStore& GotoTag(int index);
  void __UpateSlotNumber();
  void __Close();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  static Ref<UIStore> _showingStore;
  bool tagged_ = false;
};

}  // namespace cs
