/*
 * Loads the clip through the world's resources and hands it to the current audio system as a
 * one-shot in the effects group, at the caller's volume and pitch.
 */
#include "ui/hud/hud_sound.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <string>

namespace cs {

void PlayUiSound(World& world, std::string_view path, float volume, float pitch) {
  std::shared_ptr<const Clip> clip = world.GetResources().Load<Clip>(path);
  if (!clip) return;
  OneShot settings;
  settings.volume = volume;
  settings.pitch = pitch;
  settings.group = SoundGroup::Effects;
  AudioSystem::Current().PlayOneShot(std::move(clip), settings);
}

}  // namespace cs
