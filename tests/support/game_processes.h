#pragma once
// Several real games at once, one per child process, for scenarios between players: each child has its own
// address space, data folder and lobby identity, and talks to the test through a pair of pipes in lines of
// text. Fork the children before the test starts any thread (a room server, a game): a child of a threaded
// process may inherit locks held by threads it does not have. Everything is bounded: a child that outlives its
// deadline is killed, and every wait has a time limit.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace cs::test {

/// One end of the line channel between the test and a child.
class ProcessLink {
 public:
  ProcessLink(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

  /// Sends one line (no line break inside).
  void Send(const std::string& line);
  /// The next line, or none once `timeout` has passed or the other side has closed.
  std::optional<std::string> Receive(std::chrono::milliseconds timeout);
  /// The next line without waiting; none when none has arrived.
  std::optional<std::string> Poll() { return Receive(std::chrono::milliseconds(0)); }
  /// Waits for a line that starts with `prefix`, dropping the others; returns the rest of that line.
  std::optional<std::string> Expect(const std::string& prefix, std::chrono::milliseconds timeout);

  int ReadFd() const { return readFd_; }
  void Close();

 private:
  int readFd_;
  int writeFd_;
  std::string buffer_;
};

class GameProcesses {
 public:
  /// What a child runs; its return value is its exit code. The child never returns into the test.
  using Body = std::function<int(ProcessLink& parent)>;

  explicit GameProcesses(std::chrono::seconds deadline) : deadline_(deadline) {}
  ~GameProcesses();
  GameProcesses(const GameProcesses&) = delete;
  GameProcesses& operator=(const GameProcesses&) = delete;

  /// Forks a child that runs `body` and exits; returns its index. The child is killed after the deadline.
  int Spawn(const Body& body);
  ProcessLink& Link(int index) { return children_[static_cast<std::size_t>(index)].link; }
  int Count() const { return static_cast<int>(children_.size()); }

  /// Waits for every child to end, killing the ones still running once `timeout` has passed. Returns the exit
  /// codes in spawn order (-1 for one that was killed or died of a signal).
  std::vector<int> WaitAll(std::chrono::milliseconds timeout);

 private:
  struct Child {
    pid_t pid = -1;
    ProcessLink link;
    std::optional<int> exitCode;
  };
  std::chrono::seconds deadline_;
  std::vector<Child> children_;
};

}  // namespace cs::test
