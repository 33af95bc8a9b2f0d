#pragma once
// The recorder and player of a track scene: a ring of tick times that advances in lock-step with every replay
// car's frame ring and the environment's, so the replay covers the last stretch of the race whose length the
// settings give. The race scene controller owns it (or, for a loaded replay, the race request).
#include "core/circle_list.h"
#include "engine/scene/ref.h"
#include "events/replay/playback.h"
#include "wire/byte_stream.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs {

class CarStructure;
class DriftCarV4;
class DriftEvironment;
class RaceData;
class World;
struct ReplaySnapshot;

/// A replay of a track this game does not have: nothing to show, but the file is not at fault.
class UnknownReplayTrack : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PlaybackState : std::int32_t { None = 0, Recording = 1, Replaying = 2 };

class PlaybackManager {
 public:
  /// Capacity of every ring made or cleared from now on; the scene controller sets it from the replay length.
  static inline std::int32_t MAX_FRAMES = 60;
  static constexpr float kLoopEnd = 0.00001f;  // s before the tail where a backward wrap lands

  /// The request recorded: its track and type go into the stream. Weak, because a loaded replay's request holds
  /// its manager.
  std::weak_ptr<RaceData> raceData;
  std::vector<Ref<DriftCarV4>> cars;
  std::vector<Ref<CarStructure>> strs;
  /// The recorders of `cars`, same order: what the file workers read and fill without touching the scene.
  std::vector<std::shared_ptr<Playback>> recorders;
  std::optional<PlaybackSpeedModifier> playbackSpeedModifier;
  float head = 0;
  float tail = 0;
  float position = 0;
  bool AutoLoop = true;
  PlaybackState state = PlaybackState::None;
  CircleList<float> timeList;
  std::shared_ptr<DriftEvironment> evn;
  std::int32_t decodedDataVersion = 0;

  explicit PlaybackManager(const std::shared_ptr<RaceData>& rd);
  ~PlaybackManager();

  void SetEvironment(std::shared_ptr<DriftEvironment> e) { evn = std::move(e); }
  const std::shared_ptr<DriftEvironment>& GetEvironment() const { return evn; }
  std::vector<Ref<DriftCarV4>> GetDriftCars() const { return cars; }
  std::int32_t ReplayCarCount() const { return static_cast<std::int32_t>(cars.size()); }

  void SetReplayCars(const std::vector<DriftCarV4*>& cs);
  void ClearReplayCars();
  void AddReplayCar(DriftCarV4& c);
  void RemoveReplayCar(DriftCarV4& c);

  void StartRecord();
  void Stop() { state = PlaybackState::None; }
  void ResumePlay() { state = PlaybackState::Replaying; }
  void StartReplay(float p, bool reset);
  void Seek(float p, bool renderImmediatly);
  void GoToLastFrame() { Seek(std::max(head, tail - kLoopEnd), true); }

  void TickRecord(float dt);
  void Record(float dt);
  void TickReplay(float dt);
  void Replay(float dt);

  /// The whole replay stream (main thread; the file jobs write a snapshot instead).
  void WriteToStream(ByteWriter& w) const;
  /// Everything the stream needs, copied so that a worker can write it while the scene goes on or goes away.
  /// Main thread.
  ReplaySnapshot Snapshot() const;
  /// Reads the header and the car descriptors and builds the cars in `world`; none for a stream newer than the
  /// game, UnknownReplayTrack for a track it lacks, any other exception for a damaged header. Main thread. The request
  /// made for it is returned through `request` (the manager holds it weakly).
  static std::shared_ptr<PlaybackManager> DecodeCreate(ByteReader& r, World& world, bool dontDestroy,
                                                       std::shared_ptr<RaceData>& request);
  /// Reads the recording blocks and the environment block; touches nothing of the scene (any thread).
  void DecodeFrames(ByteReader& r);
  /// Removes the cars DecodeCreate built (a load that failed later). Main thread.
  void DestroyCars();

 private:
  void DetachRingsFromSave();
  std::int32_t trackId_ = 0;
  std::int32_t raceType_ = 0;
};

}  // namespace cs
