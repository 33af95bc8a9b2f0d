/*
 * Carries node movement into the sound engine. Enabling a component records its node's position,
 * and each LateUpdate turns the move since the last record into a velocity. AudioSource passes the
 * result to its own SoundSource; AudioListener passes it to the current AudioSystem, but only
 * while it is last in a list shared by the listeners.
 */
#include "engine/audio/audio_source.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <vector>

namespace cs {
namespace {

constexpr float kMaxHeardSpeed = 120;  // m/s; faster is a teleport

std::vector<AudioListener*>& EnabledListeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

}  // namespace

Vec3 HeardVelocity(Vec3 from, Vec3 to, float seconds) {
  if (seconds <= 0) return Vec3(0);
  const Vec3 velocity = (to - from) / seconds;
  // A move of 3 m in 1/60 s is 180 m/s and gives zero, while 1 m in the same time is 60 m/s and is
  // kept.
  return glm::length(velocity) > kMaxHeardSpeed ? Vec3(0) : velocity;
}

AudioSource::AudioSource() : sound_(std::make_unique<SoundSource>(AudioSystem::Current())) {}

void AudioSource::Play() {
  Follow(false);
  sound_->Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale) {
  Follow(false);
  sound_->PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
  // Without this the first LateUpdate would measure from a stale position and hear a false jump.
  lastPosition_ = GetNode().Position();
  Follow(false);
  if (playOnEnable_) sound_->Play();
}

void AudioSource::OnDisable() {
  sound_->Stop();
}

void AudioSource::LateUpdate() {
  Follow(true);
}

// With false only the position is sent. lastPosition_ stays as it was, so a Play in mid-frame does
// not shorten the move the next LateUpdate measures.
void AudioSource::Follow(bool measureVelocity) {
  const Vec3 position = GetNode().Position();
  if (measureVelocity) {
    sound_->SetVelocity(HeardVelocity(lastPosition_, position, GetWorld().Time().delta));
    lastPosition_ = position;
  }
  sound_->SetPosition(position);
}

void AudioListener::OnEnable() {
  lastPosition_ = GetNode().Position();
  // Removing first means a listener is listed once at most and moves to the end when enabled
  // again.
  std::erase(EnabledListeners(), this);
  EnabledListeners().push_back(this);
}

void AudioListener::OnDisable() {
  std::erase(EnabledListeners(), this);
}

void AudioListener::LateUpdate() {
  const Node& node = GetNode();
  const Vec3 position = node.Position();
  const Vec3 velocity = HeardVelocity(lastPosition_, position, GetWorld().Time().delta);
  lastPosition_ = position;
  // The position was recorded above even for a listener that is not heard, so if it becomes the
  // last one its first velocity covers a single frame.
  if (EnabledListeners().empty() || EnabledListeners().back() != this) return;
  const Quat rotation = node.Rotation();
  AudioSystem::Current().SetListener(
      {.position = position, .forward = rotation * kForward, .up = rotation * kUp, .velocity = velocity});
}

}  // namespace cs
