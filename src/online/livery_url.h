#pragma once
// Which livery addresses a peer may make this client fetch: HTTP or HTTPS on the backend's own file host.
#include <string>
#include <string_view>

namespace cs::Online {

struct LiveryUrl {
  /// The backend's address ("http://host:port"); its scheme, host and port are the only ones allowed.
  static void SetFileHost(std::string_view baseUrl);
  /// True for an http(s) URL on the file host; false for anything else, and always before a host is set.
  static bool IsAllowed(std::string_view url);
};

}  // namespace cs::Online
