#pragma once
// The settings pane: a modal window with tabs for the game settings, the controls and their layout editor, the
// driver's profile and the saved replay, and a language tab. Changes go into SettingData at once and are saved
// and applied when the pane closes.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <functional>
#include <string>
#include <vector>

namespace cs {

class RaceManager;
class World;
class ToggleButtonGroup;
class ToggleButton;
class UIPleaseWait;
class UISettingPaneLanguage;
namespace ui {
class Canvas;
}

/// What the pane reaches of the ads: the consent flow's privacy options and the video client's inspector.
/// The ads install them; without them the privacy button stays hidden and no inspector opens.
struct SettingPaneAdsHooks {
  static inline std::function<bool()> needPrivacyEntry;
  static inline std::function<void()> showPrivacyOptions;
  static inline std::function<void()> openAdInspector;
};

/// What the pane reaches of the backend account beyond the shared services: the cloud save's queue, the login
/// pane, the account's deletion and the log-in flow it starts. The backend installs them; without them logging
/// out goes straight to nothing and no account can be deleted.
struct SettingPaneAccountHooks {
  /// True when no progress waits for upload and none is being sent.
  static inline std::function<bool()> uploadsIdle;
  /// Sends what waits at once; `done` (may be empty) runs when that is over, whatever came of it.
  static inline std::function<void(std::function<void()> done)> flushUploads;
  /// Lets the player log in to another account.
  static inline std::function<void()> showLoginPane;
  /// Runs the backend's account deletion; exactly one of the two answers comes, on the main thread. A failure
  /// gives the backend's full error report and the message meant for the player.
  static inline std::function<void(std::function<void()> deleted,
                                   std::function<void(const std::string& report, const std::string& message)> failed)>
      deleteAccount;
  /// Starts a new log-in flow in place of the pane's; `done(dataReloaded)` once it enters the game.
  static inline std::function<void(std::function<void(bool)> done)> startNewLogin;
  /// Forgets the pane's log-in flow.
  static inline std::function<void()> forgetLogin;
  /// Pushes the driver's name to the account's display name.
  static inline std::function<void()> pushDisplayName;
};

class UISettingPane final : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/SettingPane";
  static constexpr int kCanvasLowering = 200;  // under the dialogs the pane itself opens
  static constexpr const char* kDeleteWord = "DELETE";
  /// The backend account whose layout button also opens the video client's inspector.
  static constexpr const char* kAdInspectorAccountId = "7D3B0E95A1C4F268";

  Ref<ui::Toggle> graphicsVeryLow, graphicsLow, graphicsMedium, graphicsHigh;
  Ref<ui::Button> languageButton;
  Ref<UISettingPaneLanguage> languagePane;
  Ref<ui::Toggle> controlA, controlB, controlC;
  Ref<ui::Toggle> musicOff, musicOn;
  Ref<ui::Toggle> tipsFull, tipsLess, tipsNone;
  Ref<ui::Toggle> smokeOff, smokeOn, smokeLess;
  Ref<ui::Toggle> fpsOff, fpsOn;
  Ref<ui::Slider> volumeSlider;
  Ref<ui::Text> volumeText;
  Ref<ui::Slider> recordLengthSlider;
  Ref<ui::Text> recordLengthText;
  Ref<ui::Button> configButton, nextButton;
  Ref<ui::Text> driverNameText, accountText, accountIdText, emailText, playedTimeText;
  Ref<ui::Button> renameButton, linkButton, logoutButton, connectButton, deleteButton;
  Ref<Node> deleteAccountPane;
  Ref<ui::Button> daBackButton;
  Ref<ui::InputField> daInput;
  Ref<ui::Button> daConfirmButton;
  Ref<ToggleButtonGroup> tags;
  std::vector<Ref<Node>> panes;
  Ref<ui::Button> toPrivacyPolicyButton, privateSettingsButton;
  Ref<ui::Button> deleteProgressButton;
  Ref<RaceManager> raceManager;
  Ref<ui::Canvas> canvas;
  std::function<void()> callback;
  std::string beginLanguage;
  int startRaceTips = 0;
  bool cachedMarginVisible = false;
  Vec4 accountTextOriginColor{1};
  Ref<UIPleaseWait> uiwait;

  /// Opens the pane over everything; `raceMgr` is the running race's manager, or none outside a race.
  static UISettingPane& Show(RaceManager* raceMgr);
  void SetCloseCallback(std::function<void()> action) { callback = std::move(action); }
  UISettingPane& GotoTag(int i);
  void UpdateProfile();
  bool languageChanged() const { return languageChanged_; }
  bool noracing() const { return !raceManager.Live(); }

  void __Next();
  void __ConfigControl();
  void __RenameDriver();
  static void __EnterName(UISettingPane* pane, const std::string& v);
  void __LogoutAccount();
  void __DoLogout();
  /// The upload is over (or none was waiting): the login pane. It also comes when the pane has gone meanwhile.
  static void __LogoutDone(Ref<UIPleaseWait> wait);
  void __LinkAccount();
  void __LogOnline();
  void __EnterGame(bool dataReloaded);
  void __Delete();
  void __DeleteInputChanged(const std::string& text);
  void __DeleteConfirm();
  /// Deletes the backend account; does nothing while none is logged in.
  void DoDeleteAccount();
  /// The service's answers to the deletion; they act on the profile even when the pane has gone meanwhile.
  static void __Delete_Result(Ref<UISettingPane> pane);
  static void __Delete_Error(Ref<UISettingPane> pane, const std::string& report, const std::string& message);
  /// After a deletion: a new log-in flow for a new game; `pane` may be gone by then.
  static void __StartNewAccount(Ref<UISettingPane> pane);
  static void __AfterDeletionLogin(Ref<UISettingPane> pane);
  void __Delete_Progress();
  static void __DoDelete();
  void __Language();
  void __ToPrivacyPolicy();
  void __ShowPrivateSettings();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ShowSettings();
  void BindSettings();
  void BindButtons();
  void ShowVolume(float v);
  void ShowRecordLength();
  bool languageChanged_ = false;
  bool closed_ = false;
};

/// The language tab: one tag per language the term table offers, each named in its own language.
class UISettingPaneLanguage final : public Component {
 public:
  Ref<ToggleButtonGroup> categories;
  Ref<Node> originTagItem;
  /// Builds one more tag like `originTagItem`.
  std::function<void(Node& root)> tagBuild;
  Ref<ui::Button> closeButton;
  Ref<ui::Text> languageText, versionText;
  std::vector<std::string> tags;
  std::vector<Ref<Node>> tagTs;

  void InitTags();
  void __SelectionTag(int index, ToggleButton* button);

 protected:
  void OnStart() override;
};

/// The replay tab: plays the last saved replay.
class UISettingReplay final : public Component {
 public:
  /// The block list window opens just above the pane (which sits 200 under the dialogs).
  static constexpr int kBlacklistOrder = 9801;
  Ref<UISettingPane> master;
  Ref<ui::Button> playButton;
  Ref<ui::Text> infoText;
  Ref<ui::Button> blacklistButton;

  void __Play();
  static void __Load(World& world);

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

/// Marks the saved-game chooser of the template; it has no behaviour of its own.
class UISavedGameChooser final : public Component {};

/// The term "Language" in the named language.
std::string LanguageNameIn(const std::string& language);

}  // namespace cs
