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
constexpr float kBrakeTo = 12;    // m/s the driver brakes to where the path allows braking
constexpr float kZoneSpeed = 10;  // m/s the driver keeps to in a zone
constexpr float kMaxAngle = 60;   // degrees of drift, a reaction delay ahead, at which the driver lifts off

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
      delayFrames_(std::max(0, static_cast<int>(reactionSeconds * 60 + 0.5f))) {}

KeyDriver::~KeyDriver() = default;

int KeyDriver::FindNearest() const {
  const Vec3 at = car_.GetNode().Position();
  const int n = static_cast<int>(points_.size());
  auto distance = [&](int i) { return glm::distance(points_[i].position, at); };
  int best = nearest_;
  float bestDistance = distance(best);
  if (!located_) {
    for (int i = 0; i < n; ++i)
      if (distance(i) < bestDistance) bestDistance = distance(i), best = i;
    return best;
  }
  // Search a window around the last point, mostly ahead, so a crossing of the ring is never taken.
  for (int k = -5; k <= 40; ++k) {
    const int i = ((nearest_ + k) % n + n) % n;
    if (distance(i) < bestDistance) bestDistance = distance(i), best = i;
  }
  return best;
}

KeyDriver::Keys KeyDriver::Decide() {
  Keys keys{};
  if (points_.empty()) return keys;
  nearest_ = FindNearest();
  const int n = static_cast<int>(points_.size());
  const Vec3 at = car_.GetNode().Position();
  const Vec3 forward = car_.GetNode().Rotation() * Vec3(0, 0, 1);
  const float speed = car_.speed;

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
  const float headingNow = SignedAngle(forward, points_[target].position - at);
  const float heading = headingNow + (located_ ? headingNow - lastHeading_ : 0) * static_cast<float>(delayFrames_);
  lastHeading_ = headingNow;
  const float travel = SignedAngle(car_.moveDirection, points_[target].position - at);

  // The zone just ahead decides the drift.
  const PathPoint& ahead = points_[(nearest_ + 3) % n];
  const int side = ZoneSide(ahead.zoneType);
  const float drift = car_.angleDrift;
  ++steerFrame_;

  // KEY_DRIVER_TRACE=1 prints the driver's view every quarter second (KEY_DRIVER_ALL=1: every frame).
  if (std::getenv("KEY_DRIVER_TRACE") && (steerFrame_ % 15 == 0 || std::getenv("KEY_DRIVER_ALL")))
    std::fprintf(stderr, "off %.1f pt %d zone %d spd %.1f drift %.1f last %.1f head %.1f travel %.1f held %d%d%d%d%d\n",
                 glm::distance(at, points_[nearest_].position), nearest_, static_cast<int>(ahead.zoneType), speed,
                 drift, car_.lastAngleDrift, heading, travel, held_[0], held_[1], held_[2], held_[3], held_[4]);
  keys[kUp] = true;
  if (side != 0 && speed > 8) {
    keys[kUp] = speed < kZoneSpeed;
    // Look past the reaction delay: the angle the car will have when these keys act.
    const float rate = located_ ? drift - lastDrift_ : 0;
    const float coming = (drift + rate * static_cast<float>(delayFrames_)) * static_cast<float>(side);
    const int intoKey = side > 0 ? kRight : kLeft, counterKey = side > 0 ? kLeft : kRight;
    if (coming > kMaxAngle) {
      // Too much angle: counter-steer, and lift off when it runs away.
      keys[kUp] = false;
    }
    if (heading * side > 3) {
      // The car runs wide of the line: turn in. (A hand-brake flick here spins the car after the reaction
      // delay, so the driver leaves Space alone.)
      keys[intoKey] = true;
    } else if (heading * side < -3) {
      keys[counterKey] = true;  // inside the line: a counter-steer tap opens the turn
    }
  } else {
    if (ZoneSide(ahead.zoneType) != 0) keys[kUp] = speed < kZoneSpeed;
    const float coming = drift + (located_ ? drift - lastDrift_ : 0) * static_cast<float>(delayFrames_);
    if (std::abs(coming) > kMaxAngle) keys[kUp] = false;  // a slide: lift off
    {
      if (heading > 3) keys[kRight] = true;
      if (heading < -3) keys[kLeft] = true;
    }
  }
  located_ = true;
  lastDrift_ = drift;
  if ((points_[nearest_].canDaccel || ahead.canDaccel) && speed > kBrakeTo) {
    keys[kUp] = false;
    keys[kDown] = true;
  }
  return keys;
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
  pending_.push_back(Decide());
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
