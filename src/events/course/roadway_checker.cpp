/*
 * Each wheel follows the road through a traversal of its own, and the time it spends off the road
 * is summed in two ways: by how many wheels are out together, and by wheel. Reset has to run
 * before Check, which adds one frame's time to the sums. CheckFireCostEffect then spends the
 * pop-up sums on texts, while outOfRoadTimes keeps growing until a caller clears it.
 */
#include "events/course/roadway_checker.h"

#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace cs {

// The old traversals go first, so a car that fails the test below leaves Usable false and Check
// judges nothing.
void RoadwayChecker::Reset(const JudgedCar& car) {
  lastOutCount = 0;
  traversals.clear();
  if (car.wheelSkids.size() == 4 && roadwayData && roadwayData->points) {
    RoadwayTraversal::InitPoints(*roadwayData->points);
    for (int i = 0; i < 4; ++i) traversals.emplace_back(roadwayData->points);
  } else if (!reported_) {
    // Said once per car: every later run of the same car skips its road check quietly.
    reported_ = true;
    if (car.wheelSkids.size() != 4) {
      Log::Error("Can not find 4 wheel skids : {}", car.wheelSkids.size());
    } else {
      Log::Error("{}: the car has no road to check its wheels against", GetNode().Name());
    }
  }
  outOfRoadTimes.fill(0);
  outDurations.fill(0);
  outDurationTs.fill(0);
  lastFlyOutTime = 0;
}

void RoadwayChecker::ClearDurations() {
  outOfRoadTimes.fill(0);
  outDurations.fill(0);
  outDurationTs.fill(0);
}

void RoadwayChecker::Check(const JudgedCar& car, float dt) {
  outCounts = 0;
  // The count is zeroed here so that IsFullOutOfRoad cannot keep an answer from an earlier frame.
  if (!Usable() || car.wheelSkids.size() != 4) {
    lastOutCount = 0;
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const Vec3 position = car.wheelSkids[i];
    RoadwayTraversal& traversal = traversals[i];
    traversal.TickTraverse(position, roadwayDirection);
    float dist = 0;
    float roadWidth = 0;
    // dist passes through IsInRoad before CheckInlineBias takes it, so the two tests cannot be
    // swapped. The wheel is out only when both fail.
    if (!traversal.IsInRoad(position, dist, roadWidth) &&
        !traversal.CheckInlineBias(position, dist, roadwayDirection, kLookAheadRange)) {
      outCounts += 1;
      outDurations[i] += dt;
    }
  }
  if (outCounts > 0) {
    // Only the slot for the exact count grows: two wheels out for 0.02 s add 0.02 to index 1 and
    // nothing to index 0.
    outOfRoadTimes[outCounts - 1] += dt;
    outDurationTs[outCounts - 1] += dt;
  }
  lastOutCount = outCounts;
}

void RoadwayChecker::CheckFireCostEffect(const OutOfRoadCostParam& outCosts, int minCountCount, const JudgedCar& car,
                                         float now, CourseFeedback& feedback) {
  if (lastOutCount < minCountCount || now - lastFlyOutTime < tipGap) return;
  float sum = 0;
  // Slots below the minimum count are neither charged nor cleared here.
  for (int k = std::max(minCountCount - 1, 0); k < 4; ++k) {
    sum += outCosts.costs[k] * outDurationTs[k];
    outDurationTs[k] = 0;
  }
  const float total = outDurations[0] + outDurations[1] + outDurations[2] + outDurations[3];
  lastFlyOutTime = now;
  for (int i = 0; i < 4; ++i) {
    const float v = sum * outDurations[i] / total;
    outDurations[i] = 0;
    // The cost is shared by time out: a sum of -3 with wheels out for 1 s and 0.5 s shows -2 and
    // -1. The negated comparison also skips the NaN that 0 / 0 gives when no wheel has gathered
    // time. Each wheel's time is cleared before this test, so a text that is not shown is dropped,
    // not postponed.
    if (!(v < -0.1f) || feedback.RaceTips() > 1 || i >= static_cast<int>(car.wheelSkids.size())) continue;
    if (const auto screen = feedback.WorldToScreen(car.wheelSkids[i])) {
      feedback.PopOutText(MathUtils::RoundString(v, 1), {1, 0, 0, 1}, {screen->x, screen->y}, 60, 0.5f);
    }
  }
}

}  // namespace cs
