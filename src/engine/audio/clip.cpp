/*
 * Holds sound samples in memory and hands them to the audio device when a source first needs them.
 * FromSamples repairs bad input, so later divisions by the channel count and the rate cannot hit
 * zero. Buffer and ReleaseBuffer share a cached pair, the device's buffer and the system that
 * holds it. SeamlessLoop works on plain sample vectors and touches no clip.
 */
#include "engine/audio/clip.h"

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {

std::shared_ptr<Clip> Clip::FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate) {
  if (channels != 1 && channels != 2) {
    Log::Error("sound clip {}: {} channels; clips are mono or stereo", name, channels);
    channels = 1;
  }
  if (sampleRate <= 0) {
    Log::Error("sound clip {}: sample rate {} Hz; give a positive rate", name, sampleRate);
    sampleRate = 48000;
  }
  // Cuts an incomplete last frame: 7 stereo values become 6.
  samples.resize(samples.size() / channels * channels);
  // The finite test is needed because clamp lets NaN through; infinities become silence too, not
  // full scale.
  for (float& sample : samples) sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
  return std::shared_ptr<Clip>(new Clip(std::move(name), std::move(samples), channels, sampleRate));
}

Clip::Clip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

Clip::~Clip() {
  ReleaseBuffer();
}

unsigned Clip::Buffer(AudioSystem& system) const {
  if (uploadedTo_ == &system) return buffer_;
  ReleaseBuffer();
  buffer_ = system.UploadClip(*this);
  // A failed upload (0) is not remembered, so the next call tries again.
  if (buffer_ != 0) uploadedTo_ = &system;
  return buffer_;
}

void Clip::ReleaseBuffer() const {
  if (uploadedTo_) uploadedTo_->ForgetClip(*this, buffer_);
  uploadedTo_ = nullptr;
  buffer_ = 0;
}

std::vector<float> SeamlessLoop(std::vector<float> samples, int channels, int fadeFrames) {
  const int frames = static_cast<int>(samples.size()) / std::max(channels, 1);
  // At most half the frames may fade, so the tail being read never overlaps the head being
  // written.
  fadeFrames = std::clamp(fadeFrames, 0, frames / 2);
  if (fadeFrames == 0) return samples;
  // With 10 frames and a fade of 2, 8 are kept. Frame 0 becomes old frame 8 (fade-in 0, fade-out
  // 1), which is what followed the new last frame, 7.
  const int kept = frames - fadeFrames;
  for (int i = 0; i < fadeFrames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fadeFrames);
    const float fadeIn = std::sin(t * std::numbers::pi_v<float> * 0.5f);
    const float fadeOut = std::cos(t * std::numbers::pi_v<float> * 0.5f);
    for (int c = 0; c < channels; ++c) {
      float& head = samples[i * channels + c];
      head = head * fadeIn + samples[(kept + i) * channels + c] * fadeOut;
    }
  }
  samples.resize(static_cast<size_t>(kept) * channels);
  return samples;
}

}  // namespace cs
