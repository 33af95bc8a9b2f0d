#pragma once
// The backend calls behind the block list and the counter statistics. The game talks to the service through
// this seam; every callback runs exactly once, on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// A failed backend call: the numeric code and its name, as the service reports them.
struct BackendError {
  int code = 0;
  std::string name;
  std::string message;
  /// The service's full text form, "name (code): message".
  std::string text;

  std::string FullText() const { return !text.empty() ? text : name + " (" + std::to_string(code) + "): " + message; }
};

/// One friends-list entry; on this game's backend every "friend" is a blocked player.
struct FriendEntry {
  std::string id;
  std::string displayName;
  bool operator==(const FriendEntry&) const = default;
};

class PlayerRecords {
 public:
  using Done = std::function<void(const std::optional<BackendError>& error)>;
  using FriendsDone = std::function<void(const std::optional<BackendError>& error, std::vector<FriendEntry> friends)>;
  /// The value is empty when the reply holds no statistic of that name.
  using StatisticDone =
      std::function<void(const std::optional<BackendError>& error, std::optional<std::int32_t> value)>;

  /// `created` is true when the service made the entry.
  using AddFriendDone = std::function<void(const std::optional<BackendError>& error, bool created)>;

  virtual ~PlayerRecords() = default;
  virtual void ListFriends(FriendsDone done) = 0;
  /// Adds an account to the friends list; a seam without a service answers that it is unavailable.
  // Overrides keep `done` for the answer, so it comes by value.
  virtual void AddFriend(const std::string& /*friendId*/,
                         AddFriendDone done) {  // NOLINT(performance-unnecessary-value-param)
    done(BackendError{1123, "ServiceUnavailable", "no backend service", {}}, false);
  }
  virtual void RemoveFriend(const std::string& friendId, Done done) = 0;
  virtual void GetStatistic(const std::string& name, StatisticDone done) = 0;
  /// Writes the absolute value.
  virtual void UpdateStatistic(const std::string& name, std::int32_t value, Done done) = 0;
};

}  // namespace cs
