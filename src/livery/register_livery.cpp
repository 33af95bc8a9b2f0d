/*
 * Wires the livery renderer into the program at start-up. RegisterLivery walks the decal folder
 * and registers a loader per SVG picture, gives DecalData its way into the game database,
 * registers the two editor screens and installs a queue that passes the cars' requests on to
 * DecalQueueDrawer.
 */
#include "livery/register_livery.h"

#include "car/assembly/livery_requests.h"
#include "data/catalogue.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/resources.h"
#include "livery/editor/decal_code_dialog.h"
#include "livery/editor/decal_editor_view.h"
#include "livery/model/decal_data.h"
#include "livery/render/decal_queue_drawer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cs {
namespace {

/// The render queue as the cars see it; the first request makes the queue on the dispatcher's kept node.
class LazyQueue final : public DecalLoader::Queue {
 public:
  bool IsBusy() override { return DecalQueueDrawer::IsBusy(); }
  void Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, DecalLoader::Done done) override {
    try {
      DecalQueueDrawer::Init();
    } catch (const std::exception& e) {
      Log::Warning("no livery render queue, so no livery: {}", e.what());
      // The caller still gets its answer, a null texture, so a car waiting for its livery is not
      // left hanging.
      if (done) done(nullptr);
      return;
    }
    DecalQueueDrawer* queue = DecalQueueDrawer::Ins();
    if (!queue || !queue->device()) {
      if (done) done(nullptr);
      return;
    }
    // The callback may run after the queue is gone, so it holds a handle and asks Live() before
    // giving back a texture nobody wanted.
    queue->Load(delay, car, decal, glass, [queue = Ref<DecalQueueDrawer>(*queue), done](auto texture) {
      if (done) {
        done(texture ? texture->Colour() : nullptr);
      } else if (queue.Live() && texture) {
        queue->RecycleRenderTexture(texture->Colour());
      }
    });
  }
  void RecycleRenderTexture(const std::shared_ptr<Texture>& texture) override {
    if (DecalQueueDrawer* queue = DecalQueueDrawer::Ins()) queue->RecycleRenderTexture(texture);
  }
};

std::shared_ptr<Texture> LoadSvgTexture(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto image = RasteriseSvg(text.str(), 0, 0, error);
  if (!image) {
    Log::Error("{}: {}", file, error);
    return nullptr;
  }
  // Decals are placed anywhere at any size: mip levels, and no bleeding in from the opposite edge.
  return Texture::FromImage(*image, {.filter = TextureFilter::Trilinear, .wrap = TextureWrap::Clamp, .mips = true});
}

}  // namespace

void RegisterLivery(Resources& resources, const std::string& assetsFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(assetsFolder) / "decals";
  std::error_code error;
  // With the error_code overloads a missing or unreadable folder ends the loop instead of
  // throwing.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
    std::string relative = fs::relative(it->path(), folder).replace_extension().generic_string();
    const std::string file = it->path().string();
    // A file cars/flame.svg becomes "Part/_Decals/cars/flame". The names must agree with
    // DecalData::texturePath, by which the drawer asks for its images.
    const std::string path = relative == "default_icon" ? "Part/default_icon" : "Part/_Decals/" + relative;
    if (!Resources::IsSafePath(path)) continue;
    // The loader keeps its own copy of the file name, as the iterator moves on.
    resources.AddAsset<Texture>(path, [file] { return LoadSvgTexture(file); });
  }
  DecalData::SetCatalogue({
      .find = [](std::uint32_t id) -> const DecalDefine* {
        // The database is looked up on each call, so registering before it exists does no harm.
        const TXDatabase* db = DataManager::Database();
        return db ? db->dBDecal.GetDecalDefine(id) : nullptr;
      },
      .idOf = [](const DecalDefine& d) { return d.id; },
      .pathOf = [](const DecalDefine& d) { return d.path; },
  });
  RegisterDecalEditor(resources);
  RegisterDecalCodeDialog(resources);
  // Static because Install receives a bare pointer that must stay valid after this function
  // returns.
  static LazyQueue lazy;
  DecalLoader::Install(&lazy);
}

}  // namespace cs
