/*
 * Registers the builders of the popup and label atlas templates and installs the skid mark rule;
 * TextToTexture::Regernerate looks its template up, so registration has to come first.
 */
#include "events/replay/replay_templates.h"

#include "engine/scene/resources.h"
#include "events/replay/car_playback.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"

namespace cs {

void RegisterReplay(Resources& resources) {
  resources.AddTemplate(Popup::RacePopupManager::kTemplate, [](Node& root) { BuildRacePopups(root); });
  resources.AddTemplate(TextToTexture::kTemplate, [](Node& root) { BuildTextToTexture(root); });
  CarPlayback::InstallSkidmarkRule();
}

}  // namespace cs
