/*
 * Simulates one wheel's spring and damper. Each tick casts a ray to the ground, turns the hit
 * distance into a strut length, and derives the support force, contact normal and friction from
 * the compression and its rate of change. Without a hit the force drops to zero and the strut
 * extends. Strut length, joint height and last contact carry over between ticks, so a car that is
 * moved abruptly needs a reset first, or the jump reads as speed.
 */
#include "car/dynamics/damper.h"

#include "car/dynamics/impact_sounds.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cs {

namespace {
constexpr float kRayLead = 5;           // the ground ray starts this far above the joint, metres
constexpr float kOverheadRise = 0.6f;   // a hit higher than this above the joint is a surface overhead
constexpr float kSquashBand = 0.04f;    // metres above the bump stop in which the tire squashes
constexpr float kKnockCooldown = 0.1f;  // seconds
constexpr std::array<std::string_view, 3> kKnockClips{"Sound/METAL HIT1", "Sound/METAL HIT2", "Sound/METAL HIT3"};
}  // namespace

Damper::Damper(Node& j, Node* wheel) : joint(j), wheelTrans(wheel) {
  jointInitY = j.LocalPosition().y;
  normal = kUp;
  groundMask = PhysicsLayers::Mask({"Ground"});
}

void Damper::Reset() {
  lastBottomPos = joint->Position() - kUp * damperL;
  lastTirePosY = joint->Position().y;
}

// Stroke 1 gives a = -1: damper length 0.52, spring length 0.46, preload 100. Stroke -1 gives a =
// -2: 0.48, 0.36 and 200. The joint height is computed from its initial value, so repeated calls
// do not accumulate.
void Damper::SetDamperStroke(float h, bool hasSkirt) {
  h = std::clamp(h, -1.0f, 1.0f);
  damperStroke = h;
  const float a = 0.5f * h - 1.5f;
  damperMaxL = 0.04f * a + 0.56f;
  springMaxL = 0.1f * a + 0.56f;
  springInitForce = -100 * a;
  shortenOffset = -0.015f * (h - 1) - 0.07f;
  const float k = hasSkirt ? 0.03f : 0.04f;
  Vec3 local = joint->LocalPosition();
  local.y = jointInitY - k * (h - 1);
  joint->SetLocalPosition(local);
}

float Damper::GetSpringForce(float ratio) const {
  return springInitForce + std::pow(ratio, 1.1f) * springStr * 10000;
}

float Damper::GetDamperForce(float v) const {
  const float strength = std::min(
      std::pow(std::fabs(v), _stiffnessPowParam) * stiffiness * 3500 * (1 - 0.25f * std::min(damperStroke, 0.0f)),
      30000.0f);
  // Negative v means the strut is shortening, which adds to the spring force; lengthening
  // subtracts from it.
  return strength * (v < 0 ? compressRatio : -bounceRatio);
}

GroundType Damper::GetGroundType(float f) {
  if (std::fabs(f - 0.7f) < 0.01f) return GroundType::Grass;
  if (f > 0.9f) return GroundType::Normal;
  return GroundType::Sand;
}

void Damper::Tick(Vec3 direction, float dt, float carVY, float vyAdd, const AISimInfo* /*aiinfo*/, bool netPrediction) {
  const Vec3 p = joint->Position();
  const float maxLen = damperMaxL + tireR + shortenOffset;
  const PhysicsSystem* physics = PhysicsSystem::Of(joint->GetWorld());
  hit.reset();
  if (physics) {
    // Starting behind the joint still finds ground that has risen above it; the same lead is added
    // to the range, so the reach below is unchanged.
    hit = physics->Physics().Raycast(p - kRayLead * direction, direction, maxLen + kRayLead, groundMask);
    if (hit && hit->point.y > p.y + kOverheadRise) {
      hit2 = physics->Physics().Raycast(p + Vec3(0, kOverheadRise, 0), direction, maxLen + kRayLead, groundMask);
      if (hit2) hit = hit2;
    }
  }

  const float y = p.y;
  const float y0 = lastTirePosY;
  lastTirePosY = y;
  offset = 0;
  damperLengthPolish = 0;
  float squash = 1;

  if (hit) {
    groundFric = hit->friction;
    const float v = 0.25f * (3 * carVY + (y - y0) / dt) - vyAdd;
    float len = glm::length(p - hit->point) - tireR;
    float bump = 0;
    // At the bump stop the length is clamped and the excess kept in offset, which also triggers
    // the knock sound.
    if (len < damperMinL) {
      offset = damperMinL - len;
      len = damperMinL;
      if (v < 0) bump = BounceConsiderMass * 10 + BounceConsiderMass * 0.3f * (-v) / dt;
    }
    const float delta = len - damperL;
    damperL = len;

    Vec3 n = hit->normal;
    // insky still holds the previous tick's state here, so the slope is only taken between two
    // real contacts.
    if (!insky && !netPrediction) {
      // Over a step in the ground the ray's normal lies; the slope between the last two contacts does not.
      const Vec3 s = hit->point - lastBottomPos;
      const float stepLength = glm::length(s);
      if (stepLength > 0.01f && std::fabs(s.y) / stepLength > 0.2f) {
        const Vec3 axis = glm::cross(s, kUp);
        if (glm::length(axis) > 0) {
          n = glm::normalize(glm::angleAxis(glm::radians(90.0f), glm::normalize(axis)) * s);
          if (n.y < 0) n = -n;
        }
      }
    }
    const float ratio = std::clamp((springMaxL - len) / (springMaxL - damperMinL), 0.0f, 1.0f);
    const float spring = springInitForce + springStr * 10000 * std::pow(ratio, 1.1f);
    // Clamped at zero so that a fast rebound cannot pull the car toward the ground.
    lyForce = std::max(spring + GetDamperForce(delta / dt), 0.0f);
    normal = n;
    const float cosine = std::fabs(glm::dot(-direction, n));
    lyForce *= cosine;
    force = -direction * std::max(bump * cosine, lyForce);
    insky = false;

    PlayKnock(v, dt);
    if (damperL < damperMinL + kSquashBand) {
      // Halfway into the band, 0.02 m above the stop, the tire is scaled to 0.975; at the stop, to
      // 0.95.
      squash = 1 - 0.05f * (1 - std::min((damperL - damperMinL) / kSquashBand, 1.0f));
    }
    lastBottomPos = hit->point;
  } else {
    // The clamp prevents overshoot when a step is longer than 1/15 second.
    damperL += Clamp01(15 * dt) * (damperMaxL + shortenOffset - damperL);
    insky = true;
    lyForce = 0;
    force = Vec3(0);
    normal = kUp;
    lastBottomPos = p + direction * (tireR + damperL);
    hitMaxStroke = 0;
  }

  hitMaxStrokeCounter -= dt;
  if (wheelTrans.Live()) {
    Vec3 scale = wheelTrans->LocalScale();
    scale.y = squash;
    wheelTrans->SetLocalScale(scale);
    damperLengthPolish = (1 - squash) * 0.316f;
  }
}

void Damper::PlayKnock(float v, float dt) {
  if (!(offset > 0 && hitMaxStrokeCounter < 0)) {
    hitMaxStroke = 0;
    return;
  }
  // The louder of sink speed and half the overshoot rate wins, each capped at 2. An overshoot of
  // 0.01 m in 0.02 s gives 0.25, too little to sound by itself.
  hitMaxStroke = std::max(std::min(-v, 2.0f), std::min(offset * 0.5f / dt, 2.0f));
  if (hitMaxStroke > 0.3f) {
    hitMaxStrokeCounter = kKnockCooldown;
    const auto clip = kKnockClips[static_cast<std::size_t>(Clock::Current().Rng().Range(0, 3))];
    if (ImpactSounds* player = ImpactSounds::Player()) player->PlayOnceAtPoint2(clip, joint->Position(), hitMaxStroke);
  }
}

}  // namespace cs
