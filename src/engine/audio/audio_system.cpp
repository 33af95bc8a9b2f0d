/*
 * Drives OpenAL: opens a sound card or a loopback mixer, uploads clips as buffers and turns poses,
 * volumes and one-shots into device settings. A null device_ is the silent state, in which volumes
 * and the listener pose are still remembered but nothing reaches the device. Sources and uploaded
 * clips are listed by raw pointer and must leave those lists before they die, whereas a one-shot
 * voice shares ownership of its clip until Update finds it stopped.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/al_util.h"
#include "engine/audio/clip.h"
#include "engine/audio/sound_source.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr float kSpeedOfSound = 343.3f;  // m/s
constexpr int kMaxOneShotVoices = 32;

ALCdevice* AsDevice(void* device) {
  return static_cast<ALCdevice*>(device);
}

// NaN would pass through std::clamp unchanged, so anything not finite becomes 0; that includes
// positive infinity, which does not become 1.
float Clamp01(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioSystem* AudioSystem::current_ = nullptr;

AudioSystem& AudioSystem::Current() {
  if (current_) return *current_;
  // Built on the first call that finds no current system. Its output is None, so it never claims
  // current_, and a system made later with real output takes over.
  static AudioSystem silent({.output = AudioOutput::None});
  return silent;
}

AudioSystem::AudioSystem(const AudioSettings& settings) : sampleRate_(settings.sampleRate) {
  // Claimed before the device is opened, so a system whose device fails is still the current one.
  // A second system made while the first lives does not replace it.
  if (!current_ && settings.output != AudioOutput::None) current_ = this;
  if (settings.output != AudioOutput::None) OpenDevice(settings);
  if (!device_) return;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1);
  alSpeedOfSound(kSpeedOfSound);
  hasFilters_ = alcIsExtensionPresent(AsDevice(device_), "ALC_EXT_EFX") == ALC_TRUE;
  hasFloatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  SetListener(listener_);
  alListenerf(AL_GAIN, masterVolume_);
}

void AudioSystem::OpenDevice(const AudioSettings& settings) {
  loopback_ = settings.output == AudioOutput::Loopback;
  const char* name = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
  ALCdevice* device = nullptr;
  if (loopback_) {
    // The extension is asked of a null device because no device exists yet at this point.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) device = alcLoopbackOpenDeviceSOFT(name);
  } else {
    device = alcOpenDevice(name);
  }
  const std::string wanted = settings.deviceName.empty() ? "the default sound device" : settings.deviceName;
  if (!device) {
    Log::Warning("no sound: {} would not open; the game runs silent", loopback_ ? "the mixing buffer" : wanted);
    // Mix trusts loopback_ to mean that a device is there, so it must be cleared on failure.
    loopback_ = false;
    return;
  }
  std::vector<ALCint> attributes;
  if (loopback_) {
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate_, ALC_HRTF_SOFT, ALC_FALSE});
  }
  // The limiter keeps the master output inside full scale however many sounds pile up.
  attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0});
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    Log::Warning("no sound: {} gave no mixing context; the game runs silent", wanted);
    // The context goes first, because OpenAL will not close a device that still has contexts.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    loopback_ = false;
    return;
  }
  device_ = device;
  context_ = context;
  if (const ALCchar* opened = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = opened;
  // A sound card may run at a rate of its own, so the real one is read back. The loopback mixer
  // keeps the requested rate.
  if (!loopback_) {
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    if (frequency > 0) sampleRate_ = frequency;
  }
}

AudioSystem::~AudioSystem() {
  if (current_ == this) current_ = nullptr;
  for (Voice& voice : voices_) ReleaseSource(voice.source);
  voices_.clear();
  // Loops over a copy, because Unregister erases from sources_ and would upset a loop over the
  // list itself. The clips below are copied for the same reason, as ForgetClip erases from clips_.
  for (SoundSource* source : std::vector<SoundSource*>(sources_)) source->Detach();
  sources_.clear();
  // Buffers go after the sources, since OpenAL refuses to delete a buffer still attached to a
  // source, and before the context that holds them.
  for (const Clip* clip : std::vector<const Clip*>(clips_)) clip->ReleaseBuffer();
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(AsDevice(device_));
}

void AudioSystem::Mix(std::span<float> stereo) {
  const auto frames = static_cast<ALCsizei>(stereo.size() / 2);
  if (loopback_ && frames > 0) {
    alcRenderSamplesSOFT(AsDevice(device_), stereo.data(), frames);
    // An odd span has one float beyond the last whole frame: 5 floats hold 2 frames, and the fifth
    // is set to 0.
    if (stereo.size() % 2 != 0) stereo.back() = 0;
  } else {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
  }
}

std::vector<float> AudioSystem::MixSeconds(float seconds) {
  // The floor at 0 comes before the cast, since a negative float has no valid size_t value. At
  // 48000 Hz, 0.5 s gives 24000 frames and 48000 floats.
  const auto frames = static_cast<size_t>(std::max(0.0f, std::round(seconds * static_cast<float>(sampleRate_))));
  std::vector<float> stereo(frames * 2);
  Mix(stereo);
  return stereo;
}

void AudioSystem::SetListener(const ListenerPose& pose) {
  // Compared before listener_ is overwritten, otherwise the change could not be seen.
  const bool velocityChanged = pose.velocity != listener_.velocity;
  listener_ = pose;
  if (!device_) return;
  const Vec3 position = al::ToDevice(pose.position);
  const Vec3 velocity = al::ToDevice(pose.velocity);
  const Vec3 at = al::ToDevice(pose.forward);
  const Vec3 up = al::ToDevice(pose.up);
  const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  alListenerfv(AL_ORIENTATION, orientation);
  // A source's Doppler level is heard through its velocity relative to the listener's.
  if (velocityChanged) {
    for (SoundSource* source : sources_) source->ApplyVelocity();
  }
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = Clamp01(volume);
  if (device_) alListenerf(AL_GAIN, masterVolume_);
}

void AudioSystem::SetGroupVolume(SoundGroup group, float volume) {
  groupVolumes_[static_cast<int>(group)] = Clamp01(volume);
  ApplyGroupVolumes();
}

void AudioSystem::ApplyGroupVolumes() {
  for (SoundSource* source : sources_) source->ApplyGain();
  for (const Voice& voice : voices_) ApplyVoiceGain(voice);
}

void AudioSystem::ApplyVoiceGain(const Voice& voice) const {
  if (voice.source) alSourcef(voice.source, AL_GAIN, voice.volume * GroupVolume(voice.group));
}

void AudioSystem::PlayOneShot(std::shared_ptr<const Clip> clip, const OneShot& settings) {
  if (!device_ || !clip) return;
  const unsigned buffer = clip->Buffer(*this);
  if (buffer == 0) return;
  // Called without a frame time, this mixes nothing and only frees finished voices, so the search
  // below can find them.
  Update();
  Voice* voice = nullptr;
  for (Voice& candidate : voices_) {
    if (!candidate.clip) {
      voice = &candidate;
      break;
    }
  }
  if (!voice && static_cast<int>(voices_.size()) < kMaxOneShotVoices) {
    // When the device has no source left, AcquireSource gives 0 and the choice falls through to
    // the oldest voice.
    if (const unsigned source = AcquireSource()) voice = &voices_.emplace_back(Voice{.source = source});
  }
  if (!voice && !voices_.empty()) {
    // The smallest start number is the oldest: among 7, 9 and 12 the voice numbered 7 is cut.
    voice = &*std::min_element(voices_.begin(), voices_.end(),
                               [](const Voice& a, const Voice& b) { return a.started < b.started; });
  }
  if (!voice) return;
  const unsigned source = voice->source;
  // OpenAL rejects a new buffer on a playing source, so the voice is stopped first.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Dropping the previous clip may destroy it, so this waits until its buffer has been replaced on
  // the source.
  voice->clip = std::move(clip);
  voice->group = settings.group;
  voice->volume = Clamp01(settings.volume);
  voice->started = ++voiceCounter_;
  ApplyVoiceGain(*voice);
  alSourcef(source, AL_PITCH, std::clamp(settings.pitch, 0.01f, 100.0f));
  alSourcei(source, AL_LOOPING, AL_FALSE);
  // OpenAL places only mono buffers in space. Other clips sit at the listener, relative to it and
  // with no rolloff, so distance does not change them.
  const bool spatial = settings.spatial && voice->clip->Channels() == 1;
  alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  const Vec3 position = spatial ? al::ToDevice(settings.position) : Vec3(0);
  alSource3f(source, AL_POSITION, position.x, position.y, position.z);
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
  alSourcef(source, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
  alSourcef(source, AL_REFERENCE_DISTANCE, std::max(settings.minDistance, 0.01f));
  alSourcef(source, AL_MAX_DISTANCE, std::max(settings.maxDistance, settings.minDistance));
  alSourcePlay(source);
}

void AudioSystem::Update(float frameTime) {
  if (loopback_ && frameTime > 0) {
    unmixedSeconds_ += frameTime;
    const auto frames = static_cast<size_t>(unmixedSeconds_ * sampleRate_);
    // Carries the unmixed fraction of a frame over, so rounding does not build up into drift. At
    // 48000 Hz a step of 0.0101 s is 484.8 frames: 484 are mixed now, and the next such step has
    // 485.6 to draw on.
    unmixedSeconds_ -= static_cast<double>(frames) / sampleRate_;
    if (capturing_) {
      const size_t at = capture_.size();
      capture_.resize(at + frames * 2);
      // The span is taken after the resize, which may move the buffer.
      Mix(std::span<float>(capture_).subspan(at));
    } else {
      scratch_.resize(frames * 2);
      Mix(scratch_);
    }
  }
  for (Voice& voice : voices_) {
    if (!voice.clip) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      // Detached before the clip is let go, because that may be its last owner and an attached
      // buffer cannot be deleted.
      alSourcei(voice.source, AL_BUFFER, 0);
      voice.clip.reset();
    }
  }
}

void AudioSystem::StartCapture() {
  capture_.clear();
  // Stays false without a loopback device, so TakeCapture then returns an empty vector.
  capturing_ = loopback_;
}

std::vector<float> AudioSystem::TakeCapture() {
  capturing_ = false;
  return std::move(capture_);
}

int AudioSystem::BusyVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

unsigned AudioSystem::UploadClip(const Clip& clip) {
  if (!device_ || clip.Frames() == 0) return 0;
  // Clears any earlier error, so the checks below report only this upload.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  const auto samples = clip.Samples();
  if (hasFloatBuffers_) {
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size_bytes()), clip.SampleRate());
  } else {
    std::vector<ALshort> pcm(samples.size());
    // Scaling by 32767 maps -1 and 1 to -32767 and 32767, so samples in that range fit 16 bits;
    // 0.5 becomes 16384.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return static_cast<ALshort>(std::lround(s * 32767.0f)); });
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.SampleRate());
  }
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("sound clip {}: the device refused its samples; it plays silent", clip.Name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // Listed only once the upload has succeeded, so the destructor releases just the clips that hold
  // a buffer here.
  clips_.push_back(&clip);
  return buffer;
}

void AudioSystem::ForgetClip(const Clip& clip, unsigned buffer) {
  std::erase(clips_, &clip);
  if (device_ && buffer) {
    const ALuint id = buffer;
    alDeleteBuffers(1, &id);
  }
}

unsigned AudioSystem::AcquireSource() {
  if (!device_) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    // Logged once per system, since a scene short of voices could fail here again and again.
    if (!warnedExhausted_) {
      Log::Warning("sound: the device has no more voices ({} sources alive); further sources play silent",
                   sources_.size());
      warnedExhausted_ = true;
    }
    return 0;
  }
  return source;
}

void AudioSystem::ReleaseSource(unsigned source) {
  if (!device_ || source == 0) return;
  const ALuint id = source;
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  alDeleteSources(1, &id);
}

void AudioSystem::Register(SoundSource& source) {
  sources_.push_back(&source);
}

void AudioSystem::Unregister(SoundSource& source) {
  // Removes every entry for the source and does nothing if it is not listed.
  std::erase(sources_, &source);
}

}  // namespace cs
