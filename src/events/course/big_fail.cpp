/*
 * Decides, frame by frame, whether a judged car has failed its run outright and why. Check runs a
 * fixed series of tests on the road checker, the course traversal, the car's state and the fail
 * volumes; the first that matches sets the reason and ends the call, so their order decides which
 * reason is reported. A fail then sticks until it is reset or handed to the other car. Init and
 * Reset each clear a different part of the state, and Init also clears the chaser role, so Reset
 * has to come after it.
 */
#include "events/course/big_fail.h"

#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"

#include <cmath>

namespace cs {

namespace {
constexpr float kLeaderProgressTime = 4;  // s before the progress test
constexpr float kChaserProgressTime = 7;
constexpr float kMinProgress = 15;     // m along the course
constexpr float kLeaderStartTime = 7;  // s to reach the start speed
constexpr float kChaserStartTime = 10;
constexpr float kStandStillTime = 10;  // s
constexpr float kReverseSpeed = -1;    // m/s
constexpr float kHardWallLoss = 5;     // m/s
constexpr float kRamForce = 10;
}  // namespace

BigFail::BigFail(std::vector<Ref<FailCollider>> failColliders) : failColliders_(std::move(failColliders)) {}

// The three pointers are borrowed and read on later Check calls, so they must outlive the run. A
// leader's yellow card is what marks this car as the chaser; null makes it the leader. The run
// clock and the start-speed test are left to Init.
void BigFail::Reset(const RoadwayChecker* checker, const PathTraversal* traversal, const YellowCard* leaderYellow) {
  checker_ = checker;
  traversal_ = traversal;
  leaderYellow_ = leaderYellow;
  isBackCar = leaderYellow != nullptr;
  minAllowSpeedAdvanced = false;
  outOfRoadTime = 0;
  failType = BigFailType::NotFail;
  startMainDistanceChecked = false;
  startMainDistance = -1;
}

void BigFail::Init() {
  failType = BigFailType::NotFail;
  outOfRoadTime = 0;
  isBackCar = false;
  transferedFail = false;
  startingAccChecked = false;
  timeFromStart = 0;
}

// Moves the reason to the other car, overwriting what it had, and marks it there as handed over;
// this car counts as not failed again.
void BigFail::TranferFail(BigFail& other) {
  other.failType = failType;
  other.transferedFail = true;
  failType = BigFailType::NotFail;
}

// Returns true so that a test in Check can set the reason and leave in one statement.
bool BigFail::Fail(BigFailType type) {
  failType = type;
  return true;
}

bool BigFail::Check(const JudgedCar& car, float dt, bool inTriggerRange) {
  if (IsFailed()) return true;
  // Stays set once the car has exceeded MinAllowSpeed, so the low-speed tests further down cannot
  // fail a car that is still pulling away.
  if (!minAllowSpeedAdvanced && car.speed > MinAllowSpeed) minAllowSpeedAdvanced = true;

  if (checker_ && checker_->IsFullOutOfRoad()) {
    // Counts one unbroken stay off the road; a single frame back on it starts the count again.
    outOfRoadTime += dt;
    if (outOfRoadTime > MaxOutOfRoadTime) return Fail(BigFailType::OffTrack);
  } else {
    outOfRoadTime = 0;
  }

  const PathPoint* current = traversal_ ? traversal_->GetCurrentNode() : nullptr;
  if (current && std::abs(MathUtils::VectorAngle2(current->moveDirection, car.moveDirection)) > MaxOppositeAngle) {
    return Fail(BigFailType::OppositeDirection);
  }

  // Tested once per run. The start distance is taken on the first call with a traversal, -1
  // meaning not taken yet; a leader must then have gained 15 m when the clock passes 4 s, a chaser
  // when it passes 7 s.
  if (!startMainDistanceChecked && traversal_) {
    if (startMainDistance < 0) startMainDistance = traversal_->mainDistance();
    if (timeFromStart > (isBackCar ? kChaserProgressTime : kLeaderProgressTime)) {
      startMainDistanceChecked = true;
      const float progress = traversal_->GetAheadDist(traversal_->mainDistance(), startMainDistance);
      if (progress < kMinProgress) {
        Log::Warning("{} Back move fail. {:.2f}", isBackCar ? "True" : "False", progress);
        return Fail(BigFailType::TooSlow);
      }
    }
  }

  if (car.speed < MinAllowSpeed && inTriggerRange && minAllowSpeedAdvanced) {
    if (car.BounceHitNeedPunish()) return Fail(BigFailType::BigImpact);
    // An AI-driven chaser is exempt from the standstill limit, but not from the impact test above.
    if (timeFromStart > kStandStillTime && !(car.IsAIMovement && isBackCar)) return Fail(BigFailType::TooSlow);
  }

  // The clock moves only here, so the tests above see the time before this frame and those below
  // include it.
  timeFromStart += dt;
  const float startLimit = isBackCar ? kChaserStartTime : kLeaderStartTime;
  // Settled once: passed as soon as the car exceeds MinStartSpeed, or judged on its speed in the
  // first frame past the limit, 7 s for a leader and 10 s for a chaser.
  if (!startingAccChecked) {
    if (timeFromStart > startLimit) {
      startingAccChecked = true;
      if (car.speed < MinStartSpeed) {
        Log::Info("7秒后速度不到50，故意启动太慢，直接失败！{:.2f}", car.speed * 3.6f);
        return Fail(BigFailType::TooSlow);
      }
    } else if (car.speed > MinStartSpeed) {
      startingAccChecked = true;
    }
  }

  // Speed is signed, so this catches backing up faster than 1 m/s, and only within the start
  // limit.
  if (timeFromStart < startLimit && car.speed < kReverseSpeed) {
    Log::Info("启动后故意倒车！{:.2f}", car.speed * 3.6f);
    return Fail(BigFailType::OppositeDirection);
  }

  if (car.BounceSpeedLoss > kHardWallLoss && car.justHitWall) return Fail(BigFailType::BigImpact);

  // Only the chaser can fail for ramming, and contact is excused while the leader holds a yellow
  // card.
  if (isBackCar && car.BounceForceMagnitude > kRamForce && car.justHitCar &&
      !(leaderYellow_ && leaderYellow_->IsYellow())) {
    return Fail(BigFailType::RamHeadCar);
  }

  for (const Ref<FailCollider>& volume : failColliders_) {
    if (volume && volume->CheckHit(car.position)) return Fail(BigFailType::OffTrack);
  }
  return false;
}

std::string BigFail::GetString(BigFailType type) {
  switch (type) {
    case BigFailType::NotFail:
      return "Not Fail";
    case BigFailType::WrongWay:
      return i18n::Localization::Instance().Translate("Race/WRONG WAY");
    case BigFailType::OffTrack:
      return i18n::Localization::Instance().Translate("Race/OFF TRACK");
    case BigFailType::OppositeDirection:
      return i18n::Localization::Instance().Translate("Race/Inverse Direction");
    case BigFailType::TooSlow:
      return i18n::Localization::Instance().Translate("Race/Too Slow");
    case BigFailType::BigImpact:
      return i18n::Localization::Instance().Translate("Race/Big Impact");
    case BigFailType::RamHeadCar:
      return i18n::Localization::Instance().Translate("Race/Ram Head Car");
  }
  // Reached only by a value outside the enum; as the switch has no default, compilers can warn
  // when a new reason lacks a case.
  return "Not Fail";
}

}  // namespace cs
