/*
 * Keeps a room member's car in step with the frames that member sends. DecodeCarData checks the
 * uploaded car, InitCar builds it from the result, and Begin lets UpdateCar start drawing.
 * PushFrame keeps the two newest frames in f0 and f1 and estimates the offset between the sender's
 * clock and ours. UpdateCar uses that offset to decide whether to draw, predict or idle, then
 * blends away the jump when movement resumes.
 */
#include "online/player.h"

#include "backend/pf_account.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/livery_requests.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/file_utils.h"
#include "core/math_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "online/race/damage_syner.h"
#include "online/udp_connector.h"
#include "wire/nano_buf.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace cs::Online {
namespace {

// An empty path names no resource, so it passes without a check.
bool PathIsSafe(const std::string& path) {
  return path.empty() || Resources::IsSafePath(path);
}

/// Every resource path a peer's car names must stay inside the resource tree.
bool CarPathsAreSafe(const CarData& car, std::string& bad) {
  // Stores the first offending path in `bad` for the caller's log; the search ends there.
  auto check = [&](const std::string& path) {
    if (PathIsSafe(path)) return true;
    bad = path;
    return false;
  };
  if (car.parts) {
    for (const auto& part : *car.parts) {
      if (part && !check(part->path)) return false;
    }
  }
  for (const auto* part : {car.mainBody.get(), car.trunkDoor.get()}) {
    if (part && !check(part->path)) return false;
  }
  for (const auto* rim : {car.rimFL.get(), car.rimFR.get(), car.rimRL.get(), car.rimRR.get()}) {
    if (rim && !check(rim->path)) return false;
  }
  if (car.color && !check(car.color->matPath)) return false;
  if (car.engine && !check(car.engine->path)) return false;
  if (car.engine && car.engine->intakeKit && !check(car.engine->intakeKit->path)) return false;
  return true;
}

}  // namespace

std::int16_t Player::OwnPing() {
  return ownPingSource ? ownPingSource() : std::int16_t{0};
}

std::shared_ptr<Player> Player::CreateLocal() {
  auto player = std::make_shared<Player>();
  player->id = LocalPlayerId();
  const auto& profile = DataManager::Ins().playerData;
  if (profile) {
    player->name = profile->PlayerNameShort();
    if (const auto car = profile->mainCar()) {
      const auto* database = DataManager::Database();
      const int model = database ? database->dbCars.GetCarModelIndex(car->modelName) : -1;
      // An unknown model gives -1, which would turn into 255 in the unsigned byte, so it is raised
      // to 0.
      player->carModel = static_cast<std::uint8_t>(std::max(model, 0));
      player->carName = car->carName;
      player->carPower = car->engine ? static_cast<std::uint16_t>(RoundHalfEven(car->engine->torque)) : 0;
    }
  }
  player->ping = OwnPing();
  return player;
}

std::shared_ptr<CarData> Player::DecodeCarData(const std::string& displayName) const {
  if (!carSB.Valid) {
    Log::Error("{} has sent no car data", displayName);
    return nullptr;
  }
  std::shared_ptr<CarData> decoded;
  try {
    const auto bytes = FileUtils::Decompress(carSB.data);
    Log::Info("{} received car bytes length = {} -> {}", displayName, bytes.size(), carSB.data.size());
    // Thrown so that an empty result takes the same logged exit as a failed decompression or
    // decode.
    if (bytes.empty()) throw std::runtime_error("no bytes");
    decoded = Pelnet::NanoBuf::Decode<CarData>(bytes, 1);
  } catch (const std::exception& e) {
    Log::Error("The car data of {} are damaged: {}", displayName, e.what());
    return nullptr;
  }
  if (!decoded) {
    Log::Error("The car data of {} hold no car", displayName);
    return nullptr;
  }
  const auto* database = DataManager::Database();
  if (!database || database->dbCars.GetCarModelIndex(decoded->modelName) < 0) {
    Log::Error("{} drives a car this game does not know: \"{}\"", displayName, decoded->modelName);
    return nullptr;
  }
  std::string bad;
  if (!CarPathsAreSafe(*decoded, bad)) {
    Log::Error("The car data of {} name a resource outside the game's: \"{}\"", displayName, bad);
    return nullptr;
  }
  if (!decoded->liveryUrl.empty() && !LiveryDownloads::IsAllowed(decoded->liveryUrl)) {
    Log::Warning("{}'s livery address is not the game's file host; the car shows no livery", displayName);
    // A refused livery address costs the member the livery alone; the car itself is still used.
    decoded->liveryUrl.clear();
  }
  return decoded;
}

bool Player::InitCar(RaceManager& raceManager, Node& locator, const std::string& displayName, bool showcase,
                     bool lift) {
  carData = DecodeCarData(displayName);
  if (!carData) return false;
  std::string error;
  // The decoded data must pass InitRuntime before a car is built from them. Each failure from here
  // on resets carData, so a member whose car failed does not keep data without a car.
  if (!carData->InitRuntime(nullptr, &error)) {
    Log::Error("The car of {} cannot be made usable: {}", displayName, error);
    carData.reset();
    return false;
  }
  World& world = raceManager.GetWorld();
  CarStructure* built = car_objects::CreateCarObject(world, carData, true, false);
  DriftCarV4* controller = built ? built->car() : nullptr;
  if (!controller) {
    Log::Error("The car of {} could not be built", displayName);
    carData.reset();
    return false;
  }
  Node& node = controller->GetNode();
  Vec3 position = Race::GetStartPosition(world, locator.Position());
  if (lift) position.y += 2;
  node.SetPosition(position);
  node.SetRotation(locator.Rotation());
  car = *controller;
  raceManager.ActiveCar(*controller, showcase, false);
  controller->racerName = displayName;
  damageSyner = std::make_shared<DamageSyner>(*this);
  damageSyner->Init(false);
  return true;
}

void Player::InitAsSender(DriftCarV4& ownCar) {
  car = ownCar;
  damageSyner = std::make_shared<DamageSyner>(*this);
  damageSyner->Init(true);
}

void Player::Begin() {
  // The two pings are in milliseconds; dividing their sum by 2000 halves it and converts it to
  // seconds. Pings of 80 and 40 give 0.06 s.
  travalTime = static_cast<float>(ping + OwnPing()) / 2000.0f;
  began = true;
  if (DriftCarV4* c = car.TryGet()) {
    c->layout.chassis.showCase = false;
    c->SetToggleNetplay(true);
  }
}

// f0 is the older frame and f1 the newest. A frame with an equal or earlier time than the newest
// is not stored, so the pair stays in strictly rising time order.
bool Player::PushFrame(const std::shared_ptr<FrameData>& frame, float localTime) {
  bool accepted = false;
  if (!f0) {
    f0 = frame;
    accepted = true;
  } else if (frame->time > f0->time) {
    if (!f1) {
      f1 = frame;
      accepted = true;
    } else if (frame->time > f1->time) {
      f0 = f1;
      f1 = frame;
      accepted = true;
    }
  }
  if (estimateCount < EstimateSamples) {
    estimateFrames[static_cast<std::size_t>(estimateCount)] = frame;
    travalTime = static_cast<float>(ping + OwnPing()) / 2000.0f;
    // Sender clock minus local clock: a frame stamped 12.00 that arrives at local 10.00 after 0.06
    // s of travel gives 2.06. With 31 samples the mean covers indices 15 to 30; after 45 samples
    // the offset stays fixed until ForceRecountDelta.
    estimateDeltas[static_cast<std::size_t>(estimateCount)] = travalTime + frame->time - localTime;
    ++estimateCount;
    // Once enough samples are in, the first ones (taken while the channel settled) are left out.
    const int first = estimateCount >= 31 ? 15 : 0;
    double sum = 0;
    for (int i = first; i < estimateCount; ++i) sum += estimateDeltas[static_cast<std::size_t>(i)];
    deltaTime = static_cast<float>(sum / (estimateCount - first));
  }
  return accepted;
}

// Offline and blocked members are hidden before anything else is computed. Before Begin the car is
// visible but is not moved here. Prediction is capped at 2.1 s of lag, so a silent sender's car is
// not carried on without limit.
void Player::UpdateCar(float localTime, bool checkBlock) {
  DriftCarV4* c = car.TryGet();
  if (!c || c->togglePlayback) return;
  Node& node = c->GetNode();
  if (offline) {
    node.SetActive(false);
    return;
  }
  if (checkBlock && PFAccount::Blacklist.IsBlockingOrBeen(id)) {
    node.SetActive(false);
    return;
  }
  node.SetActive(true);
  if (!began) return;

  // The estimated present moment on the sender's clock. Compared with f1, a positive lag means the
  // newest frame is already in the past.
  time = deltaTime + localTime + _deltaCorrection;
  if (!f0) {
    c->SetIdle(idle);
    return;
  }
  float lag = 0;
  if (!f1) {
    renderFrame = *f0;
  } else {
    idle = false;
    lag = time - f1->time;
    if (lag > 0) {
      // From one second of lag the car turns idle and renderFrame keeps its earlier content.
      if (lag < 1) {
        renderFrame = *f1;
      } else {
        idle = true;
      }
      // Gives back some of the added correction, 1/240 s per call, while frames lag by more than
      // 0.33 s.
      if (lag > 0.33f && _deltaCorrection > 0) _deltaCorrection -= 0.004166667f;
    } else {
      // The newest frame is ahead of the estimate, so the clock is moved forward by the gap: time
      // 19.8 against a frame at 20.0 adds 0.2 to the correction. Once the correction has reached 1
      // s it grows no further and the car goes idle.
      if (_deltaCorrection < 1) {
        _deltaCorrection -= lag;
      } else {
        Log::Info("No way time - f1.time = {}, traval ms {}", lag * 1000, travalTime * 1000);
        idle = true;
      }
      renderFrame = *f1;
    }
  }

  // Must run before RenderFrame moves the node, since this is the pose the player last saw and the
  // pull starts from it.
  if (_lastIdle && !idle && _smoothPullTime <= 0) {
    _lastIdlePredictPos = node.Position();
    _lastIdlePredictRot = node.Rotation();
  }

  const float dt = MathUtils::DtSmoothClamped();
  Playback::Snapshoot(*c, lerpOrigin);
  FrameData::LerpDetails(lerpOrigin, renderFrame);
  c->RenderFrame(renderFrame, dt);
  // Beyond the newest frame the car is carried on; otherwise the drawn frame already holds the suspension.
  if (lag > 0 && f1) c->OnlinePredictionSimulate(*f0, *f1, std::min(lag, 2.1f));
  c->SetIdle(idle);
  c->Actived(!offline);

  if (_lastIdlePredictPos) {
    const float distance = glm::length(node.Position() - *_lastIdlePredictPos);
    if (distance > 1 && _smoothPullTime <= 0) {
      // The pull lasts longer for bigger jumps: 5.5 m gives 0.02 + 0.67 * 0.5 = 0.355 s, and from
      // 10 m on it stays at 0.69 s. Jumps of up to 1 m are not smoothed.
      _smoothPullTime = 0.02f + 0.67f * std::min((distance - 1) / 9, 1.0f);
      _smoothProgress = 0;
    } else if (_smoothPullTime <= 0) {
      _lastIdlePredictPos.reset();
    }
  }
  if (_smoothPullTime > 0 && _lastIdlePredictPos) {
    _smoothProgress += dt;
    const float ratio = _smoothProgress / _smoothPullTime;
    if (ratio >= 1) {
      _smoothPullTime = 0;
      _lastIdlePredictPos.reset();
      c->smoothPulling = false;
    } else {
      // The exponent makes the pull fast at first and gentle at the end: a quarter of the way
      // through the time, k is already about 0.57. The goal is the pose drawn this frame, so the
      // blend follows a moving car.
      const float k = std::pow(ratio, 0.4f);
      const Vec3 drawn = node.Position();
      const Quat drawnRotation = node.Rotation();
      node.SetPosition(*_lastIdlePredictPos + std::min(k, 1.0f) * (drawn - *_lastIdlePredictPos));
      node.SetRotation(glm::slerp(_lastIdlePredictRot, drawnRotation, k));
      c->smoothPulling = true;
    }
  }
  _lastIdle = idle;
}

bool Player::SetOffline() {
  if (offline) return false;
  offline = true;
  if (DriftCarV4* c = car.TryGet()) c->SetOffline(true);
  return true;
}

// With both frames gone, the next one is taken whatever its time stamp.
void Player::ClearData() {
  f0.reset();
  f1.reset();
}

// Old samples need no clearing, because PushFrame averages just the indices below estimateCount
// and overwrites them from 0.
void Player::ForceRecountDelta() {
  estimateCount = 0;
  deltaTime = 0;
}

}  // namespace cs::Online
