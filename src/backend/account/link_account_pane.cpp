/*
 * Lets a player register credentials and reports the outcome through one callback.
 * CheckLinkAndEnter decides whether the pane is needed; sign-up checks the entries locally, sends
 * them to the backend and shows a wait overlay until the answer comes. Success and cancel both end
 * in Close, which destroys the pane and runs the callback, while a failed registration leaves the
 * pane open for another try.
 */
#include "backend/account/link_account_pane.h"

#include "backend/account/pane_canvas.h"
#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"

#include <algorithm>

namespace cs {
namespace {

constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMinUserName = 3;
// The shortest domain with a dot inside has three characters, such as "a.b".
constexpr std::size_t kMinDomain = 3;

std::string Entry(const Ref<ui::InputField>& field) {
  return field.Live() ? field->GetText() : std::string();
}

}  // namespace

LinkAccountPane& LinkAccountPane::ShowLinkPane(std::function<void(bool)> done) {
  Ref<Node> made;
  auto& pane = ShowOnPaneCanvas<LinkAccountPane>(PREFAB_PATH, kCanvasLowering, made);
  pane.canvas = made;
  pane.callback = std::move(done);
  return pane;
}

// Both actions are copied into closed, since the pane answers long after this call has returned. A
// linked account that is not a Facebook one enters at once; a Facebook one gets a message first
// and then the same pane as an unlinked one.
void LinkAccountPane::CheckLinkAndEnter(const std::function<void()>& enterAction,
                                        const std::function<void()>& cancelledAction) {
  auto closed = [enterAction, cancelledAction](bool registered) {
    if (registered) {
      if (enterAction) enterAction();
    } else if (cancelledAction) {
      cancelledAction();
    }
  };
  if (PFAccount::IsLinked && !PFAccount::IsFacebookAccount()) {
    if (enterAction) enterAction();
  } else if (PFAccount::IsLinked) {
    MessageBox::ShowDialog("Facebook is not supported, please register username&email",
                           [closed] { ShowLinkPane(closed); });
  } else {
    ShowLinkPane(closed);
  }
}

void LinkAccountPane::OnCreate() {
  Ref<LinkAccountPane> self(*this);
  if (signUpButton.Live()) signUpButton->onClick.Connect(self, [this] { __SignUp(); });
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { __Cancel(); });
}

bool LinkAccountPane::IsValidEmail(const std::string& email) {
  if (email.find(' ') != std::string::npos) return false;
  if (std::count(email.begin(), email.end(), '@') != 1) return false;
  const std::size_t at = email.find('@');
  if (at == 0) return false;
  const std::string domain = email.substr(at + 1);
  if (domain.size() < kMinDomain) return false;
  const std::size_t dot = domain.find('.');
  return dot != std::string::npos && dot != 0 && dot != domain.size() - 1;
}

std::string LinkAccountPane::CheckData(const std::string& userName, const std::string& email,
                                       const std::string& password, const std::string& passwordAgain) {
  // Lengths count UTF-16 units, as the player's keyboard does.
  if (!IsValidEmail(email)) return "Dialogs/Email address not valid";
  if (password.empty()) return "Dialogs/Password can not be empty";
  if (Utf16Length(password) < kMinPassword) return "Dialogs/Password length can not be less than 6";
  if (Utf16Length(userName) < kMinUserName) return "Dialogs/Username length can not be less than 3";
  // The search starts at index 1, so "@bob" is allowed and "b@b" is not.
  // LoginAccountPane::IsUserNameEntry follows the same rule; were they to differ, a registered
  // name could be taken for an e-mail address at log-in.
  if (const std::size_t at = userName.find('@', 1); at != std::string::npos)
    return "Dialogs/Username can not contains symbol at";
  if (password != passwordAgain) return "Dialogs/Reentered password is not same";
  return {};
}

bool LinkAccountPane::CheckDataOK() {
  const std::string failed = CheckData(Entry(inputUsername), Entry(inputEmail), Entry(inputPS), Entry(inputPsRe));
  if (failed.empty()) return true;
  MessageBox::ShowDialog(ScriptLocalization::Get(failed));
  return false;
}

void LinkAccountPane::__SignUp() {
  if (!CheckDataOK()) return;
  BackendService* service = PFAccount::Service();
  if (!service) return;
  // Kept apart from the field, so that the profile later gets the address that was sent, even if
  // the entry has changed.
  signupEmail = Entry(inputEmail);
  uiwait = Ref<UIPleaseWait>(UIPleaseWait::Show(ScriptLocalization::Please_wait() + "..."));
  const std::string name = Entry(inputUsername);
  Ref<LinkAccountPane> self(*this);
  service->AddCredentials(name, signupEmail, Entry(inputPS),
                          [self, name](const std::optional<BackendError>& error, const JsonValue&) {
                            if (!self.Live()) return;
                            if (error) {
                              self->__RegisterError(*error);
                            } else {
                              self->__RegisterResult(name);
                            }
                          });
}

void LinkAccountPane::__RegisterResult(const std::string& userName) {
  Log::Info("Added username : {} sucessful!", userName);
  // Account and profile are updated before Close, because the callback it runs may go straight on
  // to online play.
  PFAccount::UpdateAccountInfo(userName);
  if (const auto& profile = DataManager::Ins().playerData) profile->email = signupEmail;
  if (uiwait.Live()) uiwait->Close();
  Close(true);
}

void LinkAccountPane::__RegisterError(const BackendError& error) {
  if (uiwait.Live()) uiwait->Close();
  if (error.code == kEmailTaken) {
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::Email_address_is_already_used());
  } else {
    PFAccount::ShowError(error, nullptr);
  }
}

void LinkAccountPane::__Cancel() {
  Close(false);
}

void LinkAccountPane::Close(bool registered) {
  // The callback is moved to a local because ClosePane destroys the pane that owns it. It runs
  // last, when the pane is closed, and clearing the member keeps a second Close from reporting
  // twice.
  auto done = std::move(callback);
  callback = nullptr;
  ClosePane(*this, canvas);
  if (done) done(registered);
}

}  // namespace cs
