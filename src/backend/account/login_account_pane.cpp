/*
 * Switches the device to a registered account in a chain of asynchronous steps: password log-in,
 * loading the progress, linking the device, then restarting the menus. One wait overlay is shared
 * by the steps and changes its text as they advance. The login in place at the start is kept in
 * previous_ until the device is linked, so that a player who turns down an empty account can
 * return to it. Callbacks hold a Ref to the pane and test it before touching members, since the
 * pane may be gone when an answer arrives.
 */
#include "backend/account/login_account_pane.h"

#include "backend/account/pane_canvas.h"
#include "backend/backend_service.h"
#include "backend/load_server_player_data.h"
#include "backend/pf_account.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_manager.h"

namespace cs {
namespace {

std::string Entry(const Ref<ui::InputField>& field) {
  return field.Live() ? field->GetText() : std::string();
}

}  // namespace

LoginAccountPane& LoginAccountPane::Show() {
  Ref<Node> made;
  auto& pane = ShowOnPaneCanvas<LoginAccountPane>(PREFAB_PATH, kCanvasLowering, made);
  pane.canvas = made;
  return pane;
}

bool LoginAccountPane::IsUserNameEntry(const std::string& entry) {
  const std::size_t at = entry.find('@');
  return at == std::string::npos || (at == 0 && entry.find('@', 1) == std::string::npos);
}

void LoginAccountPane::OnCreate() {
  Ref<LoginAccountPane> self(*this);
  if (loginButton.Live()) loginButton->onClick.Connect(self, [this] { __Login(); });
  if (forgotButton.Live()) forgotButton->onClick.Connect(self, [this] { __Forgot(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
}

// Reuses the overlay while it is live and not disposed, so the steps of one log-in show a single
// overlay; otherwise it makes a new one.
UIPleaseWait& LoginAccountPane::Wait(const std::string& text) {
  if (uiwait.Live() && !uiwait->disposed) return uiwait->ChangeText(text);
  UIPleaseWait& wait = UIPleaseWait::Show(text).MakeConsist();
  uiwait = Ref<UIPleaseWait>(wait);
  return wait;
}

void LoginAccountPane::__Login() {
  BackendService* service = PFAccount::Service();
  if (!service) return;
  Wait("Processing login, please wait...");
  // Saved on the first attempt only, and before the service is asked to log in. If a first log-in
  // succeeds but its progress fails to load, a second attempt would otherwise save the new account
  // as the one to go back to.
  if (!previous_)
    previous_ = PreviousLogin{service->Session(), service->AccountId(), PFAccount::entityKey, PFAccount::AccountInfo,
                              PFAccount::IsLinked};
  const std::string entry = Entry(inputUsername);
  const bool byName = IsUserNameEntry(entry);
  Ref<LoginAccountPane> self(*this);
  // Exactly one of the first two arguments carries the entry; the other is empty.
  service->LoginWithPassword(byName ? entry : std::string(), byName ? std::string() : entry, Entry(inputPS),
                             [self](const std::optional<BackendError>& error, const JsonValue& data) {
                               if (!self.Live()) return;
                               if (error) {
                                 if (self->uiwait.Live()) self->uiwait->Close();
                                 PFAccount::ShowError(*error, nullptr);
                                 return;
                               }
                               LoginResult result;
                               (void)FromJson(data, result);
                               PFAccount::UpdateLoginInfo(result);
                               self->Wait("Loading game progress...");
                               self->LoadProgress();
                             });
}

void LoginAccountPane::LoadProgress() {
  Ref<LoginAccountPane> self(*this);
  // The member holds the loader while it works; a retry replaces it with a new one.
  load_ = LoadServerPlayerData::Create(false, -1);
  load_->Start([self](std::shared_ptr<PlayerData> profile, LoadServerPlayerData::ErrorType error,
                      const std::optional<std::string>& message) {
    if (self.Live()) self->__LoadFileResult(std::move(profile), static_cast<int>(error), message);
  });
}

// Three outcomes. A profile replaces the local data and goes on to the device link; No_Data asks
// whether to start a new game on the empty account; any other error shows its message, and that
// box's handler loads again, as often as it fails.
void LoginAccountPane::__LoadFileResult(std::shared_ptr<PlayerData> profile, int error,
                                        const std::optional<std::string>& message) {
  using ErrorType = LoadServerPlayerData::ErrorType;
  Ref<LoginAccountPane> self(*this);
  if (profile) {
    DataManager::Ins().ReLoad(std::move(profile));
    __LinkDevice();
    return;
  }
  if (static_cast<ErrorType>(error) == ErrorType::No_Data) {
    MessageBox& box = MessageBox::ShowDialog(
        "Empty account.",
        [self] {
          // Turned down: back to the pane, under the login that was in place before.
          if (!self.Live()) return;
          if (self->uiwait.Live()) self->uiwait->Close();
          self->RestorePreviousLogin();
        },
        [self] {
          if (!self.Live()) return;
          DataManager& data = DataManager::Ins();
          // Accepted: the account starts with newly created data, which replaces that of the
          // former login before the device is linked.
          data.ReLoad(data.CreateData());
          self->__LinkDevice();
        });
    box.SetOKButtonText("Create Game");
    box.SetCancelButtonText(ScriptLocalization::Cancel());
    // The login's wait overlay stays up behind the question.
    if (box.canvas.Live())
      if (auto* canvas = box.canvas->Get<ui::Canvas>()) canvas->SetSortingOrder(kWaitOverlayOrder + 1);
    return;
  }
  if (uiwait.Live()) uiwait->Close();
  MessageBox::ShowDialog(message.value_or("Load error"), [self] {
    if (!self.Live()) return;
    self->Wait("again...");
    self->LoadProgress();
  });
}

// Does nothing without a saved login. With no service, the session part is skipped and the
// PFAccount fields are still put back.
void LoginAccountPane::RestorePreviousLogin() {
  if (!previous_) return;
  if (BackendService* service = PFAccount::Service())
    service->RestoreSession(previous_->session, previous_->serviceAccountId);
  PFAccount::entityKey = previous_->entityKey;
  if (previous_->accountInfo) {
    PFAccount::UpdateAccountInfo(*previous_->accountInfo);
  } else {
    PFAccount::AccountInfo.reset();
  }
  // Set after UpdateAccountInfo, so that the saved flag stands whatever that call does.
  PFAccount::IsLinked = previous_->linked;
  // Cleared so that the next log-in attempt saves the login afresh.
  previous_.reset();
}

// Reached with the new account's data already in place. After an error previous_ is kept; after
// success the game is entered even if the pane has gone, which works because DoEnterGame is static
// and uses no member.
void LoginAccountPane::__LinkDevice() {
  BackendService* service = PFAccount::Service();
  if (!service) return;
  Wait("Linking device...");
  Ref<LoginAccountPane> self(*this);
  service->LinkDevice(PFAccount::DeviceKindName(), PFAccount::DeviceID(), true,
                      [self](const std::optional<BackendError>& error, const JsonValue&) {
                        if (error) {
                          if (self.Live() && self->uiwait.Live()) self->uiwait->Close();
                          PFAccount::ShowError(*error, nullptr);
                          return;
                        }
                        // The login in place before is gone for good now.
                        if (self.Live()) self->previous_.reset();
                        Updater::StartCoro(DoEnterGame());
                      });
}

// Asks for the labels to be regenerated, then looks once a frame until they are complete. The main
// scene is loaded only after that, so this waits for as long as labelsCompleted returns false.
Routine LoginAccountPane::DoEnterGame() {
  co_await Frames{1};
  StartupHooks::regenerateLabels();
  while (!StartupHooks::labelsCompleted()) co_await Frames{1};
  PageManager::LoadScene("Scenes/UI/Main");
}

// The handlers capture nothing from the pane, so the request can finish after it closes. An empty
// entry sends nothing and shows no message.
void LoginAccountPane::__Forgot() {
  InputBox& box = InputBox::ShowDialog(
      "Enter your email",
      [](const std::string& email) {
        BackendService* service = PFAccount::Service();
        if (email.empty() || !service) return;
        service->SendRecoveryEmail(email, [](const std::optional<BackendError>& error, const JsonValue&) {
          if (error) {
            PFAccount::ShowError(*error, nullptr);
          } else {
            MessageBox::ShowDialog("Email sent, please check your mailbox.").AnimateShow();
          }
        });
      },
      "");
  if (box.inputer.Live()) box.inputer->SetCharacterLimit(kEmailLimit);
  box.AnimateShow();
}

void LoginAccountPane::__Back() {
  ClosePane(*this, canvas);
}

}  // namespace cs
