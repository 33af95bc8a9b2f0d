/*
 * Keeps a group of cars and an environment on one shared clock, records them tick by tick and
 * plays them back. Recording advances the tail and stamps that time on each recorder; replaying
 * moves the position between head and tail and renders each car from its recorder. The lists of
 * cars, structures and recorders run in parallel, so one index names the same car in all three.
 * Saving goes through a snapshot of plain data, and its byte order is what decoding follows:
 * header and car descriptors first, where the cars are built, then the recording blocks, read
 * separately.
 */
#include "events/replay/playback_manager.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/race_flags.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_data.h"
#include "events/replay/car_playback.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback_file.h"
#include "events/replay/replay_io.h"
#include "events/replay/replay_snapshot.h"
#include "wire/nano_buf.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

// Compared with the version stored in the file, not the running one: a file of version 250 has an
// environment block but no livery flags.
constexpr std::int32_t kLiveryFromVersion = 301;
constexpr std::int32_t kEnvironmentFromVersion = 208;
constexpr std::size_t kCarDescriptorMinBytes = 4;  // name length, head byte, presence byte, livery flag

CircleList<float> NewTimeRing() {
  return {std::make_shared<std::vector<float>>(), PlaybackManager::MAX_FRAMES};
}

// Copies the list and keeps the ring's limit, head, tail and full flag, so existing indexes still
// point at the same entries.
template <class T>
CircleList<T> DeepCopy(const CircleList<T>& ring) {
  return {std::make_shared<std::vector<T>>(ring.InnerList()), ring.MaxLength(), ring.Head(), ring.Tail(), ring.Full()};
}

}  // namespace

// The race data is held weakly, so its track id and type are copied here for a snapshot taken
// after it is gone.
PlaybackManager::PlaybackManager(const std::shared_ptr<RaceData>& rd) : raceData(rd), timeList(NewTimeRing()) {
  if (rd) {
    trackId_ = rd->track.id;
    raceType_ = static_cast<std::int32_t>(rd->type);
  }
}

PlaybackManager::~PlaybackManager() = default;

void PlaybackManager::SetReplayCars(const std::vector<DriftCarV4*>& cs) {
  cars.clear();
  strs.clear();
  recorders.clear();
  for (DriftCarV4* c : cs) {
    if (c) AddReplayCar(*c);
  }
  head = tail = position = 0;
  timeList = NewTimeRing();
}

void PlaybackManager::ClearReplayCars() {
  cars.clear();
  strs.clear();
  recorders.clear();
  head = tail = position = 0;
}

// A car without a structure still gets an empty entry, which keeps the three lists aligned. The
// recorder is cleared on joining, so earlier frames of the car are lost.
void PlaybackManager::AddReplayCar(DriftCarV4& c) {
  cars.emplace_back(c);
  CarStructure* structure = c.GetNode().Get<CarStructure>();
  strs.push_back(structure ? Ref<CarStructure>(*structure) : Ref<CarStructure>());
  Playback& recorder = CarPlayback::Of(c);
  recorder.Clear();
  recorders.push_back(c.playback);
}

// Erases the same index from all three lists. The car's recorder is cleared even when the car was
// not in the list.
void PlaybackManager::RemoveReplayCar(DriftCarV4& c) {
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (cars[i].TryGet() != &c) continue;
    cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(i));
    strs.erase(strs.begin() + static_cast<std::ptrdiff_t>(i));
    recorders.erase(recorders.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  CarPlayback::Of(c).Clear();
}

// Times are not reset: recording goes on from the current tail. Detaching comes first, so that no
// tick can write into lists a save is reading.
void PlaybackManager::StartRecord() {
  DetachRingsFromSave();
  state = PlaybackState::Recording;
  for (const auto& car : cars) {
    if (DriftCarV4* c = car.TryGet()) c->SetTogglePlayback(false);
  }
}

void PlaybackManager::DetachRingsFromSave() {
  // A save still encoding reads these lists on its worker: recording on must not write into them.
  if (!PlaybackFile::writing) return;
  timeList = DeepCopy(timeList);
  for (const auto& recorder : recorders) {
    if (!recorder) continue;
    recorder->frames = DeepCopy(recorder->frames);
    for (const auto& part : recorder->parts) part->frames = DeepCopy(part->frames);
  }
  if (evn) evn->playback->frames = DeepCopy(evn->playback->frames);
}

// Brings p into the recording before seeking. Below the head it starts at the head; past the tail
// it wraps: with head 0, tail 40 and p 95 it starts at 15. An empty span starts at the head, which
// avoids fmod by zero.
void PlaybackManager::StartReplay(float p, bool reset) {
  float start = p;
  if (p < head) {
    start = head;
  } else if (p > tail) {
    const float span = tail - head;
    start = head + (span > 0 ? std::fmod(p, span) : 0.0f);
  }
  state = PlaybackState::Replaying;
  // Must come before the loop, because the playheads below are reset to the position set here.
  Seek(start, false);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    DriftCarV4* c = cars[i].TryGet();
    if (!c) continue;
    c->SetTogglePlayback(true);
    if (reset) {
      CarPlayback::ClearSkidmarks(*c);
      if (recorders[i]) recorders[i]->ResetPlayhead(position);
    }
  }
}

// Without renderImmediatly just the position moves, and the next replay tick draws it.
void PlaybackManager::Seek(float p, bool renderImmediatly) {
  position = p;
  if (!renderImmediatly) return;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    DriftCarV4* c = cars[i].TryGet();
    if (c && recorders[i]) CarPlayback::Replay(*c, *recorders[i], p, Playback::kImmediateRenderStep);
  }
  if (evn) evn->Replay(p);
}

// The scale makes recorded time follow simulated time: at scale 0.5 a dt of 0.02 moves the tail by
// 0.01.
void PlaybackManager::TickRecord(float dt) {
  if (state != PlaybackState::Recording) return;
  Record(RaceFlags::simulationTimeScale * dt);
}

void PlaybackManager::Record(float dt) {
  tail += dt;
  timeList.Add(tail);
  // Read after the add, since a full ring gives up its oldest entry and the replayable range then
  // starts later.
  head = timeList.HeadValue();
  if (evn) evn->playback->RecordAt(tail);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    // A car that got a new recorder since it joined records into the new one.
    if (DriftCarV4* c = cars[i].TryGet(); c && c->playback && c->playback != recorders[i]) recorders[i] = c->playback;
    if (recorders[i]) recorders[i]->RecordAt(tail);
  }
}

void PlaybackManager::TickReplay(float dt) {
  if (state != PlaybackState::Replaying) return;
  float step = RaceFlags::playbackSpeed * dt;
  // The range is looked up at the position before the step, so a step that crosses into a range
  // still runs at the old speed.
  if (playbackSpeedModifier) step *= playbackSpeedModifier->multipiler(position);
  Replay(step);
}

// A negative dt plays backwards. Leaving either end loops to the other; at the forward loop the
// playheads return to the head so that skid marks can be laid again.
void PlaybackManager::Replay(float dt) {
  position += dt;
  if (position > tail) {
    position = head;
    if (tail > 2) {
      for (std::size_t i = 0; i < cars.size(); ++i) {
        DriftCarV4* c = cars[i].TryGet();
        if (!c) continue;
        CarPlayback::ClearSkidmarks(*c);
        if (recorders[i]) recorders[i]->ResetPlayhead(position);
      }
    }
  } else if (position < head) {
    // Just before the tail, but never before the head: a recording shorter than that step (a run left
    // after its first tick) would otherwise be played from outside itself on every frame.
    position = std::max(head, tail - kLoopEnd);
  }
  for (std::size_t i = 0; i < cars.size(); ++i) {
    DriftCarV4* c = cars[i].TryGet();
    if (!c) continue;
    Playback* recorder = recorders[i].get();
    // Recorders can cover different spans: a car that joined at 12 s is switched off while the
    // position is below 12.
    if (recorder && recorder->starttime <= position && position <= recorder->rectime) {
      CarPlayback::Replay(*c, *recorder, position, dt);
    } else {
      c->Actived(false);
    }
  }
  if (evn) evn->Replay(position);
}

// Gathers what the save needs from live objects, so the encoding can run on a worker. Recordings
// share their lists with the recorders instead of copying frames.
ReplaySnapshot PlaybackManager::Snapshot() const {
  ReplaySnapshot s;
  s.dataVersion = DataManager::IntVersion;
  if (const auto request = raceData.lock()) {
    s.trackId = request->track.id;
    s.raceType = static_cast<std::int32_t>(request->type);
  } else {
    s.trackId = trackId_;
    s.raceType = raceType_;
  }
  s.timeCount = timeList.Count();
  s.head = head;
  s.tail = tail;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    ReplaySnapshot::Car car;
    if (const DriftCarV4* c = cars[i].TryGet()) car.racerName = c->racerName;
    const CarStructure* structure = strs[i].TryGet();
    const std::shared_ptr<CarData> data = structure ? structure->data() : nullptr;
    // A car that is gone still writes a default record, so the number of descriptors matches the
    // number of recordings.
    car.carRecord = Pelnet::NanoBuf::Encode(data ? *data : CarData{}, 0, false);
    if (structure) car.liveryImage = structure->loadedServerLiveryBytes();
    if (recorders[i]) car.recording = recorders[i]->ToRecording();
    s.cars.push_back(std::move(car));
  }
  if (evn) s.environment = evn->playback->ToRecording();
  return s;
}

void PlaybackManager::WriteToStream(ByteWriter& w) const {
  Snapshot().Write(w);
}

// All descriptors precede all recordings, which lets loading build the cars first and leave the
// bulky blocks to a worker.
void ReplaySnapshot::Write(ByteWriter& w) const {
  w.Write(dataVersion);
  w.Write(trackId);
  w.Write(raceType);
  w.Write(timeCount);
  w.Write(head);
  w.Write(tail);
  w.Write(static_cast<std::int32_t>(cars.size()));
  for (const Car& car : cars) {
    replay_io::WriteString(w, car.racerName);
    w.WriteBytes(car.carRecord);
    replay_io::WriteBool(w, !car.liveryImage.empty());
    if (!car.liveryImage.empty()) {
      w.Write(static_cast<std::int32_t>(car.liveryImage.size()));
      w.WriteBytes(car.liveryImage);
    }
  }
  for (const Car& car : cars) car.recording.Write(w);
  environment.Write(w);
}

// Returns null for a file newer than the game and throws for other failures. An unknown track has
// its own exception type, by which the caller keeps the file instead of deleting it.
std::shared_ptr<PlaybackManager> PlaybackManager::DecodeCreate(ByteReader& r, World& world, bool dontDestroy,
                                                               std::shared_ptr<RaceData>& request) {
  const auto version = r.Read<std::int32_t>();
  if (version > DataManager::IntVersion) return nullptr;
  const auto trackId = r.Read<std::int32_t>();
  const auto type = r.Read<std::int32_t>();
  const TXDatabase* database = DataManager::Database();
  const TrackDefine* track = database ? database->dBTracks.GetTrack(trackId) : nullptr;
  if (!track) throw UnknownReplayTrack("the replay is of track " + std::to_string(trackId) + ", which this game lacks");

  auto rd = std::make_shared<RaceData>();
  rd->track = *track;
  rd->type = static_cast<RaceType>(type);
  auto pm = std::make_shared<PlaybackManager>(rd);
  pm->evn = std::make_shared<DriftEvironment>();
  pm->decodedDataVersion = version;
  rd->replayManager = pm;

  r.Read<std::int32_t>();  // entries of the time ring: the recording blocks carry their own
  pm->head = r.Read<float>();
  pm->tail = r.Read<float>();
  const std::int32_t carCount = replay_io::ReadCount(r, kCarDescriptorMinBytes, "car count");
  try {
    for (std::int32_t i = 0; i < carCount; ++i) {
      std::string name = replay_io::ReadString(r);
      r.Read<std::uint8_t>();  // head byte of the record
      std::shared_ptr<CarData> data = Pelnet::NanoBuf::ReadClass<CarData>(r);
      if (!data) throw replay_io::BadStream("car " + std::to_string(i) + " has no record");
      std::vector<std::uint8_t> livery;
      // The version test must come first: reading a flag from a version 300 file would swallow the
      // first byte of whatever follows the record.
      if (version >= kLiveryFromVersion && replay_io::ReadBool(r)) {
        const std::int32_t length = replay_io::ReadCount(r, 1, "livery image length");
        const auto bytes = r.ReadBytes(static_cast<std::size_t>(length));
        livery.assign(bytes.begin(), bytes.end());
      }
      std::string error;
      if (!data->InitRuntime(nullptr, &error)) throw replay_io::BadStream("car " + std::to_string(i) + ": " + error);
      CarStructure* structure = car_objects::CreateCarObject(world, data, true, true);
      DriftCarV4* car = structure ? structure->GetNode().Get<DriftCarV4>() : nullptr;
      if (!car) {
        // Not yet in strs, so the cleanup in the catch block would miss this node.
        if (structure) structure->GetNode().Destroy();
        throw replay_io::BadStream("car " + std::to_string(i) + " (" + data->modelName + ") could not be built");
      }
      if (!livery.empty()) structure->__LoadedServerLivery(livery);
      if (dontDestroy) world.KeepAcrossLoads(structure->GetNode());
      pm->strs.emplace_back(*structure);
      car->racerName = std::move(name);
      pm->cars.emplace_back(*car);
      // Creates the recorder that the next line shares, so the order matters.
      CarPlayback::CreatePlayback(*car);
      pm->recorders.push_back(car->playback);
    }
  } catch (...) {
    pm->DestroyCars();
    throw;
  }
  // Handed out so that the race data can outlive this call, as the manager holds it weakly.
  request = rd;
  return pm;
}

// Blocks carry no car id here; they are matched by order alone, so the recorders must stand as the
// descriptors did. A missing recorder is an error because its block could not be skipped.
void PlaybackManager::DecodeFrames(ByteReader& r) {
  for (const auto& recorder : recorders) {
    if (!recorder) throw replay_io::BadStream("a replay car has no recorder");
    recorder->ReadFromStream(r);
  }
  if (decodedDataVersion >= kEnvironmentFromVersion && evn) evn->playback->ReadFromStream(r);
}

// Destroys through the structures, passing over those already gone, then empties the lists, so a
// second call does nothing.
void PlaybackManager::DestroyCars() {
  for (const auto& structure : strs) {
    if (CarStructure* s = structure.TryGet()) s->GetNode().Destroy();
  }
  cars.clear();
  strs.clear();
  recorders.clear();
}

}  // namespace cs
