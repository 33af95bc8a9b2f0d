/*
 * Times 600 frames of a default-built GameHarness and reports the mean per frame; the harness is
 * built before the clock starts, so its setup is not part of the figure.
 */
#include "bench.h"
#include "support/game_harness.h"

#include <chrono>

namespace cs::bench {

void AddEngineGroups(std::vector<Group>& groups) {
  groups.push_back({"engine", [](Report& report) {
                      test::GameHarness game;
                      constexpr int kFrames = 600;
                      const auto start = std::chrono::steady_clock::now();
                      game.Frames(kFrames);
                      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                      report.Add("engine.empty_frame", took.count() / kFrames, "ms");
                    }});
}

}  // namespace cs::bench
