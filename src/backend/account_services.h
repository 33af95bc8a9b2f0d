#pragma once
// Connects the account's storage, block list, counters and hosted-livery downloads to the service the game
// logged in with, and forgets them again for a new game in the same process.
#include <string>

namespace cs {

class BackendService;
class HttpClient;

class AccountServices {
 public:
  /// `backendUrl` is the service's address; hosted liveries are fetched from its host only.
  static void Install(BackendService& service, HttpClient& http, const std::string& backendUrl);
  /// Back to no service, with this run's checks not yet made.
  static void Reset();
};

}  // namespace cs
