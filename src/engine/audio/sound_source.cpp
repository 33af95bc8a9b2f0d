/*
 * Drives one OpenAL voice from a stored set of playback values. Setters keep the value first and
 * then send it if there is a voice, so a source without one still answers its getters. Gain,
 * pitch, position and velocity pass through AlreadySent, which drops repeated values. The Apply
 * methods combine several stored values into what the device needs, and Detach cuts the link to
 * the system for good.
 */
#include "engine/audio/sound_source.h"

#include "engine/audio/al_util.h"
#include "engine/audio/clip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace cs {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;

// NaN and both infinities give 0, so a broken volume turns into silence.
float Clamp01(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

/// Whether `value` is what the device already holds, bit for bit; if not, it is noted as sent.
bool AlreadySent(std::optional<float>& sent, float value) {
  // An empty optional means nothing was sent yet, so the first value goes out. Comparing bits lets
  // a repeated NaN count as unchanged, which == would not.
  if (sent && std::bit_cast<std::uint32_t>(*sent) == std::bit_cast<std::uint32_t>(value)) return true;
  sent = value;
  return false;
}

bool AlreadySent(std::optional<Vec3>& sent, Vec3 value) {
  if (sent && std::bit_cast<std::uint32_t>(sent->x) == std::bit_cast<std::uint32_t>(value.x) &&
      std::bit_cast<std::uint32_t>(sent->y) == std::bit_cast<std::uint32_t>(value.y) &&
      std::bit_cast<std::uint32_t>(sent->z) == std::bit_cast<std::uint32_t>(value.z))
    return true;
  sent = value;
  return false;
}

}  // namespace

SoundSource::SoundSource(AudioSystem& system) : system_(&system) {
  // Registration does not depend on getting a voice, so a source that found none can still be
  // detached when the system closes.
  system.Register(*this);
  source_ = system.AcquireSource();
  if (!source_) return;
  // This first pitch is sent directly, so it is noted by hand to keep the record in step with the
  // device.
  sentPitch_ = pitch_;
  alSourcef(source_, AL_PITCH, pitch_);
  ApplyGain();
  ApplySpatial();
}

SoundSource::~SoundSource() {
  if (!system_) return;
  Detach();
}

void SoundSource::Detach() {
  // The system may have detached this source already; the null pointer makes a second call
  // harmless.
  if (!system_) return;
  if (filter_) {
    // The filter is taken off the voice before it is deleted and before the voice goes back to the
    // system.
    alSourcei(source_, AL_DIRECT_FILTER, AL_FILTER_NULL);
    const ALuint id = filter_;
    alDeleteFilters(1, &id);
    filter_ = 0;
  }
  system_->ReleaseSource(source_);
  system_->Unregister(*this);
  // With no voice, the setters from now on only store their values.
  source_ = 0;
  system_ = nullptr;
}

void SoundSource::SetClip(std::shared_ptr<const Clip> clip) {
  // Setting the same clip again lets it play on undisturbed.
  if (clip == clip_) return;
  // OpenAL refuses a new buffer on a source that is playing or paused, so the stop has to come
  // first.
  Stop();
  clip_ = std::move(clip);
  if (!source_) return;
  const unsigned buffer = clip_ ? clip_->Buffer(*system_) : 0;
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
  ApplySpatial();  // a stereo clip is never positional
}

void SoundSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  ApplyGain();
}

void SoundSource::SetPitch(float pitch) {
  // A pitch that is not finite falls back to normal speed, not to the lower limit.
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  if (source_ && !AlreadySent(sentPitch_, pitch_)) alSourcef(source_, AL_PITCH, pitch_);
}

void SoundSource::SetLoop(bool loop) {
  loop_ = loop;
  if (source_) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SoundSource::SetSpatial(bool spatial) {
  spatial_ = spatial;
  ApplySpatial();
}

void SoundSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(minDistance, 0.0f);
  // The far distance is never below the near one: (10, 5) is stored as 10 and 10.
  maxDistance_ = std::max(maxDistance, minDistance_);
  ApplySpatial();
}

void SoundSource::SetDopplerLevel(float level) {
  dopplerLevel_ = Clamp01(level);
  ApplyVelocity();
}

void SoundSource::SetGroup(SoundGroup group) {
  group_ = group;
  ApplyGain();
}

void SoundSource::SetPosition(Vec3 position) {
  position_ = position;
  // While the source is 2-D the position is only stored; ApplySpatial sends it when the source
  // turns positional.
  if (!source_ || !spatial_) return;
  const Vec3 at = al::ToDevice(position);
  if (!AlreadySent(sentPosition_, at)) alSource3f(source_, AL_POSITION, at.x, at.y, at.z);
}

void SoundSource::SetVelocity(Vec3 velocity) {
  velocity_ = velocity;
  ApplyVelocity();
}

void SoundSource::SetLowPass(float cutoffHz) {
  lowPassHz_ = std::max(cutoffHz, 0.0f);
  ApplyFilter();
}

void SoundSource::SetHighPass(float cutoffHz) {
  highPassHz_ = std::max(cutoffHz, 0.0f);
  ApplyFilter();
}

void SoundSource::Play() {
  if (!clip_) return;
  // Lets Time tell a clip that ran out from one that was stopped: both read as stopped on the
  // device, but a 3 s clip then gives 3 or 0.
  played_ = true;
  if (source_) alSourcePlay(source_);
}

void SoundSource::Stop() {
  played_ = false;
  if (source_) alSourceStop(source_);
}

bool SoundSource::IsPlaying() const {
  if (!source_) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float SoundSource::Time() const {
  if (!source_ || !clip_) return 0;
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // The device rewinds a source that ran off its end; report the end instead.
  if (state == AL_STOPPED) return played_ ? clip_->Length() : 0.0f;
  ALfloat seconds = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void SoundSource::SetTime(float seconds) {
  if (!source_ || !clip_) return;
  alSourcef(source_, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, clip_->Length()));
}

// Needs the system but not a voice of its own, so it works for a source that got none. Filters,
// velocity and Doppler level are not handed on.
void SoundSource::PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale) {
  if (!system_) return;
  system_->PlayOneShot(std::move(clip), {.volume = volume_ * Clamp01(volumeScale),
                                         .pitch = pitch_,
                                         .spatial = spatial_,
                                         .position = position_,
                                         .minDistance = minDistance_,
                                         .maxDistance = maxDistance_,
                                         .group = group_});
}

void SoundSource::ApplyGain() const {
  if (!source_) return;
  // The group's volume is read at this moment, so a later change to it reaches the voice only when
  // this runs again.
  const float gain = volume_ * system_->GroupVolume(group_);
  if (!AlreadySent(sentGain_, gain)) alSourcef(source_, AL_GAIN, gain);
}

void SoundSource::ApplySpatial() const {
  if (!source_) return;
  // Without a clip the spatial setting stands; SetClip calls this again once the channel count is
  // known.
  const bool positional = spatial_ && (!clip_ || clip_->Channels() == 1);
  // A 2-D voice is placed relative to the listener, at the origin and with no rolloff, so neither
  // direction nor distance changes it.
  alSourcei(source_, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
  alSourcef(source_, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
  // Falloff is a ratio to the reference distance, so the floor keeps 0 from reaching the device.
  alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(minDistance_, 0.01f));
  alSourcef(source_, AL_MAX_DISTANCE, std::max(maxDistance_, 0.01f));
  const Vec3 at = positional ? al::ToDevice(position_) : Vec3(0);
  if (!AlreadySent(sentPosition_, at)) alSource3f(source_, AL_POSITION, at.x, at.y, at.z);
  ApplyVelocity();
}

void SoundSource::ApplyVelocity() const {
  if (!source_) return;
  if (!spatial_) {
    if (!AlreadySent(sentVelocity_, Vec3(0))) alSource3f(source_, AL_VELOCITY, 0, 0, 0);
    return;
  }
  // The device knows one Doppler factor for all; a source's own level blends its velocity with the listener's, so
  // level 0 moves with the listener and shifts nothing.
  const Vec3 listener = system_->Listener().velocity;
  // Along one axis, with the listener at 20 m/s, the source at 30 and level 0.5, 25 is sent: half
  // the relative speed. The listener's velocity is read now, so its later changes need another
  // call.
  const Vec3 heard = al::ToDevice(listener + dopplerLevel_ * (velocity_ - listener));
  if (!AlreadySent(sentVelocity_, heard)) alSource3f(source_, AL_VELOCITY, heard.x, heard.y, heard.z);
}

void SoundSource::ApplyFilter() {
  if (!source_ || !system_->HasFilters()) return;
  const bool low = lowPassHz_ > 0, high = highPassHz_ > 0;
  if (!low && !high) {
    // Only the link to the voice is dropped; the filter object stays for reuse until Detach.
    alSourcei(source_, AL_DIRECT_FILTER, AL_FILTER_NULL);
    return;
  }
  if (!filter_) {
    ALuint id = 0;
    alGenFilters(1, &id);
    filter_ = id;
  }
  if (low && high) {
    // The type comes first, because it decides which parameters the filter accepts.
    alFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
    alFilterf(filter_, AL_BANDPASS_GAIN, 1);
    alFilterf(filter_, AL_BANDPASS_GAINHF, al::LowPassShelfGain(lowPassHz_));
    alFilterf(filter_, AL_BANDPASS_GAINLF, al::HighPassShelfGain(highPassHz_));
  } else if (low) {
    alFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alFilterf(filter_, AL_LOWPASS_GAIN, 1);
    alFilterf(filter_, AL_LOWPASS_GAINHF, al::LowPassShelfGain(lowPassHz_));
  } else {
    alFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
    alFilterf(filter_, AL_HIGHPASS_GAIN, 1);
    alFilterf(filter_, AL_HIGHPASS_GAINLF, al::HighPassShelfGain(highPassHz_));
  }
  // OpenAL takes over a filter's parameters when it is attached, so it is attached again after
  // every change.
  alSourcei(source_, AL_DIRECT_FILTER, static_cast<ALint>(filter_));
}

}  // namespace cs
