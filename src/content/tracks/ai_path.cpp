#include "content/tracks/ai_path.h"

#include "core/math_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cs {

namespace {

constexpr float kStep = 2;                 // m between points
constexpr int kSmoothHalf = 6;             // points each side in the mean: ±12 m
constexpr float kGroupGap = 50;            // m: arcs closer than this are drifted as one
constexpr float kDriftLeadIn = 24;         // m before a group: the drift builds up over about a second
constexpr float kDriftLeadOut = 4;         // m after it
constexpr float kTurnLeadIn = 12;          // m into an arc before its turn zone
constexpr float kTurnLeadOut = 8;          // m before an arc's end
constexpr float kStraightGripTurn = 0.3f;  // degrees of turn below which a point counts as straight
constexpr float kStraightLimit = 100;      // km/h
constexpr float kDecel = 2.5f;             // m/s² the limits come down at ahead of a slower stretch
constexpr float kDeg = std::numbers::pi_v<float> / 180;

struct Arc {
  float start = 0, end = 0;  // m along the centre line
  float radius = 0;
  bool left = false;
};

/// Speed limit of an arc, km/h: a drift holds 42 + 0.8 R, a gripping car 3.6 √(8 R).
float ArcLimit(const Arc& arc, bool drifting) {
  return drifting ? 42 + 0.8f * arc.radius : 3.6f * std::sqrt(8 * arc.radius);
}

}  // namespace

std::string AIPathName(const TrackFile& file) {
  return file.circuitName + "_AI";
}

std::shared_ptr<PathPoints> DeriveAIPath(const TrackFile& file, const TrackLayout& layout) {
  auto out = std::make_shared<PathPoints>();
  if (layout.stations.empty() || !(layout.length > 0)) return out;

  std::vector<Arc> arcs;
  float along = 0;
  for (const TrackSegment& segment : file.segments) {
    const float length = segment.radius > 0 ? segment.radius * std::abs(segment.angle) * kDeg : segment.length;
    if (segment.radius > 0) arcs.push_back({along, along + length, segment.radius, segment.angle < 0});
    along += length;
  }
  // Drift groups: runs of arcs no more than kGroupGap apart.
  std::vector<std::pair<std::size_t, std::size_t>> groups;  // first and last arc
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    if (!groups.empty() && arcs[i].start - arcs[groups.back().second].end <= kGroupGap) {
      groups.back().second = i;
    } else {
      groups.push_back({i, i});
    }
  }
  auto driftAt = [&](float d) {
    for (const auto& [first, last] : groups) {
      if (d >= arcs[first].start - kDriftLeadIn && d <= arcs[last].end + kDriftLeadOut) return true;
    }
    return false;
  };
  auto groupOf = [&](std::size_t arc) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (arc >= groups[g].first && arc <= groups[g].second) return g;
    }
    return std::size_t{0};
  };

  const int count = std::max(8, static_cast<int>(std::round(layout.length / kStep)));
  const float step = layout.length / static_cast<float>(count);
  std::vector<Vec3> centre(count);
  for (int i = 0; i < count; ++i) centre[i] = layout.At(step * static_cast<float>(i)).position;

  PathPoints& points = *out;
  points.resize(count);
  for (int i = 0; i < count; ++i) {
    Vec3 sum{0};
    for (int k = -kSmoothHalf; k <= kSmoothHalf; ++k) sum += centre[(i + k + count) % count];
    points[i].position = sum / static_cast<float>(2 * kSmoothHalf + 1);
  }

  int zoneIndex = 0;
  ZoneType lastZone = ZoneType::None;
  float nearestStart = layout.length;
  int startPoint = 0;
  for (int i = 0; i < count; ++i) {
    PathPoint& p = points[i];
    const float d = step * static_cast<float>(i);
    const Vec3 before = p.position - points[(i + count - 1) % count].position;
    const Vec3 after = points[(i + 1) % count].position - p.position;
    const float turn = MathUtils::VectorAngle2(before, after);
    const TrackStation station = layout.At(d);
    const Vec3 normal = glm::cross(after + before, station.right);
    p.normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : kUp;

    p.driftSession = driftAt(d);
    p.gripSession = !p.driftSession || std::abs(turn) < kStraightGripTurn;

    const Arc* arc = nullptr;
    std::size_t arcIndex = 0;
    for (std::size_t a = 0; a < arcs.size(); ++a) {
      if (d >= arcs[a].start && d < arcs[a].end) {
        arc = &arcs[a];
        arcIndex = a;
      }
    }
    if (arc) {
      p.limitSpeed = ArcLimit(*arc, p.driftSession);
      if (d >= arc->start + kTurnLeadIn && d < arc->end - kTurnLeadOut) {
        p.zoneType = arc->left ? ZoneType::LeftTurn : ZoneType::RightTurn;
      }
      (void)arcIndex;
    } else {
      // A straight between two drifted arcs keeps the pace of the wider one; others are open.
      const Arc* prev = nullptr;
      const Arc* next = nullptr;
      std::size_t prevIndex = 0, nextIndex = 0;
      for (std::size_t a = 0; a < arcs.size(); ++a) {
        if (arcs[a].end <= d) {
          prev = &arcs[a];
          prevIndex = a;
        }
        if (!next && arcs[a].start > d) {
          next = &arcs[a];
          nextIndex = a;
        }
      }
      const bool linking = prev && next && p.driftSession && groupOf(prevIndex) == groupOf(nextIndex);
      if (linking) {
        const Arc& wider = prev->radius >= next->radius ? *prev : *next;
        p.limitSpeed = ArcLimit(wider, true);
        if (prev->left != next->left) {
          // Entered drifting the way of the turn before.
          p.zoneType = next->left ? ZoneType::LeftTransition : ZoneType::RightTransition;
        }
      } else {
        p.limitSpeed = kStraightLimit;
        if (!p.driftSession) p.zoneType = ZoneType::Acceleration;
      }
    }
    // Transitions reach from the end of one turn zone to the start of the next.
    if (arc && p.zoneType == ZoneType::None && p.driftSession) {
      const bool leadOut = d >= arc->end - kTurnLeadOut;
      const std::size_t other = leadOut ? arcIndex + 1 : arcIndex - 1;
      if (other < arcs.size() && groupOf(other) == groupOf(arcIndex) && arcs[other].left != arc->left) {
        const bool intoLeft = leadOut ? arcs[other].left : arc->left;
        p.zoneType = intoLeft ? ZoneType::LeftTransition : ZoneType::RightTransition;
      }
    }
    if (p.zoneType != lastZone && p.zoneType != ZoneType::None) ++zoneIndex;
    p.zoneIndex = p.zoneType == ZoneType::None ? 0 : zoneIndex;
    lastZone = p.zoneType;
    const float fromStart = std::abs(d - layout.startDistance);
    if (fromStart < nearestStart) {
      nearestStart = fromStart;
      startPoint = i;
    }
  }
  points[startPoint].isStart = true;

  // Limits come down ahead of slower stretches at a steady deceleration; twice round covers the seam.
  for (int pass = 0; pass < 2 * count; ++pass) {
    const int i = (count - 1) - (pass % count);
    const PathPoint& next = points[(i + 1) % count];
    const float reachable = std::sqrt(std::pow(next.limitSpeed / 3.6f, 2.0f) + 2 * kDecel * step) * 3.6f;
    points[i].limitSpeed = std::min(points[i].limitSpeed, reachable);
  }
  return out;
}

}  // namespace cs
