#pragma once
// The 2D affine transform of a livery layer: a point (x, y) maps to (m00·x + m01·y + m02, m10·x + m11·y + m12).
#include "engine/base/maths.h"

#include <cstddef>
#include <string>

namespace cs {

struct Matrix3x3 {
  float m00 = 0, m01 = 0, m02 = 0;
  float m10 = 0, m11 = 0, m12 = 0;

  static const Matrix3x3 zero;
  static const Matrix3x3 identity;

  constexpr Matrix3x3() = default;
  constexpr Matrix3x3(float a00, float a01, float a02, float a10, float a11, float a12)
      : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12) {}

  Vec2 MultiplyPoint(float x, float y) const { return {m00 * x + m01 * y + m02, m10 * x + m11 * y + m12}; }
  Vec2 MultiplyPoint(Vec2 p) const { return MultiplyPoint(p.x, p.y); }
  /// Maps x and y; z passes through.
  Vec3 MultiplyPoint(Vec3 p) const;

  static Matrix3x3 Translate(float tx, float ty);
  static Matrix3x3 Rotate(float degrees);
  static Matrix3x3 Scale(float sx, float sy);
  /// The translation of a rotation of a scale.
  void SetTRS(float tx, float ty, float degrees, float sx, float sy);

  Vec2 scale() const { return {m00, m11}; }
  Vec2 position() const { return {m02, m12}; }
  float rotation() const;
  float radians() const;
  bool isIdentity() const { return *this == identity; }
  float determinant() const { return m00 * m11 - m01 * m10; }
  /// The zero matrix, with the warning "det == 0", when the matrix is singular.
  Matrix3x3 inverse() const;
  /// (sx, sy, degrees) that SetTRS would turn back into this matrix.
  Vec3 decomposition() const;

  /// Applies `r` first, then this.
  Matrix3x3 operator*(const Matrix3x3& r) const;
  bool operator==(const Matrix3x3&) const = default;
  bool Equals(const Matrix3x3& other) const { return *this == other; }
  std::size_t GetHashCode() const;
  std::string ToString() const;
};

inline constexpr Matrix3x3 Matrix3x3::zero{};
inline constexpr Matrix3x3 Matrix3x3::identity{1, 0, 0, 0, 1, 0};

}  // namespace cs
