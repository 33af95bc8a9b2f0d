#pragma once
// One car's recording: a ring of compact frames stamped with their tick times, the damage tracks of its body
// parts, and the render state of playing it back at any time, forwards or backwards. Held by the car
// (DriftCarV4::playback); a ghost plays a copy on its own.
#include "car/dynamics/frame_data.h"
#include "core/circle_list.h"
#include "engine/scene/ref.h"
#include "wire/byte_stream.h"

#include <functional>
#include <memory>
#include <vector>

namespace cs {

class DamagePart;
class DamagePartPlayback;
class DriftCarV4;
class PartData;
struct CarRecording;

/// Slow-motion stretches of a replay: inside a range the replay runs `multi` times its speed.
class PlaybackSpeedModifier {
 public:
  std::vector<std::pair<float, float>> ranges;
  float multi = 1;

  explicit PlaybackSpeedModifier(float m) : multi(m) {}
  void AddRange(float start, float end) { ranges.emplace_back(start, end); }
  /// `multi` inside the first range holding the position (ends excluded), else 1.
  float multipiler(float position) const;
};

class Playback {
 public:
  using Ring = CircleList<FrameData>;
  static constexpr float kJumpSearch = 1;                 // s moved since the last render that restarts the search
  static constexpr float kImmediateRenderStep = 0.0167f;  // s

  Ref<DriftCarV4> car;
  /// Ticks per second of recorded time, which places a first guess when the play time jumps.
  float AVG_FPS = 60;
  Ring frames;
  float starttime = 0;
  float rectime = 0;
  float plytime = 0;
  std::int32_t lastIndex = 0;
  float lastPlyTime = 0;
  float lastDt = 0;
  FrameData renderFrame;
  /// The car's damage tracks in ascending sync id; empty for a copy.
  std::vector<std::shared_ptr<DamagePartPlayback>> parts;
  /// Furthest play time reached moving forwards since the last reset: marks are laid only beyond it.
  float SkidPlayedPosition = 0;
  bool AutoLoop = true;
  /// Every frame recorded while the car is active.
  std::function<void(const FrameData&)> OnRecord;
  /// Play position of a replay of this car alone.
  float position = 0;

  Playback();
  ~Playback();

  /// Binds the car and its damage parts (sorted by sync id), then clears.
  void Reset(DriftCarV4& c);
  void Bind(DriftCarV4& c);
  /// New empty rings: a copy or a save may still hold the old ones.
  void Clear();
  /// Shares the frames; no car, no damage tracks.
  std::shared_ptr<Playback> Copy() const;

  void RecordAt(float time);
  /// The frame to show at t, or none outside the recording; `dt` is the step that led there.
  const FrameData* PlayPosition(float t, float dt);
  const FrameData* Render(float time);

  void SingleStartReplay(float p, bool reset);
  void SingleReplay(float dt);
  void SingleSeek(float p, bool renderImmediatly);

  bool IsInTimeRange(float t) const { return starttime <= t && t <= rectime; }
  float RecordLength() const { return rectime; }
  void ResetPlayhead(float time) { plytime = SkidPlayedPosition = time; }
  bool IsNeedRenderSkidmark() const { return plytime >= SkidPlayedPosition && lastDt > 0; }

  /// Orders damage parts by sync id (ids are bytes).
  static int __ComparePart(const DamagePart& p1, const DamagePart& p2);

  /// The car's live state into a frame.
  static void Snapshoot(const DriftCarV4& c, FrameData& f);

  /// The car recording block.
  void WriteToStream(ByteWriter& w) const;
  /// The rings as they are now, sharing their lists.
  CarRecording ToRecording() const;
  /// Reads a car recording block; the number of damage blocks must match this recorder's parts.
  void ReadFromStream(ByteReader& r);

 private:
  std::vector<PartData*> recordedParts_;  // reused by each tick, so that recording allocates nothing
  void DoRender(float t, std::int32_t i0, std::int32_t i1);
  void WrapSingle();
};

}  // namespace cs
