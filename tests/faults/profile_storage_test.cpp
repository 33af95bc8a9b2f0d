// The profile on disk when the game dies while saving, and when the disk refuses the save. The game's data layer
// runs in a child process forked from the test (before any thread starts), so that the child can be killed at any
// moment of a save, or run with a full disk or without the right to write, and the test reads what it left.
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/data_services.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

namespace cs::test {
namespace {

class MessageServices final : public DataServices {
 public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text, bool, int) override { messages.push_back(text); }
};

class ProfileStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    scopedClock_ = std::make_unique<ScopedClock>(std::make_unique<FixedClock>());
    char pattern[] = "/tmp/cs-faults-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    SetPersistentDataPath(folder_.string());
    resources_ = std::make_unique<Resources>();
    world_ = std::make_unique<World>(*resources_);
    Updater::Init(*world_);
    RegisterData(*resources_, std::string(CS_SOURCE_DIR) + "/assets");
    InstallServices(services_);
    DataManager::Reset();
    DataManager::Ins().Init();
    ASSERT_NE(DataManager::Database(), nullptr);
    DataManager::Ins().playerData = DataManager::Ins().CreateData();
    DataManager::Ins().Save(true);
  }
  void TearDown() override {
    DataManager::Reset();
    InstallServices(nullptr);
    world_.reset();
    resources_.reset();
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
    scopedClock_.reset();
  }

  std::string SavePath() const { return AccountManager::LOCAL_PATH(); }
  /// What the game would find on its next start, read the way it reads it; null when unreadable.
  std::shared_ptr<PlayerData> Reload() {
    std::string error;
    auto profile = DataManager::Ins().ParseData(ReadAllBytes(SavePath()), error);
    EXPECT_TRUE(profile) << error;
    return profile;
  }
  /// Files beside the save that are not the save (half-written temporaries).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const std::string& name : ListFolder(folder_.string()))
      if (name != "tx.dat") names.push_back(name);
    return names;
  }
  /// Runs `body` in a child process; its exit code, or -1 when it died of a signal.
  static int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// In a child: whether the profile was kept in memory and the player told that the save failed.
  int SaveAndReportTheMessage() {
    PlayerData& profile = *DataManager::Ins().playerData;
    profile.coins = 123456;
    DataManager::Ins().Save(true);
    if (profile.coins != 123456) return 2;
    if (services_->messages.size() != 1) return 3;
    return services_->messages[0].starts_with("Write save to storage error : ") ? 0 : 4;
  }

  std::shared_ptr<MessageServices> services_ = std::make_shared<MessageServices>();
  std::filesystem::path folder_;

 private:
  std::unique_ptr<ScopedClock> scopedClock_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<World> world_;
};

TEST_F(ProfileStorage, KillingTheGameWhileItSavesLeavesTheOldOrTheNewProfileWhole) {
  constexpr int kKills = 200;
  // A save's length on this machine sets how far into the saving the kills may land.
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) DataManager::Ins().Save(true);
  const auto saveTime = (std::chrono::steady_clock::now() - started) / 5;

  std::mt19937 random(22);
  // Every save stamps a revision one higher and the child raises the money with it: a profile that mixes two
  // saves, or any other damage, breaks the pairing.
  PlayerData& start = *DataManager::Ins().playerData;
  const std::int64_t pairing = start.revision - start.coins;
  int midSave = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::int32_t before = DataManager::Ins().playerData->coins;
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(acks[0]);
      PlayerData& profile = *DataManager::Ins().playerData;
      for (;;) {
        profile.coins += 1;
        DataManager::Ins().Save(true);
        const std::int32_t saved = profile.coins;
        if (::write(acks[1], &saved, sizeof saved) != sizeof saved) ::_exit(1);
      }
    }
    ::close(acks[1]);
    // The first save done, the kill comes at a random moment within the next few.
    pollfd first{acks[0], POLLIN, 0};
    ASSERT_EQ(::poll(&first, 1, 10000), 1) << "the child never saved";
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3).count());
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::int32_t acknowledged = before;
    for (std::int32_t saved; ::read(acks[0], &saved, sizeof saved) == sizeof saved;) acknowledged = saved;
    ::close(acks[0]);

    if (!Leftovers().empty()) ++midSave;
    auto reloaded = Reload();
    ASSERT_TRUE(reloaded) << "after kill " << kill;
    // The last save the child finished, or the one it was writing when it died.
    EXPECT_TRUE(reloaded->coins == acknowledged || reloaded->coins == acknowledged + 1)
        << "kill " << kill << ": read " << reloaded->coins << ", last finished " << acknowledged;
    EXPECT_EQ(reloaded->revision - reloaded->coins, pairing) << "kill " << kill;
    DataManager::Ins().playerData = reloaded;  // the next game starts from what this one left
    for (const std::string& name : Leftovers()) std::filesystem::remove(folder_ / name);
  }
  // Most kills should land inside a write, not between two (the temporary file shows it).
  EXPECT_GT(midSave, kKills / 4) << "the kills missed the saving";
  RecordProperty("KilledMidSave", midSave);
}

TEST_F(ProfileStorage, AFullDiskOrAReadOnlyFolderTellsThePlayerAndKeepsTheOldSave) {
  const auto old = ReadAllBytes(SavePath());
  ASSERT_TRUE(old);

  // No room: the file may grow no further than a few bytes.
  EXPECT_EQ(InChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              rlimit limit{64, 64};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              return SaveAndReportTheMessage();
            }),
            0);
  EXPECT_EQ(ReadAllBytes(SavePath()), old);
  EXPECT_TRUE(Leftovers().empty());

  // No right to write into the folder (the administrator may write anywhere: the child gives that up).
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                            std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  EXPECT_EQ(InChild([&] {
              if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
              return SaveAndReportTheMessage();
            }),
            0);
  EXPECT_EQ(ReadAllBytes(SavePath()), old);
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace cs::test
