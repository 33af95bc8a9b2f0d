/*
 * Builds and takes down the surroundings of each data test: a fixed clock, a random temporary
 * folder, resources, a world and recording services. These are in place before DataManager loads
 * the database.
 */
#include "data/data_fixture.h"

#include "core/updater.h"
#include "data/data_resources.h"

#include <random>

namespace cs::test {

void DataTest::SetUp() {
  auto fixed = std::make_unique<FixedClock>();
  clock = fixed.get();
  scopedClock_ = std::make_unique<ScopedClock>(std::move(fixed));
  std::random_device seed;
  folder = std::filesystem::temp_directory_path() / ("cs-data-" + std::to_string(seed()));
  std::filesystem::create_directories(folder);
  SetPersistentDataPath(folder.string());
  resources = std::make_unique<Resources>();
  world = std::make_unique<World>(*resources);
  Updater::Init(*world);
  RegisterData(*resources, AssetRoot());
  InstallServices(services);
  DataManager::Reset();
  DataManager::Ins().Init();
  ASSERT_NE(DataManager::Database(), nullptr) << "the database did not load";
}

void DataTest::TearDown() {
  DataManager::Reset();
  InstallServices(nullptr);
  // The world was built on a reference to the resources, so it goes first.
  world.reset();
  resources.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  scopedClock_.reset();
}

std::shared_ptr<PlayerData> DataTest::NewProfile() {
  DataManager::Ins().playerData = DataManager::Ins().CreateData();
  return DataManager::Ins().playerData;
}

std::shared_ptr<PlayerData> DataTest::SaveAndReload() {
  DataManager::Ins().Save(true);
  // Dropping the current profile means that InitLoad has to take its data from the saved file.
  DataManager::Ins().playerData = nullptr;
  return DataManager::Ins().InitLoad();
}

}  // namespace cs::test
