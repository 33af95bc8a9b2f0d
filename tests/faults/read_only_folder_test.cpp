// The real game on a data folder that turns read-only while it plays: the player is told when a save fails,
// and the old save stays. Each game runs in a child process (forked before any thread starts), the second one as
// a user without the administrator's right to write anywhere. With CS_FAULT_SHOTS set to a folder, the message is also
// kept there as a picture.
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/files.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cs::test {
namespace {

namespace fs = std::filesystem;

template <class T>
T* Find(GameHarness& game) {
  std::vector<T*> found;
  game.GetWorld().FindAll(found);
  return found.empty() ? nullptr : found.back();
}

int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AtMain(GameHarness& game) {
  return game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 1200);
}

TEST(ReadOnlyFolder, TheDriversNameThatCannotBeSavedIsToldAndTheOldSaveStays) {
  char pattern[] = "/tmp/cs-readonly-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // First start: a profile saved before the driver has a name, so the next start asks for one.
  ASSERT_EQ(InChild([&] {
              GameHarness game({.dataDir = folder});
              if (!AtMain(game)) return 1;
              DataManager::Ins().playerData->coins = 4321;
              DataManager::Ins().Save(true);
              return 0;
            }),
            0);
  const auto old = ReadAllBytes((folder / "tx.dat").string());
  ASSERT_TRUE(old);
  // The second game runs as a user that owns the folder; the folder turns read-only while it plays (a game
  // refuses to start on a folder it cannot write, saying so).
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  for (const auto& entry : fs::directory_iterator(folder)) ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
  const char* shots = std::getenv("CS_FAULT_SHOTS");
  const std::string picture = shots ? (fs::path(shots) / "read-only-folder.png").string() : std::string();
  const int second = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
    GameHarness game({.draw = !picture.empty(), .width = 960, .height = 540, .dataDir = folder});
    if (!AtMain(game)) return 11;
    if (DataManager::Ins().playerData->coins != 4321) return 12;
    if (!game.WaitFor([&] { return Find<InputBox>(game) != nullptr; }, 300)) return 13;
    for (const auto& entry : fs::directory_iterator(folder))
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    game.Frames(45);
    Find<InputBox>(game)->inputer->SetText("Kei");
    UiDriver ui(game);
    if (!ui.Tap("OK")) return 14;
    game.Frames(40);
    MessageBox* box = Find<MessageBox>(game);
    if (!box || !box->text.Live() || box->closed) return 15;
    if (!box->text->GetText().starts_with("Write save to storage error : ")) return 16;
    if (DataManager::Ins().playerData->playerName != "Kei") return 17;  // kept in memory all the same
    if (!picture.empty() && !game.Screenshot(picture)) return 18;
    return 0;
  });
  EXPECT_EQ(second, 0);
  EXPECT_EQ(ReadAllBytes((folder / "tx.dat").string()), old);
  EXPECT_FALSE(fs::exists(folder / "tx.dat.XXXXXX"));
  fs::permissions(folder, fs::perms::owner_all);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace cs::test
