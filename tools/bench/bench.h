#pragma once
// The benchmark: measures the real game and prints one "name value unit" line per measurement.
#include <functional>
#include <string>
#include <vector>

namespace cs::bench {

/// Where a measurement reports its figures.
class Report {
 public:
  void Add(const std::string& name, double value, const std::string& unit);
  /// Passes on a line a measurement run in a child copy printed.
  void AddLine(const std::string& line);

 private:
  friend int Run(int, char**);
  int lines_ = 0;
};

/// A named group of measurements: `countersteer-bench NAME` runs one group, no name runs them all.
struct Group {
  std::string name;
  std::function<void(Report&)> measure;
};

void AddEngineGroups(std::vector<Group>& groups);
void AddHandlingGroups(std::vector<Group>& groups);
void AddAIGroups(std::vector<Group>& groups);
void AddPracticeGroups(std::vector<Group>& groups);
void AddSimGroups(std::vector<Group>& groups, std::vector<Group>& children);
void AddLoadGroups(std::vector<Group>& groups, std::vector<Group>& children);
void AddRenderGroups(std::vector<Group>& groups, std::vector<Group>& children);
void AddOnlineGroups(std::vector<Group>& groups);
void AddServerGroups(std::vector<Group>& groups);
void AddLiveryGroups(std::vector<Group>& groups, std::vector<Group>& children);
void AddReplayGroups(std::vector<Group>& groups, std::vector<Group>& children);

/// The argument a child copy was given (see child_process.h); empty in the parent.
std::string ChildArgument();

}  // namespace cs::bench
