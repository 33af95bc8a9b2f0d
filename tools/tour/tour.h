#pragma once
// The tour: plays the real game through its real interface and writes one named picture per shot.
#include "support/game_harness.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cs::tour {

/// One picture: how to start the game, and what to do in it before the picture is taken.
struct Shot {
  std::string area;  // also the test label of what it shows
  std::string name;
  test::HarnessOptions options;
  std::function<void(test::GameHarness&)> play;
  int expectedErrors = 0;  // errors the shot shows being handled; any others fail it
};

/// An extra picture within the shot being taken, written beside it as DIR/<area>-<name>-<suffix>.png, for a
/// shot that shows a sequence (one long drive, several moments). Throws when nothing could be written.
void Picture(test::GameHarness& game, const std::string& suffix);
/// The folder the pictures go to; shots that start games of their own hand it on.
inline std::filesystem::path& OutputFolder() {
  static std::filesystem::path folder;
  return folder;
}

/// Each area adds its shots; tour_main.cpp lists the areas.
void AddEngineShots(std::vector<Shot>& shots);
void AddInterfaceShots(std::vector<Shot>& shots);
void AddPresentationShots(std::vector<Shot>& shots);
void AddTrackShots(std::vector<Shot>& shots);
void AddCarShots(std::vector<Shot>& shots);
void AddHudShots(std::vector<Shot>& shots);
void AddHudPaneShots(std::vector<Shot>& shots);
void AddScreenShots(std::vector<Shot>& shots);
void AddGarageShots(std::vector<Shot>& shots);
void AddAssemblyShots(std::vector<Shot>& shots);
void AddLiveryShots(std::vector<Shot>& shots);
void AddAIShots(std::vector<Shot>& shots);
void AddTouchShots(std::vector<Shot>& shots);
void AddReplayShots(std::vector<Shot>& shots);
void AddUpgradeShots(std::vector<Shot>& shots);
void AddGrantsShots(std::vector<Shot>& shots);
void AddHudDrivenShots(std::vector<Shot>& shots);
void AddAccountsShots(std::vector<Shot>& shots);
void AddAdsShots(std::vector<Shot>& shots);
void AddOnlineShots(std::vector<Shot>& shots);
void AddOnlineRaceShots(std::vector<Shot>& shots);
void AddOnlinePlacerShots(std::vector<Shot>& shots);
void AddOnlineChatShots(std::vector<Shot>& shots);
void AddOnlineStatistShots(std::vector<Shot>& shots);
void AddContentCarShots(std::vector<Shot>& shots);
void AddContentTrackShots(std::vector<Shot>& shots);
void AddOnlineBattleShots(std::vector<Shot>& shots);
void AddLanguageShots(std::vector<Shot>& shots);
void AddGarageCheckShots(std::vector<Shot>& shots);
void AddDriveShots(std::vector<Shot>& shots);
void AddModesShots(std::vector<Shot>& shots);
void AddOnlineLiveShots(std::vector<Shot>& shots);
void AddJudgingShots(std::vector<Shot>& shots);

}  // namespace cs::tour
