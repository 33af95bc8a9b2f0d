/*
 * Plays the second racer of a battle from within the game's process. The constructor checks two
 * lobby clients in to one room server, lets one create a room and the other join it, and waits
 * until the game's own lobby has loaded the race. From then on Step updates the rival's lobby and
 * sends its relay packet. Run and Frames pair each Step with one game frame, and Drive pairs it
 * with a step of the key driver, so frames run on the harness directly leave the rival without
 * updates. The flags finished_ and silent_ decide what Step sends.
 */
#include "support/battle_rival.h"

#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/world.h"
#include "events/course/path_point.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "events/scoring/score_records.h"
#include "online/lobby.h"
#include "online/player.h"
#include "online/race/battle_frame.h"
#include "online/race/battle_race_online.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "ui/screens/page_manager.h"
#include "wire/packet.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace cs::test {
namespace {

using Online::BattleRaceOnline;

constexpr float kGap = 9;     // m along the course between the cars
constexpr float kSpeed = 16;  // m/s of the rival's car

/// Where the rival's car runs: on the course, a gap ahead of the player when it leads, behind otherwise.
FrameData RivalFrame(const BattleRaceOnline& race) {
  FrameData frame;
  // The snapshot fills every field it knows from the rival's car. It is returned unchanged when
  // there is no course; otherwise the fields below are overwritten.
  Playback::Snapshoot(race.rivalCar.Get(), frame);
  RaceManager& rm = RaceManager::instance.Get();
  auto path = rm.scorerPath();
  if (!path || path->points->empty()) return frame;
  const auto& points = *path->points;
  const Vec3 hero = race.heroCar->GetNode().Position();
  // A plain scan over the course; on a tie the earlier point stays.
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (glm::distance(points[i].position, hero) < glm::distance(points[nearest].position, hero)) nearest = i;
  }
  // The sign picks the direction of the walk, which stops once the gap is used up or the course
  // ends. With points 4 m apart, 9 goes to 5, 1 and -3: three points on, so 12 m instead of 9. The
  // overshoot stays below one spacing.
  float gap = race.heroIsLeader ? -kGap : kGap;
  const PathPoint* at = &points[nearest];
  while (gap > 0 && at->next) gap -= at->nextDist, at = at->next;
  while (gap < 0 && at->prev) gap += at->prevDist, at = at->prev;
  const PathPoint* ahead = at->next ? at->next : at;
  Vec3 forward = ahead->position - at->position;
  forward.y = 0;
  // At the last point of an open course ahead equals at, and the difference is zero. Normalising
  // that would give NaN, so a fixed direction stands in.
  if (glm::length(forward) < 1e-3f) forward = Vec3(0, 0, 1);
  forward = glm::normalize(forward);
  frame.position = at->position + Vec3(0, 0.35f, 0);
  frame.rotation = glm::quatLookAtLH(forward, Vec3(0, 1, 0));
  frame.moveDirection = forward;
  frame.speed = kSpeed;
  frame.grounded = true;
  frame.gear = 3;
  frame.rpm = 6200;
  frame.throttlePedal = true;
  return frame;
}

}  // namespace

BattleRival::BattleRival(GameHarness& game, bool playerLeads, std::uint16_t lobbyPort, std::uint16_t gamePort)
    : game_(game) {
  // The race start is refused while the start-up's own scene load runs.
  World& world = game.GetWorld();
  if (!game.WaitFor([&] {
        return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar() && !PageManager::isLoading &&
               world.ScenePath() == "Scenes/UI/Main";
      })) {
    throw std::runtime_error("the game did not start");
  }
  // The rival's lobby is a second instance on the game's own network object, beside the one that
  // Ins() returns.
  rival_ = std::make_unique<Online::Lobby>(game.GetGame().GetNet());
  rival_->SetPlayerId(kRivalId);
  Online::Lobby::Ins().SetPlayerId(kPlayerId);
  CheckIn(Online::Lobby::Ins(), lobbyPort, gamePort);
  CheckIn(*rival_, lobbyPort, gamePort);
  // Only the game's own lobby loads the track; the rival's lives in no scene.
  Online::Lobby::loadRace = [](const Online::Room& room) {
    // The hook is static and so shared by both lobbies; the room's address tells whose call it is.
    if (&room != Online::Lobby::Ins().GetRoom().get()) return;
    auto request = std::make_shared<RaceData>();
    request->type = Online::GetRaceType(room.mode);
    if (const auto* track = room.Track()) request->track = *track;
    RaceManager::LoadRace(request);
  };
  // The room's creator is its first member and leads run 1, so the roles are set by who creates
  // and who joins.
  Online::Lobby& first = playerLeads ? Online::Lobby::Ins() : *rival_;
  Online::Lobby& second = playerLeads ? *rival_ : Online::Lobby::Ins();
  auto& create = Online::Cmd::RoomCreate::Ins();
  // The create settings are one shared object. They are cleared first to drop leftovers, and again
  // below once both are in the room.
  create = {};
  create.mode = Online::GameMode::Battle;
  create.name = "Tandem";
  create.maxPlayers = 2;
  create.trackId = 1;
  std::shared_ptr<Online::Room> made, joined;
  first.RequestRoomCreate([&](std::shared_ptr<Online::Room> room) { made = std::move(room); });
  Run([&] { return made != nullptr; }, "the room was not made");
  second.RequestRoomJoin(made->id, "", "", false,
                         [&](std::shared_ptr<Online::Room> room) { joined = std::move(room); });
  // Both views must agree: the joiner has its room, and the creator's copy has learned of the
  // second player before it asks for the race.
  Run([&] { return joined && made->players.size() == 2; }, "the rival did not join");
  create = {};
  first.RequestPrepareRace();
  // The race object can exist before its room is set, and Step needs both.
  Run([&] { return Race() && Race()->room; }, "the race did not load");
}

BattleRival::~BattleRival() {
  // The hook is static and would outlive this object, still loading races for later lobbies in the
  // process.
  Online::Lobby::loadRace = nullptr;
}

void BattleRival::CheckIn(Online::Lobby& lobby, std::uint16_t lobbyPort, std::uint16_t gamePort) {
  if (!lobby.SetServer("127.0.0.1", lobbyPort, gamePort, 0)) throw std::runtime_error("no room server address");
  std::optional<Quarlo::Net::FailCode> checked;
  lobby.RequestCheckin([&](Quarlo::Net::FailCode code) { checked = code; });
  Run([&] { return checked.has_value(); }, "no check-in");
}

BattleRaceOnline* BattleRival::Race() const {
  // Looked up afresh on each call, because loading a track replaces the race manager.
  RaceManager* rm = RaceManager::instance.TryGet();
  return rm ? dynamic_cast<BattleRaceOnline*>(rm->currentRace.TryGet()) : nullptr;
}

void BattleRival::Run(const std::function<bool()>& done, const char* failure, int maxFrames) {
  // A busy machine answers late: give up only once the frames and some wall time have both run out.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0;; ++i) {
    if (done()) return;
    // Both limits must be passed. If 1800 frames take 4 s, the loop goes on to 10 s; if they take
    // 20 s, it stops right after them. The condition is tested before the first step, so one that
    // already holds costs no frame.
    if (i >= maxFrames && std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) break;
    Step();
    game_.Frames(1);
  }
  throw std::runtime_error(failure);
}

void BattleRival::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    Step();
    game_.Frames(1);
  }
}

void BattleRival::Drive(int frames) {
  BattleRaceOnline* race = Race();
  auto path = RaceManager::instance ? RaceManager::instance->scorerPath() : nullptr;
  if (!race || !race->heroCar || !path) throw std::runtime_error("no course to drive");
  KeyDriver driver(game_, race->heroCar.Get(), *path->points, 0.2f);
  for (int i = 0; i < frames; ++i) {
    Step();
    driver.Step();
  }
  // Keys left down would keep steering the car in later frames.
  driver.ReleaseAll();
}

void BattleRival::FinishRun(int run, float finalScore) {
  // Nothing here clears this flag again, so every later live frame also says finished.
  finished_ = true;
  BattleRaceOnline* race = Race();
  // The rival's role picks the message: a leader sends a score by zones, a chaser the chase form.
  // Without a race the chaser's form is sent.
  const bool rivalLeads = race && !race->heroIsLeader;
  rival_->SendBattleMessage([&](Quarlo::Net::Packet& p) {
    if (rivalLeads) {
      CircuitScore score;
      score.finalScore = finalScore;
      for (int zone = 0; zone < 4; ++zone) {
        SegmentScore& s = score.segments.emplace_back();
        s.zoneIndex = zone;
        // The four zones share the score evenly so that they add up to it: 1000 gives 250 each.
        s.Total = finalScore / 4;
        s.angle = 8.0f + static_cast<float>(zone);
        s.speed = 4;
      }
      p.Write(static_cast<std::uint8_t>(Online::BattleMessageType::LeaderScore));
      p.Write(static_cast<std::uint8_t>(run));
      score.Encode(p);
    } else {
      ChaseScoreForm chase;
      chase.finalScore = finalScore;
      chase.chaseScore = finalScore;
      // The message type and the run number, one byte each, come before the score in both
      // branches.
      p.Write(static_cast<std::uint8_t>(Online::BattleMessageType::ChaserScore));
      p.Write(static_cast<std::uint8_t>(run));
      chase.Encode(p);
    }
  });
}

void BattleRival::Quit() {
  rival_->RequestRoomQuit([](Quarlo::Net::FailCode) {});
  silent_ = true;
}

void BattleRival::Step() {
  rival_->Update();
  // Loopback datagrams take a moment; the frames here run faster than real time.
  std::this_thread::sleep_for(std::chrono::microseconds(300));
  // Checked only after the lobby's update, so a silent rival still handles lobby traffic, such as
  // the answer to its own quit request.
  if (silent_) return;
  const auto room = rival_->GetRoom();
  BattleRaceOnline* race = Race();
  if (!room || !race || !race->room) return;
  const auto self = room->GetLocalPlayer();
  if (!self) return;
  Quarlo::Net::Packet packet;
  // Id, secret and scene id come from the rival's own room, so the packet carries the rival's
  // identity and not the player's.
  Online::RelayFrames::WriteHeader(packet, room->id, room->Secret, self->id_scene);
  // Before the race is on track only the header goes out. Once the run is finished full frames are
  // sent in any state, so the finished flag still reaches the player.
  if (race->state != BattleRaceOnline::State::InTrack && !finished_) {
    rival_->repeater.Send(packet);
    return;
  }
  if (!race->heroCar || !race->rivalCar) return;
  const FrameData frame = RivalFrame(*race);
  Online::RelayFrames::WriteFrame(packet, frame, rival_->watchTime(), SuspensionFrameData{}, nullptr);
  // The battle part follows the car's frame in the same packet, so the order of the two Encode and
  // Write calls matters.
  Online::BattleFrame live;
  live.score = kLiveScore;
  live.finished = finished_;
  live.Encode(packet);
  rival_->repeater.Send(packet);
}

}  // namespace cs::test
