#pragma once
// The per-car detector of faults that end a scored run at once.
#include "events/course/fail_collider.h"
#include "events/course/judged_car.h"
#include "events/course/path_traversal.h"
#include "events/course/roadway_checker.h"
#include "events/course/yellow_card.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {

/// Why a run ended early; one byte in score records and battle frames.
enum class BigFailType : std::int32_t {
  NotFail = 0,
  WrongWay = 1,
  OffTrack = 2,
  OppositeDirection = 3,
  TooSlow = 4,
  BigImpact = 5,
  RamHeadCar = 6,
};

/// Watches one car through a run: off the road, against the course, too slow a start, standing still, hard hits,
/// ramming the leader, fail volumes. The first fault found stays. The scorer makes one per car at every reset.
class BigFail {
 public:
  static constexpr float MaxOutOfRoadTime = 1;        // s
  static constexpr float MinAllowSpeed = 1.3888889f;  // m/s, 5 km/h
  static constexpr float MinStartSpeed = 12.5f;       // m/s, 45 km/h
  static constexpr float MaxOppositeAngle = 100;      // degrees

  BigFail() = default;
  explicit BigFail(std::vector<Ref<FailCollider>> failColliders);

  /// Binds the judged car's road check and traversal; `leaderYellow` is given for a chaser only.
  void Reset(const RoadwayChecker* checker, const PathTraversal* traversal, const YellowCard* leaderYellow);
  /// True when the run has failed. `inTriggerRange`: the judged run is between its start and finish marks.
  bool Check(const JudgedCar& car, float dt, bool inTriggerRange);
  bool IsFailed() const { return failType != BigFailType::NotFail; }
  void SetFaild(BigFailType type) { failType = type; }
  /// Hands this detector's fault to `other`, which is marked as having received it; this one is cleared.
  void TranferFail(BigFail& other);
  void Init();
  /// The fault's text, through the term table.
  static std::string GetString(BigFailType type);

  BigFailType failType = BigFailType::NotFail;
  bool isBackCar = false;
  bool transferedFail = false;
  float outOfRoadTime = 0;
  bool startingAccChecked = false;
  float timeFromStart = 0;
  bool minAllowSpeedAdvanced = false;
  float startMainDistance = -1;
  bool startMainDistanceChecked = false;

 private:
  bool Fail(BigFailType type);

  const RoadwayChecker* checker_ = nullptr;
  const PathTraversal* traversal_ = nullptr;
  const YellowCard* leaderYellow_ = nullptr;
  std::vector<Ref<FailCollider>> failColliders_;
};

}  // namespace cs
