#pragma once
// The race HUD's own colours, beside the theme's: signal lamps and zone states read at a glance.
#include "engine/base/maths.h"

namespace cs::hud {

inline constexpr Vec4 kLampRed{1.0f, 0.16f, 0.12f, 1};
inline constexpr Vec4 kLampGreen{0.20f, 1.0f, 0.36f, 1};
inline constexpr Vec4 kLampHousing{0.02f, 0.02f, 0.025f, 0.95f};
inline constexpr float kLampSize = 56;  // canvas units

}  // namespace cs::hud
