// AI practice in the whole game, drawn: the player's car and four AI cars lap Dockside for five minutes. Prints
// the frame rate, and what a watcher would notice: stalls, spins, wall hits, steering that shivers from side to
// side, and tyre marks laid away from every car (the look-ahead moving a car without its marks staying put).
#include "bench.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "support/ai_free_run.h"
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cs::bench {
namespace {

constexpr float kPracticeSeconds = 300;
constexpr float kStallSeconds = 3;  // below 1 m/s for this long
constexpr float kMarkReach = 3.5f;  // m from a car's centre that its wheels' marks may lie

struct Watched {
  Ref<DriftCarV4> car;
  Ref<DriftCarAI> ai;
  float slowFor = 0;
  int stalls = 0;
  int wallFrames = 0;
  int reversedFrames = 0;
  float lastSteer = 0;
  int steerFlips = 0;  // full opposite lock from one frame to the next
};

/// Five minutes of AI practice on `trackId`, drawn or not; the lines start with `prefix`.
void MeasurePractice(Report& report, std::int32_t trackId, bool draw, const std::string& prefix) {
  test::GameHarness game({.draw = draw, .race = "FreeRun", .track = "1"});
  FreeRunAI* race = &test::StartAIFreeRun(game, trackId);
  RaceManager& manager = RaceManager::instance.Get();

  std::vector<Watched> cars{{race->car, race->hai}};
  for (const auto& player : race->aiPlayers) cars.push_back({player->car, player->ai});
  Skidmarks* marks = manager.skidmarks.TryGet();
  int markAt = marks ? marks->markIndex : 0;
  int strayMarks = 0, newMarks = 0;

  std::vector<double> frameMs;
  const int frames = static_cast<int>(kPracticeSeconds * 60);
  frameMs.reserve(static_cast<std::size_t>(frames));
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    const auto before = std::chrono::steady_clock::now();
    game.Frames(1);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    if ((f + 1) % (60 * 60) == 0) {  // a line a minute of driving: the whole run takes many minutes on a busy machine
      const double so = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "%s: %d s driven, %.1f fps so far\n", prefix.c_str(), (f + 1) / 60, (f + 1) / so);
    }
    for (Watched& w : cars) {
      DriftCarV4& car = w.car.Get();
      if (car.justHitWall) ++w.wallFrames;
      if (w.ai->reverse) ++w.reversedFrames;
      w.slowFor = car.speed < 1 ? w.slowFor + 1.0f / 60 : 0;
      if (w.slowFor >= kStallSeconds && f > 600) {
        ++w.stalls;
        w.slowFor = -1e9f;  // once per stall
      }
      const float steer = w.ai->Data().steer;
      if (steer * w.lastSteer < 0 && std::abs(steer - w.lastSteer) > 1.5f) ++w.steerFlips;
      w.lastSteer = steer;
    }
    // Every section laid this frame lies under one of the cars.
    if (marks) {
      for (; markAt != marks->markIndex; markAt = (markAt + 1) % marks->MAX_MARKS) {
        ++newMarks;
        const Vec3 at = marks->skidmarks[static_cast<std::size_t>(markAt)].Pos;
        bool underACar = false;
        for (const Watched& w : cars)
          underACar = underACar || glm::distance(at, w.car->GetNode().Position()) < kMarkReach;
        if (!underACar) ++strayMarks;
      }
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(frameMs.begin(), frameMs.end());
  report.Add(prefix + ".fps", frames / wall, "fps");
  report.Add(prefix + ".frame.p99", frameMs[frameMs.size() * 99 / 100], "ms");
  report.Add(prefix + ".frame.worst", frameMs.back(), "ms");
  int fewestLaps = 1 << 30, stalls = 0, wallFrames = 0, reversed = 0, flips = 0;
  for (const Watched& w : cars) {
    fewestLaps = std::min(fewestLaps, w.ai->lap - 1);
    stalls += w.stalls;
    wallFrames += w.wallFrames;
    reversed += w.reversedFrames;
    flips += w.steerFlips;
  }
  report.Add(prefix + ".cars", static_cast<double>(cars.size()), "cars");
  report.Add(prefix + ".laps.fewest", fewestLaps, "laps");
  report.Add(prefix + ".stalls", stalls, "stalls");
  report.Add(prefix + ".spun", reversed, "frames");
  report.Add(prefix + ".wall", wallFrames, "frames");
  report.Add(prefix + ".steer.flips", flips, "flips");
  report.Add(prefix + ".marks", newMarks, "sections");
  report.Add(prefix + ".marks.stray", strayMarks, "sections");
}

}  // namespace

void AddPracticeGroups(std::vector<Group>& groups) {
  // Drawn, for the frame rate: Dockside.
  groups.push_back({"practice", [](Report& report) { MeasurePractice(report, 1, true, "practice"); }});
  // Not drawn, for what a watcher would see: every track whose menu offers AI cars.
  groups.push_back({"practice-tracks", [](Report& report) {
                      std::vector<std::pair<std::int32_t, std::string>> tracks;
                      {
                        test::GameHarness game({.race = "FreeRun", .track = "1"});
                        if (!game.WaitFor([] { return DataManager::Database() != nullptr; }, 600))
                          throw std::runtime_error("no database");
                        for (const TrackDefine* t : DataManager::Database()->dBTracks.GetTracks(RaceType::AI_FreeRun))
                          if (t->validBattle)
                            tracks.emplace_back(t->id, t->scenePath.substr(0, t->scenePath.find('.')));
                      }
                      for (const auto& [id, name] : tracks) MeasurePractice(report, id, false, "practice." + name);
                    }});
}

}  // namespace cs::bench
