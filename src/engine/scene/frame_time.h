#pragma once
// The clock readings of one frame, as the world hands them to hooks and routines.
#include <cstdint>

namespace cs {

/// Time of the frame being run. The world owns it; read it through World::Time().
struct FrameTime {
  std::uint64_t frame = 0;          // frames run so far, this one included
  float delta = 0;                  // game seconds this frame: the real delta times the time scale
  float realDelta = 0;              // real seconds this frame
  double time = 0;                  // game seconds since the world started
  double realTime = 0;              // real seconds since the world started
  float fixedDelta = 1.0f / 60.0f;  // game seconds per physics step
  double fixedTime = 0;             // game time at the end of the physics step being run
};

}  // namespace cs
