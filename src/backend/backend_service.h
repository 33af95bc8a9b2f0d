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

  bool LoggedIn() const { return !session_.empty(); }
  const std::string& AccountId() const { return accountId_; }
  void Logout();

  void ListFriends(FriendsDone done) override;
  void RemoveFriend(const std::string& friendId, Done done) override;
  void GetStatistic(const std::string& name, StatisticDone done) override;
  void UpdateStatistic(const std::string& name, std::int32_t value, Done done) override;

 private:
  HttpClient& http_;
  std::string baseUrl_;
  std::string titleId_;
  std::string session_;
  std::string accountId_;
  // Calls in flight; dropping the service drops them without answers.
  std::vector<NetRequest> pending_;
};

}  // namespace cs
