/*
 * Turns a track's segments into a closed ring of evenly spaced stations, then into the scored
 * course, the road ring and the two start poses. LayOutTrack chains the pieces end to end, samples
 * them into stations and places the zones, and checks start, finish and scoring before it makes
 * any course point. Walk gives the pose inside one piece and serves both the chaining and the
 * sampling. At interpolates between finished stations, so it is of use only once they are filled
 * in.
 */
#include "content/tracks/track_layout.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;
constexpr float kMinRadius = 15;         // m: tighter bends cannot be drifted
constexpr float kTurnLeadIn = 12;        // m of arc before a turn zone starts, to settle the drift
constexpr float kTurnLeadOut = 8;        // m of arc left after a turn zone
constexpr float kDriftLeadIn = 24;       // m of straight before a drift group where the drift is wanted
constexpr float kDriftLeadOut = 4;       // m after it
constexpr float kGroupGap = 50;          // m: arcs closer than this are one drift group
constexpr float kAccelerationStart = 8;  // m into a straight before its zone
constexpr float kHeadSpot = 0;           // m from the run-up's end to the leader's spot
constexpr float kChaserGap = 7;          // m from the leader's spot back to the chaser's
constexpr float kStartAfterSpot = 3;     // m from the leader's spot to the start mark
constexpr float kFinishAfterZone = 6;    // m
constexpr int kRunOutPoints = 4;
constexpr float kRoadStep = 5;         // m between road points
constexpr float kDecel = 2.5f;         // m/s² the AI's speed limits come down at
constexpr float kStraightLimit = 100;  // km/h

// Heading 0 faces +z and grows towards +x: 90° gives (1, 0, 0).
Vec3 Direction(float heading) {
  return {std::sin(heading * kDeg), 0, std::cos(heading * kDeg)};
}
// The same as Direction at heading + 90°.
Vec3 Right(float heading) {
  return {std::cos(heading * kDeg), 0, -std::sin(heading * kDeg)};
}

// Points into the file's segments, so it must not outlive them.
struct Piece {
  const TrackSegment* segment = nullptr;
  float start = 0;   // m along the line
  float length = 0;  // m
  Vec3 position{0};  // at its start
  float heading = 0;
  // Positive turns right, as with the segment's angle. Exactly 0 marks a straight, which also
  // keeps Walk from dividing by zero.
  float curvature = 0;  // 1/m, signed
  bool IsArc() const { return curvature != 0; }
  bool TurnsLeft() const { return curvature < 0; }
  float End() const { return start + length; }
};

// An empty name is a valid "no zone", while nullopt means an unknown name, so the caller can
// refuse a misspelling instead of dropping the zone.
std::optional<ZoneType> ZoneNamed(const std::string& name) {
  if (name.empty()) return ZoneType::None;
  if (name == "Acceleration") return ZoneType::Acceleration;
  if (name == "LeftTurn") return ZoneType::LeftTurn;
  if (name == "RightTurn") return ZoneType::RightTurn;
  if (name == "LeftTransition") return ZoneType::LeftTransition;
  if (name == "RightTransition") return ZoneType::RightTransition;
  return std::nullopt;
}

/// Pose along a piece, `s` metres in.
void Walk(const Piece& piece, float s, Vec3& position, float& heading) {
  const float rise = piece.segment->rise;
  const float t = piece.length > 0 ? std::clamp(s / piece.length, 0.0f, 1.0f) : 0;
  // The climb eases in and out with no slope at either end, so pieces with different rises join
  // without a kink. Half way along a rise of 4 m it has reached 2 m.
  const float climb = rise * t * t * (3 - 2 * t);
  if (!piece.IsArc()) {
    heading = piece.heading;
    position = piece.position + Direction(heading) * s + Vec3(0, climb, 0);
    return;
  }
  const float k = piece.curvature;
  const float h0 = piece.heading * kDeg;
  const float h = h0 + k * s;
  heading = h / kDeg;
  // The integral of Direction over constant curvature. From heading 0, a 90° right turn of radius
  // 20 has k = 0.05 and ends 20 m along x and 20 m along z.
  position = piece.position + Vec3((std::cos(h0) - std::cos(h)) / k, climb, (std::sin(h) - std::sin(h0)) / k);
}

}  // namespace

TrackStation TrackLayout::At(float distance) const {
  if (stations.empty()) return {};
  const float spacing = length / static_cast<float>(stations.size());
  float d = std::fmod(distance, length);
  // fmod keeps the sign of its input, so a negative distance needs one lap added: -5 on a 400 m
  // ring becomes 395.
  if (d < 0) d += length;
  // Rounding in the division could reach the station count just before the seam; the min keeps the
  // index in range.
  const auto i = std::min(static_cast<std::size_t>(d / spacing), stations.size() - 1);
  const TrackStation& a = stations[i];
  const TrackStation& b = stations[(i + 1) % stations.size()];
  const float t = (d - a.distance) / spacing;
  // Whatever is not blended below, such as heading, curvature and segment, comes from the station
  // at or before the distance.
  TrackStation s = a;
  s.position = glm::mix(a.position, b.position, t);
  s.right = glm::normalize(glm::mix(a.right, b.right, t));
  s.distance = d;
  s.width = glm::mix(a.width, b.width, t);
  return s;
}

// Stops at the first broken rule, returning false with `error` set and `out` emptied. On success
// `error` is left as it was.
bool LayOutTrack(const TrackFile& file, std::string_view source, TrackLayout& out, std::string& error) {
  out = {};
  auto refuse = [&](std::string reason) {
    error = fmt::format("{}: {}", source, reason);
    out = {};
    return false;
  };
  if (file.segments.empty()) return refuse("the centre line has no segments");
  // Negating the range refuses NaN as well, since every comparison with NaN is false.
  if (!(file.spacing >= 2 && file.spacing <= 3)) return refuse("course points must be 2 to 3 m apart");

  // The pieces, end to end.
  std::vector<Piece> pieces;
  Vec3 position{0};
  float heading = 0;
  float along = 0;
  for (std::size_t i = 0; i < file.segments.size(); ++i) {
    const TrackSegment& segment = file.segments[i];
    // The road, its edges, walls and scenery are all laid at the track's width; a piece of another width would
    // be judged on edges the tarmac does not have.
    if (segment.width > 0 && segment.width != file.width) {
      return refuse(fmt::format("segment {} has a width of its own; every piece keeps the track's width", i));
    }
    Piece piece;
    piece.segment = &segment;
    piece.start = along;
    piece.position = position;
    piece.heading = heading;
    if (segment.radius > 0) {
      if (segment.radius < kMinRadius) return refuse(fmt::format("segment {} bends tighter than {} m", i, kMinRadius));
      if (segment.angle == 0) return refuse(fmt::format("segment {} is an arc of no angle", i));
      // Arc length from the angle in radians: radius 20 over 90° is about 31.4 m.
      piece.length = segment.radius * std::abs(segment.angle) * kDeg;
      piece.curvature = (segment.angle > 0 ? 1 : -1) / segment.radius;
    } else {
      if (!(segment.length > 0)) return refuse(fmt::format("segment {} has no length", i));
      piece.length = segment.length;
    }
    // Moves the running position and heading to this piece's end, where the next one starts. The
    // piece must have stored its own start pose before this.
    Walk(piece, piece.length, position, heading);
    along += piece.length;
    pieces.push_back(piece);
  }
  const float turned = heading - pieces.front().heading;
  // The remainder is the signed distance to the nearest multiple of 360, so 359.8° passes, as does
  // 0° for a figure of eight, while 350° is refused as 10° short.
  if (std::abs(std::remainder(turned, 360.0f)) > 0.5f) {
    return refuse(fmt::format("the centre line turns {:.1f}° in all; a ring turns a whole number of times", turned));
  }
  // Height is part of this distance, so the rises must also cancel out to within the metre.
  const float gap = glm::length(position - pieces.front().position);
  if (gap > 1) return refuse(fmt::format("the centre line ends {:.1f} m from its start; it must close", gap));
  out.length = along;

  // Stations.
  const int count = std::max(4, static_cast<int>(std::round(out.length / file.spacing)));
  // The spacing is stretched to fit a whole number of stations, which makes the step across the
  // seam equal to the others: 401 m at 2.5 m gives 160 stations 2.50625 m apart.
  const float spacing = out.length / static_cast<float>(count);
  // Stations and pieces both run in order, so this index only moves forward.
  std::size_t p = 0;
  for (int i = 0; i < count; ++i) {
    const float d = spacing * static_cast<float>(i);
    while (p + 1 < pieces.size() && d >= pieces[p].End()) ++p;
    TrackStation s;
    float h = 0;
    Walk(pieces[p], d - pieces[p].start, s.position, h);
    s.heading = h;
    s.right = Right(h);
    s.distance = d;
    s.curvature = pieces[p].curvature;
    s.segment = static_cast<int>(p);
    s.width = pieces[p].segment->width > 0 ? pieces[p].segment->width : file.width;
    out.stations.push_back(s);
  }

  // Zones.
  int zoneIndex = 0;
  int turns = 0;
  int transitions = 0;
  std::vector<float> turnSigns;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    const auto type = ZoneNamed(piece.segment->zone);
    if (!type) return refuse(fmt::format("segment {} names an unknown zone \"{}\"", i, piece.segment->zone));
    if (*type == ZoneType::None) continue;
    TrackZone zone;
    zone.type = *type;
    zone.segment = static_cast<int>(i);
    if (IsTurnZone(*type)) {
      if (!piece.IsArc()) return refuse(fmt::format("segment {}: a turn zone needs an arc", i));
      if ((*type == ZoneType::LeftTurn) != piece.TurnsLeft()) {
        return refuse(fmt::format("segment {}: the zone's turn is the other way from its arc", i));
      }
      // An arc from 100 to 150 m is scored from 112 to 142 m.
      zone.from = piece.start + kTurnLeadIn;
      zone.to = piece.End() - kTurnLeadOut;
      ++turns;
      turnSigns.push_back(piece.TurnsLeft() ? -1.0f : 1.0f);
    } else if (IsTransitionZone(*type)) {
      const bool intoLeft = *type == ZoneType::LeftTransition;
      // The list is not wrapped here, so the first and last pieces cannot hold a transition.
      const bool between = i > 0 && i + 1 < pieces.size() && pieces[i - 1].IsArc() && pieces[i + 1].IsArc() &&
                           pieces[i - 1].TurnsLeft() != intoLeft && pieces[i + 1].TurnsLeft() == intoLeft;
      if (!between) {
        return refuse(fmt::format("segment {}: a {} must lie between a {} turn and a {} turn", i, piece.segment->zone,
                                  intoLeft ? "right" : "left", intoLeft ? "left" : "right"));
      }
      // Reaches into both neighbouring arcs by the margins their turn zones leave free, so turn,
      // transition and turn meet with neither gap nor overlap.
      zone.from = piece.start - kTurnLeadOut;
      zone.to = piece.End() + kTurnLeadIn;
      ++transitions;
    } else {
      if (piece.IsArc()) return refuse(fmt::format("segment {}: an acceleration zone needs a straight", i));
      // The first piece also contains the run-up: with 12 m of it the zone starts at 20 m instead
      // of 8 m.
      zone.from = piece.start + (i == 0 ? file.runUp + kAccelerationStart : kAccelerationStart);
      zone.to = piece.End() - kDriftLeadIn;
    }
    // This also catches margins that use up the whole piece. A 24 m arc keeps only 4 m after its
    // 12 m and 8 m margins and is refused.
    if (zone.to - zone.from < 5) return refuse(fmt::format("segment {} is too short for its zone", i));
    zone.zoneIndex = ++zoneIndex;
    if (zoneIndex > 255) return refuse("more than 255 zones");
    out.zones.push_back(zone);
  }
  if (out.zones.empty()) return refuse("a scored track needs at least one zone");

  // Start and finish, in the order the scorer reads them: point 0, the spots, the start, the zones, the finish.
  const float headSpot = file.runUp + kHeadSpot;
  // The chaser stands behind the leader and must still be at least one spacing past point 0. A
  // run-up of 12 m puts it at 5 m.
  if (headSpot - kChaserGap < spacing) return refuse("the run-up is too short for both start spots");
  out.startDistance = headSpot + kStartAfterSpot;
  out.finishDistance = out.zones.back().to + kFinishAfterZone;
  if (out.zones.front().from <= out.startDistance) return refuse("zone 1 begins before the start");
  float previousEnd = headSpot;
  for (std::size_t i = 0; i < out.zones.size(); ++i) {
    const TrackZone& zone = out.zones[i];
    if (i > 0 && zone.from < out.zones[i - 1].to) {
      return refuse(fmt::format("zone {} begins before zone {} ends", zone.zoneIndex, zone.zoneIndex - 1));
    }
    // Measured from end to end, so the gap before a zone counts along with the zone itself. For
    // the first zone the measure starts at the leader's spot.
    if (zone.to - previousEnd >= out.length / 2) {
      return refuse(fmt::format("zone {} ends more than half the ring after the previous one", zone.zoneIndex));
    }
    previousEnd = zone.to;
  }
  // Asks for one spacing more than the run-out points: 12.5 m at a spacing of 2.5 m.
  if (out.length - out.finishDistance < spacing * (kRunOutPoints + 1)) {
    return refuse(fmt::format("zone {} ends too near the ring's seam: leave {} points after the finish",
                              out.zones.back().zoneIndex, kRunOutPoints));
  }

  // The scoring table follows the turns in order, with signed angles.
  const TrackScoring& scoring = file.scoring;
  if (scoring.turnScores.size() != static_cast<std::size_t>(turns) ||
      scoring.turnAngles.size() != static_cast<std::size_t>(turns)) {
    return refuse(fmt::format("{} turns need {} turn scores and turn angles", turns, turns));
  }
  for (int i = 0; i < turns; ++i) {
    // The product is positive only when both signs agree, so an angle of zero is refused too.
    if (scoring.turnAngles[i] * turnSigns[i] <= 0) {
      return refuse(fmt::format("turn angle {} must be {} for a {} turn", i, turnSigns[i] < 0 ? "negative" : "positive",
                                turnSigns[i] < 0 ? "left" : "right"));
    }
  }
  if (scoring.fluencyScores.size() != static_cast<std::size_t>(turns) + static_cast<std::size_t>(transitions)) {
    return refuse(fmt::format("{} turns and transitions need as many fluency scores", turns + transitions));
  }

  // Drift groups: arcs no more than kGroupGap apart.
  std::vector<std::pair<float, float>> groups;
  for (const Piece& piece : pieces) {
    if (!piece.IsArc()) continue;
    // Pieces come in order, so comparing with the latest group is enough. Arcs at 100 to 130 m and
    // 170 to 200 m are 40 m apart and become one group from 100 to 200 m, with the straight
    // between them counted as drift.
    if (!groups.empty() && piece.start - groups.back().second <= kGroupGap) {
      groups.back().second = piece.End();
    } else {
      groups.push_back({piece.start, piece.End()});
    }
  }
  auto inDrift = [&](float d) {
    for (const auto& [from, to] : groups) {
      if (d >= from - kDriftLeadIn && d <= to + kDriftLeadOut) return true;
    }
    return false;
  };

  // The course path.
  const Piece* firstTurn = nullptr;
  for (const TrackZone& zone : out.zones) {
    if (IsTurnZone(zone.type)) {
      firstTurn = &pieces[zone.segment];
      break;
    }
  }
  bool startMarked = false;
  bool finishMarked = false;
  for (const TrackStation& s : out.stations) {
    PathPoint point;
    point.position = s.position;
    point.normal = kUp;
    const float d = s.distance;
    for (const TrackZone& zone : out.zones) {
      // The zones were checked above not to overlap, and the end is exclusive, so a point where
      // two zones meet belongs to the later one.
      if (d >= zone.from && d < zone.to) {
        point.zoneType = zone.type;
        point.zoneIndex = zone.zoneIndex;
      }
    }
    // The mark goes on the first station at or past the distance, so it can sit up to one spacing
    // beyond it.
    if (!startMarked && d >= out.startDistance) point.isStart = startMarked = true;
    if (!finishMarked && d >= out.finishDistance) point.isFinish = finishMarked = true;
    const Piece& piece = pieces[s.segment];
    point.canDaccel = piece.segment->canDaccel;
    for (const Piece& next : pieces) {
      // The last 24 m before an arc allow braking whatever the piece's own flag says.
      if (next.IsArc() && d >= next.start - kDriftLeadIn && d < next.start) point.canDaccel = true;
    }
    // For a first scored turn starting at 100 m this covers 74 to 98 m.
    if (firstTurn && d >= firstTurn->start - 26 && d < firstTurn->start - 2) {
      point.initDriftZone = firstTurn->TurnsLeft() ? TurnType::Left : TurnType::Right;
    }
    point.driftSession = inDrift(d);
    point.gripSession = !point.driftSession;
    const float radius = piece.IsArc() ? 1 / std::abs(piece.curvature) : 0;
    // A drifted arc of radius 50 gets 82 km/h. Straights start at the full limit, and the backward
    // pass below lowers them ahead of bends.
    point.limitSpeed =
        piece.IsArc() ? (point.driftSession ? 42 + 0.8f * radius : 3.6f * std::sqrt(8 * radius)) : kStraightLimit;
    out.course->push_back(point);
  }
  // Speed limits come down ahead of the bends, at a steady deceleration, walking the ring backwards twice.
  PathPoints& course = *out.course;
  const auto n = course.size();
  // The first round begins at the last point, when point 0 has not been lowered yet; the second
  // carries the lowered limits back across the seam.
  for (std::size_t pass = 0; pass < 2 * n; ++pass) {
    const std::size_t i = (n - 1) - (pass % n);
    const PathPoint& next = course[(i + 1) % n];
    // v² = u² + 2as, worked in m/s. With 72 km/h at the next point and 2.5 m between them, √(400 +
    // 12.5) gives about 73.1 km/h here.
    const float reachable = std::sqrt(std::pow(next.limitSpeed / 3.6f, 2.0f) + 2 * kDecel * spacing) * 3.6f;
    course[i].limitSpeed = std::min(course[i].limitSpeed, reachable);
  }
  // Heights from the neighbours give each point its ground normal.
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 forward = course[(i + 1) % n].position - course[(i + n - 1) % n].position;
    // Forward cross right points up in these axes; swapping the operands would turn the normals
    // into the ground. Course point i was made from station i, so the indices match.
    const Vec3 normal = glm::cross(forward, out.stations[i].right);
    course[i].normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : kUp;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (glm::length(course[i].position - course[(i + 1) % n].position) < 0.01f) {
      return refuse(fmt::format("course points {} and {} coincide", i, (i + 1) % n));
    }
  }

  // The road ring.
  const int roadEvery = std::max(1, static_cast<int>(std::round(kRoadStep / spacing)));
  for (int i = 0; i < count; i += roadEvery) {
    RoadwayPoint road;
    road.position = out.stations[i].position;
    // A road point's `normal` holds the sideways direction, unlike the upward normal of a course
    // point.
    road.normal = out.stations[i].right;
    road.width = out.stations[i].width;
    out.road->push_back(road);
  }

  const TrackStation head = out.At(headSpot);
  const TrackStation back = out.At(headSpot - kChaserGap);
  out.headCarLocator = {head.position, head.heading};
  out.backCarLocator = {back.position, back.heading};
  return true;
}

}  // namespace cs
