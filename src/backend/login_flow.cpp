/*
 * Runs the login as a chain of asynchronous steps, each of which starts the next from a backend
 * answer, a dialog button or a frame countdown. Login ends in __LoginResult or __LoginError. A
 * plain success goes on through StartLoad and __Loaded to the comparison with the local profile,
 * and then through CheckLinkAndEnter to EnterGame. Fresh accounts skip the load. Failures lead
 * back to Login through __Retry or let the player go on offline. The steps share
 * justCreateAccount, justCreateNewGame, dataReloaded and reconciled_, and their callbacks capture
 * a shared pointer that keeps the flow alive.
 */
#include "backend/login_flow.h"

#include <utility>

#include "backend/account/conflix_pd_chooser.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/new_device_pane.h"
#include "backend/account/reconnect_dialog.h"
#include "backend/backend_service.h"
#include "backend/load_server_player_data.h"
#include "backend/pf_account.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"

namespace cs {
namespace {

using ErrorType = LoadServerPlayerData::ErrorType;

// Returns the manager's own pointer by reference, so code that needs the old profile after a
// ReLoad must copy the pointer or the values first.
std::shared_ptr<PlayerData>& Local() {
  return DataManager::Ins().playerData;
}

std::string AccountId() {
  return PFAccount::AccountInfo ? PFAccount::AccountInfo->id : std::string();
}

}  // namespace

// Reuses the overlay while it is live and not disposed and changes only its text, so consecutive
// steps share one overlay instead of stacking several.
UIPleaseWait& LoginFlow::ShowWait(const std::string& text) {
  if (uiwait.Live() && !uiwait->disposed) return uiwait->ChangeText(text).MakeConsist();
  UIPleaseWait& wait = UIPleaseWait::Show(text).MakeConsist();
  uiwait = Ref<UIPleaseWait>(wait);
  return wait;
}

void LoginFlow::CloseWait() {
  if (uiwait.Live()) uiwait->Close();
  uiwait.Reset();
}

void LoginFlow::StartFlow(std::function<void(bool)> callback) {
  handleEnterGame = std::move(callback);
  dataReloaded = false;
  ShowWait(ScriptLocalization::Authenticating() + "...");
  Login(false);
}

// Starts one login attempt. A missing service is turned into a kServiceUnavailable error, so it
// ends in the same retry-or-offline dialog as an unreachable one.
void LoginFlow::Login(bool createAccount) {
  BackendService* service = PFAccount::Service();
  auto self = shared_from_this();
  if (!service) {
    // A build without a service: the same as one that cannot be reached.
    __LoginError(BackendError{kServiceUnavailable, "ServiceUnavailable", "no backend service is configured"});
    return;
  }
  // Each attempt must earn this again: until the cloud save is dealt with, going offline may hold
  // back uploads.
  reconciled_ = false;
  service->LoginWithDevice(PFAccount::DeviceKindName(), PFAccount::DeviceID(), createAccount,
                           [self](const std::optional<BackendError>& error, const JsonValue& data) {
                             if (error) {
                               self->__LoginError(*error);
                             } else {
                               self->__LoginResult(data);
                             }
                           });
}

void LoginFlow::__LoginResult(const JsonValue& data) {
  LoginResult result;
  (void)FromJson(data, result);
  Log::Info("Logined backend id : {}", result.account.id);
  // The account information has to be in place before the branches below, because
  // EncodeLocalAndUpload stamps the profile with the id read from it.
  PFAccount::UpdateLoginInfo(result);
  // Lifted before any upload below, since UploadPlayerData drops the bytes while uploads are held.
  PFAccount::uploadsHeld = false;
  Log::Info("user email : {}", PFAccount::GetUserEmail());
  auto& local = Local();
  // The player asked for a new game, so existing local progress is replaced by fresh data bound to
  // the new account. There is no cloud save to read, which is why the login counts as reconciled
  // without a load.
  if (justCreateNewGame) {
    CloseWait();
    if (local && !local->justCreated()) {
      dataReloaded = true;
      DataManager::Ins().ReLoad(DataManager::Ins().CreateData());
      Local()->SetBackendID(result.account.id);
    }
    reconciled_ = true;
    EnterGame();
    return;
  }
  // The account was made to hold the local progress, so that progress is uploaded at once instead
  // of being compared with the cloud. The game is entered whatever the link pane reports.
  if (justCreateAccount) {
    CloseWait();
    EncodeLocalAndUpload();
    reconciled_ = true;
    Log::Info("Created an account for the local progress.");
    auto self = shared_from_this();
    LinkAccountPane::ShowLinkPane([self](bool) { self->EnterGame(); });
    return;
  }
  ShowWait(ScriptLocalization::Loading() + "...");
  // The first load asks for the main save, with index -1; __Loaded moves on to the backups if it
  // is broken.
  StartLoad(false, -1);
}

void LoginFlow::StartLoad(bool backup, int index) {
  auto self = shared_from_this();
  loadServerPlayerData = LoadServerPlayerData::Create(backup, index);
  loadServerPlayerData->Start(
      [self](const std::shared_ptr<PlayerData>& profile, ErrorType error, const std::optional<std::string>& message) {
        self->__Loaded(profile, static_cast<int>(error), message);
      });
}

// Binds the local profile to the logged-in account and this device, uploads it and saves it
// locally. Both ids are set before GetData so that the encoded bytes are produced from the stamped
// profile; a later login compares these ids. Without a profile nothing happens, and without bytes
// the upload is skipped.
void LoginFlow::EncodeLocalAndUpload() {
  DataManager& data = DataManager::Ins();
  auto& local = data.playerData;
  if (!local) return;
  local->SetBackendID(AccountId());
  local->deviceID = PFAccount::DeviceID();
  const auto bytes = data.GetData(false);
  if (bytes) PFAccount::UploadPlayerData(*bytes);
  data.Save(bytes);
}

void LoginFlow::__LoginError(const BackendError& error) {
  Log::Error("{}", error.message);
  auto self = shared_from_this();
  const auto& local = Local();
  switch (error.code) {
    case kAccountNotFound:
      // Progress that was never bound to an account gets one without asking the player. A blank
      // profile, or one already carrying an account id, leaves the choice to the new device pane.
      if (local && !local->justCreated() && local->backendID.empty()) {
        Log::Info("Create a backend account for local progress : {}", local->playerName);
        justCreateAccount = true;
        Login(true);
      } else {
        Log::Info("local data ignored : justCreated={}, backendID={}", local && local->justCreated() ? "True" : "False",
                  local ? local->backendID : std::string());
        CloseWait();
        NewDevicePane::Show([self] { self->__CreateNewGame(); });
      }
      return;
    case kAccountBanned:
      // The overlay stays: a banned account goes no further.
      PFAccount::ShowError(error, [] {});
      return;
    case kServiceUnavailable:
      CloseWait();
      ShowRetryOrPlayoffline();
      return;
    case kAccountDeleted:
      // Waits 300 frames here and another 120 in __Retry, so the next login goes out after about
      // 420 frames. These rounds do not count towards retryTimes.
      Updater::Later(UpdaterAction([self] {
                       self->CloseWait();
                       self->__Retry();
                     }),
                     kDeletedRetryFrames);
      return;
    default:
      CloseWait();
      ++retryTimes;
      // The first four failures show the error and retry when it is confirmed; the fifth offers
      // the offline choice. The count is not reset in this flow, so later failures of this kind go
      // straight to that dialog.
      if (retryTimes > kMaxRetries) {
        ShowRetryOrPlayoffline();
      } else {
        PFAccount::ShowError(error, [self] { self->__Retry(); });
      }
      return;
  }
}

void LoginFlow::__Retry() {
  ShowWait(ScriptLocalization::Authenticating() + "...");
  auto self = shared_from_this();
  Updater::Later(UpdaterAction([self] { self->Login(false); }), kRetryFrames);
}

void LoginFlow::__CreateNewGame() {
  justCreateNewGame = true;
  ShowWait(ScriptLocalization::Creating() + "...");
  Login(true);
}

void LoginFlow::ShowRetryOrPlayoffline() {
  auto self = shared_from_this();
  ReconnectDialog::Show([self] { self->__Retry(); },
                        [self] {
                          // Logged in but the cloud save never read: a blank profile or another account's must not
                          // overwrite it, so uploads wait for a login that reconciles them.
                          const auto& local = Local();
                          // IsAuthenticated separates a login that succeeded but could not load
                          // from one that never succeeded. A local profile with progress and the
                          // same account id does not trigger the hold.
                          if (PFAccount::IsAuthenticated() && !self->reconciled_ && local &&
                              (local->justCreated() || (!local->backendID.empty() && local->backendID != AccountId())))
                            PFAccount::uploadsHeld = true;
                          self->EnterGame();
                        });
}

// Handles the end of a load. A profile is compared with the local one whatever the error code
// says; otherwise the code decides between uploading, retrying and trying a backup.
void LoginFlow::__Loaded(const std::shared_ptr<PlayerData>& profile, int errorType,
                         const std::optional<std::string>& message) {
  CloseWait();
  auto self = shared_from_this();
  if (profile) {
    // A true result means the chooser is open and __PDChosed will continue, so going on here as
    // well would enter the game twice.
    if (!CompareServerLocalDatas(profile)) CheckLinkAndEnter();
    return;
  }
  const auto& local = Local();
  switch (static_cast<ErrorType>(errorType)) {
    case ErrorType::No_Data:
      // An empty cloud is a definite answer: there is no save that a later upload could destroy.
      reconciled_ = true;
      if (!local || local->backendID.empty() || local->backendID == AccountId()) {
        Log::Info("Server has no data, upload local data.");
        EncodeLocalAndUpload();
      } else {
        // Copied because the reload below replaces the profile it is read from, and the log still
        // needs the old id.
        const std::string localId = local->backendID;
        dataReloaded = true;
        DataManager::Ins().ReLoad(DataManager::Ins().CreateData());
        Log::Warning("local data backendID={}, account backendID={} replaced to empty remote progress.", localId,
                     AccountId());
      }
      CheckLinkAndEnter();
      return;
    case ErrorType::IO_Error:
      // Real progress may be played offline, but a blank profile gets only a retry, so the player
      // does not start afresh while the cloud save is unread.
      if (local && !local->justCreated()) {
        ShowRetryOrPlayoffline();
      } else {
        MessageBox::ShowDialog(message.value_or(""), [self] { self->__Retry(); });
      }
      return;
    case ErrorType::File_Broken: {
      // Each broken file moves on to the next backup: -1 leads to 0, then 1, then 2. After index 2
      // the next would be 3, so the flow stops and offers a complete retry.
      const int previous = loadServerPlayerData ? loadServerPlayerData->fileIndex : -1;
      const int next = previous + 1;
      if (next <= 2) {
        ShowWait(ScriptLocalization::Loading() + "..." + std::to_string(next));
        StartLoad(true, next);
      } else {
        MessageBox::ShowDialog("All backup files broken!", [self] { self->__Retry(); });
      }
      return;
    }
    case ErrorType::Success:
      break;
  }
  // A success without a profile cannot happen; treat it as a failed load.
  ShowRetryOrPlayoffline();
}

void LoginFlow::TakeRemote(std::shared_ptr<PlayerData> remote, const char* line) {
  dataReloaded = true;
  DataManager& data = DataManager::Ins();
  // Copied before the move, as remote is empty afterwards. Saving these bytes keeps the downloaded
  // form on the device without encoding it again.
  const std::vector<std::uint8_t> bytes = remote->tempBinary;
  data.ReLoad(std::move(remote));
  data.Save(std::optional<std::vector<std::uint8_t>>(bytes));
  Log::Info("{}", line);
}

// Settles which profile wins, testing in order: blank local data, another account, another device,
// then the revision. Revisions are compared only when account and device both match, because
// counts made on two devices do not show which progress the player wants.
bool LoginFlow::CompareServerLocalDatas(const std::shared_ptr<PlayerData>& remote) {
  Log::Info("Server data backendID : {}", remote->backendID);
  reconciled_ = true;
  // A copy of the pointer, so the local profile stays alive for the chooser and the comparisons.
  const auto local = Local();
  if (!local || local->justCreated()) {
    TakeRemote(remote, "Local data is empty, overrided by server data.");
    return false;
  }
  if (local->backendID != remote->backendID) {
    TakeRemote(remote, "Local data is different account, overrided by server data.");
    return false;
  }
  if (local->deviceID != remote->deviceID) {
    auto self = shared_from_this();
    ConflixPDChooser::Show(remote, local,
                           [self](std::shared_ptr<PlayerData> chosen) { self->__PDChosed(std::move(chosen)); });
    return true;
  }
  // For example, local revision 7 against remote 9 takes the remote save, 9 against 7 uploads the
  // local one, and equal revisions change nothing.
  if (local->revision < remote->revision) {
    TakeRemote(remote, "Local data is older, overrided by server data.");
  } else if (local->revision > remote->revision) {
    PFAccount::UploadPlayerData(local->tempBinary);
    Log::Info("Local data is newer, upload to server.");
  } else {
    Log::Info("Local data is newest, just enter game.");
  }
  PFAccount::CheckUpdateDisplayName(false);
  return false;
}

void LoginFlow::__PDChosed(std::shared_ptr<PlayerData> chosen) {
  // Compares pointers, not contents: the chooser was given the local object itself, so any other
  // pointer is the remote profile and must be loaded and saved.
  if (chosen != Local()) {
    dataReloaded = true;
    DataManager& data = DataManager::Ins();
    const std::vector<std::uint8_t> bytes = chosen->tempBinary;
    data.ReLoad(std::move(chosen));
    data.Save(std::optional<std::vector<std::uint8_t>>(bytes));
    Log::Info("Chose remote data.");
  } else {
    Log::Info("Chose local data.");
  }
  CheckLinkAndEnter();
}

void LoginFlow::CheckLinkAndEnter() {
  auto self = shared_from_this();
  // An account whose only identity is Facebook has to be sent to registration first, before the
  // general link prompt.
  if (PFAccount::IsLinked && PFAccount::IsFacebookAccount()) {
    Log::Info("Facebook account need to relink.");
    MessageBox::ShowDialog("Facebook is not supported, please register username&email",
                           [self] { LinkAccountPane::ShowLinkPane([self](bool) { self->EnterGame(); }); });
    return;
  }
  const auto& local = Local();
  // Guests are prompted only after more than 1800 seconds, or 30 minutes, of play; exactly 1800
  // does not prompt. Closing the pane enters the game whatever its result.
  if (!PFAccount::IsLinked && local && local->totalPlayedTime > kLinkPromptSeconds) {
    LinkAccountPane::ShowLinkPane([self](bool) { self->EnterGame(); });
    return;
  }
  EnterGame();
}

void LoginFlow::EnterGame() {
  // Passes on whether the local profile was replaced during the flow, so the receiver can tell
  // that data it read earlier is out of date.
  if (handleEnterGame) handleEnterGame(dataReloaded);
}

}  // namespace cs
