#include "ui/hud/hud_templates.h"

#include "engine/scene/resources.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/pause_countdown.h"

namespace cs {

void RegisterHud(Resources& resources) {
  resources.AddTemplate(PauseCountdown::kTemplate, [](Node& root) { BuildPauseCountdown(root); });
}

}  // namespace cs
