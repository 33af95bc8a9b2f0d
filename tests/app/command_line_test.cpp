/*
 * Checks the program from outside and inside. The CommandLine tests start the built binary through
 * a shell and judge its exit code and text, while the later tests stay in this process to show
 * that a logged error fails a test unless it was expected, and that it turns the result of
 * Game::Run into 1.
 */
#include "app/game.h"
#include "engine/base/log.h"
#include "support/game_harness.h"
#include "support/log_guard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace cs {
namespace {

struct Outcome {
  int exitCode;
  std::string output;
};

/// Runs the real program with a clean environment for the display and returns its exit code and output.
Outcome RunGame(const std::string& arguments, const std::string& environment = "") {
  // The environment text stands in front of the binary, so it may be plain assignments or a whole
  // "env -u NAME" command. Standard error is merged in so that failure messages are captured too.
  const std::string command = environment + " " + CS_GAME_BINARY + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  // A run ended by a signal gives -1. That also differs from 0, so the failure cases rely on the
  // message check to tell a crash from a reported error.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

/// The program's own line, without what libraries print about missing sound cards.
std::string GameLine(const std::string& output) {
  const auto at = output.find("countersteer: ");
  // With no line end after the match, the count is far too large and substr cuts it at the end of
  // the text.
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

TEST(CommandLine, VersionAndHelpExitCleanly) {
  EXPECT_EQ(RunGame("--version").output, "countersteer 1.0.0\n");
  const Outcome help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data-dir", "--server", "--size", "--platform", "--scene", "--race", "--track",
                             "--headless", "--frames", "--screenshot"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST(CommandLine, EachStartFailureGivesOneClearLineAndFails) {
  struct Case {
    const char* arguments;
    const char* environment;
    const char* says;
  } cases[] = {
      {"--bogus", "", "--bogus"},
      {"--size 12", "", "--size"},
      {"--platform symbian", "", "--platform"},
      {"--headless --data-dir /proc/no-such-place --frames 1", "", "data folder"},
      {"--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "display"},
      {"--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no display"},
      {"--frames 1", "SDL_VIDEODRIVER=offscreen MESA_GLES_VERSION_OVERRIDE=2.0", "OpenGL ES 3"},
      {"--headless --scene Scenes/None --frames 1", "", "Scenes/None"},
  };
  // The search covers only the program's own line, so a library message holding the same word
  // cannot satisfy it.
  for (const auto& c : cases) {
    const Outcome outcome = RunGame(c.arguments, c.environment);
    EXPECT_NE(outcome.exitCode, 0) << c.arguments;
    const std::string line = GameLine(outcome.output);
    EXPECT_NE(line.find(c.says), std::string::npos) << c.arguments << " said: " << outcome.output;
  }
}

TEST(CommandLine, HeadlessFramesRunAndExitCleanly) {
  // The shell expands mktemp, so each run starts with a new, empty data folder.
  const Outcome outcome = RunGame("--headless --frames 30 --data-dir $(mktemp -d)");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

TEST(LogGuard, AnUnexpectedLoggedErrorFailsTheTest) {
  // The macro catches the failure that the guard raises, and itself fails if none is raised.
  EXPECT_NONFATAL_FAILURE(Log::Error("the gearbox fell out"), "the gearbox fell out");
}

TEST(LogGuard, AnExpectedLoggedErrorPasses) {
  test::ExpectedError expected("gearbox");
  Log::Error("the gearbox fell out");
  EXPECT_EQ(expected.Count(), 1);
}

TEST(FramesRun, ALoggedErrorMakesTheRunExitNonZero) {
  test::GameHarness harness;
  Game& game = harness.GetGame();
  // The frame limit lets Run return by itself; the setup is exposed as const, hence the cast.
  const_cast<GameSetup&>(game.Setup()).options.frames = 3;
  game.GetWorld().AddHook(Stage::Input, [](const FrameTime&) { Log::Error("a wheel came off"); });
  // Without this the hook's error would fail the test itself, whatever Run returned.
  test::ExpectedError expected("a wheel came off");
  EXPECT_EQ(game.Run(), 1);
}

}  // namespace
}  // namespace cs
