#pragma once
// Runs one measurement in a fresh copy of the benchmark, so that it starts as the game does: a new process
// with no game state, peak memory and caches left behind by earlier measurements.
#include <string>
#include <vector>

namespace cs::bench {

/// The environment variable naming the measurement a child copy runs, and one argument for it.
inline constexpr const char* kChildVariable = "COUNTERSTEER_BENCH_CHILD";
inline constexpr const char* kChildArgumentVariable = "COUNTERSTEER_BENCH_ARG";

/// Starts this program again to run the measurement `name` (with `argument`), waits for it and returns the
/// lines it printed. Throws when it cannot start or does not exit cleanly.
std::vector<std::string> RunChild(const std::string& name, const std::string& argument = {});

}  // namespace cs::bench
