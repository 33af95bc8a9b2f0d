/*
 * Builds, combines, inverts and takes apart 2x3 affine transforms. Angles go in and come out in
 * degrees and become radians here for the trigonometric calls. SetTRS scales first, then rotates,
 * then moves; decomposition recovers the scales and the angle of such a matrix and leaves the
 * translation to position().
 */
#include "livery/model/matrix3x3.h"

#include "engine/base/log.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>

namespace cs {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

float Sign(float v) {
  return v >= 0 ? 1.0f : -1.0f;
}

}  // namespace

Vec3 Matrix3x3::MultiplyPoint(Vec3 p) const {
  const Vec2 mapped = MultiplyPoint(p.x, p.y);
  return {mapped.x, mapped.y, p.z};
}

Matrix3x3 Matrix3x3::Translate(float tx, float ty) {
  return {1, 0, tx, 0, 1, ty};
}

Matrix3x3 Matrix3x3::Rotate(float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {c, -s, 0, s, c, 0};
}

Matrix3x3 Matrix3x3::Scale(float sx, float sy) {
  return {sx, 0, 0, 0, sy, 0};
}

void Matrix3x3::SetTRS(float tx, float ty, float degrees, float sx, float sy) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  m00 = c * sx;
  m01 = -s * sy;
  m02 = tx;
  m10 = s * sx;
  m11 = c * sy;
  m12 = ty;
}

float Matrix3x3::rotation() const {
  return radians() * kRadToDeg;
}

float Matrix3x3::radians() const {
  return std::atan2(m10, m11);
}

Matrix3x3 Matrix3x3::inverse() const {
  const float det = determinant();
  if (det == 0) {
    Log::Warning("det == 0");
    return zero;
  }
  const float a = m11 / det, b = -m01 / det, c = -m10 / det, d = m00 / det;
  return {a, b, -(a * m02 + b * m12), c, d, -(c * m02 + d * m12)};
}

// The angle comes from the first column, so a mirrored x turns into a half turn and the sign moves
// to sy: Scale(-1, 1) gives (1, -1, 180), which SetTRS turns back into the same matrix up to
// rounding.
Vec3 Matrix3x3::decomposition() const {
  const float angle = std::atan2(m10, m00);
  float sx = std::sqrt(m00 * m00 + m10 * m10);
  float sy = std::sqrt(m01 * m01 + m11 * m11);
  const float c = std::cos(angle), s = std::sin(angle);
  if (std::abs(c) > 1e-6f) {
    sx *= Sign(m00) * Sign(c);
    sy *= Sign(m11) * Sign(c);
  } else {
    // Near a quarter turn the cosine is almost zero and the sign of m11 is noise, so the signs are
    // read from the sine terms.
    sx *= Sign(m10) * Sign(s);
    sy *= -Sign(m01) * Sign(s);
  }
  return {sx, sy, angle * kRadToDeg};
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& r) const {
  return {m00 * r.m00 + m01 * r.m10, m00 * r.m01 + m01 * r.m11, m00 * r.m02 + m01 * r.m12 + m02,
          m10 * r.m00 + m11 * r.m10, m10 * r.m01 + m11 * r.m11, m10 * r.m02 + m11 * r.m12 + m12};
}

std::size_t Matrix3x3::GetHashCode() const {
  std::size_t hash = 0;
  for (const float v : {m00, m01, m02, m10, m11, m12}) hash = hash * 31 + std::hash<float>{}(v);
  return hash;
}

std::string Matrix3x3::ToString() const {
  return fmt::format("Matrix[{}, {}\n{}, {}\n{}, {}]", m00, m10, m01, m11, m02, m12);
}

}  // namespace cs
