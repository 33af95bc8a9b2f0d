/*
 * Keeps the account state in static members shared by the whole application and wraps the service
 * calls that depend on it. A login enters through UpdateLoginInfo, which stores the entity key
 * that IsAuthenticated tests and then the account information, from which the link state and the
 * owner of the block list and counters follow. SetService has to run before anything can reach the
 * backend; without it the requests here are skipped. Uploads also pass through the uploadsHeld
 * gate, which the login flow sets and clears.
 */
#include "backend/pf_account.h"

#include "backend/account_storage.h"
#include "backend/backend_service.h"
#include "backend/check_compensation.h"
#include "backend/upload_queuer.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/message_box.h"

namespace cs {
namespace {

// A function-local static is initialised on first use, so the pointer is valid to read even during
// the start-up of other static objects. The service is not owned here and must outlive its use.
BackendService*& ServicePointer() {
  static BackendService* service = nullptr;
  return service;
}

/// The totals the cloud keeps of the player, in the order the function reads them.
struct SavedTotals {
  std::int32_t Cash = 0, Gold = 0, Slots = 0, Cars = 0, totalValueCash = 0, totalValueGold = 0, zgivenCash = 0,
               zgivenGold = 0;
  // These strings are the field names in the data sent to mSaveSt, so renaming one changes what
  // that function receives.
  void Fields(FieldVisitor& v) {
    v("Cash", Cash);
    v("Gold", Gold);
    v("Slots", Slots);
    v("Cars", Cars);
    v("totalValueCash", totalValueCash);
    v("totalValueGold", totalValueGold);
    v("zgivenCash", zgivenCash);
    v("zgivenGold", zgivenGold);
  }
};

}  // namespace

cs::Blacklist PFAccount::Blacklist;
IncreseStatists PFAccount::KickedStatists("_kicked");
IncreseStatists PFAccount::BlockedStatists("_blocked");
bool PFAccount::IsLinked = false;
std::optional<cs::AccountInfo> PFAccount::AccountInfo;
std::optional<std::map<std::string, std::string>> PFAccount::TitleData;
std::optional<EntityKey> PFAccount::entityKey;
DeviceLoginKind PFAccount::loginKind = DeviceLoginKind::Custom;
std::function<std::string()> PFAccount::platformDeviceId;
std::string PFAccount::deviceModel;
std::string PFAccount::operatingSystem;
std::string PFAccount::appStoreUrl;
std::string PFAccount::googlePlayUrl;
std::string PFAccount::downloadPageUrl;
std::function<std::string()> PFAccount::installerPackage;
bool PFAccount::uploadsHeld = false;
std::string PFAccount::_deviceID;
std::string PFAccount::accountId_;
PlayerRecords* PFAccount::records_ = nullptr;
std::shared_ptr<cs::CheckCompensation> PFAccount::compensation;

BackendService* PFAccount::Service() {
  return ServicePointer();
}

void PFAccount::SetService(BackendService* service) {
  ServicePointer() = service;
  // The service also serves as the record store, so replacing or clearing it redirects the block
  // list and both counters in the same step.
  SetRecords(service);
}

void PFAccount::SetRecords(PlayerRecords* records) {
  records_ = records;
  Blacklist.SetRecords(records);
  KickedStatists.SetRecords(records);
  BlockedStatists.SetRecords(records);
}

// Clears what belongs to the login but keeps the service and the device settings, so a new login
// can follow without configuring them again.
void PFAccount::Reset() {
  IsLinked = false;
  AccountInfo.reset();
  TitleData.reset();
  entityKey.reset();
  uploadsHeld = false;
  _deviceID.clear();
  SetAccountId("");
}

std::string PFAccount::DeviceID() {
  // The platform is asked on every call, so a changed identifier is picked up; without a provider
  // the result is empty.
  _deviceID = platformDeviceId ? platformDeviceId() : std::string();
  return _deviceID;
}

std::string PFAccount::DeviceKindName() {
  switch (loginKind) {
    case DeviceLoginKind::Ios:
      return "ios";
    case DeviceLoginKind::Android:
      return "android";
    case DeviceLoginKind::Custom:
      break;
  }
  return "custom";
}

// Logging in again with the same id keeps the block list and counters, while going from one id to
// another, or to the empty id in Reset, clears them. The comparison must come before the
// assignment.
void PFAccount::SetAccountId(const std::string& accountId) {
  // Another account's blocks must not apply, and its counts must never overwrite this one's.
  if (accountId != accountId_) {
    Blacklist.Reset();
    KickedStatists.Reset();
    BlockedStatists.Reset();
  }
  accountId_ = accountId;
}

void PFAccount::UpdateLoginInfo(const LoginResult& result) {
  entityKey = result.entity;
  UpdateAccountInfo(result.account);
}

// Replaces the whole account record and works out the link state anew, so switching to an unlinked
// account turns IsLinked off again. A user name, Facebook or Google counts as a link; an email
// alone does not.
bool PFAccount::UpdateAccountInfo(const cs::AccountInfo& info) {
  AccountInfo = info;
  SetAccountId(info.id);
  IsLinked = !info.userName.empty() || info.Facebook() != nullptr || info.Google() != nullptr;
  return IsLinked;
}

// Records a name without a full answer from the service. An empty name changes nothing and returns
// false. If no account record exists one is created with the name alone, and the owner of the
// block list is left as it was.
bool PFAccount::UpdateAccountInfo(const std::string& userName) {
  if (userName.empty()) return false;
  IsLinked = true;
  if (!AccountInfo) AccountInfo.emplace();
  AccountInfo->userName = userName;
  return true;
}

// True only when Facebook is the sole identity: a user name or an email already gives the player
// another way in, so the login flow then does not demand registration.
bool PFAccount::IsFacebookAccount() {
  return IsAuthenticated() && AccountInfo && AccountInfo->Facebook() != nullptr && AccountInfo->userName.empty() &&
         AccountInfo->email.empty();
}

// Falls back to the id saved in the local profile, so an id is available before login. Once
// account information exists its id is used, even if empty.
std::string PFAccount::GetBackendID() {
  if (AccountInfo) return AccountInfo->id;
  if (const auto& profile = DataManager::Ins().playerData) return profile->backendID;
  return {};
}

// Prefers the account's email and falls back to the one in the local profile; when not logged in
// the result is empty even if the profile has one.
std::string PFAccount::GetUserEmail() {
  if (!IsAuthenticated()) return {};
  if (AccountInfo && !AccountInfo->email.empty()) return AccountInfo->email;
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->email : std::string();
}

// The order of the checks matters: being offline outranks being a guest, and a user name outranks
// Facebook, which outranks Google.
std::string PFAccount::GetAccountDisplayName() {
  if (!IsAuthenticated()) return "NA (Offline)";
  if (!IsLinked) return "Guest";
  if (!AccountInfo) return "Unknown";
  if (!AccountInfo->userName.empty()) return AccountInfo->userName;
  if (const SocialInfo* facebook = AccountInfo->Facebook()) return facebook->fullName + " (Facebook)";
  if (const SocialInfo* google = AccountInfo->Google()) return google->email;
  return "Unknown";
}

// Sends the player's name to the service when the account has no display name, or in any case when
// forced. It does nothing without account information, a named local profile and a service.
void PFAccount::CheckUpdateDisplayName(bool force) {
  if (!AccountInfo) return;
  if (!AccountInfo->displayName.empty() && !force) return;
  const auto& profile = DataManager::Ins().playerData;
  if (!profile || profile->playerName.empty()) return;
  BackendService* service = Service();
  if (!service) return;
  service->SetDisplayName(profile->playerName, [](const std::optional<BackendError>& error, const JsonValue& data) {
    if (error) {
      Log::Error("Update display name error : {}", error->FullText());
      return;
    }
    // The account is checked again because it may have been reset before the answer arrived. The
    // name stored is the one the service returned, which need not equal the one sent.
    if (const JsonValue* name = data.Find("displayName"); name && name->IsString() && AccountInfo)
      AccountInfo->displayName = name->AsString();
  });
}

// Gives callers a plain id and type, both taken from the login's key; when logged out they get a
// default key instead of an error.
EntityKey PFAccount::DataEntityKey() {
  return entityKey ? EntityKey{entityKey->id, entityKey->type} : EntityKey{};
}

MessageBox& PFAccount::ShowError(const BackendError& error, std::function<void()> handler) {
  MessageBox& box = MessageBox::ShowDialog(error.FullText(), std::move(handler));
  // A flow may leave its wait overlay up behind the error; the box goes over it.
  if (box.canvas.Live())
    if (auto* canvas = box.canvas->Get<ui::Canvas>()) canvas->SetSortingOrder(kWaitOverlayOrder + 1);
  box.AnimateShow();
  return box;
}

// Runs the callback on each path, including a missing service and a failed request, so callers can
// continue their sequence from it.
void PFAccount::UpdateTitleData(std::function<void()> callback) {
  BackendService* service = Service();
  if (!service) {
    if (callback) callback();
    return;
  }
  service->GetTitleData(
      [callback = std::move(callback)](const std::optional<BackendError>& error, const JsonValue& data) {
        if (error) {
          // The earlier title data stays in place after an error or an answer without a data
          // object.
          Log::Warning("Get title data error : {}", error->FullText());
        } else if (const JsonValue* map = data.Find("data"); map && map->IsObject()) {
          // Builds a new map and swaps it in whole, so keys the service no longer sends disappear.
          // Values that are not strings are left out.
          std::map<std::string, std::string> values;
          for (const auto& [key, value] : map->Members())
            if (value.IsString()) values[key] = value.AsString();
          TitleData = std::move(values);
        }
        if (callback) callback();
      });
}

// Hands the bytes to the upload queue. While uploads are held, or when no queue exists, they are
// dropped rather than kept for later, so the caller must upload again afterwards.
void PFAccount::UploadPlayerData(const std::vector<std::uint8_t>& bytes) {
  if (uploadsHeld) {
    Log::Warning("The cloud save was never read in this login; the upload is held back");
    return;
  }
  if (UploadQueuer* queue = UploadQueuer::Ins()) queue->UploadImmediately(bytes, FileName);
}

// Sends a snapshot of the player's totals to the mSaveSt function. Nothing is sent without a
// profile and a service, and a failure is only logged, without a retry.
void PFAccount::UpdateStatistics() {
  const auto& profile = DataManager::Ins().playerData;
  BackendService* service = Service();
  if (!profile || !service) return;
  SavedTotals totals;
  totals.Cash = profile->coins;
  totals.Gold = profile->gems;
  totals.Slots = profile->carport;
  totals.Cars = profile->CarCount();
  // Takes the cash part of what the player owns together with the current balance, so the total
  // covers possessions as well as coins in hand.
  totals.totalValueCash = (profile->CountOwnsTotalValue() + Price(profile->coins, profile->gems)).cash;
  totals.totalValueGold = profile->gems;
  totals.zgivenCash = profile->givenCash;
  totals.zgivenGold = profile->givenGold;
  service->ExecuteFunction("mSaveSt", ToJson(totals, JsonStyle::Compact),
                           [](const std::optional<BackendError>& error, const JsonValue&) {
                             if (error) Log::Error("mSaveSt error : {}", error->message);
                           });
}

bool PFAccount::IsInstalledFromGooglePlay() {
  // The platform is asked only on Android and only if a provider is set; otherwise the answer is
  // no.
  if (loginKind != DeviceLoginKind::Android || !installerPackage) return false;
  return installerPackage() == "com.android.vending";
}

void PFAccount::CheckCompensation() {
  AccountStorage* storage = AccountStorage::Current();
  // The stored pointer doubles as the once-per-run mark. It is still empty after an early return
  // for missing or unauthenticated storage, so a later call can start the check.
  if (compensation || !storage || !storage->IsAuthenticated()) return;
  // Assigned before Start, so a call made while the check is starting finds it and returns.
  compensation = std::make_shared<cs::CheckCompensation>(*storage);
  compensation->Start();
}

}  // namespace cs
