#include "engine/base/frame_pacer.h"

#include <algorithm>

namespace cs {

FramePacer::FramePacer(int framesPerSecond)
    : target_(std::max(framesPerSecond, 0)), period_(target_ > 0 ? 1'000'000'000LL / target_ : 0) {}

std::int64_t FramePacer::WaitBeforeShowing(std::int64_t now) {
  if (period_ == 0) return 0;
  const std::int64_t due = deadline_ + period_;
  if (!started_ || now - due >= period_) {
    // The first frame, or one so late that catching up would show the next ones in a burst.
    started_ = true;
    deadline_ = now;
    return 0;
  }
  deadline_ = due;
  return std::max<std::int64_t>(due - now, 0);
}

}  // namespace cs
