/*
 * Fills the settings pane's hooks with functions that reach the upload queue, the backend service
 * and the log-in flow, so the pane can call them without knowing these. The hooks capture no
 * state; the flow they share lives in the static behind Login().
 */
#include "backend/account/settings_account.h"

#include "backend/account/login_account_pane.h"
#include "backend/backend_service.h"
#include "backend/login_flow.h"
#include "backend/pf_account.h"
#include "backend/upload_queuer.h"
#include "ui/controls/ui_setting_pane.h"

namespace cs {

std::shared_ptr<LoginFlow>& SettingsAccount::Login() {
  static std::shared_ptr<LoginFlow> login;
  return login;
}

void SettingsAccount::Install() {
  Login().reset();
  SettingPaneAccountHooks::uploadsIdle = [] {
    UploadQueuer* queue = UploadQueuer::Ins();
    // No queue counts as idle, and flushUploads likewise calls done at once, so logging out does
    // not wait for uploads that cannot happen.
    return !queue || (!queue->IsDataWaiting() && !queue->IsUploading());
  };
  SettingPaneAccountHooks::flushUploads = [](std::function<void()> done) {
    if (UploadQueuer* queue = UploadQueuer::Ins()) {
      queue->Flush(std::move(done));
    } else if (done) {
      done();
    }
  };
  SettingPaneAccountHooks::showLoginPane = [] { LoginAccountPane::Show(); };
  // Calls one of the two callbacks without testing for an empty one, so both must be set. failed
  // gets the full error text first and the shorter message second.
  SettingPaneAccountHooks::deleteAccount = [](std::function<void()> deleted,
                                              std::function<void(const std::string&, const std::string&)> failed) {
    BackendService* service = PFAccount::Service();
    if (!service) {
      failed("no backend service is configured", "The service cannot be reached.");
      return;
    }
    service->ExecuteFunction(kDeleteFunction, "{}",
                             [deleted = std::move(deleted), failed = std::move(failed)](
                                 const std::optional<BackendError>& error, const JsonValue&) {
                               if (error) {
                                 failed(error->FullText(), error->message);
                               } else {
                                 deleted();
                               }
                             });
  };
  SettingPaneAccountHooks::startNewLogin = [](std::function<void(bool)> done) {
    // Stored before it starts, so Login() already returns this flow while StartFlow runs. An
    // earlier flow is replaced.
    Login() = LoginFlow::Create();
    Login()->StartFlow(std::move(done));
  };
  SettingPaneAccountHooks::forgetLogin = [] { Login().reset(); };
  SettingPaneAccountHooks::pushDisplayName = [] { PFAccount::CheckUpdateDisplayName(true); };
}

}  // namespace cs
