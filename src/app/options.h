#pragma once
// The game's command line.
#include <optional>
#include <string>

namespace cs {

inline constexpr const char* kVersion = CS_VERSION;

/// What the command line asked for. Each developer option works as soon as what it names exists.
struct Options {
  std::string dataDir;    // empty: the user's data folder
  std::string serverUrl;  // empty: no service, the game starts offline
  int width = 1280;
  int height = 720;
  std::string platform = "desktop";
  std::string scene;
  std::string race;
  std::string track;
  bool headless = false;
  int frames = -1;  // -1: run until closed
  std::string screenshot;
};

/// Fills `options`; returns an exit code when the program should stop now (help, version, a bad option).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace cs
