#pragma once
// Holds the frames a display shows to a target rate: a display refreshing faster than the game's 60 frames a
// second would otherwise run the game faster, and every wait counted in frames would end early.
#include <cstdint>

namespace cs {

class FramePacer {
 public:
  /// `framesPerSecond` of 0 or less paces nothing.
  explicit FramePacer(int framesPerSecond = 0);

  int Target() const { return target_; }
  /// Nanoseconds to wait, at steady time `now`, before the frame just drawn is shown. A frame that comes a
  /// little late shortens the next wait, so that the rate holds on average; one that comes a whole frame late
  /// or more starts the count afresh rather than hurrying the frames after it.
  std::int64_t WaitBeforeShowing(std::int64_t now);

 private:
  int target_ = 0;
  std::int64_t period_ = 0;
  std::int64_t deadline_ = 0;
  bool started_ = false;
};

}  // namespace cs
