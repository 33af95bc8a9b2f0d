/*
 * Runs the server binary found beside the game binary as a child process and learns its port from
 * a file the child writes. The constructor blocks until that port can be read or the wait runs
 * out. Url() stays empty if the start failed, so a test checks it before use. The destructor ends
 * and reaps the child before deleting the folder it works in.
 */
#pragma once
// The real backend service on a free loopback port with a data folder of its own, stopped with SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace cs::test {

class LiveService {
 public:
  /// `configJson` is written as the service's config file when given.
  explicit LiveService(const std::string& configJson = {}) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("cs-online-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    const std::string binary = (fs::path(CS_GAME_BINARY).parent_path() / "countersteer-server").string();
    const std::string data = dir_.string(), ports = (dir_ / "ports").string();
    std::vector<std::string> args{binary, "--data-dir", data, "--http-port", "0", "--port-file", ports};
    if (!configJson.empty()) {
      const auto config = (dir_ / "config.json").string();
      std::ofstream(config) << configJson;
      args.push_back("--config");
      args.push_back(config);
    }
    // The pointers lead into the strings of args, which must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // 200 tries of 50 ms wait about ten seconds at most.
    for (int i = 0; i < 200 && pid_ != 0; ++i) {
      std::ifstream in(ports);
      if (int port = 0; in >> port && port > 0) {
        url_ = "http://127.0.0.1:" + std::to_string(port);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~LiveService() {
    // A pid of 0 would make kill signal the whole process group, the test included.
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& Url() const { return url_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = 0;
  std::string url_;
};

}  // namespace cs::test
