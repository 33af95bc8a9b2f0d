#pragma once
// The track screen: the tracks of the chosen mode, unlocking, the battle class, the AI cars and the touge
// ghost, the reward table of the chosen track, and the start of the race.
#include "core/price.h"
#include "data/track_define.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/signal.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class PageTrack;
class RaceData;
class ToggleButton;
class ToggleButtonGroup;
class UIPleaseWait;
class UIStepper;

/// One track of the list: picture, name, the lock with its price, and the reward table.
class UI_TrackItem : public Component {
 public:
  Ref<ui::Image> background;
  Ref<ui::Text> title;
  Ref<ToggleButton> toggle;
  Ref<Node> locker;
  Ref<ui::Text> price;
  Ref<ui::Button> unlockButton;
  Ref<Node> reward;
  Ref<ui::Text> rewardTitle, scoreText, rewardText;
  std::function<void(UI_TrackItem&)> OnSelected;
  Ref<PageTrack> page;
  int unlockCount = 1;

  const TrackDefine& track() const { return track_; }
  void SetData(const TrackDefine& t);
  void SetMaster(PageTrack& p) { page = Ref<PageTrack>(p); }
  void CheckUnlock();
  void SetUnLocked();
  void SetLocked();
  void SetLockedWithParent();
  void AskUnlock();
  void ShowRewards(LevelDifficulty dif);
  void HideRewards();
  void OnSelectionChanged(bool on);
  bool Locked() const { return locked_; }

  static Price GetUnlockPrice(const TrackDefine& t);
  static bool IsUnlocked(const TrackDefine& t);
  static std::int32_t GetUnlockID(const TrackDefine& t);
  static bool DoUnlock(const TrackDefine& t);
  /// The money text of a price: gold when it has gold, cash when it has cash.
  static std::string PriceText(Price p);

 protected:
  void OnCreate() override;

 private:
  void Lock(bool alwaysCount);
  void __DoUnlock();
  TrackDefine track_;
  bool locked_ = false;
};

/// The battle class selector.
class UIDifficutly : public Component {
 public:
  Ref<ui::Text> text, textDESC;
  Ref<ui::Button> left, right;
  LevelDifficulty difficulty = LevelDifficulty::EASY;
  ui::Signal<> OnValueChanged;

  void SetDifficulty(LevelDifficulty dif, bool fireEvent);
  void ValueChanged(LevelDifficulty dif);
  void __Left();
  void __Right();

 protected:
  void OnCreate() override;
};

class PageTrack : public Component {
 public:
  static constexpr int kRaceTypeCount = 11;
  static constexpr int kMaxAiCars = 4;
  static std::string BackPath;
  static std::array<float, kRaceTypeCount> cachedScrollPositions;

  Ref<ui::Button> nextButton, backButton, settingButton;
  Ref<ui::ScrollView> scrollRect;
  Ref<UI_TrackItem> trackItem;
  Template<UI_TrackItem> itemTemplate;
  Ref<ToggleButtonGroup> trackGroup;
  Ref<UIDifficutly> difficulty;
  Ref<UIStepper> aiNumbers;
  Ref<Node> ghostPane;
  Ref<ui::Toggle> ghostCheck;
  Ref<ui::Button> deleteGhostRecordButton;
  std::shared_ptr<RaceData> raceData;
  Ref<UI_TrackItem> selectedItem;
  std::vector<Ref<UI_TrackItem>> items;

  static float GetCachedScrollPosition(RaceType rt);
  static void SetCachedScrollPosition(RaceType rt, float p);
  /// "/touge_ghost" + track id + ".dat" in the data folder.
  static std::string GhostPath(std::int32_t trackId);
  bool NeedDifficultySelection() const;
  bool NeedAINumberSelection() const;
  void CheckUnlockFromParent();
  void ShowSetting();
  void __Next();
  void __Back();
  void __DeleteGhostRecord();
  void __SelectedItem(UI_TrackItem& item);
  void __DifficultyChanged();
  void __AiNumbersChanged() {}
  void __RoomCreated(bool created);

  /// Asks the lobby for the room that the room creation screen set up, on this track; `done` says whether the
  /// room exists. The online layer installs it.
  static std::function<void(std::int32_t trackId, std::function<void(bool created)> done)> createOnlineRoom;
  /// The wait overlay while an online room is made.
  Ref<UIPleaseWait> onlineWait;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnApplicationPause(bool paused) override;

 private:
  void ShowRewards();
  RaceType Type() const;
};

}  // namespace cs
