#pragma once
// A sound that sits on a node and follows it.
#include "engine/audio/sound_source.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {

/// Audio components update after everything else, so they hear where things ended up this frame.
inline constexpr int kAudioUpdateOrder = 1000;

/// Plays through `AudioSystem::Current()` at its node's position (when spatial), with the node's velocity for
/// Doppler. Switching it off stops it; switching it on plays again when `PlayOnEnable` is set.
class AudioSource : public Component {
 public:
  static constexpr int kUpdateOrder = kAudioUpdateOrder;

  AudioSource();

  /// Clip, volume, pitch, loop, distances, filters, group: everything a source has.
  SoundSource& Sound() { return *sound_; }
  const SoundSource& Sound() const { return *sound_; }

  /// Plays from the node's present position.
  void Play();
  void Stop() { sound_->Stop(); }
  bool IsPlaying() const { return sound_->IsPlaying(); }
  void PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale = 1);

  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Follow(bool measureVelocity);

  std::unique_ptr<SoundSource> sound_;
  bool playOnEnable_ = false;
  Vec3 lastPosition_{0};
};

/// Where the player hears from: put it on the camera in use. With several switched on, the last one switched on
/// is heard.
class AudioListener : public Component {
 public:
  static constexpr int kUpdateOrder = kAudioUpdateOrder;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Vec3 lastPosition_{0};
};

/// Velocity of a node moved from `from` to `to` in `seconds`; zero for a jump too fast to be driving (a car put
/// back on the road), so a reset does not chirp.
Vec3 HeardVelocity(Vec3 from, Vec3 to, float seconds);

}  // namespace cs
