// countersteer-monkey [--frames N] [--seeds 1,2,3] [--draw] [--shots DIR] [--online [--registered]] [--scene PATH]:
// long runs of random play over the real game, one fresh game per seed. With --online each game plays against its own
// backend service and room server on loopback; with --registered too, its guest account is registered first, as the
// sign-up pane does, so that the online menu and the rooms open to the play. --scene starts the play in that scene
// instead of the start-up. Prints what each run did and every logged error; exits non-zero when the game logged an
// error or a screen could not be left. A crash ends the program, with the seed it was on printed.
#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "engine/base/log.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/monkey.h"
#include "support/ui_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Arguments {
  int frames = 200000;
  std::vector<std::uint32_t> seeds{1, 2, 3};
  bool draw = false;
  bool online = false;
  bool registered = false;
  std::string scene;
  std::string shots;
  int chunk = 10000;
};

bool Parse(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (flag == "--draw") {
      out.draw = true;
    } else if (flag == "--online") {
      out.online = true;
    } else if (flag == "--registered") {
      out.registered = true;
    } else if (flag == "--scene" && value) {
      out.scene = value;
      ++i;
    } else if (flag == "--frames" && value) {
      out.frames = std::atoi(value);
      ++i;
    } else if (flag == "--seeds" && value) {
      out.seeds.clear();
      std::stringstream list(value);
      for (std::string seed; std::getline(list, seed, ',');)
        out.seeds.push_back(std::strtoul(seed.c_str(), nullptr, 10));
      ++i;
    } else if (flag == "--shots" && value) {
      out.shots = value;
      out.draw = true;
      ++i;
    } else {
      return false;
    }
  }
  return out.frames > 0 && !out.seeds.empty() && (out.online || !out.registered);
}

/// Starts a new game on the device's first login, as a new player does, then registers the guest account under a
/// name of this seed.
void Register(cs::test::GameHarness& game, std::uint32_t seed) {
  using cs::PFAccount;
  cs::test::UiDriver driver(game);
  const bool loggedIn = cs::test::RunUntil(
      game,
      [&] {
        if (PFAccount::IsAuthenticated() && PFAccount::Service()) return true;
        if (driver.Find("Account/Create game") && driver.Reachable("Account/Create game").empty())
          (void)driver.Tap("Account/Create game");
        return false;
      },
      60);
  if (!loggedIn) throw std::runtime_error("the device login did not come");
  const std::string name = "monkey" + std::to_string(seed);
  bool done = false;
  std::string failed;
  PFAccount::Service()->AddCredentials(name, name + "@monkey.example", "secret99",
                                       [&](const std::optional<cs::BackendError>& error, const cs::JsonValue&) {
                                         if (error) {
                                           failed = error->FullText();
                                         } else {
                                           PFAccount::UpdateAccountInfo(name);
                                         }
                                         done = true;
                                       });
  if (!cs::test::RunUntil(
          game, [&] { return done; }, 30))
    throw std::runtime_error("the registration got no answer");
  if (!failed.empty()) throw std::runtime_error("the registration failed: " + failed);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, arguments)) {
    std::fprintf(stderr,
                 "usage: countersteer-monkey [--frames N] [--seeds 1,2,3] [--draw] [--shots DIR] [--online "
                 "[--registered]] [--scene PATH]\n");
    return 2;
  }
  cs::Log::SetConsoleLevel(cs::LogLevel::Error);
  std::mutex mutex;
  std::vector<std::string> errors;
  // Where the play was when an error came on the game's thread: the frame and the scene, to find it again.
  const cs::test::Monkey* playing = nullptr;
  const std::thread::id mainThread = std::this_thread::get_id();
  cs::test::GameHarness* playingGame = nullptr;
  cs::Log::SetObserver([&](cs::LogLevel level, std::string_view line) {
    if (level != cs::LogLevel::Error) return;
    std::lock_guard lock(mutex);
    std::string where;
    if (playing && playingGame && std::this_thread::get_id() == mainThread) {
      where = "frame " + std::to_string(playing->Report().frames) + " in " + playingGame->GetWorld().ScenePath() + ": ";
    }
    errors.push_back(where + std::string(line));
  });

  int faults = 0;
  for (std::uint32_t seed : arguments.seeds) {
    std::printf("seed %u: %d frames\n", seed, arguments.frames);
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    std::size_t errorsBefore = errors.size();
    try {
      cs::test::HarnessOptions options;
      options.draw = arguments.draw;
      options.scene = arguments.scene;
      std::unique_ptr<cs::test::LiveService> live;
      if (arguments.online) {
        live = std::make_unique<cs::test::LiveService>(cs::test::RoomPorts::Free());
        if (live->Url().empty()) throw std::runtime_error("the backend service did not start");
        options.server = live->Url();
      }
      cs::test::GameHarness game(options);
      if (arguments.registered) Register(game, seed);
      cs::test::Monkey monkey(game, cs::test::MonkeyOptions{.seed = seed});
      {
        std::lock_guard lock(mutex);
        playing = &monkey;
        playingGame = &game;
      }
      for (int done = 0; done < arguments.frames; done += arguments.chunk) {
        monkey.Run(std::min(arguments.chunk, arguments.frames - done));
        const auto& report = monkey.Report();
        std::printf("  frame %d: %s, %d scene changes\n", report.frames, game.GetWorld().ScenePath().c_str(),
                    report.sceneChanges);
        std::fflush(stdout);
        if (!arguments.shots.empty()) {
          game.Screenshot(arguments.shots + "/monkey-" + std::to_string(seed) + "-" + std::to_string(report.frames) +
                          ".png");
        }
      }
      const auto& report = monkey.Report();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::printf(
          "  %.0f s; taps %d (%d on widgets, %zu distinct), drags %d, keys %d, texts %d, wheels %d, focus "
          "losses %d\n",
          seconds, report.taps, report.widgetTaps, report.widgetsTapped.size(), report.drags, report.keys, report.texts,
          report.wheels, report.focusLosses);
      std::printf("  longest stay %d frames in %s\n", report.longestStay, report.longestStayScene.c_str());
      std::string tapped;
      for (const auto& [name, count] : report.widgetsTapped) tapped += (tapped.empty() ? "" : ", ") + name;
      std::printf("  widgets tapped: %s\n", tapped.c_str());
      for (const auto& [scene, frames] : report.sceneFrames) std::printf("  %8d frames in %s\n", frames, scene.c_str());
      for (const std::string& stuck : report.stuck) {
        std::printf("  STUCK: %s\n", stuck.c_str());
        ++faults;
      }
      std::lock_guard lock(mutex);
      playing = nullptr;
      playingGame = nullptr;
    } catch (const std::exception& e) {
      std::lock_guard lock(mutex);
      playing = nullptr;
      playingGame = nullptr;
      std::printf("  FAILED: %s\n", e.what());
      ++faults;
    }
    int foreseen = 0;
    for (std::size_t i = errorsBefore; i < errors.size(); ++i) {
      bool expected = false;
      for (const std::string& fragment : arguments.online ? cs::test::OnlineErrors() : cs::test::OfflineErrors())
        expected = expected || errors[i].find(fragment) != std::string::npos;
      if (expected) {
        ++foreseen;
        continue;
      }
      std::printf("  ERROR: %s\n", errors[i].c_str());
      ++faults;
    }
    if (foreseen)
      std::printf("  %d errors the game reports as it should (%s)\n", foreseen,
                  arguments.online ? "online" : "no backend service");
    std::fflush(stdout);
  }
  std::printf("%s\n", faults ? "faults found" : "no faults");
  return faults ? 1 : 0;
}
