/*
 * Opens platforms in offscreen, headless and window modes and checks what each one offers or how
 * its opening fails. Tests that succeed in opening work on the returned object, while failures are
 * judged by an empty result and the text left in the error string. Data folders live under the
 * system's temporary directory, apart from one deliberately impossible path.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace cs {
namespace {

// Deletes what an earlier run left but does not create the folder again, so the platform under
// test has to make it.
std::string FreshFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("cs-platform-" + name);
  std::filesystem::remove_all(folder);
  return folder.string();
}

TEST(Platform, OffscreenOpensAnOpenGlEs3ContextOfTheAskedSize) {
  std::string error;
  auto platform = Platform::Create(
      {.width = 320, .height = 200, .display = DisplayMode::Offscreen, .dataFolder = FreshFolder("offscreen")}, error);
  ASSERT_TRUE(platform) << error;
  EXPECT_TRUE(platform->HasGraphics());
  EXPECT_NE(platform->GraphicsVersion().find("OpenGL ES 3"), std::string::npos) << platform->GraphicsVersion();
  EXPECT_EQ(platform->DrawableSize(), glm::ivec2(320, 200));
  EXPECT_GT(platform->Dpi(), 0.0f);
  EXPECT_FALSE(platform->AssetsFolder().empty()) << "assets/shaders not found beside the program";
}

TEST(Platform, HeadlessHasNoGraphicsButKeepsFoldersClipboardAndDeviceId) {
  const std::string folder = FreshFolder("headless");
  std::string error;
  auto first = Platform::Create({.display = DisplayMode::Headless, .dataFolder = folder}, error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(first->HasGraphics());
  EXPECT_EQ(first->DataFolder(), folder + "/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  first->SetClipboard("ABC123");
  EXPECT_EQ(first->Clipboard(), "ABC123");
  EXPECT_EQ(first->DeviceId().size(), 32u);
  // The id is copied because the first platform is destroyed before the comparison. The folder is
  // not wiped in between, so the second platform finds what the first one stored.
  const std::string id = first->DeviceId();
  first.reset();
  auto second = Platform::Create({.display = DisplayMode::Headless, .dataFolder = folder}, error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->DeviceId(), id);
}

TEST(Platform, UnwritableDataFolderFailsWithOneLineNamingIt) {
  std::string error;
  // /dev/null is a device and not a directory, so no folder can be made below it, even by root.
  auto platform = Platform::Create({.display = DisplayMode::Headless, .dataFolder = "/dev/null/saves"}, error);
  EXPECT_FALSE(platform);
  EXPECT_NE(error.find("/dev/null/saves"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Platform, NoDisplayFailsWithOneClearLine) {
  const char* display = std::getenv("DISPLAY");
  // The text is copied because unsetenv may invalidate the pointer from getenv; afterwards the
  // pointer serves just to tell set from unset.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Naming the driver keeps SDL from falling back to another one that could open without a
  // display.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  auto platform = Platform::Create({.display = DisplayMode::Window, .dataFolder = FreshFolder("nodisplay")}, error);
  unsetenv("SDL_VIDEODRIVER");
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(platform);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(Platform, SafeAreaLeavesOutTheSimulatedCutOut) {
  std::string error;
  auto platform = Platform::Create({.width = 800,
                                    .height = 400,
                                    .display = DisplayMode::Headless,
                                    .kind = PlatformKind::Android,
                                    .dataFolder = FreshFolder("safe"),
                                    .simulatedInsets = SafeInsets{.left = 60, .right = 20, .top = 0, .bottom = 10}},
                                   error);
  ASSERT_TRUE(platform) << error;
  EXPECT_TRUE(platform->IsPhone());
  // The y of 10 is the bottom inset, as the origin is at the bottom left. The size is 800 - 60 -
  // 20 = 720 by 400 - 0 - 10 = 390.
  const PixelRect safe = platform->SafeArea();
  EXPECT_EQ(safe.x, 60);
  EXPECT_EQ(safe.y, 10);
  EXPECT_EQ(safe.width, 720);
  EXPECT_EQ(safe.height, 390);
  platform->SetSimulatedInsets(std::nullopt);
  EXPECT_EQ(platform->SafeArea().width, 800);
}

TEST(Platform, KindsParseFromTheirNamesOnly) {
  for (auto kind : {PlatformKind::Desktop, PlatformKind::Android, PlatformKind::Ios})
    EXPECT_EQ(ParsePlatformKind(PlatformKindName(kind)), kind);
  // Matching is case-sensitive, and unknown or empty names give nullopt instead of a default kind.
  EXPECT_EQ(ParsePlatformKind("Android"), std::nullopt);
  EXPECT_EQ(ParsePlatformKind(""), std::nullopt);
}

TEST(Platform, OnlyWebAddressesAreOpened) {
  std::string error;
  auto platform = Platform::Create({.display = DisplayMode::Headless, .dataFolder = FreshFolder("url")}, error);
  ASSERT_TRUE(platform) << error;
  EXPECT_FALSE(platform->OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(platform->OpenUrl("javascript:alert(1)"));
}

}  // namespace
}  // namespace cs
