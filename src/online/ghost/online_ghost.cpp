/*
 * Plays a recorded lap as a car without collisions, placed by the clock instead of by when the
 * player arrived. Load starts a decode, and its result comes back through the updater to Decoded,
 * which prepares and hides the car. Playback needs both that car and a call of Begin, in either
 * order: whichever comes second reaches Start. From then on Update moves the replay by the real
 * time that has passed.
 */
#include "online/ghost/online_ghost.h"

#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/updater.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"

#include <cmath>
#include <vector>

namespace cs::Online {

// The subtraction is done in whole ticks, so nothing is rounded until the much smaller difference
// becomes a double.
double OnlineGhost::SecondsSinceEpoch(Ticks serverTicks) {
  return static_cast<double>(serverTicks - kLoopEpoch) / static_cast<double>(kTicksPerSecond);
}

// For a recording from 2 to 62 the length is 60: 50 seconds gives 50, while 130 leaves a remainder
// of 10 and gives 12. A recording without length stays at its start.
float OnlineGhost::LoopPosition(double seconds, float starttime, float rectime) {
  const double length = static_cast<double>(rectime) - starttime;
  if (length <= 0 || seconds < starttime) return starttime;
  if (seconds <= rectime) return static_cast<float>(seconds);
  // As the replay wraps a position past its end, but before the value is cut to a float.
  double into = std::fmod(seconds, length);
  // fmod keeps the sign of its first argument, so a negative remainder is moved up into the range.
  if (into < 0) into += length;
  return static_cast<float>(starttime + into);
}

void OnlineGhost::Load() {
  std::shared_ptr<GhostRecord> record = GetWorld().GetResources().Load<GhostRecord>(kRecord);
  if (!record || record->bytes.empty()) {
    Log::Warning("no ghost record {}: the run goes without its ghost", kRecord);
    return;
  }
  Ref<OnlineGhost> self(*this);
  PlaybackFile::DecodeCreate(
      GetWorld(), "", record->bytes,
      [self](const std::shared_ptr<PlaybackManager>& manager) {
        // A failed decode may call back on the decoding thread: hand the result to the frame loop.
        Updater::Later(UpdaterAction([self, manager] {
                         // The ghost may have gone with its scene while the decode ran.
                         if (OnlineGhost* ghost = self.TryGet()) ghost->Decoded(manager);
                       }),
                       0);
      },
      false);
}

void OnlineGhost::Decoded(const std::shared_ptr<PlaybackManager>& manager) {
  if (!manager || manager->cars.empty() || manager->recorders.empty() || !manager->recorders[0]) {
    Log::Warning("the ghost record {} holds no car", kRecord);
    return;
  }
  decoded_ = manager;
  DriftCarV4* car = manager->cars[0].TryGet();
  if (!car) return;
  ghostCar = Ref<DriftCarV4>(*car);
  // The ghost plays its own copy of the recorder; the decoded manager is held until OnDestroy.
  ghostPlay = manager->recorders[0]->Copy();
  ghostPlay->Bind(*car);
  if (RaceManager* race = RaceManager::instance.TryGet()) race->ActiveCar(*car, false, false);
  CarPlayback::ResetPlayback(*car);
  if (CarCollider* collider = car->carCollider.TryGet()) {
    if (Collider* body = collider->myCollider.TryGet()) body->SetEnabled(false);
  }
  std::vector<Collider*> shapes;
  car->GetNode().GetAllInChildren(shapes);
  // The ghost must not push the racing cars, so the colliders found under its node go off as well
  // as the body's.
  for (Collider* shape : shapes) shape->SetEnabled(false);
  car->racerName.clear();
  car->Actived(false);
  if (beginAsked_) Start();
}

void OnlineGhost::Begin() {
  beginAsked_ = true;
  if (ghostCar.TryGet() && ghostPlay) Start();
}

void OnlineGhost::Start() {
  DriftCarV4* car = ghostCar.TryGet();
  // Begin and Decoded both lead here; the flag keeps a second call from restarting the loop.
  if (!car || !ghostPlay || ghostBegun) return;
  car->Actived(true);
  if (RaceManager* race = RaceManager::instance.TryGet(); race && race->playbackManager)
    race->playbackManager->AddReplayCar(*car);
  const Ticks now = serverTime ? serverTime() : Clock::Current().UtcNow();
  ghostPlay->SingleStartReplay(LoopPosition(SecondsSinceEpoch(now), ghostPlay->starttime, ghostPlay->rectime), true);
  ghostFrameTime = GetWorld().Time().realTime;
  ghostBegun = true;
}

void OnlineGhost::Update() {
  if (!ghostBegun || !ghostPlay) return;
  const double now = GetWorld().Time().realTime;
  const float step = static_cast<float>(now - ghostFrameTime);
  // Moved on even when the step is skipped below, so time spent outside recording is not played
  // later as one jump.
  ghostFrameTime = now;
  RaceManager* race = RaceManager::instance.TryGet();
  if (race && race->playbackManager && race->playbackManager->state != PlaybackState::Recording) return;
  ghostPlay->SingleReplay(step);
}

void OnlineGhost::OnDestroy() {
  decoded_.reset();
}

void RegisterGhost(Resources& resources, const std::string& folder) {
  const std::string file = folder + "records/ghost.bin";
  resources.AddAsset<GhostRecord>(OnlineGhost::kRecord, [file] {
    auto record = std::make_shared<GhostRecord>();
    // An unreadable file gives a record without bytes, which Load reports; the plain-bytes asset
    // below gives null instead.
    if (auto bytes = ReadAllBytes(file)) record->bytes = std::move(*bytes);
    return record;
  });
  // The same bytes for readers that take the record as plain bytes.
  resources.AddAsset<std::vector<std::uint8_t>>(OnlineGhost::kRecord, [file] {
    auto bytes = ReadAllBytes(file);
    return bytes ? std::make_shared<std::vector<std::uint8_t>>(std::move(*bytes)) : nullptr;
  });
}

}  // namespace cs::Online
