#pragma once
// Admission for a room server running alone on another host: it asks the backend service over HTTP whether an
// account logged in from an address, and remembers the answers for a while. A check-in whose answer is not in
// yet is dropped; the client's resend a moment later finds it.
#include "engine/net/net_request.h"
#include "server/rooms/room_rules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace cs {
class HttpClient;
}

namespace cs::rooms {

class RemoteAdmission {
 public:
  /// `backendUrl` is the service's base ("http://host:port"); `key` the rooms key of the service's config.
  RemoteAdmission(std::string backendUrl, std::string key);
  ~RemoteAdmission();

  Admit Check(std::uint64_t playerId, std::uint32_t address, std::int64_t nowMs);
  /// Moves the questions on; answers land in the memory. Same thread as Check.
  void Poll();

 private:
  struct Answer {
    bool admitted = false;
    std::int64_t until = 0;
  };
  std::string url_, key_;
  std::unique_ptr<HttpClient> http_;
  std::map<std::pair<std::uint64_t, std::uint32_t>, Answer> answers_;
  struct Question {
    std::int64_t since = 0;
    bool answered = false;
    NetRequest request;
  };
  std::map<std::pair<std::uint64_t, std::uint32_t>, Question> asking_;
};

}  // namespace cs::rooms
