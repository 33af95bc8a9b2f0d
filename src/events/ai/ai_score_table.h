#pragma once
// The candidate inputs an AI driver tries each frame, and the score breakdown of each in the last decision.
#include "engine/base/maths.h"

#include <array>
#include <cstdint>
#include <string>

namespace cs {

/// One candidate input: steer −1 left, 0 straight, 1 right; pedals 0 or 1.
struct AIDrive {
  std::int32_t steer = 0;
  float throttle = 0;
  float brake = 0;
};

/// The score terms of one candidate; the colours are the debug pane's.
struct AIScoreSeg {
  std::string title = "NA";
  float score_path = 0, score_speed = 0, score_angle = 0, score_extra = 0, score_moveDir = 0;
  Vec4 color_path{0}, color_speed{0}, color_angle{0}, color_extra{0}, color_total{0}, color_moveDir{0};

  float score_tatal() const { return score_angle + score_extra + score_path + score_speed + score_moveDir; }
  void ClearValues() { score_path = score_speed = score_angle = score_extra = score_moveDir = 0; }
};

/// One row per candidate, in candidate order.
struct AIScoreTable {
  static constexpr int kCount = 9;
  std::array<AIScoreSeg, kCount> segs;

  void ClearValues() {
    for (AIScoreSeg& s : segs) s.ClearValues();
  }
};

}  // namespace cs
