#pragma once
// The players this account blocks (kept on the backend as its friends list) and, for one lobby visit, the
// players who block it.
#include "backend/player_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

namespace Quarlo::Net {
class Packet;
}

/// A backend account id parsed as hexadecimal; text that is not a hexadecimal number gives 0.
std::uint64_t ParseAccountId(const std::string& id);

class Blacklist {
 public:
  static constexpr int MAX_COUNT = 100;

  explicit Blacklist(PlayerRecords* records = nullptr) : records_(records) {}
  void SetRecords(PlayerRecords* records) { records_ = records; }

  /// Fetches once: nothing when already fetched or while a fetch runs.
  void CheckRetrieve();
  void Retrieve(std::function<void()> done = {});
  void Add(const std::string& id, const std::string& displayName);
  void Remove(const std::string& id);
  bool IsBlocking(std::uint64_t id) const { return blackMap.contains(id); }
  bool IsBeenBlocked(std::uint64_t id) const { return beenBlackMap.contains(id); }
  bool IsBlockingOrBeen(std::uint64_t id) const { return IsBlocking(id) || IsBeenBlocked(id); }
  void AddBeenBlocked(std::uint64_t id) { beenBlackMap.insert(id); }
  void ClearBeenBlocks() { beenBlackMap.clear(); }
  int Count() const { return static_cast<int>(list_.size()); }
  std::vector<FriendEntry> List() const { return list_; }
  /// Writes a count byte n, then the ids of entries index .. index + n - 1 as little-endian uint64.
  void EncodeBytes(Quarlo::Net::Packet& packet, int index, int count) const;
  /// Another account logged in: forget everything, so the old account's blocks no longer apply.
  void Reset();

  bool IsRetrieved = false;
  bool retrieving = false;
  std::set<std::uint64_t> blackMap;
  std::set<std::uint64_t> beenBlackMap;

 private:
  PlayerRecords* records_;
  std::vector<FriendEntry> list_;
  // Bumped by Reset so that a fetch of the previous account is ignored when it answers.
  std::uint32_t generation_ = 0;
};

/// A counter statistic of the player on the backend; the backend always receives absolute values and at most
/// one request of a counter runs at a time.
class IncreseStatists {
 public:
  explicit IncreseStatists(std::string name, PlayerRecords* records = nullptr)
      : Name(std::move(name)), records_(records) {}
  void SetRecords(PlayerRecords* records) { records_ = records; }

  void Increse();
  /// Another account logged in: its count is fetched afresh, the old one never written over it.
  void Reset();

  std::string Name;
  int tobeadd = 0;
  int current = 0;
  bool updating = false;
  bool downloaded = false;

 private:
  void Download();
  void Upload();

  PlayerRecords* records_;
  std::uint32_t generation_ = 0;
};

}  // namespace cs
