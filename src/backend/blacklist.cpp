#include "backend/blacklist.h"

#include "engine/base/log.h"
#include "wire/packet.h"

#include <algorithm>
#include <charconv>

namespace cs {

std::uint64_t ParseAccountId(const std::string& id) {
  std::uint64_t value = 0;
  const char* end = id.data() + id.size();
  auto [ptr, ec] = std::from_chars(id.data(), end, value, 16);
  if (ec != std::errc() || ptr != end || id.empty()) return 0;
  return value;
}

void Blacklist::CheckRetrieve() {
  if (IsRetrieved || retrieving) return;
  Retrieve();
}

void Blacklist::Retrieve(std::function<void()> done) {
  if (records_ == nullptr) {
    if (done) done();
    return;
  }
  retrieving = true;
  const std::uint32_t generation = generation_;
  records_->ListFriends([this, generation, done = std::move(done)](const std::optional<BackendError>& error,
                                                                   std::vector<FriendEntry> friends) {
    if (generation != generation_) return;
    retrieving = false;
    if (error) {
      if (done) done();
      Log::Error("Get friend list error code = {}", error->name);
      return;
    }
    list_ = std::move(friends);
    for (const FriendEntry& entry : list_) blackMap.insert(ParseAccountId(entry.id));
    IsRetrieved = true;
    if (done) done();
  });
}

void Blacklist::Add(const std::string& id, const std::string& displayName) {
  list_.push_back({id, displayName});
  blackMap.insert(ParseAccountId(id));
}

void Blacklist::Remove(const std::string& id) {
  blackMap.erase(ParseAccountId(id));
  auto it = std::find_if(list_.begin(), list_.end(), [&](const FriendEntry& e) { return e.id == id; });
  if (it != list_.end()) list_.erase(it);
}

void Blacklist::EncodeBytes(Quarlo::Net::Packet& packet, int index, int count) const {
  index = std::max(index, 0);
  const int n = std::max(0, std::min(index + std::min(count, 255), Count()) - index);
  packet.Write(static_cast<std::uint8_t>(n));
  for (int i = index; i < index + n; ++i) packet.Write(ParseAccountId(list_[static_cast<std::size_t>(i)].id));
}

void Blacklist::Reset() {
  ++generation_;
  list_.clear();
  blackMap.clear();
  beenBlackMap.clear();
  IsRetrieved = false;
  retrieving = false;
}

void IncreseStatists::Increse() {
  ++tobeadd;
  if (updating) return;
  if (downloaded)
    Upload();
  else
    Download();
}

void IncreseStatists::Reset() {
  ++generation_;
  tobeadd = 0;
  current = 0;
  updating = false;
  downloaded = false;
}

void IncreseStatists::Download() {
  if (records_ == nullptr) return;
  updating = true;
  const std::uint32_t generation = generation_;
  records_->GetStatistic(
      Name, [this, generation](const std::optional<BackendError>& error, std::optional<std::int32_t> value) {
        if (generation != generation_) return;
        if (error) {
          updating = false;
          Log::Warning("{}", error->message);
          return;
        }
        if (value) current = *value;
        downloaded = true;
        Upload();
      });
}

void IncreseStatists::Upload() {
  if (records_ == nullptr) return;
  updating = true;
  current = static_cast<int>(static_cast<std::uint32_t>(current) + static_cast<std::uint32_t>(tobeadd));
  tobeadd = 0;
  const std::uint32_t generation = generation_;
  records_->UpdateStatistic(Name, current, [this, generation](const std::optional<BackendError>& error) {
    if (generation != generation_) return;
    updating = false;
    // After a failure the next increment carries everything: `current` already holds it.
    if (!error && tobeadd > 0) Upload();
  });
}

}  // namespace cs
