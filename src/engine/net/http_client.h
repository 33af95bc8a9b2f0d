#pragma once
// HTTP(S) requests that never hold up a frame: started at once, advanced and answered by Poll.
#include "engine/net/net_request.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cs {

enum class HttpMethod : std::uint8_t { Get, Put, Post };

/// What to send. Only http and https URLs are taken; anything else fails without touching the network.
struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  /// Name and value; a Content-Type given here replaces the default application/octet-stream of a body.
  std::vector<std::pair<std::string, std::string>> headers;
  /// Sent with PUT and POST.
  std::vector<std::uint8_t> body;
  std::chrono::milliseconds connectTimeout{10'000};
  /// The whole transfer, connecting included.
  std::chrono::milliseconds timeout{60'000};
  /// A longer response body is refused as it arrives, never held whole, bytes.
  std::size_t maxResponseSize = 16u << 20;
};

/// What came back.
struct HttpResponse {
  /// The server's status code; 0 when no answer came.
  int status = 0;
  std::vector<std::uint8_t> body;
  /// Empty exactly when the server answered with a 2xx status. Names the method and the URL without its query
  /// (which may hold a token).
  std::string error;

  bool Ok() const { return error.empty(); }
  std::string_view Text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

/// Runs HTTP transfers on libcurl's non-blocking interface. Whoever owns it (the app's NetPoller, or a test)
/// calls Poll once per frame; every callback runs inside Poll, on that thread, exactly once per request, unless
/// the request's handle was dropped first. Dropping the client drops its pending requests without callbacks.
class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse& response)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts the request. Even a request refused at once (a bad URL) answers through `done` in a later Poll.
  NetRequest Send(HttpRequest request, Callback done);
  NetRequest Get(std::string url, Callback done);
  NetRequest Put(std::string url, std::vector<std::uint8_t> body, Callback done);
  NetRequest Post(std::string url, std::vector<std::uint8_t> body, Callback done);

  /// Moves every transfer on as far as it can without waiting, then runs the callbacks of those that ended.
  /// A callback that throws is logged as an error; the others still run.
  void Poll();
  /// Requests started and not yet answered or cancelled.
  std::size_t PendingCount() const;

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace cs
