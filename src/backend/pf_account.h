#pragma once
// The application-wide account state: the login that proves who the player is, its account information and
// link state, the title data, the device identity, and the block list and counters of whichever account is in.
#include "backend/account_records.h"
#include "backend/blacklist.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class BackendService;
class CheckCompensation;
class MessageBox;
struct BackendError;

/// Which kind of device login this build sends.
enum class DeviceLoginKind { Custom, Ios, Android };

class PFAccount {
 public:
  /// The title identifier the service expects with every login and recovery request.
  static constexpr const char* TitleID = "C5D1";
  static constexpr const char* FileName = "pd";
  static constexpr const char* FileName_Backup7day = "backup7day";
  static constexpr const char* FileName_Backup1day = "backup1day";
  static constexpr const char* FileName_Backup1hour = "backup1hour";

  static cs::Blacklist Blacklist;
  static IncreseStatists KickedStatists;
  static IncreseStatists BlockedStatists;

  static bool IsLinked;
  static std::optional<cs::AccountInfo> AccountInfo;
  static std::optional<std::map<std::string, std::string>> TitleData;
  static std::optional<EntityKey> entityKey;

  // What the app tells the account about the device and the service.
  /// The service client; null when the game runs without one (everything then stays offline).
  static BackendService* Service();
  static void SetService(BackendService* service);
  static DeviceLoginKind loginKind;
  /// The platform's identifier of this install.
  static std::function<std::string()> platformDeviceId;
  static std::string deviceModel;
  static std::string operatingSystem;
  /// The app's own store pages and the page offering the package (deployment settings).
  static std::string appStoreUrl, googlePlayUrl, downloadPageUrl;
  /// Asks the platform which store installed the app; empty when it cannot tell.
  static std::function<std::string()> installerPackage;

  /// Held uploads: set when the player went offline after a login whose cloud save was never reconciled while
  /// the local profile is blank or another account's, so that nothing overwrites the unread cloud save.
  static bool uploadsHeld;

  static bool IsAuthenticated() { return entityKey.has_value(); }
  static std::string DeviceID();
  /// The device login's kind as the service names it.
  static std::string DeviceKindName();
  static void UpdateLoginInfo(const LoginResult& result);
  static bool UpdateAccountInfo(const cs::AccountInfo& info);
  /// After a registration: a non-empty name links the account.
  static bool UpdateAccountInfo(const std::string& userName);
  static bool IsFacebookAccount();
  static std::string GetBackendID();
  static std::string GetUserEmail();
  static std::string GetAccountDisplayName();
  static void CheckUpdateDisplayName(bool force);
  static EntityKey DataEntityKey();
  /// A one-button box with the error's full text; OK runs the handler. It stands over wait overlays.
  static MessageBox& ShowError(const BackendError& error, std::function<void()> handler);
  static void UpdateTitleData(std::function<void()> callback);
  static void UploadPlayerData(const std::vector<std::uint8_t>& bytes);
  static void UpdateStatistics();
  static bool IsInstalledFromGooglePlay();

  /// Points the block list and counters at the service (null when there is none).
  static void SetRecords(PlayerRecords* records);
  /// The service behind them; null when there is none.
  static PlayerRecords* Records() { return records_; }
  /// Takes the logged-in account's id. When it differs from the last one, the block list and both counters are
  /// emptied, so another account's blocks no longer apply and its counts never overwrite this one's.
  static void SetAccountId(const std::string& accountId);
  /// The id of the account the block list and counters belong to.
  static const std::string& AccountId() { return accountId_; }

  /// Once per run, when the account storage is authenticated: reads, removes and grants the operators' keys.
  static void CheckCompensation();
  /// The check of this run; set once started.
  static std::shared_ptr<cs::CheckCompensation> compensation;
  /// Forgets the login and everything learnt from it (a test, or a game made again in the same process).
  static void Reset();

 private:
  static std::string _deviceID;
  static std::string accountId_;
  static PlayerRecords* records_;
};

}  // namespace cs
