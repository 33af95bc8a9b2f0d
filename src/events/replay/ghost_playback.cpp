/*
 * Keeps the best run of each track in bestMap and in a file, and prepares the car that shows it. A
 * finished run enters through TryRecord, which compares it with the map's entry and then saves; a
 * stored run enters through TryReadDiscFor. Both saving and reading leave out damage parts, so a
 * ghost replays the car's frames alone. CreateGhostCar builds a car and passes it to
 * ActiveGhostCar, and Bind then joins a ghost's recording to a car.
 */
#include "events/replay/ghost_playback.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "events/replay/playback.h"
#include "events/replay/playback_file.h"
#include "events/replay/replay_snapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace cs {

GhostPlayback::GhostPlayback(std::int32_t tid, float t) : trackId(tid), time(t) {}

GhostPlayback::GhostPlayback(const Playback& pb, const TrackDefine& track, float t)
    : playback(pb.Copy()), trackId(track.id), time(t) {}

// Uses Playback::Bind rather than Reset, because Reset would empty the recorded frames. A ghost
// made from an id and a time has no playback, and nothing happens.
void GhostPlayback::Bind(DriftCarV4& c) {
  if (playback) playback->Bind(c);
}

std::shared_ptr<GhostPlayback> GhostPlayback::GetBestRecrod(std::int32_t id) {
  auto found = bestMap.find(id);
  return found == bestMap.end() ? nullptr : found->second;
}

// Compares with the map alone, so call TryReadDiscFor for the track first; otherwise a slower run
// finds no rival and replaces the stored file.
void GhostPlayback::TryRecord(const std::shared_ptr<GhostPlayback>& gpb) {
  if (!gpb) return;
  if (const auto old = GetBestRecrod(gpb->trackId)) {
    // An equal time keeps the old ghost: 61.2 against 61.2 is not faster.
    if (!(gpb->time < old->time)) return;
    Log::Warning("New ghost {} < {}", gpb->time, old->time);
  }
  bestMap[gpb->trackId] = gpb;
  SaveToDisc(*gpb);
}

void GhostPlayback::SaveToDisc(const GhostPlayback& gpb) {
  const float t = gpb.time;
  // The frames are shared with the car that drove them, which may record on: the worker gets its own copy.
  const Playback::Ring& frames = gpb.playback ? gpb.playback->frames : Playback().frames;
  // The part list is left empty, so the block ends with a part count of 0. That matches the fresh
  // Playback in TryReadDiscFor, which has no parts and accepts no other count.
  CarRecording recording{gpb.playback ? gpb.playback->starttime : 0,
                         gpb.playback ? gpb.playback->rectime : 0,
                         Playback::Ring(std::make_shared<std::vector<FrameData>>(frames.InnerList()),
                                        frames.MaxLength(), frames.Head(), frames.Tail(), frames.Full()),
                         {}};
  // The time is captured by value, as the ghost itself may be gone when the callback runs. It is
  // written before the recording because TryReadDiscFor reads it first.
  PlaybackFile::SaveLater(GetPath(gpb.trackId), [t, recording = std::move(recording)](ByteWriter& w) {
    w.Write(t);
    recording.Write(w);
  });
}

bool GhostPlayback::TryReadDiscFor(std::int32_t tid) {
  // An entry in the map wins over the file, which may be older than the run just recorded.
  if (GetBestRecrod(tid)) return true;
  const std::string path = GetPath(tid);
  try {
    if (!std::filesystem::exists(path)) return false;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw std::runtime_error("cannot read " + path);
    ByteReader reader(bytes);
    auto ghost = std::make_shared<GhostPlayback>(tid, reader.Read<float>());
    auto recording = std::make_shared<Playback>();
    recording->ReadFromStream(reader);
    ghost->playback = std::move(recording);
    // Stored only after the whole file has been read, so a damaged file leaves no half-filled
    // ghost in the map.
    bestMap[tid] = std::move(ghost);
    return true;
  } catch (const std::exception& e) {
    Log::Error("The ghost of track {} is unreadable: {}", tid, e.what());
    return false;
  }
}

void GhostPlayback::TryDeleteRecordFor(std::int32_t tid) {
  bestMap.erase(tid);
  std::error_code error;
  // A file that does not exist is no error for this overload, so deleting a track without a ghost
  // logs nothing.
  std::filesystem::remove(GetPath(tid), error);
  if (error) Log::Error("Deleting the ghost of track {} failed: {}", tid, error.message());
}

std::string GhostPlayback::GetPath(std::int32_t tid) {
  return PersistentDataPath() + "/touge_ghost" + std::to_string(tid) + ".dat";
}

DriftCarV4* GhostPlayback::CreateGhostCar(World& world) {
  const TXDatabase* database = DataManager::Database();
  // Car 0 is asked for below, so the list must be known to hold at least one car.
  if (!database || database->GetCarDefines(false).empty()) {
    Log::Error("The ghost needs a car in the shop, and there is none");
    return nullptr;
  }
  const std::shared_ptr<CarData> data = database->GetCarDefine(0, true).CreateCar(nullptr);
  data->InitRuntime(nullptr);
  CarStructure* structure = car_objects::CreateCarObject(world, data, false, false);
  DriftCarV4* car = structure ? structure->GetNode().Get<DriftCarV4>() : nullptr;
  if (!car) return nullptr;
  ActiveGhostCar(*car);
  return car;
}

// The audio, driver and collider are each looked up first, so a car built without one of them is
// still turned into a ghost.
void GhostPlayback::ActiveGhostCar(DriftCarV4& c) {
  c.isGhost = true;
  Node& node = c.GetNode();
  if (DriftAudio* audio = node.GetInChildren<DriftAudio>()) audio->SetEnabled(false);
  c.layout.chassis.showCase = true;
  if (InteriorStructure* interior = node.GetInChildren<InteriorStructure>(); interior && interior->driver.Live()) {
    interior->driver->SetActive(false);
  }
  c.SetIdle(true);
  // The body's collider, read off its node: the car may not have taken it up yet.
  if (CarCollider* collider = c.carCollider.TryGet()) {
    if (Collider* body = collider->GetNode().Get<Collider>()) body->SetEnabled(false);
  }
  c.racerName.clear();
}

}  // namespace cs
