// Loading: a warm start from the process starting to the main screen, each track's load from another track, and
// the peak resident memory of a drawn five-car race. Each is measured in a fresh process.
#include "bench.h"
#include "child_process.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "support/ai_free_run.h"
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartRuns = 5;      // after one warm-up run
constexpr int kMemoryFrames = 60;  // drawn, at five times the game speed: five seconds of the race
constexpr float kMemoryTimeScale = 5;
constexpr const char* kMainScreen = "Scenes/UI/Main";

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

/// The value after `key` in /proc/self/status, in kB.
double StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1));
  }
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

/// The number a child's "name value unit" line holds for `name`.
double ValueOf(const std::vector<std::string>& lines, const std::string& name) {
  for (const auto& line : lines) {
    if (!line.starts_with(name + " ")) continue;
    return std::stod(line.substr(name.size() + 1));
  }
  throw std::runtime_error("the measurement printed no " + name);
}

// In the child: the game started as a player starts it, drawn, on the data folder given.
void ReachMainScreen(Report& report) {
  test::GameHarness game({.draw = true, .dataDir = ChildArgument()});
  if (!game.WaitFor([&] { return game.GetWorld().ScenePath() == kMainScreen; }, 1200))
    throw std::runtime_error("the main screen never opened");
  report.AddLine("load.start.at " + std::to_string(NowNanoseconds()) + " ns");
}

void MeasureStart(Report& report) {
  std::random_device seed;
  const auto folder = std::filesystem::temp_directory_path() / ("countersteer-bench-" + std::to_string(seed()));
  std::filesystem::create_directories(folder);
  std::vector<double> ms;
  try {
    for (int run = 0; run <= kStartRuns; ++run) {
      const std::int64_t before = NowNanoseconds();
      const double at = ValueOf(RunChild("load.start", folder.string()), "load.start.at");
      if (run > 0) ms.push_back((at - static_cast<double>(before)) / 1e6);  // the first run only warms up
    }
  } catch (...) {
    std::filesystem::remove_all(folder);
    throw;
  }
  std::filesystem::remove_all(folder);
  std::sort(ms.begin(), ms.end());
  report.Add("load.start", ms[ms.size() / 2], "ms");
  report.Add("load.start.worst", ms.back(), "ms");
}

/// A race type the track is offered for, preferring a free run.
RaceType TypeFor(const TXDatabase& database, std::int32_t id) {
  for (RaceType type : {RaceType::FreeRun, RaceType::Solo, RaceType::Gymkhana, RaceType::Touge}) {
    for (const TrackDefine* track : database.dBTracks.GetTracks(type))
      if (track && track->id == id) return type;
  }
  return RaceType::FreeRun;
}

// In the child: every track in turn, each loaded from the one before (the first from another track), timed
// from the request until its race is set up and its first frame drawn. One process serves them all, so the
// caches a player's game keeps between races are warm, as they are in play.
void LoadTracks(Report& report) {
  test::GameHarness game({.draw = true, .race = "FreeRun", .track = "2"});
  const TXDatabase* database = DataManager::Database();
  if (!database) throw std::runtime_error("no database");
  // Every track of the game's database, the first one that is not the track the game starts on.
  std::vector<std::int32_t> ids;
  for (const TrackDefine& track : database->dBTracks.tracks) ids.push_back(track.id);
  if (ids.empty()) throw std::runtime_error("no tracks to load");
  std::stable_partition(ids.begin(), ids.end(), [](std::int32_t id) { return id != 2; });
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no first track");
  game.Frames(2);
  for (std::int32_t id : ids) {
    const TrackDefine* track = database->dBTracks.GetTrack(id);
    if (!track) throw std::runtime_error("no track " + std::to_string(id));
    auto request = std::make_shared<RaceData>();
    request->type = TypeFor(*database, id);
    request->track = *track;
    request->LoadCompetitor();
    const Ref<RaceManager> previous = RaceManager::instance;
    const auto start = Clock::now();
    RaceManager::LoadRace(request);
    if (!game.WaitFor(
            [&] {
              return RaceManager::instance.Live() && !previous.Live() && RaceManager::instance->currentRace.Live();
            },
            600))
      throw std::runtime_error("track " + std::to_string(id) + " never loaded");
    game.Frames(1);  // its first frame drawn
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    report.Add("load.track." + std::to_string(id), took.count(), "ms");
  }
}

void MeasureTracks(Report& report) {
  const std::vector<std::string> lines = RunChild("load.track");
  double slowest = 0;
  std::string slowestId;
  for (const std::string& line : lines) {
    if (!line.starts_with("load.track.")) continue;
    report.AddLine(line);
    const std::size_t space = line.find(' ');
    const double ms = std::stod(line.substr(space + 1));
    if (ms > slowest) {
      slowest = ms;
      slowestId = line.substr(11, space - 11);
    }
  }
  if (slowestId.empty()) throw std::runtime_error("no track load was timed");
  report.Add("load.track", slowest, "ms");
  report.Add("load.track.slowest_id", std::stod(slowestId), "id");
}

// In the child: a drawn race of five AI-driven cars; the peak resident memory after it.
void RaceMemory(Report& report) {
  test::GameHarness game({.draw = true, .race = "FreeRun", .track = "1"});
  test::StartAIFreeRun(game);
  game.GetWorld().SetTimeScale(kMemoryTimeScale);
  game.Frames(kMemoryFrames);
  report.Add("load.memory", StatusKilobytes("VmHWM") / 1024, "MB");
  report.Add("load.memory.now", StatusKilobytes("VmRSS") / 1024, "MB");
}

}  // namespace

void AddLoadGroups(std::vector<Group>& groups, std::vector<Group>& children) {
  children.push_back({"load.start", ReachMainScreen});
  children.push_back({"load.track", LoadTracks});
  children.push_back({"load.memory", RaceMemory});
  groups.push_back({"load", [](Report& report) {
                      MeasureStart(report);
                      MeasureTracks(report);
                      for (const auto& line : RunChild("load.memory")) report.AddLine(line);
                    }});
}

}  // namespace cs::bench
