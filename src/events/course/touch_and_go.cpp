/*
 * Measures how closely the car's body passes a set of wall quads and scores the pass when the car
 * leaves their range. Each check casts the body's probe points onto the planes and keeps the
 * nearest pair. While that pair is within range, samples are gathered and the line and label are
 * updated; the first check out of range after a contact turns the samples into a gain. A pass ends
 * only once: past, ramWall and failed each block further checks until Reset.
 */
#include "events/course/touch_and_go.h"

#include "core/math_utils.h"
#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

namespace {

float MeanOf(const std::vector<float>& values) {
  // No samples give 0 here instead of a division by zero.
  if (values.empty()) return 0;
  float sum = 0;
  for (float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

std::string Whole(double value) {
  // Adding 0.0 turns a negative zero into a plain one, so the label reads "0" and not "-0".
  return fmt::format("{:.0f}", value + 0.0);
}

constexpr float kTextInterval = 0.05f;  // s between label rewrites

}  // namespace

void TouchPlane::OnCreate() {
  // The quad serves only as geometry for the distance test, so its mesh is not drawn.
  if (auto* mesh = GetNode().Get<MeshRenderer>()) mesh->SetEnabled(false);
}

Vec3 TouchPlane::normal() const {
  return -GetNode().TransformDirection(kForward);
}

bool TouchPlane::Check(Vec3 p, float& dist, Vec3& hit) const {
  const Vec3 n = glm::normalize(normal());
  const Vec3 origin = GetNode().Position();
  dist = glm::dot(n, p - origin);
  if (!std::isfinite(dist)) dist = 0;
  // The foot is found with the signed distance, before the clamp below, so it lies on the plane
  // for a point behind it too: at -0.2 m the hit is still on the wall and the returned distance is
  // 0.
  hit = p - n * dist;
  const Vec3 local = GetNode().InverseTransformPoint(hit);
  // Local coordinates already take the node's scale into account, so half a unit is the edge of a
  // quad of any size. On false, dist is not clamped and may be negative.
  if (local.x < -0.5f || local.x > 0.5f || local.y < -0.5f || local.y > 0.5f) return false;
  if (dist < 0) dist = 0;
  return true;
}

void TouchAndGo::OnCreate() {
  std::vector<TouchPlane*> planes;
  GetNode().GetAllInChildren(planes);
  for (TouchPlane* plane : planes) touchPlanes.emplace_back(*plane);
  if (auto* found = GetNode().Get<LineRenderer>()) line = *found;
  LineOff();
}

void TouchAndGo::LineOff() {
  if (line) line->SetEnabled(false);
}

void TouchAndGo::HideLabel() {
  if (wallZoneText) wallZoneText->GetNode().SetActive(false);
}

void TouchAndGo::Reset(bool isVisible, Node* uiRoot) {
  visible = isVisible;
  past = ramWall = failed = touching = false;
  LineOff();
  // Infinity lets the first measured distance win the comparison.
  minDist = std::numeric_limits<float>::infinity();
  if (cube) cube->SetActive(visible);
  angles.clear();
  speeds.clear();
  textUpdateTime = 0;
  maxDriftAngle = 0;
  // The label is made once and kept for later passes; without a UI root the zone scores with no
  // label.
  if (visible && !wallZoneText && uiRoot) {
    if (auto* label = Reflection::Reflect<WallZoneText>("UI/WallZoneText", uiRoot)) wallZoneText = *label;
  }
  if (wallZoneText) {
    HideLabel();
    wallZoneText->Reset();
  }
}

void TouchAndGo::SetFailed() {
  failed = true;
  LineOff();
  HideLabel();
}

bool TouchAndGo::CheckDistances(const JudgedCar& car, float& min_distance, Vec3& min_origin, Vec3& min_hit) const {
  // All probes are tried against all planes. When no probe projects into a quad, min_origin and
  // min_hit keep the caller's values.
  min_distance = std::numeric_limits<float>::infinity();
  bool any = false;
  for (const Vec3& probe : car.colliderPoints) {
    for (const Ref<TouchPlane>& plane : touchPlanes) {
      if (!plane) continue;
      float dist = 0;
      Vec3 hit{0};
      if (!plane->Check(probe, dist, hit)) continue;
      any = true;
      if (dist < min_distance) {
        min_distance = dist;
        min_origin = probe;
        min_hit = hit;
      }
    }
  }
  return any && min_distance < maxTriggerDistance;
}

bool TouchAndGo::Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback, float& gainScore) {
  gainScore = 0;
  if (ramWall || past || failed) return false;
  // Tested before any distance, so a punished hit ends the pass with no score, even in the check
  // where the car would have left the zone.
  if (car.BounceHitNeedPunish()) {
    Log::Info("Ram wall exit touch and go!");
    ramWall = true;
    LineOff();
    HideLabel();
    return false;
  }
  textUpdateTime -= frameTime;
  float d = 0;
  Vec3 origin{0};
  Vec3 hit{0};
  if (CheckDistances(car, d, origin, hit)) {
    minDist = std::min(minDist, d);
    touching = true;
    // The trigger distance only keeps the pass open; angle and speed samples count only within the
    // scoring distance.
    if (d < maxScoreDistance) {
      angles.push_back(car.angleDrift);
      maxDriftAngle = std::max(maxDriftAngle, std::abs(car.angleDrift));
      speeds.push_back(car.speed);
      if (visible) {
        if (line) {
          line->points.assign({origin, hit});
          line->MarkChanged();
          line->SetEnabled(true);
        }
        if (wallZoneText) {
          wallZoneText->GetNode().SetActive(true);
          // The figures are rewritten at intervals so that they stay readable, while the screen
          // point follows the car in every check.
          if (textUpdateTime <= 0) {
            wallZoneText->distanceText = Whole(d * 100);
            wallZoneText->angleText = Whole(std::abs(car.angleDrift));
            wallZoneText->speedText = Whole(MathUtils::RoundHalfEven(car.speed * 3.6f));
            textUpdateTime = kTextInterval;
          }
          if (const auto screen = feedback.WorldToScreen(origin * 0.9f + hit * 0.1f + Vec3(0, 1, 0))) {
            wallZoneText->screenPosition = {screen->x, screen->y};
          }
        }
      }
    } else {
      // Only the line goes off; the label keeps its last figures until the car comes closer again
      // or the pass ends.
      LineOff();
    }
    return false;
  }
  // Being out of range means the end of a pass only after a contact; before that the car has not
  // arrived yet.
  if (!touching) return false;

  Log::Info("final touch and go min dist : {}", minDist);
  past = true;
  if (minDist < maxScoreDistance) {
    const float meanAngle = MeanOf(angles);
    const float meanSpeed = MeanOf(speeds);
    int shownAngle = 0;
    int shownSpeed = 0;
    // Points need a nearest distance below half the scoring distance. Between half and full the
    // pass still ends with true and a panel, but with a gain of 0.
    if (minDist < maxScoreDistance / 2) {
      const float third = totalScore / 3;
      const float half = maxScoreDistance / 2;
      // The signed angles are averaged before the absolute value is taken, so drifting to both
      // sides cancels out. With the default limits, 0.2 m, 30 degrees and 60 km/h give 0.83 + 1.25
      // + 1 = 3.08, rounded to 3.
      const float anglePart = angles.empty() ? 0 : third * Clamp01(std::abs(meanAngle) / maxScoreAngle);
      const float speedPart = speeds.empty() ? 0 : third * Clamp01(meanSpeed * 3.6f / maxScoreSpeed);
      const float distancePart = (half - minDist) * third / half;
      gainScore = static_cast<float>(MathUtils::RoundHalfEven(anglePart + speedPart + distancePart));
      shownAngle = ToInt32(std::abs(meanAngle));
      shownSpeed = MathUtils::RoundToInt(meanSpeed * 3.6f);
    }
    if (visible) {
      const Vec2 size = feedback.ScreenSize();
      feedback.WallZoneScore(shownAngle, shownSpeed, MathUtils::RoundToInt(minDist * 100),
                             MathUtils::RoundToInt(gainScore), MathUtils::RoundToInt(totalScore),
                             {size.x * 0.5f, size.y * 0.6111111f});
      // maxDriftAngle is the largest single sample, so one moment beyond 90 degrees is enough,
      // whatever the mean.
      if (gainScore > 0 && maxDriftAngle > 90) {
        feedback.ReverseEntryScore(MathUtils::RoundToInt(gainScore), {size.x * 0.5f, size.y * 0.5416666f});
      }
      feedback.PlaySound("Sound/UI/coin04", 0.15f, 1);
      if (wallZoneText) wallZoneText->FadeOut();
    }
  }
  LineOff();
  return true;
}

}  // namespace cs
