#include "support/key_driver.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "support/game_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cs::test {
namespace {

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kSpace = 4;
constexpr float kDriftPull = 10;        // m/s²: a drift holds a bend of radius r at about √(10 r)
constexpr float kBraking = 6;           // m/s² the driver plans to brake at
constexpr float kGripLateral = 6;       // m/s² of cornering the driver trusts on grip
constexpr float kTurnIn = 12;           // m of bend before a turn's zone: where the drift is started
constexpr float kFlick = 0.3f;          // s the hand brake is pulled for to start a drift
constexpr float kLineAhead = 1.1f;      // s of travel to the point on the line that a slide steers for
constexpr float kSteadyAngle = 28;      // degrees of drift angle held when the slide follows the line
constexpr float kBendToAngle = 700;     // degrees more angle wanted per 1/m of bend the line needs beyond the car's
constexpr float kLeastAngle = 18;       // degrees: the driver keeps at least this much angle in a zone
constexpr float kWideAngle = 52;        // degrees: the most angle the driver asks for
constexpr float kLiftAngle = 62;        // degrees a reaction delay ahead: the driver lifts off
constexpr float kLiftBend = 0.035f;     // 1/m the slide runs wider than the line at which the driver lifts off
constexpr float kTightBend = 0.012f;    // 1/m tighter than the line at which the driver keeps the throttle in
constexpr float kSwingBend = 0.035f;    // 1/m the line may still bend the old way when a transition swings over
constexpr float kLeastDriftSpeed = 11;  // m/s: slower, the driver keeps the throttle in any case
constexpr float kOverDriftSpeed = 2;    // m/s over a bend's drift speed allowed while the slide runs too tight
constexpr float kLeastKey = 5 / 60.0f;  // s a person presses or lets go of a key for at least
constexpr float kLeaderSwing = 27;      // degrees of old angle left to a leader that has begun to swing over
constexpr float kSwingReach = 15;       // m before a transition at which a chaser may swing with its leader

Vec3 Flat(Vec3 v) {
  v.y = 0;
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3(0, 0, 1);
}

/// Degrees from `from` to `to` in the ground plane; positive turns right.
float SignedAngle(Vec3 from, Vec3 to) {
  from = Flat(from);
  to = Flat(to);
  const float cross = from.z * to.x - from.x * to.z;
  return glm::degrees(std::atan2(cross, glm::dot(from, to)));
}

/// +1 for a zone drifted to the right, -1 to the left, 0 for none.
int ZoneSide(ZoneType type) {
  switch (type) {
    case ZoneType::LeftTurn:
    case ZoneType::LeftTransition:
      return -1;
    case ZoneType::RightTurn:
    case ZoneType::RightTransition:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

KeyDriver::KeyDriver(GameHarness& game, DriftCarV4& car, const PathPoints& points, float reactionSeconds)
    : game_(game),
      car_(car),
      points_(points),
      fps_(game.FramesPerSecond()),
      delayFrames_(std::max(0, static_cast<int>(std::lround(reactionSeconds * fps_)))),
      flickFrames_(std::max(1, static_cast<int>(std::lround(kFlick * fps_)))),
      leastKeyFrames_(std::max(1, static_cast<int>(std::lround(kLeastKey * fps_)))) {}

KeyDriver::~KeyDriver() = default;

int KeyDriver::FindNearest(Vec3 at, int from, bool located) const {
  const int n = static_cast<int>(points_.size());
  auto distance = [&](int i) { return glm::distance(points_[i].position, at); };
  int best = from;
  float bestDistance = distance(best);
  if (!located) {
    for (int i = 0; i < n; ++i)
      if (distance(i) < bestDistance) bestDistance = distance(i), best = i;
    return best;
  }
  // Search a window around the last point, mostly ahead, so a crossing of the ring is never taken.
  for (int k = -5; k <= 40; ++k) {
    const int i = ((from + k) % n + n) % n;
    if (distance(i) < bestDistance) bestDistance = distance(i), best = i;
  }
  return best;
}

Vec3 KeyDriver::LinePosition(int i) const {
  const PathPoint& p = points_[i];
  if (lineOffset_ == 0) return p.position;
  const int n = static_cast<int>(points_.size());
  const Vec3 tangent = Flat(points_[(i + 1) % n].position - p.position);
  return p.position + glm::cross(Vec3(0, 1, 0), tangent) * lineOffset_;
}

/// The side a point's bend turns to: +1 right, -1 left, 0 straight.
int BendSide(const PathPoint& p) {
  return std::abs(p.turnAngle) < 0.8f ? 0 : (p.turnAngle > 0 ? 1 : -1);
}

KeyDriver::Keys KeyDriver::Decide() {
  Keys keys{};
  if (points_.empty()) return keys;
  nearest_ = FindNearest(car_.GetNode().Position(), nearest_, located_);
  const int n = static_cast<int>(points_.size());
  const Vec3 at = car_.GetNode().Position();
  const Vec3 forward = car_.GetNode().Rotation() * Vec3(0, 0, 1);
  const float speed = car_.speed;
  const float reaction = static_cast<float>(delayFrames_) / fps_;
  auto point = [&](int k) -> const PathPoint& { return points_[((nearest_ + k) % n + n) % n]; };

  // The look-ahead point grows with the speed.
  const float lookAhead = 8 + speed * 0.5f;
  int target = nearest_;
  float along = 0;
  while (along < lookAhead) {
    along += std::max(points_[target].nextDist, 0.1f);
    target = (target + 1) % n;
    if (target == nearest_) break;
  }
  // Errors as they will be when these keys act, a reaction delay from now.
  const float headingNow = SignedAngle(forward, LinePosition(target) - at);
  const float heading = headingNow + (located_ ? headingNow - lastHeading_ : 0) * static_cast<float>(delayFrames_);
  lastHeading_ = headingNow;
  const float travel = SignedAngle(car_.moveDirection, LinePosition(target) - at);
  const PathPoint& here = point(0);
  const Vec3 tangent = Flat(point(1).position - here.position);
  const float offset =
      glm::dot(at - here.position, glm::cross(Vec3(0, 1, 0), tangent)) - lineOffset_;  // + right of the line
  // The bend the car's travel makes now (1/m, positive right), smoothed, and the bend it needs to reach the line
  // a little way ahead.
  if (located_ && speed > 1) {
    const float turned = glm::radians(SignedAngle(lastMove_, car_.moveDirection));
    travelBend_ += (turned / (speed / fps_) - travelBend_) * 0.2f;
  }
  lastMove_ = car_.moveDirection;
  float lineBend = 0;
  {
    const float ahead = std::max(8.0f, speed * kLineAhead);
    int i = nearest_;
    for (float d = 0; d < ahead;) {
      d += std::max(points_[i].nextDist, 0.1f);
      i = (i + 1) % n;
      if (i == nearest_) break;
    }
    const Vec3 to = LinePosition(i) - at;
    const float distance = std::max(glm::length(Vec3(to.x, 0, to.z)), 1.0f);
    lineBend = 2 * std::sin(glm::radians(SignedAngle(car_.moveDirection, to))) / distance;
  }

  // The drift wanted: the zone being driven, or a turn's zone close enough that its bend has begun.
  const float reach = kTurnIn + speed * reaction + 2;
  int side = 0;
  float toDrift = 0;  // m to the next drift zone, when none is wanted yet
  {
    float d = 0;
    for (int k = 0; k < n && d < 120; ++k) {
      const PathPoint& p = point(k);
      const int zone = ZoneSide(p.zoneType);
      if (zone != 0 && (k <= 1 || (IsTurnZone(p.zoneType) && d < reach))) {
        side = zone;
        break;
      }
      if (zone != 0 && toDrift == 0) toDrift = std::max(d - reach, 0.01f);
      d += std::max(p.nextDist, 0.1f);
    }
  }
  // In a transition the slide swings over only once the line has stopped bending the old way (until then the
  // car is still in the last bend, and swinging early throws it wide), and swings back when it has gone over
  // too soon.
  if (side != 0 && ZoneSide(here.zoneType) != 0 && !IsTurnZone(here.zoneType) &&
      (lineBend * static_cast<float>(side) < -kSwingBend))
    side = -side;
  // In tandem the slide swings over with the leader's. While the leader is in a transition that this car has
  // come within reach of, it holds the old side without pressing into it, so that the slide settles ready to
  // swing; once the leader's old angle has fallen below kLeaderSwing it swings over too.
  bool readySwing = false;
  if (leader_) {
    leaderNearest_ = FindNearest(leader_->GetNode().Position(), leaderNearest_, leaderLocated_);
    leaderLocated_ = true;
    const PathPoint& lp = points_[leaderNearest_];
    bool reached = false;
    if (IsTransitionZone(lp.zoneType)) {
      float d = 0;
      for (int k = 0; k < n && d < kSwingReach && !reached; ++k) {
        reached = point(k).zoneIndex == lp.zoneIndex;
        d += std::max(point(k).nextDist, 0.1f);
      }
    }
    if (reached) {
      const int newSide = ZoneSide(lp.zoneType);
      const bool swung = leader_->angleDrift * static_cast<float>(newSide) > -kLeaderSwing;
      side = swung ? newSide : -newSide;
      readySwing = !swung;
    }
  }
  // The speed the tightest bend within reach drifts at.
  float driftSpeed = 22;
  {
    float d = 0;
    for (int k = 0; k < n && d < 40; ++k) {
      const PathPoint& p = point(k);
      if (BendSide(p) != 0) {
        const float curvature = glm::radians(std::abs(p.turnAngle)) / std::max(p.nextDist, 0.1f);
        driftSpeed = std::min(driftSpeed, std::sqrt(kDriftPull / curvature));
      }
      d += std::max(p.nextDist, 0.1f);
    }
    driftSpeed = std::max(driftSpeed, 14.0f);
    if (leader_) driftSpeed = std::max(driftSpeed, leader_->speed);  // a chaser enters at the leader's pace
  }
  const float drift = car_.angleDrift;
  const float rate = located_ ? drift - lastDrift_ : 0;
  const float coming = drift + rate * static_cast<float>(delayFrames_);
  ++steerFrame_;

  // KEY_DRIVER_TRACE=1 prints the driver's view every quarter second (KEY_DRIVER_ALL=1: every frame).
  if (std::getenv("KEY_DRIVER_TRACE") &&
      (steerFrame_ % std::max(1, static_cast<int>(fps_ / 4)) == 0 || std::getenv("KEY_DRIVER_ALL")))
    std::fprintf(stderr,
                 "off %.1f pt %d zone %d side %d spd %.1f drift %.1f on %d head %.1f travel %.1f bend %.3f/%.3f "
                 "held %d%d%d%d%d\n",
                 offset, nearest_, static_cast<int>(here.zoneType), side, speed, drift, car_.toggleDrift, heading,
                 travel, lineBend, travelBend_, held_[0], held_[1], held_[2], held_[3], held_[4]);

  keys[kUp] = true;
  if (side != 0) {
    const int intoKey = side > 0 ? kRight : kLeft;
    const bool drifting = car_.toggleDrift && std::abs(drift) > 5;
    if (flick_ == 0 && !drifting && speed > 8) flick_ = flickFrames_;
    if (flick_ > 0) {
      // Steer, pull the hand brake for 0.3 s, hold the throttle.
      --flick_;
      keys[intoKey] = keys[kSpace] = true;
    } else if (coming * static_cast<float>(side) < 0) {
      keys[intoKey] = true;  // sliding the other way: hold this side's key through the transition
    } else {
      // Hold the line: compare the bend the car's travel needs to reach a point on the line ahead with the bend
      // it makes now. Short of it, more angle (taps into the corner) and less speed tighten the slide; past it,
      // the key is let go and the throttle held, which opens it. The angle is kept within a band either way.
      const float angle = coming * static_cast<float>(side);
      const float tighten = (lineBend - travelBend_) * static_cast<float>(side);
      const float want = std::clamp(kSteadyAngle + tighten * kBendToAngle, kLeastAngle, kWideAngle);
      const bool press = angle < want;
      if (readySwing)
        keys[intoKey] = false;
      else if (press != decided_[intoKey] && keyFrames_ < leastKeyFrames_)
        keys[intoKey] = decided_[intoKey];
      else
        keys[intoKey] = press;
      // Throttle to the bend's drift speed, a little over while the slide runs tight and freely while it runs
      // much too tight; lift when it runs wide or the angle grows too big.
      const float over = tighten < -kTightBend ? 1e9f : tighten < 0 ? kOverDriftSpeed : 0.0f;
      keys[kUp] = angle < kLiftAngle && speed < driftSpeed + over && !(tighten > kLiftBend && speed > kLeastDriftSpeed);
      if (leader_) keys[kUp] = angle < kLiftAngle && LeaderGap() > followGap_;  // a chaser throttles to the gap
    }
  } else {
    flick_ = 0;
    // Grip: steer at the look-ahead point, and keep to a speed the bends ahead allow.
    if (std::abs(coming) > kWideAngle && car_.toggleDrift) {
      keys[kUp] = false;  // a slide: let the car straighten
    } else {
      if (heading > 3) keys[kRight] = true;
      if (heading < -3) keys[kLeft] = true;
    }
    float allowed = 100;
    float d = 0;
    for (int k = 0; k < n && d < 80; ++k) {
      const PathPoint& p = point(k);
      if (BendSide(p) != 0) {
        const float curvature = glm::radians(std::abs(p.turnAngle)) / std::max(p.nextDist, 0.1f);
        const float corner = std::sqrt(kGripLateral / curvature);
        allowed = std::min(allowed, std::sqrt(corner * corner + 2 * kBraking * d));
      }
      d += std::max(p.nextDist, 0.1f);
    }
    if (toDrift > 0) allowed = std::min(allowed, std::sqrt(driftSpeed * driftSpeed + 2 * kBraking * toDrift));
    // A chaser keeps the leader's pace, and no more once it is as close as it means to be.
    if (leader_)
      allowed = LeaderGap() < followGap_ ? std::min(allowed, leader_->speed) : std::max(allowed, leader_->speed);
    if (speed > allowed + 0.5f) {
      keys[kUp] = false;
      keys[kDown] = speed > allowed + 1.5f;
    } else {
      keys[kUp] = speed < allowed;
    }
  }
  located_ = true;
  lastDrift_ = drift;
  keyFrames_ = keys[kLeft] == decided_[kLeft] && keys[kRight] == decided_[kRight] ? keyFrames_ + 1 : 0;
  decided_ = keys;
  return keys;
}

float KeyDriver::LeaderGap() const {
  const Vec3 to = leader_->GetNode().Position() - car_.GetNode().Position();
  return glm::length(Vec3(to.x, 0, to.z));
}

void KeyDriver::Apply(const Keys& keys) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (keys[i] == held_[i]) continue;
    if (keys[i])
      game_.Hold(kKeys[i]);
    else
      game_.Release(kKeys[i]);
    held_[i] = keys[i];
  }
}

void KeyDriver::Step() {
  Act(Decide());
}

KeyDriver::Keys KeyDriver::DecideAt(const DriftCarV4& leader, float closingKmh) {
  Keys keys{};
  const Vec3 to = leader.GetNode().Position() - car_.GetNode().Position();
  const float gap = glm::length(Vec3(to.x, 0, to.z));
  const float closing = lastGap_ < 0 ? 0 : (lastGap_ - gap) * fps_ * 3.6f;  // km/h
  lastGap_ = gap;
  const float heading = SignedAngle(car_.GetNode().Rotation() * Vec3(0, 0, 1), to);
  keys[kRight] = heading > 2;
  keys[kLeft] = heading < -2;
  keys[kUp] = gap > 9 || closing < closingKmh;
  keys[kDown] = gap < 8 && closing > closingKmh * 3;
  decided_ = keys;
  return keys;
}

void KeyDriver::StepAt(const DriftCarV4& leader, float closingKmh) {
  Act(DecideAt(leader, closingKmh));
}

void KeyDriver::Act(const Keys& keys) {
  pending_.push_back(keys);
  if (static_cast<int>(pending_.size()) > delayFrames_) {
    Apply(pending_.front());
    pending_.pop_front();
  }
  game_.Frames(1);
}

bool KeyDriver::DriveUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

void KeyDriver::ReleaseAll() {
  pending_.clear();
  Apply(Keys{});
}

}  // namespace cs::test
