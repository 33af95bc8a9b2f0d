#pragma once
// The sound device, its listener, volume groups and the pool of one-shot voices.
#include "engine/base/maths.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cs {

class Clip;
class SoundSource;

enum class AudioOutput {
  Device,    // the system's sound card; without one the game runs silent
  Loopback,  // mixed on demand into a buffer by `Mix`: tests, the tour and the benchmark
  None,      // silent on purpose
};

/// Volume groups the settings pane controls separately.
enum class SoundGroup { Effects, Music };
inline constexpr int kSoundGroupCount = 2;

struct AudioSettings {
  AudioOutput output = AudioOutput::Device;
  /// Empty: the system's default device.
  std::string deviceName;
  /// Mixing rate of the loopback device, Hz.
  int sampleRate = 48000;
};

/// Where the player hears from, in world space (left-handed, z forward).
struct ListenerPose {
  Vec3 position{0};
  Vec3 forward = kForward;
  Vec3 up = kUp;
  Vec3 velocity{0};  // m/s, for Doppler
};

/// Settings a one-shot voice copies from the source that plays it.
struct OneShot {
  float volume = 1;
  float pitch = 1;
  bool spatial = false;
  Vec3 position{0};
  float minDistance = 1;    // m: full volume inside
  float maxDistance = 500;  // m: no quieter beyond
  SoundGroup group = SoundGroup::Effects;
};

/// The one sound system of the run; the app makes it at start-up and keeps it to the end. Never fails: without a
/// device it logs one warning and every source stays silent. Main thread only. The master output passes a
/// limiter, so a loud mix never clips.
class AudioSystem {
 public:
  explicit AudioSystem(const AudioSettings& settings = {});
  ~AudioSystem();
  /// The system audio components play through: the first one made and still alive, or else a silent one, so
  /// that scenes built without sound (logic tests, the server-side tools) still work.
  static AudioSystem& Current();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// False when the game runs silent.
  bool HasDevice() const { return device_ != nullptr; }
  bool IsLoopback() const { return loopback_; }
  int SampleRate() const { return sampleRate_; }
  /// The device's name; empty when silent.
  const std::string& DeviceName() const { return deviceName_; }

  /// Loopback only: mixes the next `stereo.size() / 2` frames into `stereo` (left, right, left, …). Playing time
  /// advances only by mixing. Elsewhere it fills silence.
  void Mix(std::span<float> stereo);
  /// Loopback only: mixes `seconds` and returns the interleaved stereo frames.
  std::vector<float> MixSeconds(float seconds);

  void SetListener(const ListenerPose& pose);
  const ListenerPose& Listener() const { return listener_; }

  /// 0 … 1, over everything.
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }
  /// 0 … 1, over one group.
  void SetGroupVolume(SoundGroup group, float volume);
  float GroupVolume(SoundGroup group) const { return groupVolumes_[static_cast<int>(group)]; }

  /// Plays `clip` once on a pooled voice. When every voice is busy the oldest one is cut short.
  void PlayOneShot(std::shared_ptr<const Clip> clip, const OneShot& settings);

  /// Once per frame: hands finished one-shot voices back to the pool. On the loopback device it also mixes
  /// `frameTime` seconds, so sounds play on in step with the game, into the capture when one runs.
  void Update(float frameTime = 0);

  /// Loopback only: keeps what `Update` mixes from now on (a harness records a drive this way).
  void StartCapture();
  /// The interleaved stereo frames mixed since `StartCapture`; capturing stops.
  std::vector<float> TakeCapture();

  /// Sound sources alive now (each `SoundSource` counts once, playing or not).
  int SourceCount() const { return static_cast<int>(sources_.size()); }
  /// One-shot voices playing now.
  int BusyVoiceCount() const;

  // For clips and sources.
  unsigned UploadClip(const Clip& clip);
  void ForgetClip(const Clip& clip, unsigned buffer);
  unsigned AcquireSource();
  void ReleaseSource(unsigned source);
  bool HasFilters() const { return hasFilters_; }
  void Register(SoundSource& source);
  void Unregister(SoundSource& source);

 private:
  struct Voice {
    unsigned source = 0;
    std::shared_ptr<const Clip> clip;
    SoundGroup group = SoundGroup::Effects;
    float volume = 0;
    long started = 0;
  };

  void OpenDevice(const AudioSettings& settings);
  void ApplyGroupVolumes();
  void ApplyVoiceGain(const Voice& voice) const;

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  bool hasFilters_ = false;
  bool hasFloatBuffers_ = false;
  bool warnedExhausted_ = false;
  int sampleRate_ = 48000;
  std::string deviceName_;
  ListenerPose listener_;
  float masterVolume_ = 1;
  std::array<float, kSoundGroupCount> groupVolumes_{1, 1};
  std::vector<SoundSource*> sources_;
  std::vector<const Clip*> clips_;
  std::vector<Voice> voices_;
  long voiceCounter_ = 0;
  double unmixedSeconds_ = 0;
  bool capturing_ = false;
  std::vector<float> capture_;
  std::vector<float> scratch_;
  static AudioSystem* current_;
};

}  // namespace cs
