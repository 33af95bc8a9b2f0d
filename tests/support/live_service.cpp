/*
 * Runs a real server process on a temporary folder and signs a game in to it over HTTP.
 * Construction writes the config and spawns the server, which reports its HTTP port through a
 * file; Restart reuses that port and folder, and destruction stops the process before deleting the
 * folder. The Operator calls run the same binary against the same data. RunUntil keeps the game's
 * frames going while replies arrive, and SignIn depends on it.
 */
#include "support/live_service.h"

#include "backend/account_services.h"
#include "backend/backend_service.h"
#include "support/game_harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

extern char** environ;

namespace cs::test {
namespace fs = std::filesystem;

namespace {

std::string ServerBinary() {
  return (fs::path(CS_GAME_BINARY).parent_path() / "countersteer-server").string();
}

}  // namespace

// Binds UDP sockets to port 0 on loopback, so that the system picks a free port for each, and
// reads the choice back. A port that could not be had is returned as 0.
RoomPorts RoomPorts::Free() {
  // Each socket is held until all three are chosen, so that the three differ.
  std::vector<int> sockets;
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ports.push_back(0);
    } else {
      ports.push_back(ntohs(address.sin_port));
    }
    if (fd >= 0) sockets.push_back(fd);
  }
  // Closed before returning, so that the server can bind these ports itself.
  for (int fd : sockets) ::close(fd);
  return {ports[0], ports[1], ports[2]};
}

// The region name goes into the JSON unescaped, so it must hold no quote or backslash.
std::string RoomPorts::Config(const std::string& region) const {
  const std::string lobbyPort = std::to_string(lobby), gamePort = std::to_string(game);
  return R"({"echoPort": )" + std::to_string(echo) + R"(, "echoDelayMs": 0, "regions": [{"name": ")" + region +
         R"(", "probeHost": "127.0.0.1", "serverAddress": "127.0.0.1", "lobbyPort": )" + lobbyPort +
         R"(, "gamePort": )" + gamePort + R"(}], "rooms": {"lobbyPort": )" + lobbyPort + R"(, "gamePort": )" +
         gamePort + "}}";
}

LiveService::LiveService(const std::string& configJson) {
  Begin(configJson);
}

// The ports are stored before Begin runs, because Spawn passes them on the command line as well.
LiveService::LiveService(const RoomPorts& rooms) : rooms_(rooms) {
  Begin(rooms.Config());
}

void LiveService::Begin(const std::string& configJson) {
  dir_ = fs::temp_directory_path() /
         ("cs-live-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir_);
  // The temporary stream closes at the end of this statement, so the config is fully on disk
  // before the server starts.
  std::ofstream((dir_ / "config.json").string()) << configJson;
  Spawn(0);
}

// Returns true once the server has written its port, and gives up after 200 tries of 50 ms, about
// ten seconds. On giving up pid_ stays set, so Stop still ends the process.
bool LiveService::Spawn(int port) {
  const std::string binary = ServerBinary();
  const std::string data = (dir_ / "data").string(), ports = (dir_ / "ports").string();
  const std::string config = (dir_ / "config.json").string();
  std::error_code ignored;
  // A port file left by an earlier run would be read at once as the new server's answer.
  fs::remove(ports, ignored);
  std::vector<std::string> args{binary,
                                "--data-dir",
                                data,
                                "--config",
                                config,
                                "--http-port",
                                std::to_string(port),
                                "--port-file",
                                ports,
                                "--lobby-port",
                                std::to_string(rooms_.lobby),
                                "--game-port",
                                std::to_string(rooms_.game)};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  for (int i = 0; i < 200 && pid_ != 0; ++i) {
    std::ifstream in(ports);
    // Extraction fails while the file is missing or empty, which simply leads to another try.
    if (int found = 0; in >> found && found > 0) {
      port_ = found;
      url_ = "http://127.0.0.1:" + std::to_string(port_);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

LiveService::~LiveService() {
  Stop();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// Blocks until the process has ended, so nothing of it is still writing to the folder afterwards.
// A second call does nothing, since pid_ is then zero.
void LiveService::Stop(bool kill) {
  if (pid_ == 0) return;
  ::kill(pid_, kill ? SIGKILL : SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

bool LiveService::Restart() {
  Stop();
  // Asking for the old port keeps the URL that clients already hold valid.
  return Spawn(port_);
}

// Each argument reaches the program as it stands, without a shell, so spaces and quotes need no
// care.
bool LiveService::Operator(const std::vector<std::string>& args) const {
  std::vector<std::string> all{ServerBinary(), "--data-dir", DataDir().string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(all.size() + 1);
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, all[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This form goes through the shell, which splits the text into words: "a b" becomes two arguments.
// The command's output is discarded, and -1 means it did not exit normally.
int LiveService::Operator(const std::string& args) const {
  const std::string command =
      ServerBinary() + " --data-dir " + (dir_ / "data").string() + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The limit is real time, not game time. With a null `done` it runs frames for the whole span and
// returns false; otherwise `done` may be called again after it has held, so it must bear
// repeating.
bool RunUntil(GameHarness& game, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!(done && done()) && std::chrono::steady_clock::now() < end) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done && done();
}

SignedIn::~SignedIn() {
  // A destructor's body runs before its members are destroyed, so the services are reset while the
  // backend still exists.
  AccountServices::Reset();
}

std::unique_ptr<SignedIn> SignIn(GameHarness& game, const LiveService& service, const std::string& device) {
  return SignIn(game, service.Url(), device);
}

std::unique_ptr<SignedIn> SignIn(GameHarness& game, const std::string& url, const std::string& device) {
  HttpClient& http = game.GetGame().GetNet().Http();
  auto backend = std::make_unique<BackendService>(http, url, "C5D1");
  bool answered = false, ok = false;
  backend->LoginWithDevice("custom", device, true, [&](const std::optional<BackendError>& error, const JsonValue&) {
    answered = true;
    ok = !error;
  });
  RunUntil(game, [&] { return answered; });
  // Covers both a refusal and no answer in time, as `ok` starts out false.
  if (!ok) return nullptr;
  // Moving the unique_ptr below leaves the backend at the same address, so the object installed
  // here is the one SignedIn goes on to own.
  AccountServices::Install(*backend, http, url);
  auto account = std::make_unique<SignedIn>();
  // Read before the move, which leaves `backend` null.
  account->accountId = backend->AccountId();
  account->service = std::move(backend);
  return account;
}

}  // namespace cs::test
