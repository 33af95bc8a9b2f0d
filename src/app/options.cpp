/*
 * Parses the command line with CLI11, which writes most values straight into the caller's Options.
 * The window size is the exception: it is held as text, checked during parsing and converted
 * afterwards by the same ParseSize, so both steps agree on what is valid. Errors and requests such
 * as --help arrive as exceptions and become exit codes.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <tuple>

namespace cs {
namespace {

/// "1280x720" as a width and height of 16 to 16384 pixels each.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int width = 0;
  int height = 0;
  const char* end = text.data() + text.size();
  const auto w = std::from_chars(text.data(), text.data() + x, width);
  const auto h = std::from_chars(text.data() + x + 1, end, height);
  // from_chars stops without an error at the first character it cannot use, so the end pointers
  // count too: "12a0x720" would otherwise pass as width 12, and "1280x720x2" as height 720.
  if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != end) return std::nullopt;
  if (width < 16 || height < 16 || width > 16384 || height > 16384) return std::nullopt;
  return std::pair{width, height};
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Countersteer: a car drifting game", "countersteer"};
  app.set_version_flag("--version", std::string("countersteer ") + kVersion);
  std::string size;
  app.add_option("--data-dir", options.dataDir, "Folder for saves and settings (default: the user's data folder)");
  app.add_option("--server", options.serverUrl,
                 "Backend and room server, as http://host:port; without it the game plays offline");
  // CLI11 takes an empty string from a check as acceptance and other text as the error message.
  app.add_option("--size", size, "Window size, as WxH")->check([](const std::string& text) {
    return ParseSize(text) ? "" : "must be WxH, as 1280x720";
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
    // Help and version requests are thrown as well, with exit code 0; app.exit prints their text.
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return 0;
    }
    std::fprintf(stderr, "countersteer: %s (see --help)\n", e.what());
    return 2;
  }
  // Without --size the text is empty and has no 'x', so the width and height already in options
  // stay.
  if (const auto parsed = ParseSize(size)) std::tie(options.width, options.height) = *parsed;
  return std::nullopt;
}

}  // namespace cs
