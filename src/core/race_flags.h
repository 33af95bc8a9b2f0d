#pragma once
// The race-wide flags that cars, cameras and the HUD read every frame. The race manager derives from this and
// sets them; everyone below it reads them here.

#include <cstdint>

namespace cs {

struct RaceFlags {
  /// The race is paused: cars keep their pose and state exactly.
  static inline bool Paused = false;
  /// The pause menu's resume countdown is running.
  static inline bool PauseCountdowning = false;
  /// Game seconds per frame second for the cars (0.1 in the slow motion after a finish).
  static inline float simulationTimeScale = 1;
  static inline float playbackSpeed = 1;
  /// The race's copy of the race-tips setting: 0 all tips, 1 fewer, 2 none.
  static inline std::int32_t raceTips = 0;
  /// The current track is a touge road.
  static inline bool IsInTouge = false;
  /// Cars push each other; true when no race request exists.
  static inline bool carCollision = true;
};

}  // namespace cs
