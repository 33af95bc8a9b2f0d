#pragma once
// The chaser's twin of the leader's zones: same points and turn directions, judged only on speed and faults.
#include "events/scoring/zone_segments.h"

namespace cs {

/// One zone of a chase run. Its scorers only fail it and mark the flip frame; they add no score.
class ChaserPathSegment final : public PathSegmentBase {
 public:
  ChaserPathSegment(const PathPoint* bp, const PathPoint* ep, int zoneIndex, int zoneCount, ZoneType zoneType,
                    const TurnSegment* leaderTurn);

  void Reset(PathSegmentFlow& flow, const SegmentScene& scene) override;
  void InitScoreItem(ISessionScoreItem& item) override { item.InitAsChase(zoneType, zoneIndex); }
  void SetFailed(SegmentFailType failType) override { sft = failType; }
  void SetCompletePerfectTransition(float /*sc*/) override {}
  void DoPassingCheck(float dt, const ScoredCar& car, const PathPoint* cp, bool hero) override;

  std::shared_ptr<ChaserSegmentScoreForm> score = std::make_shared<ChaserSegmentScoreForm>();
};

/// The chaser's zones.
class ChaserPathSegments final : public PathSegmentFlow {
 public:
  explicit ChaserPathSegments(std::vector<std::unique_ptr<PathSegmentBase>> zones);

  void AddNonePastSegmentScores(ChaseScoreForm& fs) const;
  ChaserPathSegment& Segment(int i) const { return *chaserSegments[i]; }

  /// The flow's own zones, typed.
  std::vector<ChaserPathSegment*> chaserSegments;
};

}  // namespace cs
