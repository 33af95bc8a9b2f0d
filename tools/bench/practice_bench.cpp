// AI practice in the whole game, drawn: the player's car and four AI cars lap Dockside for five minutes. Prints
// the frame rate, and what a watcher would notice: stalls, spins, wall hits, steering that shivers from side to
// side, and tyre marks laid away from every car (the look-ahead moving a car without its marks staying put).
#include "ai_free_run.h"
#include "bench.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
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

void MeasurePractice(Report& report) {
  test::GameHarness game({.draw = true, .race = "FreeRun", .track = "1"});
  FreeRunAI* race = &StartAIFreeRun(game);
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
      std::fprintf(stderr, "practice: %d s driven, %.1f fps so far\n", (f + 1) / 60, (f + 1) / so);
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
  report.Add("practice.fps", frames / wall, "fps");
  report.Add("practice.frame.p99", frameMs[frameMs.size() * 99 / 100], "ms");
  report.Add("practice.frame.worst", frameMs.back(), "ms");
  int fewestLaps = 1 << 30, stalls = 0, wallFrames = 0, reversed = 0, flips = 0;
  for (const Watched& w : cars) {
    fewestLaps = std::min(fewestLaps, w.ai->lap - 1);
    stalls += w.stalls;
    wallFrames += w.wallFrames;
    reversed += w.reversedFrames;
    flips += w.steerFlips;
  }
  report.Add("practice.cars", static_cast<double>(cars.size()), "cars");
  report.Add("practice.laps.fewest", fewestLaps, "laps");
  report.Add("practice.stalls", stalls, "stalls");
  report.Add("practice.spun", reversed, "frames");
  report.Add("practice.wall", wallFrames, "frames");
  report.Add("practice.steer.flips", flips, "flips");
  report.Add("practice.marks", newMarks, "sections");
  report.Add("practice.marks.stray", strayMarks, "sections");
}

}  // namespace

void AddPracticeGroups(std::vector<Group>& groups) {
  groups.push_back({"practice", MeasurePractice});
}

}  // namespace cs::bench
