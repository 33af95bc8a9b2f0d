/*
 * Stateless numeric helpers: float packing, ground-plane and 2D geometry, price rules and number
 * text. Pairs of public methods share one worker, so a change there reaches both: PackUnit serves
 * the byte and 16-bit packers, AngleBetween the 2D and ground-plane angles, and AdvanceAngle the
 * three tests for having passed a point. Near-zero lengths are caught before most divisions and
 * give a fixed result instead of NaN. The frame step is read from the current clock; the rest
 * depends on the arguments alone.
 */
#include "core/math_utils.h"

#include "engine/base/clock.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace cs {
namespace {

constexpr float kFrameTimeMin = 0.001f;  // s
constexpr float kFrameTimeMax = 0.05f;   // s

/// Min and max as the engine has always done them: a NaN first argument yields the second.
float MinOf(float a, float b) {
  return a < b ? a : b;
}
// NaN fails both comparisons and comes back unchanged.
float ClampOf(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

float LengthOf(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// Maps min … max onto 0 … top and pins values outside to the ends. Equal ends give 0 instead of a
// division by zero, and a NaN `f` ends at top through MinOf. For example 2.5 in 0 … 10 as a byte
// is 63.75, stored as 64, which FloatFromByte reads back as about 2.51.
std::uint32_t PackUnit(float f, float min, float max, float top) {
  if (min == max) return 0;
  const float t = (f - min) / (max - min);
  if (t < 0) return 0;
  return static_cast<std::uint32_t>(MathUtils::RoundHalfEven(static_cast<double>(MinOf(t, 1.0f) * top)));
}

// Signed angle in degrees: from (1, 0) to (0, 1) gives -90, and exact opposites give +180. A
// vector of almost no length gives 0. The clamp matters because rounding can push the quotient
// just past 1, where acos returns NaN.
float AngleBetween(float fx, float fy, float tx, float ty) {
  const float den = std::sqrt((fx * fx + fy * fy) * (tx * tx + ty * ty));
  if (den < 1e-15f) return 0;
  const float angle = std::acos(ClampOf((fx * tx + fy * ty) / den, -1, 1)) * MathUtils::kRadToDeg;
  return fx * ty - fy * tx > 0 ? -angle : angle;
}

/// Corners of the shape's local bounding box, offset by the collider's centre.
std::vector<Vec3> LocalExtremes(const ColliderShape& shape, Vec3 center) {
  // A shape without points keeps both at zero, so its eight corners all fall on `center`.
  Vec3 low(0), high(0);
  auto cover = [&](const std::vector<Vec3>& points) {
    if (points.empty()) return;
    low = high = points.front();
    for (const Vec3& p : points) low = glm::min(low, p), high = glm::max(high, p);
  };
  if (const auto* box = std::get_if<BoxShape>(&shape)) {
    low = -box->halfExtents, high = box->halfExtents;
  } else if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
    low = Vec3(-sphere->radius), high = Vec3(sphere->radius);
  } else if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
    // Half the height, but at least the radius: height 1 with radius 0.8 gives 0.8, the extent of
    // a sphere.
    const float half = std::max(capsule->height * 0.5f, capsule->radius);
    low = Vec3(-capsule->radius, -half, -capsule->radius), high = Vec3(capsule->radius, half, capsule->radius);
  } else if (const auto* hull = std::get_if<ConvexHullShape>(&shape)) {
    cover(hull->points);
  } else if (const auto* mesh = std::get_if<MeshShape>(&shape)) {
    cover(mesh->vertices);
  } else if (const auto* field = std::get_if<HeightFieldShape>(&shape); field && !field->heights.empty()) {
    // A height field starts at its local origin and is not centred on it: 5 columns at spacing 2
    // reach from x = 0 to 8.
    const auto [lowest, highest] = std::minmax_element(field->heights.begin(), field->heights.end());
    low = Vec3(0, *lowest, 0);
    high = Vec3(static_cast<float>(std::max(field->columns - 1, 0)) * field->spacing.x, *highest,
                static_cast<float>(std::max(field->rows - 1, 0)) * field->spacing.y);
  }
  std::vector<Vec3> corners;
  corners.reserve(8);
  // Bits 0, 1 and 2 of `i` pick high or low for x, y and z; 5 is high x, low y, high z.
  for (int i = 0; i < 8; ++i) {
    corners.push_back(center + Vec3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z));
  }
  return corners;
}

}  // namespace

float MathUtils::DtSmoothClamped() {
  return ClampOf(Clock::Current().SmoothDeltaTime(), kFrameTimeMin, kFrameTimeMax);
}

// For `f` and `dt` of zero or more the factor stays within 0 … 1, however long the frame: f = 2 at
// 0.05 s gives about 0.909.
float MathUtils::GetFriction(float f, float dt) {
  return 1 / (f * dt + 1);
}

double MathUtils::RoundHalfEven(double value) {
  return RoundToEven(value);
}

std::int32_t MathUtils::RoundToInt(double value) {
  return ToInt32(RoundToEven(value));
}

std::uint8_t MathUtils::FloatToByte(float f, float min, float max) {
  return static_cast<std::uint8_t>(PackUnit(f, min, max, 255.0f));
}

float MathUtils::FloatFromByte(std::uint8_t b, float min, float max) {
  return static_cast<float>(b) / 255.0f * (max - min) + min;
}

std::uint16_t MathUtils::FloatToUShort(float f, float min, float max) {
  return static_cast<std::uint16_t>(PackUnit(f, min, max, 65535.0f));
}

float MathUtils::FloatFromUShort(std::uint16_t b, float min, float max) {
  return static_cast<float>(b) / 65535.0f * (max - min) + min;
}

Vec3 MathUtils::Extrude(Vec3 normal, Vec3 p, float dist) {
  return p + normal * dist;
}

Vec3 MathUtils::ProjectPointLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd) {
  Vec3 d = lineEnd - lineStart;
  const float length = glm::length(d);
  // Ends this close together leave `d` tiny, so the result is practically `lineStart`.
  if (length > 0.000001f) d /= length;
  return lineStart + d * glm::dot(point - lineStart, d);
}

float MathUtils::DistancePointLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd) {
  return glm::length(ProjectPointLine(point, lineStart, lineEnd) - point);
}

// The direction enters twice, so one of length 2 would move the foot four times too far.
Vec3 MathUtils::ProjectPointOnLine(Vec3 linePoint, Vec3 lineDir, Vec3 point) {
  return linePoint + lineDir * glm::dot(lineDir, point - linePoint);
}

float MathUtils::DistancePointOnLine(Vec3 linePoint, Vec3 lineDir, Vec3 point) {
  return glm::length(point - ProjectPointOnLine(linePoint, lineDir, point));
}

// The foot is found in 3D and the height dropped afterwards, so on a sloping line the point's
// height affects the result. Coincident ends give the ground distance to `lineStart`.
float MathUtils::DistancePointLineOnPlaneXZ(Vec3 point, Vec3 lineStart, Vec3 lineEnd) {
  Vec3 d = lineEnd - lineStart;
  const float length = glm::length(d);
  d = length > 0.00001f ? d / length : Vec3(0);
  Vec3 v = ProjectPointOnLine(lineStart, d, point) - point;
  v.y = 0;
  return glm::length(v);
}

float MathUtils::DistanceSqZX(Vec3 p1, Vec3 p2) {
  const float dx = p2.x - p1.x;
  const float dz = p2.z - p1.z;
  return dx * dx + dz * dz;
}

float MathUtils::DistanceZX(Vec3 p1, Vec3 p2) {
  return std::sqrt(DistanceSqZX(p1, p2));
}

// Ignores y. With a at the origin and b at x = 1, a point at z = 1 is left; points on the line are
// not.
bool MathUtils::isLeft(Vec3 a, Vec3 b, Vec3 c) {
  return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x) > 0;
}

// Positive on the side where isLeft is false, negative where it is true.
float MathUtils::PointDistLineXZ(Vec3 pt, Vec3 l1, Vec3 l2) {
  const float dx = l2.x - l1.x;
  const float dz = l2.z - l1.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length == 0) return 0;
  return (pt.x * dz - pt.z * dx + l2.x * l1.z - l2.z * l1.x) / length;
}

// Same expression as PointDistLineXZ without the division, so the signs agree. It never returns 0.
int MathUtils::PointAsideLineXZ(Vec3 pt, Vec3 l1, Vec3 l2) {
  const float side = pt.x * (l2.z - l1.z) - pt.z * (l2.x - l1.x) + l2.x * l1.z - l2.z * l1.x;
  return side > 0 ? 1 : -1;
}

float MathUtils::VectorAngle2(Vec3 from2, Vec3 to2) {
  return AngleBetween(from2.x, from2.z, to2.x, to2.z);
}

// Measures the angle at `p2` between the way back to `p1` and the way to `pos`, on the ground
// plane. Over 90 degrees means `pos` lies beyond the perpendicular through `p2`: with p1 at z = 0
// and p2 at z = 10, z = 12 gives 180 and true, z = 8 gives 0 and false.
bool MathUtils::AdvanceAngle(Vec3 p1, Vec3 p2, Vec3 pos, float& angle) {
  auto unit = [](Vec2 v) {
    const float length = LengthOf(v);
    return length > 0.00001f ? v / length : Vec2(0);
  };
  const Vec2 a = unit({p1.x - p2.x, p1.z - p2.z});
  const Vec2 b = unit({pos.x - p2.x, pos.z - p2.z});
  const float la = LengthOf(a);
  const float lb = LengthOf(b);
  const float product = std::sqrt(la * la * (lb * lb));
  // Set before the early return because AndvanceAngle hands in an uninitialised float and returns
  // it.
  angle = 0;
  if (product < 1e-15f) return false;
  angle = std::acos(ClampOf((a.x * b.x + a.y * b.y) / product, -1, 1)) * kRadToDeg;
  return angle > 90;
}

bool MathUtils::IsAdvanced(Vec3 p1, Vec3 p2, Vec3 pos) {
  float angle;
  return AdvanceAngle(p1, p2, pos, angle);
}

bool MathUtils::IsAdvancedAngle(Vec3 p1, Vec3 p2, Vec3 pos, float& angle) {
  return AdvanceAngle(p1, p2, pos, angle);
}

float MathUtils::AndvanceAngle(Vec3 p1, Vec3 p2, Vec3 pos) {
  float angle;
  AdvanceAngle(p1, p2, pos, angle);
  return angle;
}

bool MathUtils::IsInside(const Collider& collider, Vec3 point) {
  const Node& node = collider.GetNode();
  // Inverted limits, so the first corner replaces both. All eight corners are needed because the
  // node may be rotated: a cube of side 2 turned 45 degrees about y spans about 2.83 in x.
  Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (const Vec3& corner : LocalExtremes(collider.Shape(), collider.Center())) {
    const Vec3 world = node.TransformPoint(corner);
    low = glm::min(low, world);
    high = glm::max(high, world);
  }
  if (point.x < low.x || point.y < low.y || point.z < low.z || point.x > high.x || point.y > high.y ||
      point.z > high.z) {
    return false;
  }
  const Vec3 centre = (low + high) * 0.5f;
  const Vec3 toCentre = centre - point;
  const float distance = glm::length(toCentre);
  const Vec3 direction = distance > 0.00001f ? toCentre / distance : Vec3(0);
  return !collider.Raycast(point, direction, distance).has_value();
}

// Takes corners 0 and 2 as opposite; width or height turns negative if the third lies left of or
// below the first.
Rect MathUtils::RectTransformToScreenSpace(const std::array<Vec3, 4>& corners) {
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

float MathUtils::VectorAngle(Vec2 from, Vec2 to) {
  return AngleBetween(from.x, from.y, to.x, to.y);
}

// Turns (1, 0) by 90 into (0, 1), the opposite sign to VectorAngle, so turning `from` onto `to`
// takes the negated angle.
Vec2 MathUtils::Rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float MathUtils::DistanceSq(Vec2 p1, Vec2 p2) {
  const float dx = p2.x - p1.x;
  const float dy = p2.y - p1.y;
  return dx * dx + dy * dy;
}

// `t` and `u` are the positions of the crossing along a1-a2 and b1-b2, each needed within 0 … 1.
// For (0,0)-(4,0) and (1,-1)-(1,1), cross is 8, t 0.25 and u 0.5, so they meet at (1, 0). On false
// the point is (0, 0), which can also be a real hit, so rely on the return value.
bool MathUtils::Intersects(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2, Vec2& intersection) {
  intersection = Vec2(0);
  const Vec2 b = a2 - a1;
  const Vec2 d = b2 - b1;
  const float cross = b.x * d.y - b.y * d.x;
  if (std::abs(cross) <= 1e-7f) return false;
  const Vec2 c = b1 - a1;
  const float t = (c.x * d.y - c.y * d.x) / cross;
  if (!(t >= 0 && t <= 1)) return false;
  const float u = (c.x * b.y - c.y * b.x) / cross;
  if (!(u >= 0 && u <= 1)) return false;
  intersection = a1 + b * t;
  return true;
}

bool MathUtils::Intersects(Vec2 p1, Vec2 p2, Rect rect, Vec2& intersection) {
  const Vec2 corners[] = {{rect.x, rect.y},
                          {rect.x + rect.width, rect.y},
                          {rect.x + rect.width, rect.y + rect.height},
                          {rect.x, rect.y + rect.height}};
  // Edge order decides, not nearness to `p1`, and a segment wholly inside the rectangle hits
  // nothing.
  for (int edge = 0; edge < 4; ++edge) {
    if (Intersects(p1, p2, corners[edge], corners[(edge + 1) % 4], intersection)) return true;
  }
  intersection = Vec2(0);
  return false;
}

Price MathUtils::GetSellPrice(Price price) {
  // The halving is an integer division: 101 cash and 3 gold sell for 50 + 30 = 80 cash.
  return Price(price.gold, 0) * 10 + Price(price.cash / 2, 0);
}

// 1000 cash and 5 gold count as 1100; at health 40 the ratio is 0.6 and the repair costs 66 cash.
// Health above 100 is held at nothing, but health below 0 raises the cost past a tenth.
Price MathUtils::GetRepairPrice(Price price, float health) {
  const bool paidInGold = price.gold >= 1;
  const std::int32_t base = paidInGold ? (Price(price.cash, 0) + Price(price.gold, 0) * 20).cash : price.cash;
  const float ratio = std::max(0.0f, (100 - health) / 100);
  const float repair = ratio * static_cast<float>(base) * 0.1f;
  return {RoundToInt(static_cast<double>(repair)), paidInGold ? 0 : price.gold};
}

std::string MathUtils::RoundString(float value, int decimals) {
  // Adding 0.0 turns a negative zero into a plain one, so -0.3 prints as "0" and not "-0". Ties go
  // to even: 2.5 prints as "2".
  if (decimals <= 0) return fmt::format("{:.0f}", RoundHalfEven(static_cast<double>(value)) + 0.0);
  if (decimals > 5) return fmt::format("{}", value);
  float scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const float rounded = static_cast<float>(RoundHalfEven(static_cast<double>(value * scale))) / scale;
  return fmt::format("{:.{}f}", rounded + 0.0f, decimals);
}

std::string MathUtils::GetTimeString(double seconds) {
  // Rounds to the nearest millisecond, half away from zero, but whole seconds are cut after that:
  // 59.9 shows 59s, while 59.9996 becomes 60000 ms and shows 1m0s.
  const double scaled = seconds * 1000 + (seconds >= 0 ? 0.5 : -0.5);
  // Casting NaN, infinity or a value beyond int64 is undefined, so those count as 0.
  const auto millis =
      std::isfinite(scaled) && std::abs(scaled) < 9.2e18 ? static_cast<std::int64_t>(scaled) : std::int64_t{0};
  const auto hours = static_cast<std::int64_t>(std::floor(static_cast<double>(millis) / 3600000.0));
  const std::int64_t minutes = (millis / 60000) % 60;
  const std::int64_t secs = (millis / 1000) % 60;
  return fmt::format("{}h{}m{}s", hours, minutes, secs);
}

}  // namespace cs
