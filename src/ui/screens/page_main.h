#pragma once
// The main screen: the player's car under the menu, the way to the play screen, the garage and the settings,
// a button that hides the menu, and the driver-name prompt of a new profile.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace cs {

/// The orbit camera around the car of the main screen, which the garage supplies; its callbacks are empty when
/// there is none.
struct MenuOrbit {
  /// Turns the camera to face `target` and lets the player roll it round and zoom.
  std::function<void(Vec3 target)> aim;
  std::function<void(bool on)> setOn;
  /// The sideways turn of the view, degrees: it leaves the car beside the menu.
  std::function<void(float degrees)> setPanOffset;
};

/// Panes that later parts of the game supply; until then their buttons only log that they are missing.
struct ScreenHooks {
  /// Opens the settings pane; `onClosed` runs when it closes.
  static std::function<void(std::function<void()> onClosed)> showSettings;
  static std::function<void()> startMusic;
  static std::function<void()> showStatistics;
  /// Uploads the main car's livery for online play; `done` always comes, also when the upload fails.
  static std::function<void(std::function<void()> done)> startLiveryCycle;
  /// Runs `enter` once the account is registered: at once when it is, after the registration pane when not;
  /// `cancelled` when the player backs out of it.
  static std::function<void(std::function<void()> enter, std::function<void()> cancelled)> checkLinkAndEnter;
  /// Each start of the main screen and of the garage, for the account's once-a-run checks.
  static std::function<void()> mainStarted;
  /// Puts an orbit on the main screen's camera.
  static std::function<MenuOrbit(Node& camera)> attachMenuOrbit;
  static std::function<void()> garageStarted;
  /// Opens the block list window at this sorting order.
  static std::function<void(int sortingOrder)> showBlacklist;
};

class PageMain : public Component {
 public:
  /// Backend accounts that see the administrators' button: 16 upper-case hexadecimal digits each.
  static const std::array<std::string, 3> kAdministratorIds;
  static constexpr float kMenuPanOffset = -3.5f;  // m, the car sits right of the menu
  static constexpr float kCarRise = 0.6f;         // m, the car is set down this far above the floor

  Ref<Node> carLocator;
  Ref<ui::Text> versionText;
  Ref<ui::Button> playButton, garageButton, settingButton, hideButton, adminButton;
  bool playerNameChecked = false;
  std::vector<Ref<Node>> hideUIObjects;
  bool isHide = false;
  /// The orbit camera's sideways offset of the car: the menu shown leaves it to the right.
  float panOffset = kMenuPanOffset;
  MenuOrbit orbit;
  static constexpr float kOrbitTargetRise = 1.2f;  // m above the car's locator

  void GotoPlay();
  void GotoGarage();
  void ShowSetting();
  void onHideButtonClicked();
  void __Admin();
  /// Stores the typed name without its tags; false, and nothing stored, when no name is left.
  static bool __EnterName(const std::string& v);
  static bool IsAdministrator(const std::string& backendId);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
