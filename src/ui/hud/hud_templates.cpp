#include "ui/hud/hud_templates.h"

#include "engine/scene/resources.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/ui_dial.h"

namespace cs {

void RegisterHud(Resources& resources) {
  resources.AddTemplate(PauseCountdown::kTemplate, [](Node& root) { BuildPauseCountdown(root); });
  resources.AddTemplate(UIDial::kTemplate, [](Node& root) { BuildRaceHud(root); });
}

}  // namespace cs
