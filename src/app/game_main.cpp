/*
 * Turns the command line into a GameSetup, creates the game from it and returns whichever exit
 * code comes first: the option parser's, 1 when creation fails, or the frame loop's.
 */
#include "app/game_main.h"

#include "app/game.h"
#include "app/options.h"
#include "engine/base/log.h"

#include <cstdio>
#include <cstdlib>

namespace cs {

int GameMain(int argc, char** argv) {
  GameSetup setup;
  if (const auto exit = ParseOptions(argc, argv, setup.options)) return *exit;
  // The flag is tested first, so it wins over the environment variable; offscreen leaves fixedStep
  // untouched.
  if (setup.options.headless) {
    setup.display = DisplayMode::Headless;
    setup.fixedStep = true;
  } else if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::string(driver) == "offscreen") {
    setup.display = DisplayMode::Offscreen;
  }
  std::string error;
  auto game = Game::Create(setup, error);
  if (!game) {
    std::fprintf(stderr, "countersteer: %s\n", error.c_str());
    return 1;
  }
  const std::string& graphics = game->GetPlatform().GraphicsVersion();
  Log::Info("Countersteer {} ({})", kVersion, graphics.empty() ? "headless" : graphics);
  return game->Run();
}

}  // namespace cs
