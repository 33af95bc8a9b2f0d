// AI practice in the whole game: the player's car and four AI cars lap every track whose menu offers AI cars.
// Drawn at low quality for a minute a track, for the frame rate; not drawn for five minutes a track, for what a
// watcher would notice: stalls, spins, wall hits, steering that shivers from side to side, and tyre marks laid
// away from every car (the look-ahead moving a car without its marks staying put).
#include "bench.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "data/data_manager.h"
#include "data/setting_data.h"
#include "data/tx_database.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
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

constexpr float kPracticeSeconds = 300;  // not drawn
constexpr float kDrawnSeconds = 60;      // driven a track while measuring the drawn frames
constexpr int kDrawEvery = 10;           // of those frames, this one in so many is drawn and timed
constexpr int kDrawnWidth = 853, kDrawnHeight = 480;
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

/// `seconds` of AI practice on `trackId`, not drawn, or drawn at low quality; the lines start with `prefix`. A
/// drawn frame costs the shared software renderer a third of a second when the machine is busy, so a drawn run
/// draws one frame in kDrawEvery (the cameras skip the others) and times those: the frame rate is theirs.
void MeasurePractice(Report& report, std::int32_t trackId, bool draw, float seconds, const std::string& prefix) {
  test::GameHarness game({.draw = draw, .width = kDrawnWidth, .height = kDrawnHeight, .race = "FreeRun", .track = "1"});
  if (draw) {
    // Low: no multisampling and no shadow map; the lowest setting that still lays tyre marks.
    SettingData::Instance().quality = 1;
    if (Renderer* renderer = game.GetGame().GetRenderer()) renderer->SetQuality(Quality::Low);
  }
  FreeRunAI* race = &test::StartAIFreeRun(game, trackId);
  RaceManager& manager = RaceManager::instance.Get();

  std::vector<Watched> cars{{race->car, race->hai}};
  for (const auto& player : race->aiPlayers) cars.push_back({player->car, player->ai});
  Skidmarks* marks = manager.skidmarks.TryGet();
  int markAt = marks ? marks->markIndex : 0;
  int strayMarks = 0, newMarks = 0;

  std::vector<Camera*> cameras;
  if (draw) game.GetWorld().FindAll(cameras);
  std::erase_if(cameras, [](const Camera* c) { return c->onDemand; });
  std::vector<double> frameMs, simMs;
  const int frames = static_cast<int>(seconds * 60);
  frameMs.reserve(static_cast<std::size_t>(frames));
  simMs.reserve(static_cast<std::size_t>(frames));
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    const bool drawn = draw && f % kDrawEvery == 0;
    for (Camera* camera : cameras) camera->onDemand = !drawn;
    const auto before = std::chrono::steady_clock::now();
    game.Frames(1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    (drawn || !draw ? frameMs : simMs).push_back(ms);
    if ((f + 1) % (20 * 60) == 0) {  // a line every 20 s of driving: a whole run takes minutes on a busy machine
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
  for (Camera* camera : cameras) camera->onDemand = false;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(frameMs.begin(), frameMs.end());
  if (!draw) report.Add(prefix + ".fps", frames / wall, "fps");
  if (!simMs.empty()) {
    std::sort(simMs.begin(), simMs.end());
    report.Add(prefix + ".undrawn.frame", simMs[simMs.size() / 2], "ms");
  }
  report.Add(prefix + ".frames.timed", static_cast<double>(frameMs.size()), "frames");
  report.Add(prefix + ".fps.median", 1000 / frameMs[frameMs.size() / 2], "fps");
  report.Add(prefix + ".fps.p1", 1000 / frameMs[frameMs.size() * 99 / 100], "fps");
  report.Add(prefix + ".fps.worst", 1000 / frameMs.back(), "fps");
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

/// The tracks whose menu offers AI cars, with their scene names.
std::vector<std::pair<std::int32_t, std::string>> PracticeTracks() {
  std::vector<std::pair<std::int32_t, std::string>> tracks;
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  if (!game.WaitFor([] { return DataManager::Database() != nullptr; }, 600)) throw std::runtime_error("no database");
  for (const TrackDefine* t : DataManager::Database()->dBTracks.GetTracks(RaceType::AI_FreeRun))
    if (t->validBattle) tracks.emplace_back(t->id, t->scenePath.substr(0, t->scenePath.find('.')));
  return tracks;
}

}  // namespace

void AddPracticeGroups(std::vector<Group>& groups) {
  // Drawn, for the frame rate: a minute of every track.
  groups.push_back({"practice", [](Report& report) {
                      for (const auto& [id, name] : PracticeTracks())
                        MeasurePractice(report, id, true, kDrawnSeconds, "practice.drawn." + name);
                    }});
  // Not drawn, for what a watcher would see: five minutes of every track.
  groups.push_back({"practice-tracks", [](Report& report) {
                      for (const auto& [id, name] : PracticeTracks())
                        MeasurePractice(report, id, false, kPracticeSeconds, "practice." + name);
                    }});
}

}  // namespace cs::bench
