#pragma once
#include <cstdint>

namespace cs {

/// The surface under a wheel, told by the ground's friction.
enum class GroundType : std::int32_t { Normal = 0, Grass = 1, Sand = 2 };

}  // namespace cs
