#pragma once
// Small numeric helpers shared by every part of the game: the frame step, damping, float packing for the
// compact car records, ground-plane geometry, segment tests, the sell and repair price rules and two
// number formatters. All arithmetic is single precision unless a function says otherwise.
#include "core/price.h"
#include "engine/base/maths.h"

#include <array>
#include <cstdint>
#include <string>

namespace cs {

class Collider;

/// An axis-aligned rectangle; its edges lie at x, x + width, y and y + height.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

class MathUtils {
 public:
  static constexpr float kRadToDeg = 57.29578f;
  static constexpr float kDegToRad = 0.017453292f;

  /// The installed clock's smoothed frame time clamped to 0.001 … 0.05 s.
  static float DtSmoothClamped();
  /// 1 / (f × dt + 1): multiply a velocity or offset by it each frame.
  static float GetFriction(float f, float dt);

  /// Nearest integer with ties to the even neighbour, computed in double.
  static double RoundHalfEven(double value);
  /// RoundHalfEven as an int32; NaN gives 0 and values beyond the range its nearest end.
  static std::int32_t RoundToInt(double value);

  static std::uint8_t FloatToByte(float f, float min, float max);
  static float FloatFromByte(std::uint8_t b, float min, float max);
  static std::uint16_t FloatToUShort(float f, float min, float max);
  static float FloatFromUShort(std::uint16_t b, float min, float max);

  static Vec3 Extrude(Vec3 normal, Vec3 p, float dist);
  /// Onto the infinite line through the two points.
  static Vec3 ProjectPointLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd);
  static float DistancePointLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd);
  /// `lineDir` must already be of unit length.
  static Vec3 ProjectPointOnLine(Vec3 linePoint, Vec3 lineDir, Vec3 point);
  static float DistancePointOnLine(Vec3 linePoint, Vec3 lineDir, Vec3 point);
  static float DistancePointLineOnPlaneXZ(Vec3 point, Vec3 lineStart, Vec3 lineEnd);

  static float DistanceSqZX(Vec3 p1, Vec3 p2);
  static float DistanceZX(Vec3 p1, Vec3 p2);
  static bool isLeft(Vec3 a, Vec3 b, Vec3 c);
  /// Signed distance from the line on the ground plane. Coincident ends give 0.
  static float PointDistLineXZ(Vec3 pt, Vec3 l1, Vec3 l2);
  /// 1 on one side, -1 on the other and on the line.
  static int PointAsideLineXZ(Vec3 pt, Vec3 l1, Vec3 l2);
  /// Degrees in -180 … 180 on the ground plane; negative when from2.x × to2.z − from2.z × to2.x > 0.
  static float VectorAngle2(Vec3 from2, Vec3 to2);
  /// True when `pos` has passed `p2` as seen from `p1`.
  static bool IsAdvanced(Vec3 p1, Vec3 p2, Vec3 pos);
  static bool IsAdvancedAngle(Vec3 p1, Vec3 p2, Vec3 pos, float& angle);
  static float AndvanceAngle(Vec3 p1, Vec3 p2, Vec3 pos);
  /// Inside the collider's bounding box, and a ray from the point toward the box centre does not cross the
  /// collider's surface (a ray that starts inside a volume does not hit it).
  static bool IsInside(const Collider& collider, Vec3 point);

  static float VectorAngle(Vec2 from, Vec2 to);
  static Vec2 Rotate(Vec2 v, float degrees);
  static float DistanceSq(Vec2 p1, Vec2 p2);
  /// Segments a1-a2 and b1-b2; parallel ones never intersect, touching end points do.
  static bool Intersects(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2, Vec2& intersection);
  /// The segment against the rectangle's edges, bottom, right, top, left; the first hit wins.
  static bool Intersects(Vec2 p1, Vec2 p2, Rect rect, Vec2& intersection);

  /// Half the cash plus ten cash per gold, paid in cash.
  static Price GetSellPrice(Price price);
  /// A tenth of the price at health 0 (gold counted as 20 cash), nothing at 100 or more.
  static Price GetRepairPrice(Price price, float health);

  /// A UI element's screen rectangle from its four world corners as the platform lists them: the first corner,
  /// then the third corner minus the first as width and height.
  static Rect RectTransformToScreenSpace(const std::array<Vec3, 4>& corners);

  static std::string RoundString(float value, int decimals);
  /// "1h2m5s"; hours are not wrapped at a day.
  static std::string GetTimeString(double seconds);

 private:
  static bool AdvanceAngle(Vec3 p1, Vec3 p2, Vec3 pos, float& angle);
};

}  // namespace cs
