#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

namespace cs {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Countersteer: a car drifting game", "countersteer"};
  app.set_version_flag("--version", std::string("countersteer ") + kVersion);
  std::string size;
  app.add_option("--data-dir", options.dataDir, "Folder for saves and settings (default: the user's data folder)");
  app.add_option("--server", options.serverUrl, "Backend and room server, as http://host:port");
  app.add_option("--size", size, "Window size, as WxH")->check([](const std::string& text) {
    return std::regex_match(text, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}")) ? "" : "must be WxH, as 1280x720";
  });
  app.add_option("--platform", options.platform, "Act as this platform")
      ->check(CLI::IsMember({"desktop", "android", "ios"}));
  auto* developer = "Developer";
  app.add_option("--scene", options.scene, "Open this scene first, as Scenes/UI/Garage")->group(developer);
  app.add_option("--race", options.race, "Start a race of this type, as Solo")->group(developer);
  app.add_option("--track", options.track, "The track of --race, by id")->group(developer);
  app.add_flag("--headless", options.headless, "No window or sound device; fixed step, no waiting")->group(developer);
  app.add_option("--frames", options.frames, "Stop after this many frames")
      ->check(CLI::NonNegativeNumber)
      ->group(developer);
  app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file")->group(developer);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return 0;
    }
    std::fprintf(stderr, "countersteer: %s (see --help)\n", e.what());
    return 2;
  }
  if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height);
  return std::nullopt;
}

}  // namespace cs
