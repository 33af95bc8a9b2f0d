#include "events/race/race_feedback.h"

#include "car/presentation/pop_out_text.h"
#include "core/race_flags.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"

#include <string>

namespace cs {

int RaceFeedback::RaceTips() const {
  return RaceFlags::raceTips;
}

void RaceFeedback::PlaySound(std::string_view path, float volume, float pitch) {
  PlayOnceUI(world_, path, volume, pitch);
}

void RaceFeedback::ShowTip(std::string_view tip, float seconds) {
  PopTip(tip, seconds);
}

void RaceFeedback::PopTip(std::string_view tip, float seconds) {
  RaceManager* manager = RaceManager::instance.TryGet();
  PopOutImgTip* tips = manager ? manager->popOutImgTip.TryGet() : nullptr;
  if (PopOutImgTipUpdater* updater = tips ? tips->Find(tip) : nullptr) updater->StartPop(seconds);
}

void RaceFeedback::PlayOnceUI(World& world, std::string_view path, float volume, float pitch) {
  auto clip = world.GetResources().Load<Clip>(std::string(path));
  if (!clip) return;
  OneShot settings;
  settings.volume = volume;
  settings.pitch = pitch;
  AudioSystem::Current().PlayOneShot(std::move(clip), settings);
}

}  // namespace cs
