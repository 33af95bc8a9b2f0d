/*
 * Drives the settings pane, its language page and its replay page. While the pane is open its
 * controls write straight into SettingData; __Next, the closing step, saves and applies the
 * settings, refreshes a running race and calls the owner's callback. Account actions go through
 * Services or the SettingPaneAccountHooks functions, which may be unset and may answer after the
 * pane is gone, so their callbacks test a Ref or go on to functions that can do without a living
 * pane. The language page changes the language at once, and __Next compares it with the one found
 * at the start.
 */
#include "ui/controls/ui_setting_pane.h"
#include "ui/screens/screen_terms.h"

#include "core/math_utils.h"
#include "core/reflection.h"
#include "core/string_utils.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/data_services.h"
#include "data/setting_data.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "events/replay/text_to_texture.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace cs {
namespace {

constexpr const char* kPrivacyPolicyUrl = "https://countersteer.invalid/privacy";

std::string Upper(std::string text) {
  // The cast matters: std::toupper is undefined for a negative char, which the bytes of a UTF-8
  // text can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// Turns on the toggle of `value` among `choices` and the others off, without raising anything.
void ShowChoice(std::initializer_list<std::pair<Ref<ui::Toggle>, int>> choices, int value) {
  // A value that matches none of the choices leaves all the toggles off.
  for (const auto& [toggle, v] : choices) {
    if (toggle.Live()) toggle->SetIsOn(v == value, false);
  }
}

/// Writes a toggle's value into the setting when it turns on; turning off writes nothing.
void WriteOnChoice(const Ref<UISettingPane>& owner, std::initializer_list<std::pair<Ref<ui::Toggle>, int>> choices,
                   std::int32_t SettingData::*setting) {
  // The pointer to member lets one helper serve all the integer settings. The handlers copy it and
  // the value, because they outlive this call and its list.
  for (const auto& [toggle, v] : choices) {
    if (!toggle.Live()) continue;
    const int value = v;
    toggle->onValueChanged.Connect(owner, [setting, value](bool on) {
      if (on) SettingData::Instance().*setting = value;
    });
  }
}

}  // namespace

// Looks up the term "Language" in the given language rather than the current one, so each language
// supplies its own caption.
std::string LanguageNameIn(const std::string& language) {
  return i18n::Localization::Instance().Translate("Language", language);
}

// Gives the pane a message box canvas of its own, which __Next later destroys together with the
// pane. A null raceMgr means no race has to be refreshed on closing. Throws std::runtime_error if
// either template lacks its component.
UISettingPane& UISettingPane::Show(RaceManager* raceMgr) {
  auto* dialogCanvas = Reflection::Reflect<ui::Canvas>(MessageBox::CANVAS_PATH);
  if (!dialogCanvas) throw std::runtime_error("the template UI/MessageBoxCanvas has no canvas");
  Node& made = dialogCanvas->GetWorld().Instantiate(PREFAB_PATH, &dialogCanvas->GetNode());
  auto* pane = made.Get<UISettingPane>();
  if (!pane) throw std::runtime_error("the template UI/SettingPane has no settings pane");
  if (raceMgr) pane->raceManager = Ref<RaceManager>(*raceMgr);
  pane->canvas = Ref<ui::Canvas>(*dialogCanvas);
  // Lowered against the order the template brings, so that message boxes on a canvas with the
  // unchanged order sort above the pane that opened them.
  dialogCanvas->SetSortingOrder(dialogCanvas->SortingOrder() - kCanvasLowering);
  return *pane;
}

void UISettingPane::OnCreate() {
  if (!tags.Live()) return;
  tags->onSelection.Connect(Ref<UISettingPane>(*this), [this](int i, ToggleButton*) {
    // A negative index means no tab is selected; the page on show then stays.
    if (i >= 0) GotoTag(i);
  });
}

void UISettingPane::OnStart() {
  languageChanged_ = false;
  beginLanguage = i18n::Localization::Instance().CurrentLanguage();
  // Has to be read before the margin is switched on, as __Next puts this value back.
  cachedMarginVisible = PageLoader::BlackMarginVisible();
  PageLoader::SetBlackMarginVisible(true);
  ShowSettings();
  BindSettings();
  BindButtons();
  // Taken before UpdateProfile below, which may tint the text red or orange; read later, the
  // warning colour would pass for the normal one.
  if (accountText.Live()) accountTextOriginColor = accountText->Colour();
  if (daInput.Live()) {
    daInput->SetTextWithoutNotify("");
    daInput->onValueChanged.Connect(Ref<UISettingPane>(*this),
                                    [this](const std::string& t) { __DeleteInputChanged(t); });
  }
  // Clearing the input above raises no event, so __DeleteInputChanged does not run and the button
  // has to be disabled here.
  if (daConfirmButton.Live()) daConfirmButton->SetInteractable(false);
  if (deleteAccountPane.Live()) deleteAccountPane->SetActive(false);
  if (languagePane.Live()) languagePane->GetNode().SetActive(false);
  if (languageButton.Live()) {
    // The caption, not the globe beside it, names the language.
    Node* caption = languageButton->GetNode().Find("Label");
    if (auto* label = caption ? caption->Get<ui::Text>() : nullptr) label->SetText(LanguageNameIn(beginLanguage));
    languageButton->GetNode().SetActive(noracing());
  }
  UpdateProfile();
  // Only where the consent rules ask for it.
  const bool privacyEntry = SettingPaneAdsHooks::needPrivacyEntry && SettingPaneAdsHooks::needPrivacyEntry();
  if (privateSettingsButton.Live()) privateSettingsButton->GetNode().SetActive(privacyEntry);
  GotoTag(0);
}

void UISettingPane::ShowSettings() {
  const SettingData& s = SettingData::Instance();
  ShowChoice({{graphicsVeryLow, 0}, {graphicsLow, 1}, {graphicsMedium, 2}, {graphicsHigh, 3}}, s.quality);
  ShowChoice({{controlA, 0}, {controlB, 1}, {controlC, 2}}, s.control);
  ShowChoice({{musicOff, 0}, {musicOn, 1}}, s.music);
  ShowChoice({{tipsFull, 0}, {tipsLess, 1}, {tipsNone, 2}}, s.raceTips);
  ShowChoice({{smokeOff, 0}, {smokeOn, 1}, {smokeLess, 2}}, s.smoke);
  ShowChoice({{fpsOff, 0}, {fpsOn, 1}}, s.fps);
  // Kept for __Next, which tells the player about a changed tips setting when a battle is running.
  startRaceTips = s.raceTips;
  if (volumeSlider.Live()) volumeSlider->SetValueWithoutNotify(s.volume);
  ShowVolume(s.volume);
  if (recordLengthSlider.Live()) recordLengthSlider->SetValueWithoutNotify(s.maxRecordLength);
  ShowRecordLength();
}

void UISettingPane::ShowVolume(float v) {
  // The setting is a share from 0 up, shown as a rounded percentage: 0.35 reads "35%".
  if (volumeText.Live()) volumeText->SetText(Format("{0}%", MathUtils::RoundToInt(v * 100.0)));
}

void UISettingPane::ShowRecordLength() {
  if (recordLengthText.Live()) recordLengthText->SetText(Format("{0}s", SettingData::Instance().GetMaxRecordSeconds()));
}

// Handlers change the shared SettingData at once, so there is no way to cancel; saving and
// applying wait for __Next. The numbers paired with the toggles must agree with those in
// ShowSettings, or the pane would show another choice than the one it stored. Smoke is the one to
// watch: less is 2, not 1.
void UISettingPane::BindSettings() {
  Ref<UISettingPane> self(*this);
  if (volumeSlider.Live()) {
    volumeSlider->onValueChanged.Connect(self, [this](float v) {
      SettingData::Instance().volume = v;
      ShowVolume(v);
    });
  }
  if (recordLengthSlider.Live()) {
    recordLengthSlider->onValueChanged.Connect(self, [this](float v) {
      SettingData::Instance().maxRecordLength = v;
      ShowRecordLength();
    });
  }
  WriteOnChoice(self, {{graphicsVeryLow, 0}, {graphicsLow, 1}, {graphicsMedium, 2}, {graphicsHigh, 3}},
                &SettingData::quality);
  WriteOnChoice(self, {{controlA, 0}, {controlB, 1}, {controlC, 2}}, &SettingData::control);
  WriteOnChoice(self, {{musicOff, 0}, {musicOn, 1}}, &SettingData::music);
  WriteOnChoice(self, {{smokeOff, 0}, {smokeLess, 2}, {smokeOn, 1}}, &SettingData::smoke);
  WriteOnChoice(self, {{fpsOff, 0}, {fpsOn, 1}}, &SettingData::fps);
  WriteOnChoice(self, {{tipsFull, 0}, {tipsLess, 1}, {tipsNone, 2}}, &SettingData::raceTips);
}

void UISettingPane::BindButtons() {
  Ref<UISettingPane> self(*this);
  auto bind = [&](const Ref<ui::Button>& button, std::function<void()> action) {
    if (button.Live()) button->onClick.Connect(self, std::move(action));
  };
  bind(nextButton, [this] { __Next(); });
  bind(configButton, [this] { __ConfigControl(); });
  bind(renameButton, [this] { __RenameDriver(); });
  bind(deleteButton, [this] { __Delete(); });
  bind(daConfirmButton, [this] { __DeleteConfirm(); });
  bind(daBackButton, [this] {
    if (deleteAccountPane.Live()) deleteAccountPane->SetActive(false);
  });
  bind(languageButton, [this] { __Language(); });
  bind(toPrivacyPolicyButton, [this] { __ToPrivacyPolicy(); });
  bind(privateSettingsButton, [this] { __ShowPrivateSettings(); });
  bind(deleteProgressButton, [this] { __Delete_Progress(); });
  bind(linkButton, [this] { __LinkAccount(); });
  bind(connectButton, [this] { __LogOnline(); });
  bind(logoutButton, [this] { __LogoutAccount(); });
}

// Shows page i and hides the others; an index outside panes hides them all. Returns the pane so
// that calls can be chained after Show.
UISettingPane& UISettingPane::GotoTag(int i) {
  // The false asks for no selection event, since onSelection leads back into this method.
  if (tags.Live()) tags->SetSelected(i, false);
  for (std::size_t j = 0; j < panes.size(); ++j) {
    if (panes[j].Live()) panes[j]->SetActive(static_cast<int>(j) == i);
  }
  return *this;
}

// Fills in the profile page and decides which account buttons fit the current state. It runs at
// the start and again from __EnterGame after going online, so both directions are set: buttons are
// shown as well as hidden.
void UISettingPane::UpdateProfile() {
  const auto& profile = DataManager::Ins().playerData;
  if (profile) {
    if (driverNameText.Live()) driverNameText->SetText(profile->playerName);
    if (playedTimeText.Live()) playedTimeText->SetText(MathUtils::GetTimeString(profile->totalPlayedTime));
    if (accountIdText.Live()) {
      // Without a login the ID stored in the profile stands in for the one from the service.
      const std::string id = Services().IsAuthenticated() ? Services().GetBackendID() : profile->backendID;
      accountIdText->SetText(id);
    }
  }
  const bool authenticated = Services().IsAuthenticated();
  const bool linked = Services().IsAccountLinked();
  if (accountText.Live()) {
    accountText->SetText(Services().AccountDisplayName());
    // Red without a login, orange when logged in but not linked, the prefab's own colour when
    // linked. A missing login wins over the linked flag.
    accountText->SetColour(!authenticated ? Vec4{1, 0, 0, 1} : linked ? accountTextOriginColor : Vec4{1, 0.5f, 0, 1});
  }
  const bool free = noracing();
  auto show = [](const Ref<ui::Button>& button, bool shown) {
    if (button.Live()) button->GetNode().SetActive(shown);
  };
  // During a race all five are hidden. Outside one, a player logged in with a linked account sees
  // rename, logout and delete; one without a login sees rename and connect.
  show(renameButton, free);
  show(logoutButton, authenticated && free);
  show(linkButton, authenticated && free && !linked);
  show(connectButton, free && !authenticated);
  show(deleteButton, authenticated && free);
}

// Closes the pane and puts the changes into effect. Besides the button, __LinkAccount calls it,
// and closed_ makes a second call do nothing, so the callback and the saving happen once.
void UISettingPane::__Next() {
  if (closed_) return;
  closed_ = true;
  languageChanged_ = beginLanguage != i18n::Localization::Instance().CurrentLanguage();
  PageLoader::SetBlackMarginVisible(cachedMarginVisible);
  // The canvas made by Show holds the pane, so destroying it takes the pane along; a pane placed
  // elsewhere removes its own node. The code below still uses members, so it depends on Destroy
  // leaving this object usable until the method returns.
  if (canvas.Live()) {
    canvas->GetNode().Destroy();
  } else {
    GetNode().Destroy();
  }
  // Saved and applied ahead of the race refresh and the callback, so both work with the new
  // settings.
  SettingData::Save();
  SettingData::ApplySetting();
  if (RaceManager* race = raceManager.TryGet()) {
    race->ApplyQualityHiddens();
    std::vector<UIInputManager*> managers;
    GetWorld().FindAll(managers);
    // Lets the input managers in the world pick up a control scheme that may have changed in the
    // middle of the race.
    for (UIInputManager* manager : managers) manager->ApplyInputer();
    raceManager.Reset();
    const auto& request = RaceManager::raceData;
    const bool battle = request && (request->type == RaceType::Battle || request->type == RaceType::Online_Battle);
    // The notice appears for the two battle types, and not when the player switched the tips back
    // to their starting value before closing.
    if (SettingData::Instance().raceTips != startRaceTips && battle) {
      MessageBox::ShowDialog(ScriptLocalization::Dialogs::Race_Tips_changes_will_take_effect_next_race());
    }
  }
  World& world = GetWorld();
  // Moved out and cleared before the call, so a callback that comes back to this pane cannot start
  // itself again.
  auto done = std::move(callback);
  callback = nullptr;
  if (done) done();
  // The race captions are pictures drawn in one language: draw them again in the new one.
  if (languageChanged_) {
    ScreenTerms::RememberLanguage();
    TextToTexture::Regernerate(world);
  }
}

void UISettingPane::__ConfigControl() {
  const int control = SettingData::Instance().control;
  // The pane offers schemes 0 to 2; another number can come from stored settings, and then no
  // editor opens.
  if (control < 0 || control > 2) {
    Log::Error("Unknown control {}", control);
    return;
  }
  ShowInputConfig(GetNode());
  // One particular account also gets the ad inspector, on top of the input editor, if that hook is
  // set.
  if (Services().IsAuthenticated() && Services().GetBackendID() == kAdInspectorAccountId &&
      SettingPaneAdsHooks::openAdInspector) {
    SettingPaneAdsHooks::openAdInspector();
  }
}

void UISettingPane::__ShowPrivateSettings() {
  if (SettingPaneAdsHooks::showPrivacyOptions) SettingPaneAdsHooks::showPrivacyOptions();
}

void UISettingPane::__RenameDriver() {
  const auto& profile = DataManager::Ins().playerData;
  Ref<UISettingPane> self(*this);
  // The dialog can outlast the pane. The handler passes whatever TryGet gives, and __EnterName
  // accepts null: the name is still stored, just not shown here.
  InputBox::ShowDialog(
      ScriptLocalization::Dialogs::Change_driver_name_to(),
      [self](const std::string& v) { __EnterName(self.TryGet(), v); }, profile ? profile->playerName : "")
      .AnimateShow();
}

void UISettingPane::__EnterName(UISettingPane* pane, const std::string& v) {
  // Tags are filtered before the blank check, so an answer that the filter leaves empty is refused
  // as well.
  const std::string name = StringUtils::FilterHtmlTags(v);
  // A blank answer keeps the name the driver has: rooms and chat show nobody without one.
  if (StringUtils::IsBlank(name)) return;
  if (pane && pane->driverNameText.Live()) pane->driverNameText->SetText(name);
  auto& profile = DataManager::Ins().playerData;
  if (!profile) return;
  profile->playerName = name;
  // The profile is changed and saved before the hook runs, so a hook that reads the name from it
  // finds the new one.
  DataManager::Ins().Save(true);
  if (SettingPaneAccountHooks::pushDisplayName) SettingPaneAccountHooks::pushDisplayName();
}

void UISettingPane::__LogoutAccount() {
  Ref<UISettingPane> self(*this);
  // The first handler is the answer that changes nothing; the second logs out, provided the pane
  // still exists.
  MessageBox::ShowDialog(
      ScriptLocalization::Dialogs::Logout_and_switch_to_another_account(), [] {},
      [self] {
        if (self.Live()) self->__DoLogout();
      });
}

void UISettingPane::__DoLogout() {
  // A missing uploadsIdle hook counts as idle. Pending uploads are waited for when there is a hook
  // to flush them; otherwise the logout goes ahead at once.
  const bool idle = !SettingPaneAccountHooks::uploadsIdle || SettingPaneAccountHooks::uploadsIdle();
  if (idle || !SettingPaneAccountHooks::flushUploads) {
    __LogoutDone({});
    return;
  }
  uiwait = Ref<UIPleaseWait>(UIPleaseWait::Show(ScriptLocalization::Dialogs::Saving_current_game_progress() + "..."));
  // Captures the wait box and not the pane, so the login pane still appears if this one is closed
  // during the upload.
  SettingPaneAccountHooks::flushUploads([wait = uiwait] { __LogoutDone(wait); });
}

// Common end of both logout paths; the direct one passes an empty Ref, which the check skips.
void UISettingPane::__LogoutDone(Ref<UIPleaseWait> wait) {
  if (wait.Live()) wait->Close();
  if (SettingPaneAccountHooks::showLoginPane) SettingPaneAccountHooks::showLoginPane();
}

void UISettingPane::__LinkAccount() {
  Ref<UISettingPane> self(*this);
  Services().ShowLinkPane([self](bool linked) {
    if (!linked) return;
    // Closing first also saves the settings. The success message does not depend on the pane, so
    // it appears even if the player closed it meanwhile.
    if (self.Live()) self->__Next();
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::Account_linked_successful());
  });
}

void UISettingPane::__LogOnline() {
  Ref<UISettingPane> self(*this);
  // Reloaded data needs a fresh main scene whether or not the pane is still there. If nothing was
  // reloaded, a living pane just refreshes its profile page and a closed one needs nothing.
  Services().GoOnline([self](bool dataReloaded) {
    if (self.Live()) {
      self->__EnterGame(dataReloaded);
    } else if (dataReloaded) {
      PageManager::LoadScene("Scenes/UI/Main");
    }
  });
}

void UISettingPane::__EnterGame(bool dataReloaded) {
  if (dataReloaded) {
    PageManager::LoadScene("Scenes/UI/Main");
  } else {
    UpdateProfile();
  }
}

void UISettingPane::__Delete() {
  if (deleteAccountPane.Live()) deleteAccountPane->SetActive(true);
}

void UISettingPane::__DeleteInputChanged(const std::string& text) {
  // Compared in upper case, so "delete" and "Delete" enable the button too.
  if (daConfirmButton.Live()) daConfirmButton->SetInteractable(Upper(text) == kDeleteWord);
}

void UISettingPane::__DeleteConfirm() {
  // Tests the word again at the click instead of relying on the button's state; a missing input
  // field also counts as not confirmed.
  if (!daInput.Live() || Upper(daInput->GetText()) != kDeleteWord) {
    MessageBox::ShowDialog("Please input \"DELETE\" to confirm delete account.");
    return;
  }
  DoDeleteAccount();
}

// Starts the deletion and returns; the outcome arrives in __Delete_Result or __Delete_Error. The
// wait box is registered under the pane's Ref, and both of them dispose it by that same Ref, so a
// new way out of here has to do so too. Without a login nothing happens.
void UISettingPane::DoDeleteAccount() {
  if (!Services().IsAuthenticated()) return;
  if (deleteAccountPane.Live()) deleteAccountPane->SetActive(false);
  Ref<UISettingPane> self(*this);
  UIPleaseWait::Show(Ref<SceneObject>(self), "Please wait ...").MakeConsist();
  Log::Info("Start calling cloud script DeleteAccount");
  // An unset hook is reported through the ordinary error path, which also removes the wait box
  // shown above.
  if (!SettingPaneAccountHooks::deleteAccount) {
    __Delete_Error(self, "no backend service is configured", "The account cannot be deleted now.");
    return;
  }
  SettingPaneAccountHooks::deleteAccount(
      [self] { __Delete_Result(self); },
      [self](const std::string& report, const std::string& message) { __Delete_Error(self, report, message); });
}

// Replaces the local data once the backend has reported success, so a failed deletion leaves the
// player's progress alone. The new data is saved before the upload is started, and the new login
// waits until the message is answered.
void UISettingPane::__Delete_Result(Ref<UISettingPane> pane) {
  UIPleaseWait::Dispose(Ref<SceneObject>(pane));
  DataManager& data = DataManager::Ins();
  data.ReLoad(data.CreateData());
  data.Save(true);
  if (SettingPaneAccountHooks::flushUploads) SettingPaneAccountHooks::flushUploads(nullptr);
  MessageBox::ShowDialog("Deleting success.\nPlease wait seconds to start a new game.",
                         [pane] { __StartNewAccount(pane); })
      .MakeDontDestroy()
      .AnimateShow();
}

// The report goes to the log and the message to the player.
void UISettingPane::__Delete_Error(Ref<UISettingPane> pane, const std::string& report, const std::string& message) {
  UIPleaseWait::Dispose(Ref<SceneObject>(pane));
  Log::Error("Deleting the account failed: {}", report);
  MessageBox::ShowDialog(message);
}

void UISettingPane::__StartNewAccount(Ref<UISettingPane> pane) {
  if (!SettingPaneAccountHooks::startNewLogin) {
    __AfterDeletionLogin(pane);
    return;
  }
  // The result of the login is ignored: the main scene is loaded either way.
  SettingPaneAccountHooks::startNewLogin([pane](bool) { __AfterDeletionLogin(pane); });
}

void UISettingPane::__AfterDeletionLogin(Ref<UISettingPane> pane) {
  if (SettingPaneAccountHooks::forgetLogin) SettingPaneAccountHooks::forgetLogin();
  UIPleaseWait::Dispose(Ref<SceneObject>(pane));
  PageManager::LoadScene("Scenes/UI/Main");
}

// Asks twice, and the progress is deleted after the second yes. The handlers capture nothing, so
// they work without the pane.
void UISettingPane::__Delete_Progress() {
  MessageBox::ShowDialog(
      ScriptLocalization::Dialogs::Ensure_delete_progress(), [] {},
      [] {
        MessageBox::ShowDialog(
            ScriptLocalization::Dialogs::Ensure_delete_progress_again(), [] {}, [] { __DoDelete(); })
            .MakeDontDestroy()
            .AnimateShow();
      });
}

void UISettingPane::__DoDelete() {
  DataManager& data = DataManager::Ins();
  // Copied before ReLoad replaces the profile. Putting it into the new one keeps the player on the
  // same account with fresh progress, whereas __Delete_Result drops the old ID along with the
  // account.
  const std::string backend = data.playerData ? data.playerData->backendID : std::string();
  data.ReLoad(data.CreateData());
  if (data.playerData) data.playerData->SetBackendID(backend);
  data.Save(true);
  if (SettingPaneAccountHooks::flushUploads) SettingPaneAccountHooks::flushUploads(nullptr);
  PageManager::LoadScene("Scenes/UI/Main");
}

void UISettingPane::__Language() {
  if (languagePane.Live()) languagePane->GetNode().SetActive(true);
}

void UISettingPane::__ToPrivacyPolicy() {
  if (!Services().OpenUrl(kPrivacyPolicyUrl)) Log::Warning("The privacy policy page could not be opened");
}

void UISettingPaneLanguage::OnStart() {
  // Runs before onSelection is connected, because it selects the current language's entry with
  // events on. Connected earlier, __SelectionTag would set a language just from opening the page,
  // and the first in the list if the current one is not offered.
  InitTags();
  if (categories.Live()) {
    categories->onSelection.Connect(Ref<UISettingPaneLanguage>(*this),
                                    [this](int i, ToggleButton* button) { __SelectionTag(i, button); });
  }
  if (closeButton.Live()) {
    // The page is hidden, not destroyed, and __Language shows the same one again.
    closeButton->onClick.Connect(Ref<UISettingPaneLanguage>(*this), [this] { GetNode().SetActive(false); });
  }
  if (versionText.Live()) versionText->SetText("v" + Services().AppVersion());
}

// Fits the list entries to the offered languages, reusing those that exist. With one entry and
// three languages, two more are made from tagBuild; entries beyond the number of languages are
// hidden and kept.
void UISettingPaneLanguage::InitTags() {
  auto& terms = i18n::Localization::Instance();
  tags = terms.Languages();
  if (!originTagItem.Live() || !categories.Live()) return;
  if (tagTs.empty()) tagTs.push_back(originTagItem);
  const int count = static_cast<int>(tags.size());
  for (int i = 0; i < count; ++i) {
    Node* item = nullptr;
    if (i < static_cast<int>(tagTs.size()) && tagTs[static_cast<std::size_t>(i)].Live()) {
      item = tagTs[static_cast<std::size_t>(i)].TryGet();
      item->SetActive(true);
    } else {
      item = &GetWorld().Instantiate(tagBuild, &categories->GetNode(), "Tag");
      tagTs.push_back(Ref<Node>(*item));
    }
    if (auto* toggle = item->Get<ToggleButton>()) {
      // The position in tags, which __SelectionTag receives back and uses to find the language.
      toggle->index = i;
      toggle->BindGroup(categories.Get());
    }
    if (auto* label = item->GetInChildren<ui::Text>())
      label->SetText(LanguageNameIn(tags[static_cast<std::size_t>(i)]));
  }
  for (std::size_t i = tags.size(); i < tagTs.size(); ++i) {
    if (tagTs[i].Live()) tagTs[i]->SetActive(false);
  }
  const auto current = std::find(tags.begin(), tags.end(), terms.CurrentLanguage());
  // A current language that is not in the list marks the first entry.
  categories->SetSelected(current == tags.end() ? 0 : static_cast<int>(current - tags.begin()), true);
  if (languageText.Live()) languageText->SetText(LanguageNameIn(terms.CurrentLanguage()));
}

void UISettingPaneLanguage::__SelectionTag(int index, ToggleButton*) {
  // Also turns away the negative index of an empty selection before it is used on tags.
  if (index < 0 || index >= static_cast<int>(tags.size())) return;
  auto& terms = i18n::Localization::Instance();
  // Takes effect immediately. The settings pane finds the difference when it closes and has the
  // race captions drawn again.
  terms.SetLanguage(tags[static_cast<std::size_t>(index)]);
  if (languageText.Live()) languageText->SetText(LanguageNameIn(tags[static_cast<std::size_t>(index)]));
}

void UISettingReplay::OnCreate() {
  Ref<UISettingReplay> self(*this);
  if (playButton.Live()) playButton->onClick.Connect(self, [this] { __Play(); });
  if (blacklistButton.Live()) {
    blacklistButton->onClick.Connect(self, [] {
      if (ScreenHooks::showBlacklist) {
        ScreenHooks::showBlacklist(kBlacklistOrder);
      } else {
        Log::Warning("The block list comes with online play");
      }
    });
  }
}

// Checks the file each time the page is enabled, so a replay recorded or removed since then shows
// up correctly.
void UISettingReplay::OnEnable() {
  const std::string path = PlaybackFile::DEFAULT_PATH();
  std::error_code error;
  // With the error code, exists does not throw; a path that cannot be examined counts as no
  // replay.
  const bool exists = std::filesystem::exists(path, error);
  if (infoText.Live()) {
    infoText->GetNode().SetActive(exists);
    if (exists) {
      const auto written = std::filesystem::last_write_time(path, error);
      // The file clock may have another epoch than the system clock, and to_time_t takes the
      // system clock's own duration, hence the conversion and the cast.
      const auto system = std::chrono::file_clock::to_sys(written);
      const std::time_t seconds = std::chrono::system_clock::to_time_t(
          std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
      // The format needs 16 characters and the terminator, so it fits; if localtime fails the text
      // stays empty.
      char stamp[32] = {};
      if (const std::tm* local = std::localtime(&seconds)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", local);
      infoText->SetText(stamp);
    }
  }
  // Without a living master the page counts as outside a race. Inside one a replay must not be
  // started, as loading it replaces the race.
  const bool racing = master.Live() && !master->noracing();
  if (playButton.Live()) playButton->GetNode().SetActive(exists && !racing);
}

void UISettingReplay::__Play() {
  // Hidden first, so that a second click cannot start another load.
  if (playButton.Live()) playButton->GetNode().SetActive(false);
  // The load begins from the wait page's callback, when this component may be gone, so the world
  // is captured and not this.
  World* world = &GetWorld();
  PageWait::Show("Loading ...", [world] { __Load(*world); });
}

void UISettingReplay::__Load(World& world) {
  PlaybackFile::StartLoad(world, PlaybackFile::DEFAULT_PATH(), [](const std::shared_ptr<PlaybackManager>& replay) {
    // The replay holds its race request weakly. A failed load and an expired request both end up
    // null here and lead back to the garage.
    std::shared_ptr<RaceData> request = replay ? replay->raceData.lock() : nullptr;
    if (request) {
      RaceManager::LoadRace(request);
    } else {
      // Put off through the updater, so the scene change does not run inside the loader's own
      // callback.
      Updater::Later(UpdaterAction([] { PageManager::LoadScene("Scenes/UI/Garage"); }), 0);
    }
  });
}

}  // namespace cs
