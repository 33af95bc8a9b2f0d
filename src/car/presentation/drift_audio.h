#pragma once
// A car's sound: the outside and inside engine, tyre squeal and rumble, turbo, blow-off, wind and exhaust
// crackle; and the game's pool of one-shot sources. On the car's root, beside the controller.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class AudioSource;
class Clip;
class DriftCarV4;
class EngineSoundSource;
class Node;

class DriftAudio final : public Component {
 public:
  /// After the car and its chassis have moved, before the audio components hear where they are.
  static constexpr int kUpdateOrder = 900;

  std::shared_ptr<const Clip> skidAudioClip, skid2AudioClip, grassAudioClip, sandAudioClip, turboClip, turboBlowClip,
      windClip;
  Ref<EngineSoundSource> engineSound, engineSoundInterior;
  Ref<DriftCarV4> car;
  Ref<AudioSource> skidAudioSource;
  float skidSoundLast = 0;  // s the squeal holds after the skid ends
  Ref<AudioSource> skid2AudioSource, skidSource, grassSource, turboSource, turboBlowSource, windSource;
  Ref<AudioSource> exhaustFireSource;
  Ref<AudioSource> currentSkidSound;
  bool hasTurbo = false;

  /// Tells whether a car's engine has a turbo; asked whenever the sound is switched on, since the main car
  /// outlives scenes and may have been refitted. Unset means no turbo.
  static inline std::function<bool(DriftCarV4&)> HasTurbo;

  static inline std::vector<Ref<AudioSource>> noDopplerPool;
  static inline Ref<Node> noDopplerContainer;

  /// A pooled source that is not playing; the pool only grows.
  static AudioSource& PoolSound(World& world);
  /// The clip at a resource path, loaded once; a failed load is remembered as missing.
  static std::shared_ptr<const Clip> GetCacheClip(World& world, const std::string& clipPath);
  /// Cuts the source's lows below `freq` Hz; nothing for none. The mixer's filter has no resonance, so `level`
  /// (the resonance Q) is not heard.
  static void NewHighPassFilter(AudioSource* source, float freq, float level);
  /// A 2-D one-shot through the race camera's current camera; nothing without one.
  static void PlayOnceUI(World& world, const std::string& clipPath, float volume, float pitch);
  static void PlayOnceAtPoint2(World& world, const std::string& clipPath, Vec3 p, float volume);
  static AudioSource& NewAudioSource(Node& go, float minDistance, float maxDistance, float volume,
                                     std::shared_ptr<const Clip> audioClip, bool loop, bool playNow);
  /// Forgets the pool and the cache (a new game world).
  static void ResetShared();

  void PlayExhaustFire(Node* exhauset, const std::string& clipPath, float v);
  void setMaxRPM(float val);
  void playSkid2(AudioSource& a);
  void playSkid(AudioSource& a) { playSkid2(a); }

 protected:
  void OnStart() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void HandOffEngine();
  void StepSkid(float frameTime);
  void StepTurbo();
  void StepWind();

  static inline std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clipCache;
};

}  // namespace cs
