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

namespace cs::fuzz {

inline void SetUpData() {
  static const bool once = [] {
    Quiet();
    const auto folder = std::filesystem::temp_directory_path() / ("cs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetPersistentDataPath(folder.string());
    static Resources resources;
    static World world(resources);
    Updater::Init(world);
    RegisterData(resources, std::string(CS_SOURCE_DIR) + "/assets");
    InstallServices(std::make_shared<DataServices>());
    DataManager::Ins().Init();
    if (!DataManager::Database()) std::abort();
    return true;
  }();
  (void)once;
}

}  // namespace cs::fuzz
