// Drawing in software: the five-car AI free run at the lowest setting in the cars' tyre smoke, and an AI solo run
// at the high setting, both on a 1280x720 screen. Frame rate, the worst frame's triangles and draw calls, and how thick
// the smoke was. Each run is a fresh process with the software rasteriser held to eight threads (an eight-core
// machine).
#include "bench.h"
#include "child_process.h"
#include "data/setting_data.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "support/ai_free_run.h"
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace cs::bench {
namespace {

using Clock = std::chrono::steady_clock;

/// Processor time of the whole process, every thread (the rasteriser's included), in milliseconds.
double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

constexpr int kWarmFrames = 120;        // drawn at five times the game speed: ten seconds of driving
constexpr float kWarmTimeScale = 5;     // physics steps per drawn frame while warming up
constexpr double kWarmSeconds = 12;     // at most, so that a slow machine still keeps the group under 50 s
constexpr double kMeasureSeconds = 18;  // wall time measured per run
constexpr int kMaxFrames = 1800;        // at most half a simulated minute
constexpr const char* kRasteriserThreads = "8";

/// The graphics setting (0 very low, 1 low, 2 medium, 3 high), applied as the setting pane applies it: the
/// renderer's quality and the resolution it draws at.
void SetQuality(test::GameHarness& game, int quality) {
  SettingData::Instance().quality = quality;
  SettingData::ApplySetting();
  const Renderer* renderer = game.GetGame().GetRenderer();
  if (!renderer) throw std::runtime_error("nothing is drawn");
  const Quality wanted = quality <= 1 ? Quality::Low : quality == 2 ? Quality::Medium : Quality::High;
  if (renderer->GetQuality() != wanted) throw std::runtime_error("the quality setting did not reach the renderer");
}

int LiveParticles(World& world) {
  std::vector<ParticleEmitter*> emitters;
  world.FindAll(emitters);
  int count = 0;
  for (const ParticleEmitter* emitter : emitters)
    if (emitter->system) count += emitter->system->Count();
  return count;
}

template <class T>
double Median(std::vector<T> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return static_cast<double>(values[values.size() / 2]);
}

/// Draws frames for kMeasureSeconds (each finished by the device before the next), then prints the figures as
/// `prefix`_fps and so on.
void MeasureFrames(Report& report, test::GameHarness& game, const std::string& prefix) {
  Game& whole = game.GetGame();
  RenderDevice* device = whole.GetRender();
  if (!device) throw std::runtime_error("nothing is drawn");
  const auto frame = [&] {
    whole.Frame();
    device->Finish();
  };
  // The cars get going and into their first drifts (and their smoke) sooner at a higher game speed; the first
  // views' caches fill meanwhile. Measuring is at the normal speed.
  const float timeScale = game.GetWorld().TimeScale();
  game.GetWorld().SetTimeScale(kWarmTimeScale);
  const auto warmStart = Clock::now();
  for (int f = 0; f < kWarmFrames && std::chrono::duration<double>(Clock::now() - warmStart).count() < kWarmSeconds;
       ++f)
    frame();
  game.GetWorld().SetTimeScale(timeScale);

  std::vector<double> frameMs, frameCpuMs;
  std::vector<int> particles, triangles, draws;
  frameMs.reserve(kMaxFrames);
  const auto start = Clock::now();
  while (static_cast<int>(frameMs.size()) < kMaxFrames &&
         std::chrono::duration<double>(Clock::now() - start).count() < kMeasureSeconds) {
    const auto before = Clock::now();
    const double cpuBefore = ProcessorMs();
    frame();
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    frameCpuMs.push_back(ProcessorMs() - cpuBefore);
    const RenderStats& stats = device->Stats();
    triangles.push_back(stats.triangles);
    draws.push_back(stats.drawCalls);
    particles.push_back(LiveParticles(game.GetWorld()));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const auto frames = static_cast<double>(frameMs.size());
  // COUNTERSTEER_BENCH_PICTURES=DIR keeps the last frame measured, to look at what was drawn.
  if (const char* pictures = std::getenv("COUNTERSTEER_BENCH_PICTURES"); pictures && *pictures)
    whole.Screenshot(std::string(pictures) + "/" + prefix + ".png");

  // The smokiest quarter of the frames, by live particles.
  std::vector<std::size_t> order(frameMs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return particles[a] > particles[b]; });
  std::vector<double> smokyMs;
  for (std::size_t i = 0; i < std::max<std::size_t>(1, order.size() / 4); ++i) smokyMs.push_back(frameMs[order[i]]);

  report.Add(prefix + "_fps", 1000 / Median(frameMs), "fps");
  report.Add(prefix + "_fps.mean", frames / wall, "fps");
  report.Add(prefix + "_fps.smoky", 1000 / Median(smokyMs), "fps");
  report.Add(prefix + "_frame", Median(frameMs), "ms");
  // Every thread's processor time for a frame: on a loaded machine it follows the work more than the wall time does.
  report.Add(prefix + "_frame.cpu", Median(frameCpuMs), "ms");
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  report.Add(prefix + "_frame.p99", sorted[sorted.size() * 99 / 100], "ms");
  report.Add(prefix + "_triangles", *std::max_element(triangles.begin(), triangles.end()), "triangles");
  report.Add(prefix + "_draws", *std::max_element(draws.begin(), draws.end()), "draws");
  report.Add(prefix + "_triangles.median", Median(triangles), "triangles");
  report.Add(prefix + "_draws.median", Median(draws), "draws");
  report.Add(prefix + "_particles", Median(particles), "particles");
  report.Add(prefix + "_particles.most", *std::max_element(particles.begin(), particles.end()), "particles");
  report.Add(prefix + "_frames", frames, "frames");
  const glm::ivec2 size = whole.GetPlatform().DrawableSize();
  report.Add(prefix + "_width", size.x, "px");
  report.Add(prefix + "_height", size.y, "px");
  const glm::ivec2 drawn = whole.GetRenderer()->DrawSize();
  report.Add(prefix + "_drawn_width", drawn.x, "px");
  report.Add(prefix + "_drawn_height", drawn.y, "px");
}

// In the child: the five-car AI free run at the lowest setting on a 1280x720 screen, which the setting draws at
// 480 lines (853x480) and scales up.
void MeasureLow(Report& report) {
  test::GameHarness game({.draw = true, .width = 1280, .height = 720, .race = "FreeRun", .track = "1"});
  SetQuality(game, 0);
  if (SettingData::Instance().smoke != 1) throw std::runtime_error("the smoke setting is not on");
  test::StartAIFreeRun(game);
  MeasureFrames(report, game, "render.low");
}

// In the child: the player's car alone on Dockside, driven by its own AI, at the high setting and 1280x720.
void MeasureHigh(Report& report) {
  test::GameHarness game({.draw = true, .width = 1280, .height = 720, .race = "AI_Solo", .track = "1"});
  SetQuality(game, 3);
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloAIRace*>(manager.currentRace.TryGet());
  if (!race || !manager.Intro) throw std::runtime_error("not an AI solo run");
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->hai && race->hai->driving(); }, 600))
    throw std::runtime_error("the AI never took the car");
  MeasureFrames(report, game, "render.high");
}

std::vector<std::string> RunDrawn(const std::string& name) {
  setenv("LP_NUM_THREADS", kRasteriserThreads, 0);  // the child inherits it
  return RunChild(name);
}

}  // namespace

void AddRenderGroups(std::vector<Group>& groups, std::vector<Group>& children) {
  children.push_back({"render.low", MeasureLow});
  children.push_back({"render.high", MeasureHigh});
  groups.push_back({"render-low", [](Report& report) {
                      for (const auto& line : RunDrawn("render.low")) report.AddLine(line);
                    }});
  groups.push_back({"render-high", [](Report& report) {
                      for (const auto& line : RunDrawn("render.high")) report.AddLine(line);
                    }});
}

}  // namespace cs::bench
