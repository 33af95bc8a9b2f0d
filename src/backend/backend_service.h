#pragma once
// The game's client of its backend service: every call is a POST of a JSON object to /api/<name>; after
// login the session token rides along. Each call answers exactly once, on the thread that polls the client.
#include "backend/player_records.h"
#include "engine/base/json_value.h"
#include "engine/net/net_request.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class HttpClient;

class BackendService : public PlayerRecords {
 public:
  using Reply = std::function<void(const std::optional<BackendError>& error, const JsonValue& data)>;

  /// `baseUrl` is the service's address, such as "http://127.0.0.1:56080".
  BackendService(HttpClient& http, std::string baseUrl, std::string titleId);

  /// Sends `bodyJson` (a JSON object) to the named call. Connection failures and time-outs answer 1123.
  /// The service must outlive its calls' answers, or drop them unanswered by being destroyed.
  void Call(const std::string& name, std::string bodyJson, Reply done);

  /// Logs in by this install's device id; on success the session is kept for later calls.
  void LoginWithDevice(const std::string& kind, const std::string& deviceId, bool create, Reply done);
  /// Logs in by user name, or by e-mail address when `email` is not empty, with the password.
  void LoginWithPassword(const std::string& userName, const std::string& email, const std::string& password,
                         Reply done);

  bool LoggedIn() const { return !session_.empty(); }
  const std::string& AccountId() const { return accountId_; }
  const std::string& Session() const { return session_; }
  /// Puts back a session kept from earlier (empty: none).
  void RestoreSession(std::string session, std::string accountId);
  void Logout();

  // The account.
  void AddCredentials(const std::string& userName, const std::string& email, const std::string& password, Reply done);
  void LinkDevice(const std::string& kind, const std::string& deviceId, bool force, Reply done);
  void SetDisplayName(const std::string& displayName, Reply done);
  void SendRecoveryEmail(const std::string& email, Reply done);

  // Title-wide data.
  void GetTitleData(Reply done);
  void GetContentUrl(const std::string& key, Reply done);

  // Entity files of the account.
  void ListFiles(Reply done);
  void InitiateUpload(const std::string& name, Reply done);
  void FinalizeUpload(const std::string& name, Reply done);
  void AbortUpload(const std::string& name, Reply done);
  void DeleteFiles(const std::vector<std::string>& names, Reply done);

  /// Runs a cloud function with `argsJson` (a JSON object); a failure of the function itself is an error too.
  void ExecuteFunction(const std::string& function, const std::string& argsJson, Reply done);

  /// For plain GETs and PUTs of the URLs the service hands out.
  HttpClient& Http() { return http_; }
  const std::string& TitleId() const { return titleId_; }

  void ListFriends(FriendsDone done) override;
  void AddFriend(const std::string& friendId, AddFriendDone done) override;
  void RemoveFriend(const std::string& friendId, Done done) override;
  void GetStatistic(const std::string& name, StatisticDone done) override;
  void UpdateStatistic(const std::string& name, std::int32_t value, Done done) override;

 private:
  void Login(const std::string& call, std::string bodyJson, Reply done);

  HttpClient& http_;
  std::string baseUrl_;
  std::string titleId_;
  std::string session_;
  std::string accountId_;
  // Calls in flight; dropping the service drops them without answers.
  std::vector<NetRequest> pending_;
};

}  // namespace cs
