#pragma once
// The engine and intake-kit upgrade panes laid out in the theme's widgets.
#include "engine/scene/node.h"

namespace cs {

class UI_GarageEngine;

/// Both panes under `holder`, hidden, handed to the engine menu.
void BuildUpgradePanes(Node& holder, UI_GarageEngine& engine);

}  // namespace cs
