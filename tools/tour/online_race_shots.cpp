/*
 * Stages online free-run races with no room server, for two pictured shots. Each shot builds a
 * room in memory, hands it to the lobby, loads the race and waits for it to be inited. Then, once
 * a frame, it snapshots a car already in the scene, moves the copy to the wanted place, encodes it
 * as a relay datagram and passes it to the race's own message handler. The other cars therefore
 * move only while the shot's loop keeps feeding them.
 */
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/frame_data.h"
#include "core/file_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "online/lobby.h"
#include "online/player.h"
#include "online/race/free_run_online.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "wire/nano_buf.h"
#include "wire/packet.h"

#include <memory>
#include <string>
#include <vector>

namespace cs::tour {
namespace {

// The same id goes into the rival's player entry, the relay header and the datagram, so that the
// fed frames match the player in the room.
constexpr std::uint8_t kRivalScene = 1;

/// A free-run room of two: this player and a rival who drives the same car.
std::shared_ptr<Online::Room> TwoPlayerRoom() {
  auto room = std::make_shared<Online::Room>();
  room->id = 7;
  room->mode = Online::GameMode::Free;
  room->trackId = 1;
  room->maxPlayers = 4;
  // Set before the players are made, since both of their ids are taken from it.
  room->localId = Online::Lobby::Ins().MyId();
  auto self = Online::Player::CreateLocal();
  self->id = room->localId;
  self->id_scene = 0;
  auto rival = std::make_shared<Online::Player>();
  rival->id = room->localId + 1;
  rival->name = "Rival";
  rival->id_scene = kRivalScene;
  const auto car = DataManager::Ins().playerData->mainCar();
  // The rival's car is the local player's, encoded and compressed into the form a player carries
  // it in, then marked valid by hand because no network reply does so here.
  rival->carSB.data = FileUtils::Compress(Pelnet::NanoBuf::Encode(car, 0, false));
  rival->carSB.Valid = true;
  room->players = {self, rival};
  return room;
}

// Null while no race manager exists or its current race is of another type, so callers ask again
// on every frame instead of keeping the pointer.
Online::FreeRunOnline* Race() {
  RaceManager* rm = RaceManager::instance.TryGet();
  return rm ? dynamic_cast<Online::FreeRunOnline*>(rm->currentRace.TryGet()) : nullptr;
}

/// The rival's frame as the room server would forward it: drawn `ahead` and `right` of our own car.
void FeedRivalFrame(Online::FreeRunOnline& race, float ahead, float right) {
  DriftCarV4* own = race.car.TryGet();
  if (!own) return;
  FrameData frame;
  Playback::Snapshoot(*own, frame);
  const Node& node = own->GetNode();
  // The offset is in the car's own axes, x to the right and z ahead, so it turns with the car.
  frame.position = node.TransformPoint(Vec3(right, 0, ahead));
  Quarlo::Net::Packet sent;
  Online::RelayFrames::WriteHeader(sent, 7, 0, kRivalScene);
  Online::RelayFrames::WriteFrame(sent, frame, Online::Lobby::Ins().watchTime(), SuspensionFrameData{}, nullptr);
  // The length byte counts the scene id and the frame bytes but not itself: a 50-byte frame gives
  // 51. It is a single byte, so the frame must stay within 254 bytes.
  std::vector<std::uint8_t> datagram{static_cast<std::uint8_t>(sent.Length() - Online::RelayFrames::HeaderSize + 1),
                                     kRivalScene};
  // The sender's header is left out; after the length and scene id come the frame bytes alone.
  datagram.insert(datagram.end(), sent.data.begin() + Online::RelayFrames::HeaderSize,
                  sent.data.begin() + sent.Length());
  Quarlo::Net::Packet forwarded(datagram);
  race.OnRelayMessage(forwarded);
}

/// Both cars on track 1, the rival drawn from its relay frames beside us while we drive off.
void TwoCars(test::GameHarness& game) {
  test::UiDriver driver(game);
  // TwoPlayerRoom reads the player's car through playerData, so both must be there first.
  game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); });
  auto room = TwoPlayerRoom();
  Online::Lobby::Ins().SetRoom(room);
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Online_Free;
  if (const auto* track = room->Track()) request->track = *track;
  RaceManager::LoadRace(request);
  // The race is tested for null before its flag is read. The wait's result is not used, which is
  // why the loop below checks Race() again.
  game.WaitFor([] { return Race() && Race()->inited; }, 900);
  game.Hold(Key::Up);
  for (int i = 0; i < 150; ++i) {
    // Measured afresh from our car each frame, so the rival stays 7 ahead and 3 to the right as we
    // drive off.
    if (Online::FreeRunOnline* race = Race()) FeedRivalFrame(*race, 7, 3);
    game.Frames(1);
  }
}

/// A member of a free-run room who drives the player's own car under `name`.
std::shared_ptr<Online::Player> Driver(const Online::Room& room, std::uint8_t sceneId, const std::string& name) {
  auto member = std::make_shared<Online::Player>();
  // With scene ids 1 and 2 the members get localId + 1 and localId + 2, so neither is taken for
  // the local player.
  member->id = room.localId + sceneId;
  member->name = name;
  member->id_scene = sceneId;
  const auto car = DataManager::Ins().playerData->mainCar();
  member->carSB.data = FileUtils::Compress(Pelnet::NanoBuf::Encode(car, 0, false));
  member->carSB.Valid = true;
  return member;
}

/// A frame for member `sceneId`, as the room server forwards it: drawn at `offset` from member `fromScene`'s car.
void FeedMemberFrame(Online::FreeRunOnline& race, std::uint8_t sceneId, std::uint8_t fromScene, Vec3 offset) {
  const auto found = race.netPlayers.find(fromScene);
  // Nothing is fed until the member is known to the race and has a live car, as the snapshot needs
  // one to copy.
  if (found == race.netPlayers.end() || !found->second->car.Live()) return;
  DriftCarV4& drawn = found->second->car.Get();
  FrameData frame;
  Playback::Snapshoot(drawn, frame);
  frame.position = drawn.GetNode().TransformPoint(offset);
  Quarlo::Net::Packet sent;
  Online::RelayFrames::WriteHeader(sent, 7, 0, sceneId);
  Online::RelayFrames::WriteFrame(sent, frame, Online::Lobby::Ins().watchTime(), SuspensionFrameData{}, nullptr);
  std::vector<std::uint8_t> datagram{static_cast<std::uint8_t>(sent.Length() - Online::RelayFrames::HeaderSize + 1),
                                     sceneId};
  datagram.insert(datagram.end(), sent.data.begin() + Online::RelayFrames::HeaderSize,
                  sent.data.begin() + sent.Length());
  Quarlo::Net::Packet forwarded(datagram);
  race.OnRelayMessage(forwarded);
}

/// A spectator in a room of two drivers: the spectator bar at the bottom, a name over each car.
void Spectator(test::GameHarness& game) {
  game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); });
  auto room = std::make_shared<Online::Room>();
  room->id = 7;
  room->mode = Online::GameMode::Free;
  room->trackId = 1;
  room->maxPlayers = 4;
  room->localId = Online::Lobby::Ins().MyId();
  room->players = {Driver(*room, 1, "Kaito"), Driver(*room, 2, "Mireille")};
  room->SetLocalAudience();
  Online::Lobby::Ins().SetRoom(room);
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Online_Free;
  if (const auto* track = room->Track()) request->track = *track;
  RaceManager::LoadRace(request);
  game.WaitFor([] { return Race() && Race()->inited; }, 900);
  for (int i = 0; i < 90; ++i) {
    if (Online::FreeRunOnline* race = Race()) {
      // Member 1 is placed 0.3 ahead of where it is drawn now, so it creeps forward frame by
      // frame. Member 2 is placed from member 1's car, 3 to the right and 9 ahead, and so follows
      // the same motion.
      FeedMemberFrame(*race, 1, 1, Vec3(0, 0, 0.3f));
      FeedMemberFrame(*race, 2, 1, Vec3(3, 0, 9));
    }
    game.Frames(1);
  }
}

}  // namespace

void AddOnlineRaceShots(std::vector<Shot>& shots) {
  test::HarnessOptions options;
  options.draw = true;
  shots.push_back({"online-race", "two-cars", options, TwoCars});
  shots.push_back({"online-race", "spectator", options, Spectator});
}

}  // namespace cs::tour
