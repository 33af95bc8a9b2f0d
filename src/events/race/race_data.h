#pragma once
// The request for one event, filled by the menus before its track scene exists.
#include "data/track_define.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace cs {

/// One event to run: the mode, the track and the switches the screens chose. Shared by reference between
/// the screens and the race scene.
class RaceData {
 public:
  RaceType type = RaceType::FreeRun;
  std::optional<TrackDefine> track;
  LevelDifficulty difficulty = LevelDifficulty::EASY;
  std::int32_t aiNumbers = 0;
  /// In a tandem battle the player leads the first run.
  bool firstHead = true;
  bool hasGhost = false;
  bool carCollision = true;

  bool IsBattle() const;
  bool IsOnline() const;
};

/// The holder of the race request across the load of its track scene.
class RaceManager {
 public:
  static std::shared_ptr<RaceData> raceData;
  /// Loads the track scene of `raceData`: "Scenes/Map/" and the track's scene path without its extension.
  static void LoadRace();
  /// The scene path LoadRace asks for; empty without a track.
  static std::string RaceScenePath();
  /// How LoadRace asks for a scene; the screens install their navigation here.
  static void (*requestScene)(const std::string& path);
};

}  // namespace cs
