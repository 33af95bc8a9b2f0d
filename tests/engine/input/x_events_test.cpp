// Real X events, made by xdotool on a private Xvfb server, reach the input snapshot through the event pump.
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_events.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// POSIX leaves it to the program to declare this. It hands the test's environment on to the server
// process.
extern char** environ;

namespace cs {
namespace {

/// An Xvfb server for one test, killed with it (and by `timeout` should the test die first).
class XServer {
 public:
  // With -displayfd the server picks a free display number itself and writes it to the pipe, ended
  // by a newline, once it is ready. If any step fails, Display() stays empty, and the test has to
  // check for that.
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"timeout", "-s", "KILL",       "120",       "Xvfb", "-displayfd", fd.c_str(),
                          "-screen", "0",  "640x480x24", "-nolisten", "tcp",  nullptr};
    if (posix_spawnp(&pid_, "timeout", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    // The parent must drop its copy of the writing end. Otherwise a server that dies early would
    // leave the pipe open, and the loop below would wait its full 15 seconds instead of seeing the
    // end.
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    std::string number;
    char c;
    while (pid_ && poll(&wait, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    // A kill with pid 0 would signal the test's own process group, so a server that never started
    // must stop here.
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    // Collects the ended child, which would otherwise remain as a zombie.
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// True only if the command exits with 0. The time limit matters because xdotool's --sync waits for
// a window that may never appear.
bool RunTool(const std::string& command) {
  return std::system(("timeout -s KILL 30 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(XEvents, ClicksKeysAndTypingFromTheXServerReachTheSnapshot) {
  XServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // Has to come before Platform::Create, which opens its window on this display.
  setenv("DISPLAY", server.Display().c_str(), 1);
  // A driver forced from outside, such as SDL's dummy one, would never see the X events.
  unsetenv("SDL_VIDEODRIVER");
  // The process id makes the title unique, so xdotool's search finds this window only.
  const std::string title = fmt::format("cs-x-events-{}", getpid());
  const auto folder = std::filesystem::temp_directory_path() / title;
  std::string error;
  auto platform = Platform::Create(
      {.title = title, .width = 320, .height = 200, .display = DisplayMode::Window, .dataFolder = folder.string()},
      error);
  ASSERT_TRUE(platform) << error;

  Input input(platform.get());
  // Events go in first and NewFrame then builds the snapshot; the other way round they would show
  // one frame late.
  auto pump = [&] {
    PumpEvents(*platform, input);
    input.NewFrame(1 / 60.0f);
  };
  pump();
  input.StartTextEntry({10, 10, 100, 20});
  // Wait for the window to be mapped, then click inside it and type.
  ASSERT_TRUE(
      RunTool(fmt::format("xdotool search --sync --name {} windowfocus --sync mousemove --window %1 40 30 "
                          "click 1 key Left type hi",
                          title)));
  // Each flag stays set once seen, because a press lasts one frame and the events may be spread
  // over several.
  bool clicked = false, pressedLeft = false, touched = false;
  std::string typed;
  // Stops as soon as all has arrived, or after 200 frames, which is at least a second of waiting.
  for (int frame = 0; frame < 200 && !(clicked && pressedLeft && touched && typed == "hi"); ++frame) {
    pump();
    const InputState& state = input.State();
    clicked |= state.MousePressed(MouseButton::Left);
    pressedLeft |= state.KeyPressed(Key::Left);
    for (const Touch& touch : state.Touches()) {
      if (touch.phase == TouchPhase::Began && touch.fromMouse && touch.fingerId == 0) {
        touched = true;
        EXPECT_NEAR(touch.position.x, 40, 1);
        // X counts y down from the top, so row 30 of 200 becomes 200 - 1 - 30 = 169.
        EXPECT_NEAR(touch.position.y, 200 - 1 - 30, 1) << "y counts up from the bottom";
      }
    }
    for (const Keystroke& stroke : state.Typed()) typed += stroke.text;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(touched);
  EXPECT_TRUE(pressedLeft);
  EXPECT_EQ(typed, "hi");
  EXPECT_FALSE(platform->QuitRequested());
  // Closes the window while the server still runs, and before the data folder is deleted.
  platform.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cs
