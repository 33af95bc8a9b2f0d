// The simulation without drawing: how many times faster than real time a free run of five AI-driven cars runs
// on one core with the replay recording, how often a steady frame allocates, and whether the same seed gives
// the same car states in two separate runs.
#include "bench.h"
#include "car/dynamics/drift_car_v4.h"
#include "child_process.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "heap_count.h"
#include "support/ai_free_run.h"
#include "support/game_harness.h"

#include <sched.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define COUNTERSTEER_STEADY_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define COUNTERSTEER_STEADY_COLLECT()
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs::bench {
namespace {

constexpr int kWarmFrames = 600;     // the cars get going and the first lap's caches fill
constexpr int kSteadyFrames = 3600;  // one simulated minute
constexpr int kChunkFrames = 60;     // one simulated second per real-time sample
constexpr int kHashFrames = 1800;    // car states hashed after this many frames of driving
constexpr float kFrameSeconds = 1.0f / 60;

/// Keeps this process, and every thread it starts from now on, on one core.
void PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) throw std::runtime_error("cannot read the cores");
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("cannot pin to one core");
    return;
  }
  throw std::runtime_error("no core to run on");
}

std::vector<DriftCarV4*> Cars(FreeRunAI& race, std::size_t expected = 5) {
  std::vector<DriftCarV4*> cars;
  if (DriftCarV4* car = race.car.TryGet()) cars.push_back(car);
  for (const auto& player : race.aiPlayers)
    if (DriftCarV4* car = player->car.TryGet()) cars.push_back(car);
  if (cars.size() != expected)
    throw std::runtime_error("expected " + std::to_string(expected) + " cars, found " + std::to_string(cars.size()));
  return cars;
}

template <class T>
double Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return static_cast<double>(values[values.size() / 2]);
}

void MeasureRun(Report& report) {
  PinToOneCore();
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  FreeRunAI& race = test::StartAIFreeRun(game);
  const std::vector<DriftCarV4*> cars = Cars(race);
  game.Frames(kWarmFrames);
  const PlaybackManager* recorder = RaceManager::instance.Get().playbackManager.get();
  if (!recorder || recorder->state != PlaybackState::Recording) throw std::runtime_error("the run is not recording");

  std::vector<double> frameMs, realtime;
  std::vector<std::uint64_t> allocations;
  frameMs.reserve(kSteadyFrames);
  allocations.reserve(kSteadyFrames);
  realtime.reserve(kSteadyFrames / kChunkFrames);
  // COUNTERSTEER_BENCH_TRACE_ALLOCATIONS=N writes the N most frequent call chains that allocate in the steady
  // frames to stderr (their addresses go through addr2line); tracing slows the frames that allocate.
  const char* traceWanted = std::getenv("COUNTERSTEER_BENCH_TRACE_ALLOCATIONS");
  if (traceWanted) TraceAllocations(true);
  using Clock = std::chrono::steady_clock;
  // Under `valgrind --tool=callgrind --collect-atstart=no` only the steady frames are counted.
  COUNTERSTEER_STEADY_COLLECT();
  const auto start = Clock::now();
  auto chunkStart = start;
  for (int f = 0; f < kSteadyFrames; ++f) {
    const std::uint64_t allocatedBefore = HeapAllocations();
    const auto before = Clock::now();
    game.Frames(1);
    const auto after = Clock::now();
    allocations.push_back(HeapAllocations() - allocatedBefore);
    frameMs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
    if ((f + 1) % kChunkFrames == 0) {
      const double wall = std::chrono::duration<double>(after - chunkStart).count();
      realtime.push_back(kChunkFrames * kFrameSeconds / wall);
      chunkStart = after;
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  COUNTERSTEER_STEADY_COLLECT();
  if (traceWanted) {
    TraceAllocations(false);
    WriteAllocationTraces(stderr, std::max(1, std::atoi(traceWanted)));
  }
  if (recorder->state != PlaybackState::Recording) throw std::runtime_error("the recording stopped");

  double allocationSum = 0;
  for (auto a : allocations) allocationSum += static_cast<double>(a);
  report.Add("sim.realtime", Median(realtime), "x");
  report.Add("sim.realtime.overall", kSteadyFrames * kFrameSeconds / wall, "x");
  report.Add("sim.frame", Median(frameMs), "ms");
  std::sort(frameMs.begin(), frameMs.end());
  report.Add("sim.frame.p99", frameMs[frameMs.size() * 99 / 100], "ms");
  report.Add("sim.allocations", Median(allocations), "allocs/frame");
  report.Add("sim.allocations.mean", allocationSum / kSteadyFrames, "allocs/frame");
  report.Add("sim.allocations.worst", static_cast<double>(*std::max_element(allocations.begin(), allocations.end())),
             "allocs/frame");
  report.Add("sim.cars", static_cast<double>(cars.size()), "cars");
}

constexpr int kGrowthWarmFrames = 300;
constexpr int kGrowthFrames = 900;
constexpr int kGrowthCars[] = {1, 2, 3, 4, 5};  // a track has five free-run spots

// In the child: the free run with the number of cars the argument gives, on one core; the median frame.
void MeasureCars(Report& report) {
  const int count = std::stoi(ChildArgument());
  PinToOneCore();
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  FreeRunAI& race = test::StartAIFreeRun(game, 1, count - 1);
  Cars(race, static_cast<std::size_t>(count));
  game.Frames(kGrowthWarmFrames);
  std::vector<double> frameMs;
  frameMs.reserve(kGrowthFrames);
  for (int f = 0; f < kGrowthFrames; ++f) {
    const auto before = std::chrono::steady_clock::now();
    game.Frames(1);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
  }
  report.Add("sim.cars." + std::to_string(count) + ".frame", Median(frameMs), "ms");
}

/// FNV-1a over the exact bits of what each car's state holds.
class StateHash {
 public:
  void Add(float value) { Bytes(std::bit_cast<std::uint32_t>(value)); }
  void Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(Quat q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
  }
  void Add(std::int32_t value) { Bytes(static_cast<std::uint32_t>(value)); }
  std::uint64_t value = 1469598103934665603ull;

 private:
  void Bytes(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
};

void MeasureHash(Report& report) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  FreeRunAI& race = test::StartAIFreeRun(game);
  const std::vector<DriftCarV4*> cars = Cars(race);
  game.Frames(kHashFrames);
  StateHash hash;
  for (DriftCarV4* car : cars) {
    PredictFrameData state;
    car->SnapState(state);
    hash.Add(state.position);
    hash.Add(state.rotation);
    hash.Add(state.moveDirection);
    hash.Add(car->speed);
    hash.Add(state.rpm);
    hash.Add(state.gear);
    hash.Add(state.frontWheelAngle);
    hash.Add(state.extraVelocity);
    hash.Add(car->angleDrift);
    hash.Add(static_cast<std::int32_t>(state.toggleDrift));
  }
  char line[64];
  std::snprintf(line, sizeof line, "sim.hash.state %016" PRIx64 " fnv1a64", hash.value);
  report.AddLine(line);
}

/// The state line of a hash run.
std::string HashOf(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (line.starts_with("sim.hash.state ")) return line;
  throw std::runtime_error("the hash run printed no hash");
}

}  // namespace

void AddSimGroups(std::vector<Group>& groups, std::vector<Group>& children) {
  children.push_back({"sim.run", MeasureRun});
  children.push_back({"sim.hash", MeasureHash});
  children.push_back({"sim.cars", MeasureCars});
  // How a frame's cost grows with the cars on the track.
  groups.push_back({"sim-cars", [](Report& report) {
                      for (const int count : kGrowthCars)
                        for (const auto& line : RunChild("sim.cars", std::to_string(count))) report.AddLine(line);
                    }});
  groups.push_back({"sim", [](Report& report) {
                      for (const auto& line : RunChild("sim.run")) report.AddLine(line);
                      const std::string first = HashOf(RunChild("sim.hash"));
                      const std::string second = HashOf(RunChild("sim.hash"));
                      report.Add("sim.hash", first == second ? 1 : 0, "agree");
                      report.AddLine(first);
                      if (first != second) report.AddLine(second);
                    }});
}

}  // namespace cs::bench
