#pragma once
// The fastest finished run of each touge track: its time and the recording of the player's car, kept in
// memory for the rest of the app's run and in "/touge_ghost" + track id + ".dat" (a float time, then one car
// recording block without damage parts).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace cs {

class DriftCarV4;
class Playback;
class TrackDefine;
class World;

class GhostPlayback {
 public:
  std::shared_ptr<Playback> playback;
  std::int32_t trackId = 0;
  float time = 0;  // s driven plus penalty seconds

  /// The best ghost of each track loaded or recorded in this run of the app.
  static inline std::map<std::int32_t, std::shared_ptr<GhostPlayback>> bestMap;

  GhostPlayback(std::int32_t tid, float t);
  /// A copy of the recording that shares its frames, so the car may record again.
  GhostPlayback(const Playback& pb, const TrackDefine& track, float t);

  void Bind(DriftCarV4& c);

  /// The map's entry only; no file is read.
  static std::shared_ptr<GhostPlayback> GetBestRecrod(std::int32_t trackId);
  /// Keeps gpb when no ghost of its track is in the map or it is strictly faster, and saves it.
  static void TryRecord(const std::shared_ptr<GhostPlayback>& gpb);
  static void SaveToDisc(const GhostPlayback& gpb);
  /// Loads the track's ghost file into the map once; false when there is none or it is unreadable.
  static bool TryReadDiscFor(std::int32_t tid);
  static void TryDeleteRecordFor(std::int32_t tid);
  static std::string GetPath(std::int32_t tid);

  /// Shop car 0 as a ghost; none when the shop has no car.
  static DriftCarV4* CreateGhostCar(World& world);
  /// See-through, silent, idle and intangible.
  static void ActiveGhostCar(DriftCarV4& c);
};

}  // namespace cs
