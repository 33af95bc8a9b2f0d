#pragma once
// The per-car check of the four wheels against the road edges.
#include "engine/scene/component.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/roadway.h"

#include <array>
#include <vector>

namespace cs {

/// Sits on every car. Each late pass its owner (the scorer) checks the four wheels: a wheel is out when it lies at
/// least half the road width plus 0.3 m from the current road segment and no road point within 30 m further on is
/// nearer. Counts the wheels out, sums time per count, and pops small cost texts at the wheels.
class RoadwayChecker : public Component {
 public:
  static constexpr float tipGap = 0.5f;         // s between two cost pop-ups
  static constexpr float kLookAheadRange = 30;  // m of road searched for a nearer point

  std::shared_ptr<RoadwayData> roadwayData;
  int roadwayDirection = 1;

  /// Prepares a run: the wheels come from the car's wheel skids; without exactly four the check is skipped.
  void Reset(const JudgedCar& car);
  void Check(const JudgedCar& car, float dt);
  bool IsFullOutOfRoad() const { return lastOutCount == 4; }
  std::array<float, 4>& GetOutOfRoadTimes() { return outOfRoadTimes; }
  void ResetTimes() { outOfRoadTimes.fill(0); }
  void ClearDurations();
  /// Pops the costs gathered since the last pop-up when at least `minCountCount` wheels are out.
  void CheckFireCostEffect(const OutOfRoadCostParam& outCosts, int minCountCount, const JudgedCar& car, float now,
                           CourseFeedback& feedback);
  /// Whether Reset found four wheels and a road, so that Check judges anything.
  bool Usable() const { return traversals.size() == 4; }

  int outCounts = 0;
  int lastOutCount = 0;
  std::vector<RoadwayTraversal> traversals;
  std::array<float, 4> outOfRoadTimes{};  // s with exactly k wheels out, at k − 1
  std::array<float, 4> outDurations{};    // per wheel, s out since the last pop-up
  std::array<float, 4> outDurationTs{};   // per wheel count, s since the last pop-up
  float lastFlyOutTime = 0;

 private:
  bool reported_ = false;
};

}  // namespace cs
