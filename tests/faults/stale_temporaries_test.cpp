// What a save killed mid-write leaves in the data folder, met by the next start of the real game.
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/files.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace cs::test {
namespace {

TEST(StaleTemporaries, TheNextStartRemovesWhatAKilledSaveLeftAndKeepsTheRest) {
  char pattern[] = "/tmp/cs-stale-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const auto at = [&](const std::string& name) { return (folder / name).string(); };
  {
    GameHarness game({.dataDir = folder});
    ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 1200));
    DataManager::Ins().playerData->coins = 4321;
    DataManager::Ins().Save(true);
  }
  const auto save = ReadAllBytes(at("tx.dat"));
  ASSERT_TRUE(save);
  // Killed mid-write: half a save and half a settings file under their temporary names.
  ASSERT_TRUE(WriteFileAtomic(at("tx.dat.k1LL3d"), std::span(save->data(), save->size() / 2)));
  ASSERT_TRUE(WriteFileAtomic(at("user_setting.json.Zq0pW9"), "{\"qual"));
  // Not ours, or not a temporary: kept.
  const std::vector<std::string> others = {"tx.dat.unreadable-638712", "tx.dat.k1LL3", "photo.png.aB3dE5"};
  for (const auto& name : others) ASSERT_TRUE(WriteFileAtomic(at(name), "other"));
  {
    GameHarness game({.dataDir = folder});
    ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 1200));
    EXPECT_EQ(DataManager::Ins().playerData->coins, 4321) << "the last whole save is the one read";
  }
  const std::vector<std::string> left = ListFolder(folder.string());
  for (const char* gone : {"tx.dat.k1LL3d", "user_setting.json.Zq0pW9"})
    EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << gone;
  for (const std::string& kept : others) EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1) << kept;
  EXPECT_EQ(std::count(left.begin(), left.end(), "tx.dat"), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cs::test
