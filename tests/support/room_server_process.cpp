/*
 * Two short-lived sockets yield the ports, the constructor spawns the sibling executable with them
 * on its command line, and the destructor ends and reaps it. The process id stored by the spawn
 * ties the steps together: the signal, the wait and the memory reading under /proc all go by it.
 */
#include "support/room_server_process.h"

#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace cs::test {

std::uint16_t FreeUdpPort() {
  NetPoller net;
  UdpSocket probe(net);
  if (!probe.Open(IpEndpoint::Loopback()).Ok()) throw std::runtime_error("no free UDP port");
  return probe.LocalEndpoint().port;
}

RoomServerProcess::RoomServerProcess() : lobby_(FreeUdpPort()), game_(FreeUdpPort()) {
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "countersteer-server";
  std::vector<std::string> args = {program.string(),       "--rooms-only", "--open-admission",   "--lobby-port",
                                   std::to_string(lobby_), "--game-port",  std::to_string(game_)};
  // posix_spawn takes a null-terminated array of mutable char pointers. These point into the
  // strings of `args`, which must stay alive and unchanged until the spawn returns.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The error comes back as the return value, not through errno. Throwing here also means the
  // destructor does not run, so kill is not called with a pid_ of 0, which would signal the
  // caller's own process group.
  const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program.string());
  // Time to bind both ports before the first datagram.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

RoomServerProcess::~RoomServerProcess() {
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::int64_t RoomServerProcess::ResidentBytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      std::int64_t kilobytes = 0;
      status >> kilobytes;
      // The status file gives kB: a line with 2048 returns 2097152.
      return kilobytes * 1024;
    }
  }
  return 0;
}

}  // namespace cs::test
