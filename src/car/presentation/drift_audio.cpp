/*
 * Voices a car by steering looping sources from its state, and plays one-shot sounds at a point,
 * on the camera or on the exhaust. OnStart creates the car's sources at volume zero; LateUpdate
 * then sets engine revs, tyre squeal, turbo and wind each frame unless the race is paused.
 * One-shots take their clips from a cache, and those at a point also use a pool of reusable
 * sources. Cache and pool fill on demand and are emptied by ResetShared.
 */
#include "car/presentation/drift_audio.h"

#include "car/camera/drift_camera.h"

#include "car/assembly/body_roll.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/race_flags.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/audio/engine_sound_source.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace cs {

namespace {
constexpr float kNear = 5, kFar = 50;  // m: hearing distances of the car's sources
constexpr float kSkidVolume = 0.5f;
constexpr float kSkidHold = 0.5f;     // s
constexpr float kSkidSilent = 0.05f;  // volume at which a fading squeal stops
constexpr float kSkidSpeed = 3;       // m/s
}  // namespace

// Adds a new source to the node on each call, so callers keep the result if they want to reuse it.
AudioSource& DriftAudio::NewAudioSource(Node& go, float minDistance, float maxDistance, float volume,
                                        std::shared_ptr<const Clip> audioClip, bool loop, bool playNow) {
  auto& source = go.Add<AudioSource>();
  SoundSource& sound = source.Sound();
  sound.SetDistances(minDistance, maxDistance);
  sound.SetVolume(volume);
  sound.SetClip(std::move(audioClip));
  sound.SetLoop(loop);
  sound.SetDopplerLevel(0.5f);
  // Passing 0 for both distances asks for a sound without a place in the world.
  sound.SetSpatial(!(minDistance == 0 && maxDistance == 0));
  source.SetPlayOnEnable(playNow);
  if (playNow) source.Play();
  return source;
}

// Returns an idle source, or adds one when all are busy, so the pool grows to the largest number
// of sounds heard at once. The source still carries the settings of its last use, and the caller
// must set clip, volume, pitch and position.
AudioSource& DriftAudio::PoolSound(World& world) {
  if (!noDopplerContainer) {
    Node& container = world.SceneRoot().AddChild("SoundPool");
    world.KeepAcrossLoads(container);
    noDopplerContainer = container;
  }
  for (auto& pooled : noDopplerPool) {
    // The first test skips references whose source is gone.
    if (pooled && !pooled->IsPlaying()) return *pooled;
  }
  Node& made = world.GetResources().FindTemplate("Sound/NoDopplerSound")
                   ? world.Instantiate("Sound/NoDopplerSound", &*noDopplerContainer)
                   : noDopplerContainer->AddChild("Sound/NoDopplerSound");
  AudioSource* source = made.Get<AudioSource>();
  // Only a source added here has its Doppler level set; one that comes with the template keeps its
  // own.
  if (!source) {
    source = &made.Add<AudioSource>();
    source->Sound().SetDopplerLevel(0);
  }
  noDopplerPool.emplace_back(*source);
  return *source;
}

std::shared_ptr<const Clip> DriftAudio::GetCacheClip(World& world, const std::string& clipPath) {
  if (auto found = clipCache.find(clipPath); found != clipCache.end()) return found->second;
  std::shared_ptr<const Clip> clip = world.GetResources().Load<Clip>(clipPath);
  // A null result is stored too, so a clip that failed to load is not tried again until
  // ResetShared.
  clipCache.emplace(clipPath, clip);
  return clip;
}

void DriftAudio::PlayOnceAtPoint2(World& world, const std::string& clipPath, Vec3 p, float volume) {
  AudioSource& source = PoolSound(world);
  source.Sound().SetClip(GetCacheClip(world, clipPath));
  source.Sound().SetVolume(volume);
  source.Sound().SetPitch(1);  // a pooled source may come from an interface sound at another pitch
  source.GetNode().SetPosition(p);
  source.Play();
}

// Does nothing for a null source, and `level` has no effect.
void DriftAudio::NewHighPassFilter(AudioSource* source, float freq, float /*level*/) {
  if (source) source->Sound().SetHighPass(freq);
}

// Plays from the current camera's node, and is silent when there is no camera rig or camera. The
// source is made on the first call and found again later.
void DriftAudio::PlayOnceUI(World& world, const std::string& clipPath, float volume, float pitch) {
  DriftCamera* rig = DriftCamera::instance.TryGet();
  Node* camera = rig ? rig->currentCamera() : nullptr;
  if (!camera) return;
  AudioSource* source = camera->Get<AudioSource>();
  auto clip = GetCacheClip(world, clipPath);
  if (!source) source = &NewAudioSource(*camera, 5, 50, 1, clip, false, false);
  // Set on every call, because the source found on the camera may have been configured
  // differently. A pitch of 0 or below becomes 0.01.
  source->Sound().SetDopplerLevel(0);
  source->Sound().SetPitch(std::clamp(pitch, 0.01f, 1000.0f));
  source->Sound().SetSpatial(false);
  if (clip) source->PlayOneShot(clip, volume);
}

// The next pooled sound makes a new container, and clips are loaded afresh.
void DriftAudio::ResetShared() {
  noDopplerPool.clear();
  noDopplerContainer.Reset();
  clipCache.clear();
}

void DriftAudio::OnStart() {
  Node& self = GetNode();
  car = self.Get<DriftCarV4>();
  skidAudioSource = NewAudioSource(self, kNear, kFar, 0, skidAudioClip, true, false);
  skid2AudioSource = NewAudioSource(self, kNear, kFar, 0, skid2AudioClip, true, false);
  grassSource = NewAudioSource(self, kNear, kFar, 0, grassAudioClip, true, false);
  // Turbo and wind loop silently from the start and are only turned up later, whereas the squeal
  // and grass loops wait for playSkid2 to start them.
  turboSource = NewAudioSource(self, kNear, kFar, 0, turboClip, true, true);
  windSource = NewAudioSource(self, kNear, kFar, 0, windClip, true, true);
  turboBlowSource = NewAudioSource(self, kNear, kFar, 0, turboBlowClip, false, true);
  if (engineSound) engineSound->SetVolume(0.5f);
  if (engineSoundInterior) engineSoundInterior->SetVolume(1);
}

void DriftAudio::OnEnable() {
  // The visual chassis crackles the exhaust through the sound of the car it is fitted to.
  if (!BodyRoll::PlayExhaustFire) {
    // Captures nothing and finds the sound through the exhaust's parents, so this one handler
    // serves every car and is installed only once.
    BodyRoll::PlayExhaustFire = [](Node& exhaust, const std::string& clip, float volume) {
      if (DriftAudio* audio = exhaust.GetInParent<DriftAudio>()) audio->PlayExhaustFire(&exhaust, clip, volume);
    };
  }
  // Read again on every switch-on: a turbo fitted since the last scene must be heard.
  if (!car) car = GetNode().Get<DriftCarV4>();
  // Without a `HasTurbo` hook the car counts as having no turbo, and LateUpdate skips StepTurbo.
  hasTurbo = car && HasTurbo && HasTurbo(*car);
}

void DriftAudio::setMaxRPM(float val) {
  if (engineSound) {
    engineSound->SetRpmLimit(val);
    engineSound->SetDistances(kNear, kFar);
  }
  if (engineSoundInterior) engineSoundInterior->SetRpmLimit(val);
}

void DriftAudio::PlayExhaustFire(Node* exhauset, const std::string& clipPath, float v) {
  if (!exhauset) {
    Log::Warning("null == exhauset when play fire sound");
    return;
  }
  // The source sits on the exhaust's own node, so a different exhaust needs a new one and the old
  // one is destroyed first.
  if (!exhaustFireSource || &exhaustFireSource->GetNode() != exhauset) {
    if (exhaustFireSource) exhaustFireSource->Destroy();
    exhaustFireSource = NewAudioSource(*exhauset, kNear, kFar, 1, nullptr, false, false);
  }
  if (auto clip = GetCacheClip(GetWorld(), clipPath)) exhaustFireSource->PlayOneShot(clip, v);
}

void DriftAudio::LateUpdate() {
  // While paused, the sources keep the volume and pitch last set here.
  if (RaceFlags::Paused || !car) return;
  const float frameTime = GetWorld().Time().delta;
  HandOffEngine();
  StepSkid(frameTime);
  if (hasTurbo) StepTurbo();
  StepWind();
}

// The camera's place decides which engine sound follows the car. The other gets 0 rpm every frame,
// so a change of view takes effect within the same frame.
void DriftAudio::HandOffEngine() {
  const EngineV2& engine = car->engine;
  EngineSoundSource* heard = car->cameraInside ? (engineSoundInterior ? &*engineSoundInterior : nullptr)
                                               : (engineSound ? &*engineSound : nullptr);
  EngineSoundSource* quiet = car->cameraInside ? (engineSound ? &*engineSound : nullptr)
                                               : (engineSoundInterior ? &*engineSoundInterior : nullptr);
  if (heard) {
    heard->SetRpm(engine.rpm);
    heard->SetGasPedal(engine.throttlePedal);
  }
  if (quiet) quiet->SetRpm(0);
}

// Closes a share of the gap to `kSkidVolume` each frame: at 0.02 s the share is a tenth, so the
// volume goes 0, 0.05, 0.095. The clamp keeps a long frame from overshooting.
void DriftAudio::playSkid2(AudioSource& a) {
  if (!a.IsPlaying()) a.Play();
  const float dt = GetWorld().Time().delta;
  SoundSource& sound = a.Sound();
  const float volume = sound.Volume() + (kSkidVolume - sound.Volume()) * Clamp01(5 * dt);
  sound.SetVolume(volume);
  // Pitch sinks as the squeal swells, from 1 when silent to 0.9 at volume 0.5.
  sound.SetPitch(volume < 0 ? 1 : 1 - 0.2f * Clamp01(volume));
}

void DriftAudio::StepSkid(float frameTime) {
  const DriftCarV4& c = *car;
  // The speed limit applies to drifting only; a burnout or being at the edge squeals even at a
  // standstill.
  const bool skids =
      (c.toggleDrift && c.rearGrounded && std::abs(c.speed) > kSkidSpeed) || c.engine.isBurnOut || c.isAtTheEdge;
  if (skids) {
    // Picks up a squeal clip that was exchanged after OnStart.
    if (skid2AudioSource && skid2AudioSource->Sound().GetClip() != skid2AudioClip) {
      skid2AudioSource->Sound().SetClip(skid2AudioClip);
    }
    const Ref<AudioSource> wanted = c.groundType == GroundType::Normal ? skid2AudioSource : grassSource;
    // Moving between normal ground and any other type cuts the old loop at once, so the two never
    // overlap.
    if (!(wanted == currentSkidSound)) {
      if (currentSkidSound) currentSkidSound->Stop();
      currentSkidSound = wanted;
    }
    if (currentSkidSound) playSkid2(*currentSkidSound);
    // Rearmed on every skidding frame, so short gaps in a slide do not start the fade.
    skidSoundLast = kSkidHold;
    return;
  }
  if (!currentSkidSound) return;
  SoundSource& sound = currentSkidSound->Sound();
  skidSoundLast -= frameTime;
  // After the hold, the volume shrinks by a tenth per 0.02 s frame, taking 22 frames from 0.5 to
  // below 0.05.
  if (skidSoundLast < 0) sound.SetVolume(sound.Volume() + (0 - sound.Volume()) * Clamp01(5 * frameTime));
  // The fade only approaches zero, hence a threshold. It is tested during the hold as well, so a
  // squeal that had barely begun stops straight away.
  if (sound.Volume() <= kSkidSilent && currentSkidSound->IsPlaying()) {
    currentSkidSound->Stop();
    currentSkidSound.Reset();
  }
}

void DriftAudio::StepTurbo() {
  EngineV2& engine = car->engine;
  if (turboSource) {
    if (!turboSource->IsPlaying()) turboSource->Play();
    turboSource->Sound().SetVolume(0.2f * engine.turbo);
    // The lower bound keeps the pitch above zero when there is no boost.
    turboSource->Sound().SetPitch(std::clamp(0.5f * engine.turbo, 0.01f, 1000.0f));
  }
  if (engine.isTurboBlow) {
    if (turboBlowSource) {
      turboBlowSource->Sound().SetVolume(std::min(0.3f * engine.turbo, 0.5f));
      // Stopping first restarts the sound if the previous blow-off is still playing. Its volume
      // reaches the 0.5 cap at a turbo value of about 1.67.
      turboBlowSource->Stop();
      turboBlowSource->Play();
    }
    // The one write back into the car: the blow-off has been heard.
    engine.isTurboBlow = false;
  }
}

void DriftAudio::StepWind() {
  if (!windSource) return;
  if (!windSource->IsPlaying()) windSource->Play();
  // Grows linearly with speed: 0.06 at 20 m/s, with the cap reached only near 333 m/s.
  windSource->Sound().SetVolume(std::min(0.003f * car->speed, 1.0f));
}

}  // namespace cs
