/*
 * Runs this same program again with two extra environment variables and collects what it prints.
 * The child's stdout is a pipe that the parent drains to its end before it reaps the process and
 * splits the text into lines. Stderr is not redirected, so a child's error messages appear where
 * the parent's do.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace cs::bench {

namespace {

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) throw std::runtime_error("cannot find the benchmark's own program");
  // readlink adds no terminating zero, so the length has to come from its result.
  return std::string(path, static_cast<std::size_t>(n));
}

}  // namespace

std::vector<std::string> RunChild(const std::string& name, const std::string& argument) {
  const std::string program = SelfPath();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Values inherited from this process are dropped, so the child sees just one entry for each
    // variable.
    if (entry.starts_with(std::string(kChildVariable) + "=") ||
        entry.starts_with(std::string(kChildArgumentVariable) + "="))
      continue;
    env.push_back(entry);
  }
  env.push_back(std::string(kChildVariable) + "=" + name);
  env.push_back(std::string(kChildArgumentVariable) + "=" + argument);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  // These pointers lead into the strings of `env`, which must not change from here until the
  // spawn.
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes on stdout does not
  // carry the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, the read loop below would never see the end of the output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
  }

  std::string output;
  char buffer[4096];
  for (;;) {
    // Reading comes before waitpid: a child that filled the pipe would block on its write and
    // never exit.
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the measurement " + name + " did not finish cleanly");

  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t end = output.find('\n', at);
    const std::size_t stop = end == std::string::npos ? output.size() : end;
    // Empty lines are skipped and a last line without a newline is kept.
    if (stop > at) lines.push_back(output.substr(at, stop - at));
    at = stop + 1;
  }
  return lines;
}

}  // namespace cs::bench
