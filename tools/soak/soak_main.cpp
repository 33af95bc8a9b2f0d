// countersteer-soak [--rounds N] [--settle K] [--headless] [--paths]: plays N rounds of the whole game (the garage, a
// short practice run, its replay, back to the main screen) in one fresh game, and prints after each round the resident
// memory, the live GL objects and the scene's nodes. The first K rounds (3 by default) fill the caches; after
// them the nodes and GL objects must come back to the same counts every round, and the resident memory must not
// grow by more than 32 kB a round on a least-squares line through the later rounds. Exits non-zero when a round
// fails or anything grows. --paths prints after each round the node paths whose count changed, to find what
// piles up; --headless draws nothing (GL objects then stay at 0), which runs a round in seconds.
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/game_harness.h"
#include "support/menu_walk.h"
#include "support/soak.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

/// How many nodes stand at each path under `node` (a path's name segments joined by '/').
void CountPaths(const cs::Node& node, const std::string& path, std::map<std::string, int>& out) {
  for (const cs::Node& child : node.Children()) {
    const std::string childPath = path + "/" + child.Name();
    ++out[childPath];
    CountPaths(child, childPath, out);
  }
}

/// The scene's and the kept nodes' paths, counted.
std::map<std::string, int> Paths(cs::World& world) {
  std::map<std::string, int> paths;
  CountPaths(world.SceneRoot(), "scene", paths);
  CountPaths(world.KeptRoot(), "kept", paths);
  return paths;
}

/// Prints the paths whose node count changed since `before`, and remembers the new counts there.
void PrintChangedPaths(std::map<std::string, int> now, std::map<std::string, int>& before) {
  for (const auto& [path, count] : now) {
    if (const auto was = before.find(path); was == before.end() || was->second != count)
      std::printf("       %s: %d -> %d\n", path.c_str(), was == before.end() ? 0 : was->second, count);
  }
  for (const auto& [path, count] : before)
    if (!now.contains(path)) std::printf("       %s: %d -> 0\n", path.c_str(), count);
  before = std::move(now);
}

constexpr double kMemoryNoiseKbPerRound = 32;

struct Arguments {
  int rounds = 100;
  int settle = 3;
  bool draw = true;
  bool paths = false;
};

bool Parse(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (flag == "--rounds" && value) {
      out.rounds = std::atoi(value);
      ++i;
    } else if (flag == "--settle" && value) {
      out.settle = std::atoi(value);
      ++i;
    } else if (flag == "--paths") {
      out.paths = true;
    } else if (flag == "--headless") {
      out.draw = false;
    } else {
      return false;
    }
  }
  return out.rounds > out.settle && out.settle >= 1;
}

/// kB a round that resident memory grows by, on the least-squares line through the samples.
double Slope(const std::vector<cs::test::SoakSample>& samples, std::size_t from) {
  const double n = static_cast<double>(samples.size() - from);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = from; i < samples.size(); ++i) {
    const double x = static_cast<double>(i), y = static_cast<double>(samples[i].residentKb);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

int Run(const Arguments& args) {
  cs::test::FreshStart fresh("soak");
  cs::test::GameHarness game({.draw = args.draw, .width = 640, .height = 360, .dataDir = fresh.Folder()});
  if (std::string error = cs::test::StartSoak(game); !error.empty()) {
    std::printf("the game did not start: %s\n", error.c_str());
    return 1;
  }
  std::vector<cs::test::SoakSample> samples{cs::test::SampleSoak(game)};
  std::printf("round  resident kB  GL objects (buffers textures programs framebuffers)  nodes  components  seconds\n");
  const auto started = std::chrono::steady_clock::now();
  auto roundStarted = started;
  const auto print = [&roundStarted](int round, const cs::test::SoakSample& s) {
    using cs::GlKind;
    const auto now = std::chrono::steady_clock::now();
    std::printf("%5d  %11ld  %10d (%d %d %d %d)  %6zu  %10zu  %7.1f\n", round, s.residentKb, s.gl.Total(),
                s.gl[GlKind::Buffer], s.gl[GlKind::Texture], s.gl[GlKind::Program], s.gl[GlKind::Framebuffer], s.nodes,
                s.components, std::chrono::duration<double>(now - roundStarted).count());
    std::fflush(stdout);
    roundStarted = now;
  };
  print(0, samples.back());
  const int errorsBefore = cs::Log::ErrorCount();
  std::map<std::string, int> paths = Paths(game.GetWorld());
  for (int round = 1; round <= args.rounds; ++round) {
    if (std::string error = cs::test::SoakRound(game); !error.empty()) {
      std::printf("round %d failed: %s\n", round, error.c_str());
      return 1;
    }
    samples.push_back(cs::test::SampleSoak(game));
    if (args.paths) PrintChangedPaths(Paths(game.GetWorld()), paths);
    print(round, samples.back());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto& settled = samples[static_cast<std::size_t>(args.settle)];
  int grown = 0;
  for (std::size_t i = static_cast<std::size_t>(args.settle) + 1; i < samples.size(); ++i) {
    const auto& s = samples[i];
    if (s.gl != settled.gl || s.nodes != settled.nodes || s.components != settled.components) ++grown;
  }
  const double slope = Slope(samples, static_cast<std::size_t>(args.settle));
  const int errors = cs::Log::ErrorCount() - errorsBefore;
  std::printf(
      "%d rounds in %.0f s: resident memory %ld kB after round %d, %ld kB after the last (%.1f kB a round on the "
      "line through them); %d rounds whose nodes or GL objects differ from round %d's; %d errors logged\n",
      args.rounds, seconds, settled.residentKb, args.settle, samples.back().residentKb, slope, grown, args.settle,
      errors);
  return grown == 0 && slope <= kMemoryNoiseKbPerRound && errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!Parse(argc, argv, args)) {
    std::fprintf(stderr, "usage: countersteer-soak [--rounds N] [--settle K] [--headless] [--paths]\n");
    return 2;
  }
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::printf("the soak stopped: %s\n", e.what());
    return 1;
  }
}
