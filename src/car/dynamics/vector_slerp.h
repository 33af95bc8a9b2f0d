#pragma once
#include "engine/base/maths.h"

namespace cs {

/// Spherical interpolation of two vectors, not clamped: t beyond 0 … 1 keeps turning. The direction turns
/// through the angle between them and the length changes linearly.
Vec3 SlerpUnclamped(Vec3 a, Vec3 b, float t);

}  // namespace cs
