// countersteer-bench [GROUP...]: prints one "name value unit" line per measurement.
#include "bench.h"
#include "child_process.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace cs::bench {

void Report::Add(const std::string& name, double value, const std::string& unit) {
  // Six significant digits: 1234567 prints as 1.23457e+06.
  std::printf("%s %.6g %s\n", name.c_str(), value, unit.c_str());
  // In a child copy stdout is a pipe and so fully buffered; flushing each line lets the finished
  // figures out even if a later step crashes.
  std::fflush(stdout);
  ++lines_;
}

void Report::AddLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  ++lines_;
}

std::string ChildArgument() {
  const char* argument = std::getenv(kChildArgumentVariable);
  // An unset variable and an empty one both give an empty string.
  return argument ? argument : "";
}

namespace {

/// Runs the one measurement a child copy was started for.
int RunAsChild(const std::vector<Group>& children, const std::string& name) {
  // The exit status is all the parent learns of a failure: 1 when the measurement threw, 2 when
  // the name is unknown, and RunChild throws on either.
  for (const auto& child : children) {
    if (child.name != name) continue;
    Report report;
    try {
      child.measure(report);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "countersteer-bench: %s failed: %s\n", name.c_str(), e.what());
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "countersteer-bench: no measurement '%s'\n", name.c_str());
  return 2;
}

}  // namespace

int Run(int argc, char** argv) {
  std::vector<Group> groups;
  AddEngineGroups(groups);
  AddHandlingGroups(groups);
  AddAIGroups(groups);
  AddPracticeGroups(groups);
  std::vector<Group> children;
  AddSimGroups(groups, children);
  AddLoadGroups(groups, children);
  AddRenderGroups(groups, children);
  AddOnlineGroups(groups);
  AddServerGroups(groups);
  AddLiveryGroups(groups, children);
  AddReplayGroups(groups, children);
  // Must come after the Add calls, which fill `children`. An empty variable counts as unset, and a
  // child ignores the command line.
  if (const char* child = std::getenv(kChildVariable); child && *child) return RunAsChild(children, child);
  std::vector<std::string> wanted(argv + 1, argv + argc);
  Report report;
  int failed = 0;
  // Every name is checked before anything runs, so a misspelt last argument costs no measuring
  // time.
  for (auto& want : wanted) {
    bool known = false;
    for (auto& group : groups) known = known || group.name == want;
    if (!known) {
      std::fprintf(stderr, "countersteer-bench: no group '%s'; groups:", want.c_str());
      for (auto& group : groups) std::fprintf(stderr, " %s", group.name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  // Groups run in the order they were added, once each, however the arguments are ordered or
  // repeated.
  for (auto& group : groups) {
    bool run = wanted.empty();
    for (auto& want : wanted) run = run || want == group.name;
    if (!run) continue;
    try {
      group.measure(report);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "countersteer-bench: %s failed: %s\n", group.name.c_str(), e.what());
      // The remaining groups still run; the failure shows in the exit status.
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace cs::bench

int main(int argc, char** argv) {
  return cs::bench::Run(argc, argv);
}
