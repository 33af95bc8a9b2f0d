// Tour shots of the account panes: the new-device pane, the reconnect dialog, the progress chooser, the
// registration and log-in panes, the update prompt, and the settings' account line offline and registered.
#include "backend/account/ask_update_pane.h"
#include "backend/account/conflix_pd_chooser.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/account/new_device_pane.h"
#include "backend/account/reconnect_dialog.h"
#include "backend/account_services.h"
#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/json_value.h"
#include "engine/scene/world.h"
#include "support/live_service.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_please_wait.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace cs::tour {
namespace {

// Turns a failed step into an exception whose text is `what`, so a shot stops at the first step
// that did not work and the steps after it can count on the earlier ones. The callbacks in LogIn
// use it as well, and there it throws from inside the callback.
void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what);
}

// Gives the first T that the world's search finds, or null when there is none. The world keeps
// ownership, so the pointer is good only while that component lives. The wait loops below use the
// null result as their "not there yet".
template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// The main screen with the name prompt answered, the backdrop for every pane.
void ToMain(test::GameHarness& game) {
  test::UiDriver driver(game);
  Require(driver.WaitForScene("Scenes/UI/Main"), "the main screen never came");
  // The prompt can come later than the scene itself. Waiting for it here is what makes the plain
  // dereference two lines further down valid.
  Require(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }), "no name prompt");
  game.Frames(45);
  // The name goes straight into the input field rather than through key events; only the
  // confirmation is a real tap on the button.
  FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Kei");
  Require(driver.Tap("OK"), driver.LastError());
  game.Frames(30);
}

// Gives a pane that has just been opened or changed 40 frames before the shot function returns.
// The shots of short-lived overlays leave this out on purpose.
void Settle(test::GameHarness& game) {
  game.Frames(40);
}

/// A profile with some progress, for the chooser's two lines.
std::shared_ptr<PlayerData> Progress(int cash, int gold, float played) {
  // Only the values that differ between two profiles are parameters. The carport is 3 in both, so
  // the chooser's two lines differ in coins, gems and played time alone.
  auto profile = DataManager::Ins().CreateData();
  profile->coins = cash;
  profile->gems = gold;
  profile->carport = 3;
  profile->totalPlayedTime = played;
  return profile;
}

// A registered account on a service of the tour's own, for the settings' account line.
std::unique_ptr<test::LiveService>& Service() {
  // Null until a shot first needs the service, then kept until the program ends. The reference
  // lets callers fill the pointer in place. Because one service is shared by the shots, accounts
  // made in one shot are still there in the next.
  static std::unique_ptr<test::LiveService> live;
  return live;
}
std::unique_ptr<BackendService>& Client() {
  // Owns the client that PFAccount and the account services work with. LogIn replaces it on each
  // call, so no pointer to the client should be kept from one login to the next.
  static std::unique_ptr<BackendService> client;
  return client;
}

// `done` is taken by reference because a callback sets it while the loop runs; a copy would stay
// false to the end. The limit is 5000 turns of one frame and at least one millisecond, so a
// missing answer fails after five seconds or more, not at once.
void WaitFor(test::GameHarness& game, const bool& done) {
  for (int i = 0; i < 5000 && !done; ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Require(done, "the service did not answer");
}

/// Logs in to the tour's service by this install's device; with `credentials` also registers a user name.
/// `storage` connects the cloud save and the account's other services to it, as the start-up does.
void LogIn(test::GameHarness& game, bool credentials, bool storage) {
  // The service is started only once, by whichever shot comes here first. The shot of the refused
  // deletion starts it earlier itself, and this line then keeps that one along with the fault set
  // on it.
  if (!Service()) Service() = std::make_unique<test::LiveService>();
  Require(!Service()->Url().empty(), "the service did not start");
  // The client is built anew because it takes the Http object of the game passed in; one left from
  // an earlier shot would still be tied to that shot's game.
  Client() = std::make_unique<BackendService>(game.GetGame().GetNet().Http(), Service()->Url(), PFAccount::TitleID);
  // PFAccount gets a bare pointer while Client() keeps the ownership. The assignment above has
  // just destroyed the previous client, so this has to follow before anything asks PFAccount for
  // its service.
  PFAccount::SetService(Client().get());
  bool done = false;
  Client()->LoginWithDevice("custom", PFAccount::DeviceID(), true,
                            [&](const std::optional<BackendError>& error, const JsonValue& data) {
                              Require(!error, "the device login failed");
                              LoginResult result;
                              (void)FromJson(data, result);
                              // The account data is stored before `done` is set, so whoever waits
                              // on the flag finds PFAccount already up to date.
                              PFAccount::UpdateLoginInfo(result);
                              done = true;
                            });
  WaitFor(game, done);
  // The same flag serves both requests. Without this reset the second wait would end at once, on
  // the login's answer.
  done = false;
  if (credentials)
    Client()->AddCredentials("kei_drift", "kei@drift.example", "secret99",
                             [&](const std::optional<BackendError>& error, const JsonValue&) {
                               Require(!error, "the registration failed");
                               PFAccount::UpdateAccountInfo(std::string("kei_drift"));
                               done = true;
                             });
  // The callback writes to `done`, a local of this function, so the answer has to be waited for
  // before returning.
  if (credentials) WaitFor(game, done);
  // Comes last, when the login has been answered and PFAccount knows the account.
  if (storage) AccountServices::Install(*Client(), game.GetGame().GetNet().Http(), Service()->Url());
}

void LogInRegistered(test::GameHarness& game) {
  // Credentials without storage: the settings' account line needs a registered name, but nothing
  // in that shot saves to the cloud.
  LogIn(game, true, false);
}

/// The settings' profile tab of a guest account (logged in by its device, not registered).
UISettingPane& GuestProfile(test::GameHarness& game, test::UiDriver& driver) {
  // The order matters: the main screen first, then the login, and only then the settings, so that
  // the pane opens with the account already logged in. The few frames between the taps give the
  // pane and its tab time to appear. The returned pane belongs to the world and is valid only
  // while it stays open.
  ToMain(game);
  LogIn(game, false, true);
  Require(driver.Tap("Main/Settings"), driver.LastError());
  game.Frames(3);
  Require(driver.Tap("Settings/Profile"), driver.LastError());
  game.Frames(3);
  return *FindComponent<UISettingPane>(game.GetWorld());
}

/// Runs frames with a millisecond of wall time each until `done` holds, so that the service's answers come.
void WaitUntil(test::GameHarness& game, const std::function<bool()>& done, const std::string& what) {
  // The condition is asked again before each frame and once more after the loop, so an answer that
  // arrives in the last frame still counts. It should therefore only look at the game and change
  // nothing.
  for (int i = 0; i < 5000 && !done(); ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Require(done(), what);
}

std::string BoxText(World& world) {
  std::vector<MessageBox*> boxes;
  world.FindAll(boxes);
  // Reads the last box found. The result is empty when there is no box, when its text component is
  // gone, or when the text itself is empty, so a caller that waits for a non-empty result waits
  // for a box with words in it.
  return boxes.empty() || !boxes.back()->text.Live() ? std::string() : boxes.back()->text->GetText();
}

/// The deletion panel with the word typed, confirmed: the wait overlay, then the service's answer.
void ConfirmDeletion(test::GameHarness& game, test::UiDriver& driver) {
  // Returns right after the confirming tap without running another frame. That leaves the caller
  // to choose the moment: one frame later for the wait overlay, or a longer wait for the service's
  // answer.
  UISettingPane& pane = GuestProfile(game, driver);
  Require(driver.Tap("Settings/Delete account"), driver.LastError());
  game.Frames(3);
  pane.daInput->SetText("delete");
  game.Frames(2);
  Require(driver.Tap("Settings/Delete for good"), driver.LastError());
}

}  // namespace

void AddAccountsShots(std::vector<Shot>& shots) {
  // The shots here share the default harness options. Their functions capture nothing, so what
  // passes from one shot to another goes through Service() and Client() or the game's own global
  // state.
  const test::HarnessOptions plain;
  shots.push_back({"accounts", "new-device", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     // The callback is empty because the shot ends with the pane open and no
                     // choice is made.
                     NewDevicePane::Show([] {});
                     Settle(game);
                   }});
  shots.push_back({"accounts", "reconnect", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     ReconnectDialog::Show([] {}, [] {});
                     Settle(game);
                   }});
  shots.push_back({"accounts", "chooser-none", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     // The first profile is ahead in each value that differs: 52000 coins against
                     // 18000, 120 gems against 35, and 9000 played against 4000. No line is
                     // tapped, so the chooser is shown before a selection.
                     ConflixPDChooser::Show(Progress(52000, 120, 9000), Progress(18000, 35, 4000),
                                            [](const std::shared_ptr<PlayerData>&) {});
                     Settle(game);
                   }});
  shots.push_back({"accounts", "chooser-remote", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     ConflixPDChooser::Show(Progress(52000, 120, 9000), Progress(18000, 35, 4000),
                                            [](const std::shared_ptr<PlayerData>&) {});
                     game.Frames(3);
                     test::UiDriver driver(game);
                     // Same two profiles as in the shot before, so the pictures differ only by
                     // this selection. The three frames above let the chooser come up before it is
                     // tapped.
                     Require(driver.Tap("Remote"), driver.LastError());
                     Settle(game);
                   }});
  shots.push_back({"accounts", "link", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     LinkAccountPane& pane = LinkAccountPane::ShowLinkPane(nullptr);
                     // The repeated password stays empty, which is enough here because the form is
                     // only shown. The shot that really signs up fills in that field too.
                     pane.inputUsername->SetText("kei_drift");
                     pane.inputEmail->SetText("kei@drift.example");
                     pane.inputPS->SetText("secret99");
                     Settle(game);
                   }});
  shots.push_back({"accounts", "login", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     NewDevicePane::Show([] {});
                     game.Frames(3);
                     test::UiDriver driver(game);
                     // The log-in pane is reached through the new-device pane's button, the way a
                     // player gets there, and not opened directly.
                     Require(driver.Tap("Account/Log in"), driver.LastError());
                     Settle(game);
                   }});
  shots.push_back({"accounts", "update", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     AskUpdatePane::Show("1.2.0");
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-offline", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     test::UiDriver driver(game);
                     Require(driver.Tap("Main/Settings"), driver.LastError());
                     game.Frames(3);
                     // No login comes before this, which is what makes the account line show its
                     // offline state. The tab is chosen by its index instead of by a tap.
                     FindComponent<UISettingPane>(game.GetWorld())->GotoTag(2);
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-registered", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     // Has to come before the settings are opened, so that the pane finds the
                     // registered account when it appears.
                     LogInRegistered(game);
                     test::UiDriver driver(game);
                     Require(driver.Tap("Main/Settings"), driver.LastError());
                     game.Frames(3);
                     FindComponent<UISettingPane>(game.GetWorld())->GotoTag(2);
                     Settle(game);
                   }});
  // The settings' account actions, through the pane's buttons against the tour's service.
  shots.push_back({"accounts", "settings-logout-ask", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     GuestProfile(game, driver);
                     Require(driver.Tap("Settings/Log out"), driver.LastError());
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-logout-saving", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     GuestProfile(game, driver);
                     DataManager::Ins().Save(true);  // progress waiting for its upload
                     Require(driver.Tap("Settings/Log out"), driver.LastError());
                     game.Frames(30);
                     Require(driver.Tap("OK"), driver.LastError());
                     // One frame only and no Settle: the overlay stands just while the save is
                     // under way, and 40 more frames could be enough for the answer to take it
                     // away.
                     game.Frames(1);
                     Require(FindComponent<UIPleaseWait>(game.GetWorld()) != nullptr, "no saving overlay");
                   }});
  shots.push_back({"accounts", "settings-logout-login", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     GuestProfile(game, driver);
                     DataManager::Ins().Save(true);
                     Require(driver.Tap("Settings/Log out"), driver.LastError());
                     game.Frames(30);
                     Require(driver.Tap("OK"), driver.LastError());
                     // The same steps as the shot before, carried on past the overlay. The log-in
                     // pane appears only after the upload is answered, which takes wall time, so a
                     // fixed number of frames would not do.
                     WaitUntil(
                         game, [&] { return FindComponent<LoginAccountPane>(game.GetWorld()) != nullptr; },
                         "no login pane after logging out");
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-linked", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     GuestProfile(game, driver);
                     Require(driver.Tap("Settings/Link"), driver.LastError());
                     game.Frames(3);
                     LinkAccountPane* link = FindComponent<LinkAccountPane>(game.GetWorld());
                     Require(link != nullptr, "no link pane");
                     // A name of its own each run: the tour's service keeps its accounts.
                     const std::string name =
                         "kei" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 100000);
                     // The remainder keeps the number to five digits at most: a clock count of
                     // 987654321 gives 54321 and the name "kei54321".
                     link->inputUsername->SetText(name);
                     link->inputEmail->SetText(name + "@drift.example");
                     link->inputPS->SetText("secret99");
                     link->inputPsRe->SetText("secret99");
                     game.Frames(2);
                     Require(driver.Tap("Account/Sign up"), driver.LastError());
                     WaitUntil(
                         game, [&] { return !BoxText(game.GetWorld()).empty(); }, "no confirmation");
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-delete-confirm", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     UISettingPane& pane = GuestProfile(game, driver);
                     Require(driver.Tap("Settings/Delete account"), driver.LastError());
                     game.Frames(3);
                     // The word is typed but the confirming button is not tapped, so the account
                     // remains and the panel shows its filled-in state.
                     pane.daInput->SetText("delete");
                     Settle(game);
                   }});
  shots.push_back({"accounts", "settings-delete-wait", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     ConfirmDeletion(game, driver);
                     // As with the saving overlay, a single frame catches the wait before the
                     // service's answer replaces it.
                     game.Frames(1);
                     Require(FindComponent<UIPleaseWait>(game.GetWorld()) != nullptr, "no wait overlay");
                   }});
  shots.push_back({"accounts", "settings-delete-done", plain, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     ConfirmDeletion(game, driver);
                     // Looks for the success message itself, not just for a box, so a refusal does
                     // not pass for a deletion. If the game's wording changes, this text must
                     // change with it.
                     WaitUntil(
                         game, [&] { return BoxText(game.GetWorld()).find("Deleting success.") != std::string::npos; },
                         "the deletion never answered");
                     Settle(game);
                   }});
  Shot refused{"accounts", "settings-delete-error", plain, [](test::GameHarness& game) {
                 test::UiDriver driver(game);
                 // The fault has to be set before the deletion is asked for, so the service is
                 // started here and not left to LogIn.
                 if (!Service()) Service() = std::make_unique<test::LiveService>();
                 Require(Service()->Operator("fault cloud/execute 1123 1") == 0, "the fault was not set");
                 ConfirmDeletion(game, driver);
                 // Unlike the successful deletion, this accepts whatever text the box carries,
                 // since the refusal's wording is not what the shot checks.
                 WaitUntil(
                     game, [&] { return !BoxText(game.GetWorld()).empty(); }, "the deletion never answered");
                 Settle(game);
               }};
  refused.expectedErrors = 1;  // the service's refusal, logged with its full report
  shots.push_back(std::move(refused));
}

}  // namespace cs::tour
