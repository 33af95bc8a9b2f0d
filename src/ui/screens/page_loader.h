#pragma once
// The first scene's page: from a cold start through settings, word list, database, profile and translations,
// the login, and on to the main screen, under a pulsing "Loading......".
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

#include <functional>

namespace cs {

class Resources;

/// The services start-up hands over to. Until the backend exists each goes straight on, offline.
struct StartupHooks {
  /// Runs the consent flow; calls `done` on the main thread when it is settled.
  static std::function<void(std::function<void()> done)> initConsent;
  /// Logs in or lets the player continue offline; `done(dataReloaded)`.
  static std::function<void(std::function<void(bool)> done)> startLogin;
  /// Reads the downloaded translation file, if there is one.
  static std::function<void()> loadLocalLocalization;
  /// Checks for a translation update, then calls `done`.
  static std::function<void(std::function<void()> done)> checkLocalizationUpdate;
  /// Sets up the ads, then calls `done`.
  static std::function<void(std::function<void()> done)> initAdsMix;
  /// Starts rendering the race label atlas and says whether it is complete.
  static std::function<void()> regenerateLabels;
  static std::function<bool()> labelsCompleted;
};

class PageLoader : public Component {
 public:
  /// The black side margins, kept across scenes; null without side margins.
  static Ref<Node> BlackMargin;
  static bool BlackMarginVisible();
  static void SetBlackMarginVisible(bool visible);
  /// The word list the chat filter reads.
  static constexpr const char* kWordList = "mingan";

  bool transfering = false;
  bool transferStarted = false;
  bool inited = false;

  void DoStart();
  /// Reads the settings (on iOS a first start writes the defaults at once) and makes the black side margins.
  void Load0();
  void LoadLocalization();
  void __umpFinished();
  void __AfterLogin(bool dataReloaded);
  void __CheckAdsMix();
  void __EnterGame();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;

 private:
  Routine Load();
  Routine EnterGame();
  void ShowWait();
};

}  // namespace cs
