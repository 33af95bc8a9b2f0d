/*
 * Forks children that each run a body in their own process, and carries newline-ended text between
 * them and the test over two pipes. Spawn gives each side a ProcessLink: Send writes a line, while
 * Receive and Expect cut the incoming bytes back into lines within a time limit. WaitAll collects
 * the exit codes and closes the test's ends; the destructor runs it with no time allowed, so
 * children still running are killed.
 */
#include "support/game_processes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cs::test {

void ProcessLink::Send(const std::string& line) {
  const std::string out = line + "\n";
  std::size_t written = 0;
  while (written < out.size()) {
    const ssize_t n = ::write(writeFd_, out.data() + written, out.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::optional<std::string> ProcessLink::Receive(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The buffer is searched before the pipe is waited on, since one read can bring several lines:
    // "a\nb\n" gives "a" now and "b" on the next call.
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready{readFd_, POLLIN, 0};
    // Clamped because poll takes a negative timeout as no limit; zero still looks once.
    const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char chunk[512];
    const ssize_t n = ::read(readFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> ProcessLink::Expect(const std::string& prefix, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Worked out afresh for each line, so dropped lines do not extend the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() < 0) return std::nullopt;
    auto line = Receive(left);
    if (!line) return std::nullopt;
    if (line->rfind(prefix, 0) == 0) return line->substr(prefix.size());
  }
}

void ProcessLink::Close() {
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0) ::close(writeFd_);
  readFd_ = writeFd_ = -1;
}

GameProcesses::~GameProcesses() {
  WaitAll(std::chrono::milliseconds(0));
}

int GameProcesses::Spawn(const Body& body) {
  int toChild[2];
  int fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return -1;
  // Text left in stdio buffers would be copied by the fork and printed by both processes.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // The test's other children's pipes are not this child's business.
    for (Child& other : children_) other.link.Close();
    ::alarm(static_cast<unsigned>(deadline_.count()));
    ProcessLink parent(toChild[0], fromChild[1]);
    int code = 1;
    try {
      code = body(parent);
    } catch (...) {
      code = 2;
    }
    // _exit flushes no stdio buffers, so the child's output is written out first.
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // Growing the vector may move its elements, so a reference from Link must not be kept across a
  // Spawn.
  children_.push_back({pid, ProcessLink(fromChild[0], toChild[1]), std::nullopt});
  return static_cast<int>(children_.size()) - 1;
}

std::vector<int> GameProcesses::WaitAll(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::vector<int> codes;
  for (Child& child : children_) {
    while (!child.exitCode && child.pid > 0) {
      int status = 0;
      const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
      if (done == child.pid) {
        // An exit status keeps eight bits: a body returning -1 shows as 255, distinct from the -1
        // used here for a signal.
        child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (done < 0) {
        child.exitCode = -1;
        break;
      }
      // Tested after waitpid, so a child that has already ended reports its real code even with a
      // zero timeout.
      if (std::chrono::steady_clock::now() >= until) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
        child.exitCode = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child.link.Close();
    codes.push_back(child.exitCode.value_or(-1));
  }
  return codes;
}

}  // namespace cs::test
