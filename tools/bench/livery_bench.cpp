// Baking a livery in software: 1,300 layers of ordinary size (the size a new layer gets), drawn from the game's
// own decal catalogue, through the runtime bake queue into a car's body texture, each bake finished by the device.
// The first bake also loads the decals' images; the figure is the median of the bakes after it.
#include "bench.h"
#include "child_process.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/render/render_device.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_queue_drawer.h"
#include "support/game_harness.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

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

constexpr int kLayers = DecalDrawer::MAX_BODY_LAYER_COUNT;
constexpr int kBakes = 7;  // the first loads the images

/// `kLayers` leaves spread over the body texture, each a catalogue decal at the default scale, turned and tinted.
std::vector<std::uint8_t> Layers(const TXDatabase& database) {
  std::vector<std::uint32_t> ids;
  for (const DecalFolderDefine* folder : database.dBDecal.GetDecalFolders(false)) {
    if (!folder->decals) continue;
    for (const DecalDefine& decal : *folder->decals)
      if (decal.valid) ids.push_back(decal.id);
  }
  if (ids.empty()) throw std::runtime_error("the catalogue has no body decals");
  std::vector<std::shared_ptr<DecalData>> layers;
  std::uint32_t random = 12345;
  const auto next = [&random](int range) {
    random = random * 1664525u + 1013904223u;
    return static_cast<int>((random >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int i = 0; i < kLayers; ++i) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = static_cast<std::uint16_t>(ids[static_cast<std::size_t>(i) % ids.size()]);
    leaf->px = static_cast<std::int16_t>(next(1024) - 512);
    leaf->py = static_cast<std::int16_t>(next(1024) - 512);
    leaf->rt = static_cast<std::int16_t>(next(360));
    leaf->cl = Color32{static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)),
                       static_cast<std::uint8_t>(next(256)), 255};
    leaf->UpdateMatrix();
    layers.push_back(leaf);
  }
  const auto bytes = CarDecal::EncodeToBytes(DLayerRoot::Create(layers));
  if (!bytes) throw std::runtime_error("the layers did not encode");
  return *bytes;
}

// In the child: the game at its main screen, then the bakes one after another.
void MeasureBake(Report& report) {
  test::GameHarness game({.draw = true, .width = 1280, .height = 720});
  if (!game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 1200))
    throw std::runtime_error("the main screen never opened");
  const TXDatabase* database = DataManager::Database();
  if (!database) throw std::runtime_error("no database");
  DecalQueueDrawer::Init();  // made with the first car otherwise
  DecalQueueDrawer* queue = DecalQueueDrawer::Ins();
  RenderDevice* device = game.GetGame().GetRender();
  if (!queue || !queue->drawer() || !device) throw std::runtime_error("no bake queue or device");
  while (DecalQueueDrawer::IsBusy()) queue->Step();
  const std::vector<std::uint8_t> bytes = Layers(*database);
  std::vector<double> ms, cpu;
  for (int bake = 0; bake < kBakes; ++bake) {
    std::shared_ptr<RenderTexture> baked;
    bool called = false;
    device->Finish();
    const auto start = Clock::now();
    const double cpuStart = ProcessorMs();
    queue->AddJob(false, Vec4(0.8f, 0.1f, 0.1f, 1), nullptr, bytes, false, [&](std::shared_ptr<RenderTexture> t) {
      called = true;
      baked = std::move(t);
    });
    while (!called) queue->Step();
    device->Finish();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(ProcessorMs() - cpuStart);
    if (!baked) throw std::runtime_error("the bake gave no texture");
    queue->RecycleRenderTexture(baked);
    while (DecalQueueDrawer::IsBusy()) queue->Step();
  }
  report.Add("livery.bake.first", ms.front(), "ms");
  std::vector<double> warm(ms.begin() + 1, ms.end());
  std::sort(warm.begin(), warm.end());
  report.Add("livery.bake", warm[warm.size() / 2], "ms");
  report.Add("livery.bake.worst", warm.back(), "ms");
  std::vector<double> warmCpu(cpu.begin() + 1, cpu.end());
  std::sort(warmCpu.begin(), warmCpu.end());
  report.Add("livery.bake.cpu", warmCpu[warmCpu.size() / 2], "ms");
  report.Add("livery.bake.layers", kLayers, "layers");
}

}  // namespace

void AddLiveryGroups(std::vector<Group>& groups, std::vector<Group>& children) {
  children.push_back({"livery.bake", MeasureBake});
  groups.push_back({"livery", [](Report& report) {
                      setenv("LP_NUM_THREADS", "8", 0);  // the rasteriser of an eight-core machine
                      for (const auto& line : RunChild("livery.bake")) report.AddLine(line);
                    }});
}

}  // namespace cs::bench
