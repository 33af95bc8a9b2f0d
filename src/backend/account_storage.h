#pragma once
// The logged-in account's user data keys and entity files, as the livery host and the compensation check use
// them. The game installs the service it logged in with; every callback runs exactly once, on the main thread.
#include "backend/player_records.h"
#include "engine/net/net_request.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class BackendService;
class HttpClient;

/// One stored file of the account, as the service lists it.
struct AccountFile {
  std::string name;
  std::string url;
};

class AccountStorage {
 public:
  using Done = PlayerRecords::Done;
  using UserDataDone =
      std::function<void(const std::optional<BackendError>& error, std::map<std::string, std::string> records)>;
  using FilesDone = std::function<void(const std::optional<BackendError>& error, std::vector<AccountFile> files)>;
  /// Empty on success, else the error's text.
  using UploadDone = std::function<void(const std::optional<std::string>& error)>;

  virtual ~AccountStorage() = default;
  virtual bool IsAuthenticated() const = 0;
  /// The records of these keys; every record of the account when `keys` is empty.
  virtual void GetUserData(std::vector<std::string> keys, UserDataDone done) = 0;
  virtual void UpdateUserData(std::map<std::string, std::string> data, std::vector<std::string> remove, Done done) = 0;
  virtual void ListFiles(FilesDone done) = 0;
  /// Stores one file of the account, replacing the old one only once all of it arrived.
  virtual void UploadFile(const std::string& name, std::vector<std::uint8_t> bytes, UploadDone done) = 0;

  /// The storage of the logged-in account; null when the game runs without the service.
  static AccountStorage* Current() { return current_; }
  static void Install(AccountStorage* storage) { current_ = storage; }

 private:
  static inline AccountStorage* current_ = nullptr;
};

/// The account storage of the game's own service.
class BackendAccountStorage final : public AccountStorage {
 public:
  BackendAccountStorage(BackendService& service, HttpClient& http) : service_(service), http_(http) {}

  bool IsAuthenticated() const override;
  void GetUserData(std::vector<std::string> keys, UserDataDone done) override;
  void UpdateUserData(std::map<std::string, std::string> data, std::vector<std::string> remove, Done done) override;
  void ListFiles(FilesDone done) override;
  void UploadFile(const std::string& name, std::vector<std::uint8_t> bytes, UploadDone done) override;

 private:
  BackendService& service_;
  HttpClient& http_;
  // File bodies on their way; dropping the storage drops them unanswered.
  std::vector<NetRequest> puts_;
  // Replies of the service that arrive after the storage went see it expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cs
