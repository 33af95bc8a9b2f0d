// countersteer-tour DIR [AREA [NAME]] (or AREA/NAME): writes DIR/<area>-<name>.png for every shot, for one
// area's, or for the area's shots whose names start with NAME.
#include "engine/base/log.h"
#include "tour.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace cs::tour {
namespace {

std::filesystem::path currentFolder;
// Set by main before each shot plays and null until the first one. It points into main's vector,
// which must not grow once shots are being taken.
const Shot* currentShot = nullptr;

}  // namespace

// The suffix has to differ between pictures of one shot, since area and name are the same for all
// of them. A throw from here fails the whole shot.
void Picture(test::GameHarness& game, const std::string& suffix) {
  if (!currentShot) throw std::runtime_error("a picture outside a shot");
  const auto file = currentFolder / (currentShot->area + "-" + currentShot->name + "-" + suffix + ".png");
  if (!game.Screenshot(file)) throw std::runtime_error("picture " + file.string() + " could not be written");
  std::printf("%s\n", file.c_str());
}

}  // namespace cs::tour

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: countersteer-tour DIR [AREA [NAME]]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::string area = argc >= 3 ? argv[2] : "";
  std::string name = argc == 4 ? argv[3] : "";
  // Splits at the first slash: "touch/drone" becomes area "touch" and name "drone", replacing a
  // NAME given separately. The name is copied out before resize cuts it off.
  if (const auto slash = area.find('/'); slash != std::string::npos) {
    name = area.substr(slash + 1);
    area.resize(slash);
  }
  std::error_code error;
  // A folder that already exists is no error here, so a tour can be run again into the same place.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "countersteer-tour: %s cannot be made: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }

  // Set before any shot is added or played, so whatever reads it finds the folder in place.
  cs::tour::OutputFolder() = folder;

  std::vector<cs::tour::Shot> shots;
  cs::tour::AddEngineShots(shots);
  cs::tour::AddInterfaceShots(shots);
  cs::tour::AddPresentationShots(shots);
  cs::tour::AddTrackShots(shots);
  cs::tour::AddCarShots(shots);
  cs::tour::AddHudShots(shots);
  cs::tour::AddHudPaneShots(shots);
  cs::tour::AddScreenShots(shots);
  cs::tour::AddGarageShots(shots);
  cs::tour::AddAssemblyShots(shots);
  cs::tour::AddLiveryShots(shots);
  cs::tour::AddAIShots(shots);
  cs::tour::AddTouchShots(shots);
  cs::tour::AddReplayShots(shots);
  cs::tour::AddUpgradeShots(shots);
  cs::tour::AddGrantsShots(shots);
  cs::tour::AddHudDrivenShots(shots);
  cs::tour::AddAccountsShots(shots);
  cs::tour::AddAdsShots(shots);
  cs::tour::AddOnlineShots(shots);
  cs::tour::AddOnlineRaceShots(shots);
  cs::tour::AddOnlinePlacerShots(shots);
  cs::tour::AddOnlineChatShots(shots);
  cs::tour::AddOnlineStatistShots(shots);
  cs::tour::AddContentCarShots(shots);
  cs::tour::AddContentTrackShots(shots);
  cs::tour::AddOnlineBattleShots(shots);
  cs::tour::AddLanguageShots(shots);
  cs::tour::AddGarageCheckShots(shots);
  cs::tour::AddDriveShots(shots);
  cs::tour::AddModesShots(shots);
  cs::tour::AddOnlineLiveShots(shots);
  cs::tour::AddJudgingShots(shots);

  int taken = 0;
  int failed = 0;
  for (auto& shot : shots) {
    if (!area.empty() && shot.area != area) continue;
    // rfind from position 0 can match only at the start, so "wheel" takes both wheel-fixed and
    // wheel-follow. The area above must match exactly.
    if (!name.empty() && shot.name.rfind(name, 0) != 0) continue;
    const auto file = folder / (shot.area + "-" + shot.name + ".png");
    // The count runs on across shots, so each is judged by its own increase, errors during
    // start-up included. With 4 before and 1 expected, the count must end at exactly 5; too few
    // fails as well.
    const int errorsBefore = cs::Log::ErrorCount();
    try {
      // Has to be set before the harness is built from these options. The harness lives inside the
      // try block, so each game is gone before the next starts.
      shot.options.draw = true;
      cs::tour::currentFolder = folder;
      cs::tour::currentShot = &shot;
      cs::test::GameHarness harness(shot.options);
      if (shot.play) shot.play(harness);
      if (!harness.Screenshot(file) || cs::Log::ErrorCount() != errorsBefore + shot.expectedErrors)
        throw std::runtime_error("errors logged");
      std::printf("%s\n", file.c_str());
      ++taken;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "countersteer-tour: %s-%s failed: %s\n", shot.area.c_str(), shot.name.c_str(), e.what());
      ++failed;
    }
  }
  if (taken == 0 && failed == 0) {
    std::fprintf(stderr, "countersteer-tour: no shots in area '%s'\n", area.c_str());
    return 2;
  }
  // Exit status is 0 when every chosen shot succeeded, 1 when one failed or the folder could not
  // be made, and 2 for bad arguments or no matching shot.
  return failed == 0 ? 0 : 1;
}
