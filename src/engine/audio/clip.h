#pragma once
// A sound made from samples in memory: the content generators synthesise every clip the game plays.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cs {

class AudioSystem;

/// Immutable PCM: interleaved float samples in -1 … 1, mono or stereo. Shared by the sources that play it;
/// positional sources need mono clips (a stereo clip always plays as 2-D).
class Clip {
 public:
  /// `samples` holds `channels` values per frame (1 or 2); `sampleRate` in Hz. Values outside -1 … 1 are clamped.
  static std::shared_ptr<Clip> FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  int Frames() const { return static_cast<int>(samples_.size()) / channels_; }
  /// Seconds.
  float Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate_); }
  std::span<const float> Samples() const { return samples_; }

  /// The device's buffer for this clip, uploaded on first use; 0 when the system has no device.
  unsigned Buffer(AudioSystem& system) const;
  /// Forgets the device's buffer; the system calls this before it closes.
  void ReleaseBuffer() const;

 private:
  Clip(std::string name, std::vector<float> samples, int channels, int sampleRate);

  std::string name_;
  std::vector<float> samples_;
  int channels_;
  int sampleRate_;
  mutable unsigned buffer_ = 0;
  mutable AudioSystem* uploadedTo_ = nullptr;
};

/// Makes a loop that joins without a click: the last `fadeFrames` frames are cross-faded (equal power) into the
/// first ones and dropped from the end, so the final sample runs on into the first. For noise-like sounds (tyres,
/// wind) whose ends do not meet by themselves.
std::vector<float> SeamlessLoop(std::vector<float> samples, int channels, int fadeFrames);

}  // namespace cs
