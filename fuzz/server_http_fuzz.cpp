// The backend's HTTP API, served in this process on a loopback port. The first byte picks the call, the
// rest is its body; calls that need a session carry the one a device log-in opened at start.
// The fuzzer sees the service's coverage through its server thread.
#include "engine/base/json_value.h"
#include "fuzz_quiet.h"
#include "server/service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

constexpr std::string_view kCalls[] = {
    "account/addCredentials", "account/displayName", "account/info", "account/linkDevice", "account/recover",
    "cloud/execute",          "content/url",         "files/abort",  "files/delete",       "files/finalize",
    "files/initiate",         "files/list",          "friends/add",  "friends/list",       "friends/remove",
    "hosting/probes",         "hosting/request",     "login/device", "login/password",     "statistics/get",
    "statistics/update",      "titleData/get",       "userData/get", "userData/update"};

struct Server {
  std::unique_ptr<cs::Service> service;
  std::thread thread;
  int port = 0;
  std::string session;
  std::filesystem::path folder;
};

Server* running = nullptr;

/// At exit the service stops and its data folder goes, so that runs leave nothing behind in the temp folder.
void StopAndRemove() {
  Server* s = running;
  if (!s) return;
  running = nullptr;
  s->service->Stop();
  if (s->thread.joinable()) s->thread.join();
  s->service.reset();
  std::error_code ignored;
  std::filesystem::remove_all(s->folder, ignored);
}

/// One request over a fresh connection; the answer's body.
std::string Post(int port, std::string_view call, std::string_view body, const std::string& session) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) std::abort();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // libFuzzer's timer signal interrupts the calls below now and then; each carries on where it was.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINTR) std::abort();
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    while (::poll(&writable, 1, -1) < 0 && errno == EINTR) {
    }
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) std::abort();
  }
  std::string request = "POST /api/" + std::string(call) + " HTTP/1.1\r\nHost: fuzz\r\nConnection: close\r\n";
  if (!session.empty()) request += "X-Session: " + session + "\r\n";
  request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  request += body;
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // An answer with no status line means the service dropped the connection or died.
  if (!answer.starts_with("HTTP/1.1 ")) std::abort();
  const std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

Server& Started() {
  static Server* server = [] {
    cs::fuzz::Quiet();
    auto* s = new Server;
    s->folder = std::filesystem::temp_directory_path() / ("cs-fuzz-service-" + std::to_string(::getpid()));
    std::filesystem::remove_all(s->folder);
    std::filesystem::create_directories(s->folder);
    cs::ServiceConfig config;
    config.dataDir = s->folder.string();
    config.httpPort = 0;
    config.echoPort = -1;
    config.maxBodyBytes = 1 << 16;
    s->service = std::make_unique<cs::Service>(config);
    if (!s->service->Start().Ok()) std::abort();
    s->port = s->service->HttpPort();
    s->thread = std::thread([s] { s->service->Run(); });
    running = s;
    std::atexit(StopAndRemove);
    cs::JsonValue reply;
    const std::string text =
        Post(s->port, "login/device", R"({"kind":"custom","deviceId":"fuzz","create":true})", std::string());
    if (!cs::JsonValue::Parse(text, reply)) std::abort();
    const cs::JsonValue* data = reply.Find("data");
    const cs::JsonValue* session = data ? data->Find("session") : nullptr;
    if (!session || !session->IsString()) std::abort();
    s->session = session->AsString();
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Server& server = Started();
  if (size == 0) return 0;
  const std::string_view call = kCalls[data[0] % std::size(kCalls)];
  // A high bit sends the call without the session.
  const std::string& session = data[0] & 0x80 ? std::string() : server.session;
  (void)Post(server.port, call, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), session);
  return 0;
}
