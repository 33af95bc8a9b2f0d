#pragma once
// One playing voice in the world or on the screen: a clip with volume, pitch, loop, hearing distances and filters.
#include "engine/audio/audio_system.h"
#include "engine/base/maths.h"

#include <memory>
#include <optional>

namespace cs {

class Clip;

/// Owned by whoever plays through it (an audio component, the engine player). Silent, but fully usable, when the
/// system has no device or its voices ran out. Must not outlive its `AudioSystem`'s device: the system detaches
/// any source still alive when it closes.
class SoundSource {
 public:
  explicit SoundSource(AudioSystem& system);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  /// Changing the clip stops the source.
  void SetClip(std::shared_ptr<const Clip> clip);
  const std::shared_ptr<const Clip>& GetClip() const { return clip_; }

  /// 0 … 1; values outside are clamped (callers hand over negative and large values).
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  /// Playback speed, 0.01 … 100.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }

  /// Positional (true) or 2-D on the screen (false, the default).
  void SetSpatial(bool spatial);
  bool Spatial() const { return spatial_; }
  /// Full volume inside `minDistance`, falling as minDistance / distance out to `maxDistance` (metres).
  void SetDistances(float minDistance, float maxDistance);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  /// 0 … 1: how much of the pitch shift of relative motion is heard.
  void SetDopplerLevel(float level);
  float DopplerLevel() const { return dopplerLevel_; }
  void SetGroup(SoundGroup group);
  SoundGroup Group() const { return group_; }

  void SetPosition(Vec3 position);
  Vec3 Position() const { return position_; }
  /// m/s, for Doppler.
  void SetVelocity(Vec3 velocity);
  Vec3 Velocity() const { return velocity_; }

  /// Cuts the highs above `cutoffHz` (0 switches it off). The device's filter is a shelf at a fixed corner, so the
  /// cut-off sets how deep the shelf goes.
  void SetLowPass(float cutoffHz);
  float LowPass() const { return lowPassHz_; }
  /// Cuts the lows below `cutoffHz` (0 switches it off); likewise a shelf.
  void SetHighPass(float cutoffHz);
  float HighPass() const { return highPassHz_; }

  /// Starts the clip from the beginning (again, when it was playing).
  void Play();
  void Stop();
  bool IsPlaying() const;

  /// Seconds into the clip. A clip that played to its end reads its full length until it is played again, so
  /// "position / length ≥ 1" tells that a song ended.
  float Time() const;
  void SetTime(float seconds);

  /// Plays `clip` once over whatever this source plays, from a pooled voice that takes this source's place,
  /// volume × `volumeScale`, pitch, distances and group.
  void PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale = 1);

  /// The system closed: drop the device's voice and go silent.
  void Detach();

 private:
  void ApplyGain() const;
  void ApplySpatial() const;
  void ApplyVelocity() const;
  void ApplyFilter();
  friend class AudioSystem;

  AudioSystem* system_;
  unsigned source_ = 0;
  unsigned filter_ = 0;
  std::shared_ptr<const Clip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool spatial_ = false;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  float dopplerLevel_ = 1;
  SoundGroup group_ = SoundGroup::Effects;
  Vec3 position_{0};
  Vec3 velocity_{0};
  float lowPassHz_ = 0;
  float highPassHz_ = 0;
  bool played_ = false;  // Play was called and neither Stop nor a new clip came since
  // What the device was last told: a value set again unchanged (most of an engine's silent layers, every frame)
  // costs no call, and each call takes the device's lock.
  mutable std::optional<Vec3> sentPosition_, sentVelocity_;
  mutable std::optional<float> sentGain_, sentPitch_;
};

}  // namespace cs
