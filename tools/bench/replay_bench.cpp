// Saving a long replay: the five-car AI free run records until its replay holds the whole replay length (650 s at
// the default setting), then the replay is saved while the game goes on. The figure is the longest main-thread
// stall while the save runs: the save's own call and every frame until it calls back.
#include "bench.h"
#include "child_process.h"
#include "data/setting_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "support/ai_free_run.h"
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cs::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaselineFrames = 120;  // timed before the save, to tell a stall from an ordinary frame
constexpr int kMostSaveFrames = 6000;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// In the child: fill the replay, then save it.
void MeasureSave(Report& report) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  test::StartAIFreeRun(game);
  PlaybackManager* recorder = RaceManager::instance.Get().playbackManager.get();
  if (!recorder || recorder->state != PlaybackState::Recording) throw std::runtime_error("the run is not recording");
  const int seconds = SettingData::Instance().GetMaxRecordSeconds();
  const auto filling = Clock::now();
  // A tick is recorded every RecordIntervalCount frames: one tick more than the ring holds fills it.
  const int interval = std::max(1, RaceManager::instance.Get().RecordIntervalCount);
  game.Frames((PlaybackManager::MAX_FRAMES + 1) * interval);
  report.Add("replay.fill", std::chrono::duration<double>(Clock::now() - filling).count(), "s");
  const double recorded = PlaybackManager::MAX_FRAMES * interval / 60.0;
  report.Add("replay.seconds", recorded, "s");
  report.Add("replay.cars", static_cast<double>(recorder->recorders.size()), "cars");
  if (!recorder->timeList.Full() || std::lround(recorded) != seconds)
    throw std::runtime_error("the replay did not fill its " + std::to_string(seconds) + " s");

  std::vector<double> baseline;
  for (int f = 0; f < kBaselineFrames; ++f) {
    const auto before = Clock::now();
    game.Frames(1);
    baseline.push_back(Ms(Clock::now() - before));
  }
  const std::string path = (game.DataDir() / "bench-replay.dat").string();
  std::optional<bool> saved;
  const auto start = Clock::now();
  PlaybackFile::StartWrite(path, *recorder, [&](bool ok) { saved = ok; });
  const double call = Ms(Clock::now() - start);
  double longest = call;
  int frames = 0;
  while (!saved && frames < kMostSaveFrames) {
    // Paced like a game at 60 frames a second, so the workers get the time they would have between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    const auto before = Clock::now();
    game.Frames(1);
    longest = std::max(longest, Ms(Clock::now() - before));
    ++frames;
  }
  const double took = Ms(Clock::now() - start);
  if (!saved || !*saved) throw std::runtime_error("the replay was not saved");
  std::sort(baseline.begin(), baseline.end());
  report.Add("replay.stall", longest, "ms");
  report.Add("replay.stall.call", call, "ms");
  report.Add("replay.frame.before", baseline[baseline.size() / 2], "ms");
  report.Add("replay.frame.before_worst", baseline.back(), "ms");
  report.Add("replay.save", took, "ms");
  report.Add("replay.save.frames", frames, "frames");
  report.Add("replay.file", static_cast<double>(std::filesystem::file_size(path)) / 1024, "KiB");
}

}  // namespace

void AddReplayGroups(std::vector<Group>& groups, std::vector<Group>& children) {
  children.push_back({"replay.save", MeasureSave});
  groups.push_back({"replay", [](Report& report) {
                      for (const auto& line : RunChild("replay.save")) report.AddLine(line);
                    }});
}

}  // namespace cs::bench
