/*
 * Runs the file helpers and the preference store against the real file system. Each test gets its
 * own new temporary folder, removed with its contents afterwards, so a full folder listing can
 * prove that no stray file was left. Failures are provoked with missing parents, folders in place
 * of files, size limits and damaged text, and the tests then check what is still on disk.
 */
#include "engine/base/files.h"
#include "engine/base/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace cs {
namespace {

class Files : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-files-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
    // writable string, and it holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string At(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

TEST_F(Files, AtomicWriteReplacesTheFileAndLeavesNothingBehind) {
  const std::string path = At("tx.dat");
  // The first text is the longer one, so writing over it in place without cutting it would leave a
  // tail after "second".
  ASSERT_TRUE(WriteFileAtomic(path, "first version, longer"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(ReadAllText(path), "second");
  EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"tx.dat"});
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
  ASSERT_TRUE(WriteFileAtomic(path, bytes));
  EXPECT_EQ(ReadAllBytes(path), bytes);
}

TEST_F(Files, AFailedWriteNamesThePathAndKeepsTheOldFile) {
  // The parent folder is never created, so there is nowhere to put even a temporary file.
  const std::string path = At("missing/tx.dat");
  const Status status = WriteFileAtomic(path, "x");
  EXPECT_FALSE(status);
  EXPECT_NE(status.Message().find(path), std::string::npos) << status.Message();
  EXPECT_FALSE(FileExists(path));
  // A folder standing where the file should be: the rename fails and the temporary file is cleaned up.
  ASSERT_TRUE(CreateFolder(At("taken")));
  ASSERT_TRUE(WriteFileAtomic(At("taken/inner"), "kept"));
  EXPECT_FALSE(WriteFileAtomic(At("taken"), "new"));
  EXPECT_EQ(ReadAllText(At("taken/inner")), "kept");
  EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"taken"});
}

TEST_F(Files, StaleTemporariesOfOneFileGoAndNothingElse) {
  ASSERT_TRUE(WriteFileAtomic(At("tx.dat"), "kept"));
  // What a write killed before its rename leaves, and names that only look alike.
  const std::vector<std::string> stale = {"tx.dat.a1B2c3", "tx.dat.XXXXXX"};
  // Each name misses the pattern in one way: five or seven characters after the dot, a dash among
  // them, another character where the dot belongs, a different first letter, a longer ending, or
  // another file's name in front.
  const std::vector<std::string> kept = {"tx.dat.a1B2c",      "tx.dat.a1B2c3d",          "tx.dat.a1-2c3",
                                         "tx.datXa1B2c3",     "ox.dat.a1B2c3",           "tx.dat.unreadable-638712",
                                         "user_setting.json", "user_setting.json.Q9w8E7"};
  for (const auto& name : stale) ASSERT_TRUE(WriteFileAtomic(At(name), "half"));
  for (const auto& name : kept) ASSERT_TRUE(WriteFileAtomic(At(name), "keep"));
  std::filesystem::create_directory(At("tx.dat.folder"));
  std::filesystem::create_directory(At("tx.dat.Zz9Zz9"));  // not a file: left alone

  EXPECT_EQ(RemoveStaleTemporaries(At("tx.dat")), 2);
  std::vector<std::string> expected = kept;
  expected.push_back("tx.dat");
  expected.push_back("tx.dat.Zz9Zz9");
  expected.push_back("tx.dat.folder");
  // The listing comes back sorted by name, so the expected names are sorted too; by byte value
  // "tx.dat.Zz9Zz9" comes before "tx.dat.a1B2c".
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFolder(folder_), expected);
  EXPECT_EQ(ReadAllText(At("tx.dat")), "kept");
  EXPECT_EQ(RemoveStaleTemporaries(At("missing/tx.dat")), 0);
}

TEST_F(Files, ReadersRefuseWhatTheyCannotTake) {
  ASSERT_TRUE(WriteFileAtomic(At("big"), std::string(1000, 'x')));
  // The limit is inclusive: 1000 bytes are refused at 999 and accepted at 1000.
  EXPECT_FALSE(ReadAllBytes(At("big"), 999));
  EXPECT_TRUE(ReadAllBytes(At("big"), 1000));
  EXPECT_FALSE(ReadAllBytes(At("none")));
  EXPECT_FALSE(ReadAllBytes(folder_));  // a folder is not a file
  EXPECT_EQ(ReadAllText(At("big"))->size(), 1000u);
}

TEST_F(Files, ExistsDeleteTimesAndListing) {
  ASSERT_TRUE(WriteFileAtomic(At("b.json"), "{}"));
  ASSERT_TRUE(WriteFileAtomic(At("a.json"), "{}"));
  EXPECT_EQ(ListFolder(folder_), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_TRUE(FileExists(At("a.json")));
  EXPECT_FALSE(FileExists(folder_));
  EXPECT_TRUE(FolderExists(folder_));
  const std::optional<Ticks> written = LastWriteTime(At("a.json"));
  ASSERT_TRUE(written);
  const Ticks now = kUnixEpochTicks + static_cast<Ticks>(std::time(nullptr)) * kTicksPerSecond;
  // The file's time and the clock are read separately and time() counts whole seconds, so a few
  // seconds of difference are allowed.
  EXPECT_LT(std::abs(*written - now), 5 * kTicksPerSecond);
  EXPECT_TRUE(DeleteFile(At("a.json")));
  EXPECT_FALSE(FileExists(At("a.json")));
  // Deleting a file that is already gone counts as success, so callers need not check first.
  EXPECT_TRUE(DeleteFile(At("a.json")));
  EXPECT_FALSE(LastWriteTime(At("a.json")));
  EXPECT_TRUE(ListFolder(At("nowhere")).empty());
}

TEST_F(Files, PreferencesSurviveASaveAndKeepTheirTypes) {
  const std::string path = At("prefs.json");
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.Load());  // no file yet: empty
    store.SetInt("laps", 3);
    // A whole number is the hard case: written as a bare 2 it could come back as an int, which the
    // GetInt check below would notice.
    store.SetFloat("volume", 2.0f);
    store.SetFloat("ratio", 0.1f);
    store.SetString("name", "Kei \xE2\x9C\x93");
    store.SetString("gone", "x");
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
  }
  // A second store on the same path has nothing in memory, so whatever it returns after Load came
  // from the file.
  PreferenceStore store(path);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.GetInt("laps"), 3);
  EXPECT_EQ(store.GetFloat("volume"), 2.0f);
  EXPECT_EQ(store.GetInt("volume", -1), -1);  // stored as a float
  EXPECT_EQ(store.GetFloat("ratio"), 0.1f);
  EXPECT_EQ(store.GetString("name"), "Kei \xE2\x9C\x93");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetString("missing", "default"), "default");
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("laps"));

  // The object is cut off after a comma, so the text cannot be parsed, and the error has to name
  // the file.
  ASSERT_TRUE(WriteFileAtomic(path, "{\"laps\": 3,"));
  const Status damaged = store.Load();
  EXPECT_FALSE(damaged);
  EXPECT_NE(damaged.Message().find(path), std::string::npos);
}

}  // namespace
}  // namespace cs
