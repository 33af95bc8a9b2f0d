#pragma once
// The game database from the source tree's assets and a scratch data folder, set up once per fuzzer run,
// so the profile and settings readers run as they do in the game.
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/data_services.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "fuzz_quiet.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace cs::fuzz {

/// The resources and the world the game data are registered in, for the whole run.
inline Resources& FuzzResources() {
  static Resources resources;
  return resources;
}
inline World& FuzzWorld() {
  static World world(FuzzResources());
  return world;
}

inline void SetUpData() {
  static const bool once = [] {
    Quiet();
    // The scratch folder goes when the run ends.
    static const struct Scratch {
      std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cs-fuzz-" + std::to_string(::getpid()));
      Scratch() { std::filesystem::create_directories(folder); }
      ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      }
    } scratch;
    SetPersistentDataPath(scratch.folder.string());
    World& world = FuzzWorld();
    Updater::Init(world);
    RegisterData(FuzzResources(), std::string(CS_SOURCE_DIR) + "/assets");
    InstallServices(std::make_shared<DataServices>());
    DataManager::Ins().Init();
    if (!DataManager::Database()) std::abort();
    return true;
  }();
  (void)once;
}

}  // namespace cs::fuzz
