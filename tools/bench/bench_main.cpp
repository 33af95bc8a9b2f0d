// countersteer-bench [GROUP...]: prints one "name value unit" line per measurement.
#include "bench.h"

#include <cstdio>
#include <exception>

namespace cs::bench {

void Report::Add(const std::string& name, double value, const std::string& unit) {
  std::printf("%s %.6g %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
  ++lines_;
}

int Run(int argc, char** argv) {
  std::vector<Group> groups;
  AddEngineGroups(groups);
  AddHandlingGroups(groups);
  AddAIGroups(groups);
  AddPracticeGroups(groups);
  std::vector<std::string> wanted(argv + 1, argv + argc);
  Report report;
  int failed = 0;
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
  for (auto& group : groups) {
    bool run = wanted.empty();
    for (auto& want : wanted) run = run || want == group.name;
    if (!run) continue;
    try {
      group.measure(report);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "countersteer-bench: %s failed: %s\n", group.name.c_str(), e.what());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace cs::bench

int main(int argc, char** argv) {
  return cs::bench::Run(argc, argv);
}
