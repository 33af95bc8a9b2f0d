/*
 * Fills one card per track of the chosen mode, lets the player unlock and select one, and writes
 * the choices into the RaceData shared with RaceManager before a race or an online room starts.
 * OnCreate takes that object and fills the cards, OnStart sets the controls from the profile's
 * defaults, __SelectedItem stores the track and reveals the next button, and __Next collects the
 * other controls and starts. Cards report back through OnSelected and, after a purchase, through
 * their page reference, so that related cards open too. Scroll positions and the back path are
 * static and outlast the page.
 */
#include "ui/screens/page_track.h"

#include "core/string_utils.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/sprite.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/screen_terms.h"

#include <fmt/format.h>

#include <filesystem>

namespace cs {

std::string PageTrack::BackPath = "Scenes/UI/Play";
std::function<void(std::int32_t, std::function<void(bool)>)> PageTrack::createOnlineRoom;
// One slot per race type, indexed by the enum's numeric value; a type with nothing stored reads 0.
std::array<float, PageTrack::kRaceTypeCount> PageTrack::cachedScrollPositions{};

namespace {

constexpr float kAskUnlockAllFontSize = 40;
// Has to equal the number of lines in kSoloScores and kBattleScores, because scores and rewards
// are separate texts that line up row by row.
constexpr int kRewardRows = 5;
// The leading line break matches the reward text, where each row is also added with a break in
// front.
constexpr const char* kSoloScores = "\n100分\n90分\n80分\n70分\n60分";
constexpr const char* kBattleScores = "\n200分\n180分\n160分\n140分\n120分";

const TXDatabase* Database() {
  return DataManager::Database();
}

// Without a space, find returns npos and substr keeps the whole name: "North Loop" gives "North",
// "Loop" stays "Loop".
std::string FirstWord(const std::string& name) {
  return name.substr(0, name.find(' '));
}

/// Upper case for the class name; letters beyond ASCII keep their case.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Fractions are cut off, not rounded: 95.8 becomes 95 and reads "1:35". Seconds are padded to two
// digits, so 60 reads "1:00".
std::string ShortTime(float seconds) {
  const int whole = static_cast<int>(seconds);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

// Track items.

void UI_TrackItem::OnCreate() {
  Ref<UI_TrackItem> self(*this);
  if (unlockButton.Live()) unlockButton->onClick.Connect(self, [this] { AskUnlock(); });
  if (toggle.Live()) toggle->onValueChanged.Connect(self, [this](bool on) { OnSelectionChanged(on); });
}

// Tracks with a parent share the parent's lock. A track with id 12 and parent 5 is looked up and
// recorded as 5, so one purchase opens track 5 and its other children as well.
std::int32_t UI_TrackItem::GetUnlockID(const TrackDefine& t) {
  return t.parent > 0 ? t.parent : t.id;
}

Price UI_TrackItem::GetUnlockPrice(const TrackDefine& t) {
  // A child costs what its parent costs. If the database or the parent's entry is missing, the
  // track's own price is used instead.
  const TrackDefine* unlock = t.parent > 0 && Database() ? Database()->dBTracks.GetTrack(t.parent) : &t;
  if (!unlock) unlock = &t;
  return {unlock->coins, unlock->gems};
}

bool UI_TrackItem::IsUnlocked(const TrackDefine& t) {
  const Price p = GetUnlockPrice(t);
  // A free track is open even without a profile; a track with a price counts as locked until a
  // profile says otherwise.
  if (p.cash <= 0 && p.gold <= 0) return true;
  const auto& profile = DataManager::Ins().playerData;
  return profile && profile->IsTrackUnlocked(GetUnlockID(t));
}

std::string UI_TrackItem::PriceText(Price p) {
  // With both currencies the cash part comes first. Without gold the cash form is used, even for
  // an amount of 0.
  if (p.gold > 0 && p.cash > 0) return StringUtils::FormatCash(p.cash) + " " + StringUtils::FormatGold(p.gold);
  return p.gold > 0 ? StringUtils::FormatGold(p.gold) : StringUtils::FormatCash(p.cash);
}

void UI_TrackItem::SetData(const TrackDefine& t) {
  // Stored before the lock state is chosen, because Lock reads the price and the unlock count from
  // track_.
  track_ = t;
  if (background.Live()) {
    if (auto sprite = GetWorld().GetResources().Load<ui::Sprite>(t.FullImagePath())) {
      background->SetSprite(*sprite);
      background->SetColour({1, 1, 1, 1});  // the template's tint only stands in for a missing picture
    }
  }
  if (title.Live()) title->SetText(t.name);
  if (IsUnlocked(t)) {
    SetUnLocked();
  } else if (t.parent <= 0) {
    SetLocked();
  } else {
    SetLockedWithParent();
  }
  HideRewards();
}

// Only ever opens a card, never locks one, so it can run over the whole list after a purchase
// without disturbing the others.
void UI_TrackItem::CheckUnlock() {
  const auto& profile = DataManager::Ins().playerData;
  if (profile && profile->IsTrackUnlocked(GetUnlockID(track_))) SetUnLocked();
}

void UI_TrackItem::SetUnLocked() {
  locked_ = false;
  if (toggle.Live()) toggle->SetDisabled(false);
  if (locker.Live()) locker->SetActive(false);
}

// Adds the number of tracks the price opens: a count of 3 appends " for 3". A count of 1 is left
// out for a track without a parent, but shown when alwaysCount is set, as it is for a child.
// Without a database the count is taken as 1.
void UI_TrackItem::Lock(bool alwaysCount) {
  locked_ = true;
  if (toggle.Live()) toggle->SetDisabled(true);
  if (locker.Live()) locker->SetActive(true);
  const int n = Database() ? Database()->dBTracks.GetTotalUnlockCount(track_.id) : 1;
  std::string text = PriceText(GetUnlockPrice(track_));
  if (alwaysCount || n > 1) text += " for " + std::to_string(n);
  if (price.Live()) price->SetText(text);
  // Kept for AskUnlock, which picks its question by this count.
  unlockCount = n;
}

void UI_TrackItem::SetLocked() {
  Lock(false);
}

void UI_TrackItem::SetLockedWithParent() {
  Lock(true);
}

void UI_TrackItem::AskUnlock() {
  const std::string money = PriceText(GetUnlockPrice(track_));
  Ref<UI_TrackItem> self(*this);
  // Nothing is spent until the dialog runs this callback. The card may have gone by then, so it is
  // reached through a Ref.
  auto ok = [self] {
    if (self.Live()) self->__DoUnlock();
  };
  // For a single track the question needs only the price; from two on it also gives the count and
  // the first word of the track's name.
  if (unlockCount < 2) {
    MessageBox::ShowDialog(FormatTerm(ScriptLocalization::Garage::Unlock_it_with_n(), {money}), nullptr, ok)
        .AnimateShow();
  } else {
    MessageBox::ShowDialog(FormatTerm(ScriptLocalization::Garage::Unlock_all_with_n1n2n3(),
                                      {std::to_string(unlockCount), FirstWord(track_.name), money}),
                           nullptr, ok)
        .AnimateShow()
        .SetTextFontSize(kAskUnlockAllFontSize);
  }
}

bool UI_TrackItem::DoUnlock(const TrackDefine& t) {
  const Price p = GetUnlockPrice(t);
  auto& profile = DataManager::Ins().playerData;
  // Payment comes first and its result decides: the unlock is recorded only after the negated
  // price was accepted, and the save follows once both changes are in the profile. With no profile
  // the call takes the same path as a refused payment.
  if (profile && profile->ChangeCoinGold(-p)) {
    profile->UnlockTrack(GetUnlockID(t));
    DataManager::Ins().Save(true);
    return true;
  }
  MessageBox::ShowNotEnoughMoney(p);
  return false;
}

void UI_TrackItem::__DoUnlock() {
  if (!DoUnlock(track_)) return;
  SetUnLocked();
  // Other cards may share the unlock ID that was just recorded, so the page has each of them check
  // again.
  if (page.Live()) page->CheckUnlockFromParent();
}

void UI_TrackItem::ShowRewards(LevelDifficulty dif) {
  if (reward.Live()) reward->SetActive(true);
  // The mode comes from the shared request, not from the card. Free run, also assumed when there
  // is no request, reaches the default case and leaves all three texts empty.
  const RaceType type = RaceManager::raceData ? RaceManager::raceData->type : RaceType::FreeRun;
  const std::string scoreRewards = ScriptLocalization::Get("Score") + " " + ScriptLocalization::Get("Rewards");
  std::string heading, scores, rewards;
  switch (type) {
    case RaceType::Solo:
    case RaceType::AI_Solo:
      heading = scoreRewards;
      scores = kSoloScores;
      // The row index is the score tier, so row 0 pairs with the first line of kSoloScores and row
      // 4 with the last.
      for (int i = 0; i < kRewardRows; ++i) rewards += "\n$" + std::to_string(track_.GetSoloRewards(true, i));
      break;
    case RaceType::Battle:
    case RaceType::BattleAIAI:
      heading = scoreRewards;
      scores = kBattleScores;
      for (int i = 0; i < kRewardRows; ++i) {
        rewards += "\n$" + std::to_string(track_.GetBattleRewards(true, i, dif));
      }
      break;
    case RaceType::Touge:
    case RaceType::AI_Touge:
      heading = ScriptLocalization::Get("Time") + " " + ScriptLocalization::Get("Rewards");
      // Here x is a time in seconds and y the money: a pair of 95 and 300 adds "1:35" to one
      // column and "$300" to the other.
      for (const Vec2& pair : track_.touge.rewards) {
        scores += "\n" + ShortTime(pair.x);
        rewards += fmt::format("\n${:.0f}", pair.y);
      }
      break;
    case RaceType::Gymkhana:
      heading = scoreRewards;
      // The same pairing, but x is a score in points.
      for (const Vec2& pair : track_.gymk.rewards) {
        scores += fmt::format("\n{:.0f}pts", pair.x);
        rewards += fmt::format("\n${:.0f}", pair.y);
      }
      break;
    default:
      break;
  }
  if (rewardTitle.Live()) rewardTitle->SetText(heading);
  if (scoreText.Live()) scoreText->SetText(scores);
  if (rewardText.Live()) rewardText->SetText(rewards);
}

void UI_TrackItem::HideRewards() {
  if (reward.Live()) reward->SetActive(false);
}

// Switching on shows no rewards by itself: the page's OnSelected handler stores the selection and
// then calls ShowRewards with the current class.
void UI_TrackItem::OnSelectionChanged(bool on) {
  if (!on) {
    HideRewards();
  } else if (OnSelected) {
    OnSelected(*this);
  }
}

// The class selector.

void UIDifficutly::OnCreate() {
  Ref<UIDifficutly> self(*this);
  if (left.Live()) left->onClick.Connect(self, [this] { __Left(); });
  if (right.Live()) right->onClick.Connect(self, [this] { __Right(); });
}

void UIDifficutly::__Left() {
  // With the matching test against 2 in __Right, this keeps stepping within 0 to 2; a click at
  // either end changes nothing.
  if (static_cast<int>(difficulty) > 0)
    SetDifficulty(static_cast<LevelDifficulty>(static_cast<int>(difficulty) - 1), true);
}

void UIDifficutly::__Right() {
  if (static_cast<int>(difficulty) < 2)
    SetDifficulty(static_cast<LevelDifficulty>(static_cast<int>(difficulty) + 1), true);
}

void UIDifficutly::SetDifficulty(LevelDifficulty dif, bool fireEvent) {
  // Assigned before the event fires, because OnValueChanged carries no value and its listeners
  // read this field.
  difficulty = dif;
  ValueChanged(dif);
  if (fireEvent) OnValueChanged.Fire();
}

// Refreshes only the display and does not store the class, so a caller that bypasses SetDifficulty
// has to set the field itself, as PageTrack::OnStart does.
void UIDifficutly::ValueChanged(LevelDifficulty dif) {
  const int d = static_cast<int>(dif);
  if (left.Live()) left->SetInteractable(d > 0);
  if (right.Live()) right->SetInteractable(d < 2);
  std::string name, description;
  switch (dif) {
    case LevelDifficulty::EASY:
      name = ScriptLocalization::Battle_Class_Grassroot();
      description = ScriptLocalization::Battle_Class_Grassroot_desc();
      break;
    case LevelDifficulty::NORMAL:
      name = ScriptLocalization::Battle_Class_Pro();
      description = ScriptLocalization::Battle_Class_Pro_desc();
      break;
    case LevelDifficulty::HARD:
      name = ScriptLocalization::Battle_Class_Super();
      description = ScriptLocalization::Battle_Class_Super_desc();
      break;
  }
  if (text.Live()) text->SetText(Upper(name));
  if (textDESC.Live()) textDESC->SetText(description);
}

// The page.

float PageTrack::GetCachedScrollPosition(RaceType rt) {
  const int i = static_cast<int>(rt);
  // A race type outside the array reads as 0 here and is ignored by the setter, so neither method
  // indexes past the end.
  return i >= 0 && i < kRaceTypeCount ? cachedScrollPositions[static_cast<std::size_t>(i)] : 0;
}

void PageTrack::SetCachedScrollPosition(RaceType rt, float p) {
  const int i = static_cast<int>(rt);
  if (i >= 0 && i < kRaceTypeCount) cachedScrollPositions[static_cast<std::size_t>(i)] = p;
}

std::string PageTrack::GhostPath(std::int32_t trackId) {
  return PersistentDataPath() + "/touge_ghost" + std::to_string(trackId) + ".dat";
}

RaceType PageTrack::Type() const {
  return raceData ? raceData->type : RaceType::FreeRun;
}

bool PageTrack::NeedDifficultySelection() const {
  return Type() == RaceType::Battle || Type() == RaceType::BattleAIAI;
}

bool PageTrack::NeedAINumberSelection() const {
  if (Type() != RaceType::FreeRun && Type() != RaceType::AI_FreeRun) return false;
  // Before a selection the answer is yes for a free run; afterwards it depends on the chosen
  // track, so it can differ between OnStart and __Next.
  return !selectedItem.Live() || selectedItem->track().validBattle;
}

void PageTrack::OnCreate() {
  Ref<PageTrack> self(*this);
  if (nextButton.Live()) nextButton->onClick.Connect(self, [this] { __Next(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (settingButton.Live()) settingButton->onClick.Connect(self, [this] { ShowSetting(); });
  if (deleteGhostRecordButton.Live()) {
    deleteGhostRecordButton->onClick.Connect(self, [this] { __DeleteGhostRecord(); });
  }
  // When no screen has published a request, the page makes one and publishes it, so the later
  // methods can use raceData without a null test and RaceManager sees the same object.
  if (!RaceManager::raceData) RaceManager::raceData = std::make_shared<RaceData>();
  raceData = RaceManager::raceData;
  // No track is chosen yet; __SelectedItem brings the button back.
  if (nextButton.Live()) nextButton->GetNode().SetActive(false);

  DataManager::Ins().QuickCheckStartLocal();
  std::vector<const TrackDefine*> tracks;
  if (Database()) tracks = Database()->dBTracks.GetTracks(Type());
  // The card already in the scene serves the first track and the loop makes the rest beside it:
  // four tracks reuse one card and create three.
  if (trackItem.Live()) items.push_back(trackItem);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (i >= items.size()) {
      UI_TrackItem& made = itemTemplate.Instantiate(*trackItem->GetNode().Parent());
      items.push_back(Ref<UI_TrackItem>(made));
    }
    UI_TrackItem& item = items[i].Get();
    item.SetData(*tracks[i]);
    item.SetMaster(*this);
    if (trackGroup.Live() && item.toggle.Live()) item.toggle->BindGroup(trackGroup.Get());
    item.OnSelected = [self](UI_TrackItem& chosen) {
      if (self.Live()) self->__SelectedItem(chosen);
    };
  }
  // An empty list would leave the template showing a blank card.
  if (tracks.empty() && trackItem.Live()) trackItem->GetNode().SetActive(false);

  if (difficulty.Live()) difficulty->GetNode().SetActive(NeedDifficultySelection());
  if (aiNumbers.Live()) aiNumbers->GetNode().SetActive(Type() == RaceType::FreeRun);
  if (ghostPane.Live()) ghostPane->SetActive(false);
}

void PageTrack::OnStart() {
  const auto& profile = DataManager::Ins().playerData;
  if (NeedDifficultySelection() && difficulty.Live()) {
    if (profile) difficulty->difficulty = profile->defaultLevelDifficulty;
    // Draws the stored class without firing OnValueChanged; the page connects to that signal only
    // afterwards.
    difficulty->ValueChanged(difficulty->difficulty);
    difficulty->OnValueChanged.Connect(Ref<PageTrack>(*this), [this] { __DifficultyChanged(); });
  }
  if (NeedAINumberSelection() && aiNumbers.Live()) {
    aiNumbers->SetMinMax(0, kMaxAiCars, profile ? profile->defaultFreeRunAINumbers : 0, false);
  }
  if (Type() == RaceType::Touge && ghostCheck.Live() && profile) ghostCheck->SetIsOn(profile->defaultTougeGhost, false);
  if (scrollRect.Live()) scrollRect->SetNormalisedPosition({GetCachedScrollPosition(Type()), 1});
}

void PageTrack::__SelectedItem(UI_TrackItem& item) {
  // Has to come first: ShowRewards and NeedAINumberSelection below both read selectedItem.
  selectedItem = Ref<UI_TrackItem>(item);
  raceData->track = item.track();
  if (nextButton.Live()) nextButton->GetNode().SetActive(true);
  const bool touge = Type() == RaceType::Touge;
  if (touge && deleteGhostRecordButton.Live()) {
    // With an error code, exists does not throw; on failure it returns false and the delete button
    // is hidden.
    std::error_code ignored;
    deleteGhostRecordButton->GetNode().SetActive(std::filesystem::exists(GhostPath(item.track().id), ignored));
  }
  if (ghostPane.Live()) ghostPane->SetActive(touge);
  ShowRewards();
  if (aiNumbers.Live() && NeedAINumberSelection()) aiNumbers->GetNode().SetActive(true);
}

void PageTrack::ShowRewards() {
  if (!selectedItem.Live() || Type() == RaceType::FreeRun || Type() == RaceType::AI_FreeRun) return;
  selectedItem->ShowRewards(difficulty.Live() ? difficulty->difficulty : LevelDifficulty::EASY);
}

void PageTrack::__DifficultyChanged() {
  ShowRewards();
}

void PageTrack::CheckUnlockFromParent() {
  for (const Ref<UI_TrackItem>& item : items) {
    if (item.Live()) item->CheckUnlock();
  }
}

void PageTrack::ShowSetting() {
  if (ScreenHooks::showSettings) {
    ScreenHooks::showSettings(nullptr);
  } else {
    Log::Warning("The settings pane is not part of this build yet");
  }
}

// Reads each control only if the mode uses it, writes its value into the request, and keeps it in
// the profile as the default that OnStart restores next time.
void PageTrack::__Next() {
  auto& profile = DataManager::Ins().playerData;
  if (NeedDifficultySelection() && difficulty.Live()) {
    if (profile) profile->defaultLevelDifficulty = difficulty->difficulty;
    raceData->difficulty = difficulty->difficulty;
  }
  if (NeedAINumberSelection() && aiNumbers.Live()) {
    if (profile) profile->defaultFreeRunAINumbers = aiNumbers->index;
    raceData->aiNumbers = aiNumbers->index;
  }
  const RaceType type = Type();
  if (type == RaceType::FreeRun || type == RaceType::Battle || type == RaceType::AI_FreeRun ||
      type == RaceType::BattleAIAI) {
    // Runs after the class and the number of AI cars are written, so the request already holds the
    // player's choices.
    raceData->LoadCompetitor();
  }
  if (Type() == RaceType::Touge && ghostCheck.Live()) {
    if (profile) profile->defaultTougeGhost = ghostCheck->IsOn();
    raceData->hasGhost = ghostCheck->IsOn();
  }
  // Stored ahead of both the online and the offline way out, for OnStart to restore on the next
  // visit in this mode.
  if (scrollRect.Live()) SetCachedScrollPosition(Type(), scrollRect->NormalisedPosition().x);
  if (raceData->IsOnline()) {
    if (!createOnlineRoom) {
      Log::Warning("Online rooms are not part of this build yet");
      return;
    }
    UIPleaseWait& wait = UIPleaseWait::Show();
    wait.MakeConsist();
    // Held in a member so that either __RoomCreated or an application pause can close it,
    // whichever comes first.
    onlineWait = Ref<UIPleaseWait>(wait);
    Ref<PageTrack> self(*this);
    createOnlineRoom(raceData->track.id, [self](bool created) {
      if (self.Live()) self->__RoomCreated(created);
    });
    return;
  }
  RaceManager::LoadRace();
}

void PageTrack::__RoomCreated(bool created) {
  // A pause may have closed the overlay and reset the Ref before the answer arrives, so both tests
  // are needed.
  if (onlineWait.Live() && !onlineWait->disposed) onlineWait->Close();
  onlineWait = {};
  // A refused room leaves the player here; the lobby has said why.
  if (created) PageManager::LoadScene("Scenes/UI/NetRoom");
}

void PageTrack::OnApplicationPause(bool paused) {
  // Acts on entering the pause, not on resuming. Only the overlay is dropped; the room request is
  // not cancelled, and its answer can still change the scene.
  if (!paused) return;
  if (onlineWait.Live() && !onlineWait->disposed) onlineWait->Close();
  onlineWait = {};
}

void PageTrack::__Back() {
  PageManager::LoadScene(BackPath);
}

void PageTrack::__DeleteGhostRecord() {
  if (selectedItem.Live()) {
    std::error_code ignored;
    // Removing a file that does not exist is no error, and other failures go into the code instead
    // of being thrown.
    std::filesystem::remove(GhostPath(selectedItem->track().id), ignored);
  }
  if (deleteGhostRecordButton.Live()) deleteGhostRecordButton->GetNode().SetActive(false);
}

}  // namespace cs
