/*
 * Feeds hand-built packets straight into a Room, without a network, and checks what it keeps,
 * drops and tells its listeners. UpdatePacket and Member build the room updates, and RoomEvents
 * writes the callbacks into one string, so that a single comparison covers both which of them ran
 * and in what order. A packet gets its id when it is built, so the order of building decides which
 * update is older, whatever the order of delivery.
 */
#include "online/room.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

using Quarlo::Net::BeginCommand;
using Quarlo::Net::MemberRecord;
using Quarlo::Net::RoomUpdateBody;

// The first member becomes the host; with no members the host's scene id is 0. Tests that need a
// stale update build it early and deliver it late.
std::shared_ptr<Packet> UpdatePacket(std::uint16_t roomId, std::vector<MemberRecord> members,
                                     std::uint8_t audiences = 0) {
  RoomUpdateBody body;
  body.roomId = roomId;
  body.mode = 1;
  body.name = "Night";
  body.hostSceneId = members.empty() ? 0 : members[0].sceneId;
  body.audiences = audiences;
  body.members = std::move(members);
  auto packet = std::make_shared<Packet>();
  BeginCommand(*packet, LobbyCmd::RoomUpdate);
  body.Write(*packet);
  return packet;
}

// Only the id and the scene differ between members: Member(2, 1) is "P2" in scene 1.
MemberRecord Member(std::uint64_t id, std::uint8_t scene) {
  return {id, "P" + std::to_string(id), scene, 40, 1, "S13", 200};
}

// Attach it after the set-up updates, or clear the log, to leave their events out. The callbacks
// hold its address and the room's, so it must stay where it is and be alive whenever the room
// fires.
struct RoomEvents {
  explicit RoomEvents(Room& room) {
    room.OnPlayerComein.Add([this](const std::shared_ptr<Player>& p, int index) {
      log += "in " + std::to_string(p->id) + "@" + std::to_string(index) + ";";
    });
    room.OnPlayerQuit.Add([this](const std::shared_ptr<Player>& p) { log += "out " + std::to_string(p->id) + ";"; });
    room.OnRoomUpdated.Add([this](const std::shared_ptr<Room>&) { log += "updated;"; });
    room.UpdateHandler = [this] { log += "handler;"; };
    // Reads the state from the room itself, so the log shows the value already in force when the
    // handler runs.
    room.StateHandler = [this, &room] { log += "state " + std::to_string(static_cast<int>(room.state)) + ";"; };
  }
  std::string log;
};

TEST(Room, MembersKeepTheirObjectsAcrossUpdatesAndComersAndLeaversAreTold) {
  auto room = std::make_shared<Room>();
  RoomEvents events(*room);
  room->Update(*UpdatePacket(4, {Member(1, 0), Member(2, 1)}), true);
  EXPECT_EQ(room->id, 4);
  const auto kept = room->GetPlayer(2);
  events.log.clear();
  room->Update(*UpdatePacket(4, {Member(2, 1), Member(3, 2)}), true);
  EXPECT_EQ(room->GetPlayer(2), kept);
  // The comer is told before the leaver, and both before the handler and the general event. The
  // index is the place in the new member list: player 3 stands at 1 although its scene is 2.
  EXPECT_EQ(events.log, "in 3@1;out 1;handler;updated;");
  EXPECT_EQ(room->players.size(), 2u);
}

TEST(Room, UpdatesWhileStartingWaitForTheRaceAndOlderOnesAreDropped) {
  auto room = std::make_shared<Room>();
  room->Update(*UpdatePacket(4, {Member(1, 0)}), true);
  const auto older = UpdatePacket(4, {Member(1, 0), Member(5, 1)});
  const auto newer = UpdatePacket(4, {Member(1, 0), Member(6, 1)});
  room->SetState(RoomState::Starting);
  RoomEvents events(*room);
  // Delivered in reverse: the update built last comes first, and neither may touch the room while
  // it is Starting.
  room->Update(*newer, true);
  room->Update(*older, true);
  EXPECT_EQ(events.log, "");
  // The waiting update is applied inside this call, after the state handler, which is why the log
  // begins with the state.
  room->SetState(RoomState::Running);
  // The newer one applies; the older, arriving later, is stale by its packet id.
  EXPECT_EQ(events.log, "state 4;in 6@1;handler;updated;");
  EXPECT_EQ(room->players.back()->id, 6u);
}

TEST(Room, AnUpdateOfAnotherRoomIsDroppedButItsIdStillCounts) {
  test::ExpectedError guard("RoomUpdate diff id 4 -> 9");
  auto room = std::make_shared<Room>();
  // Built first, so it has the lowest id of the three; its second member must not appear when it
  // is delivered last.
  const auto older = UpdatePacket(4, {Member(1, 0), Member(2, 1)});
  room->Update(*UpdatePacket(4, {Member(1, 0)}), true);
  room->Update(*UpdatePacket(9, {Member(7, 0)}), true);
  room->Update(*older, true);
  EXPECT_EQ(room->id, 4);
  ASSERT_EQ(room->players.size(), 1u);
  EXPECT_EQ(room->players[0]->id, 1u);
}

TEST(Room, AnUpdateWhilePreparingCallsTheHandlerThenReturnsToWaitThenTells) {
  auto room = std::make_shared<Room>();
  room->Update(*UpdatePacket(4, {Member(1, 0)}), true);
  room->SetState(RoomState::Prepare);
  RoomEvents events(*room);
  // The handler runs while the room is still in Prepare, and listeners of OnRoomUpdated find it
  // already back in state 1.
  room->Update(*UpdatePacket(4, {Member(1, 0)}, 3), true);
  EXPECT_EQ(events.log, "handler;state 1;updated;");
  // The audience count is a static of Room, not a value kept per object.
  EXPECT_EQ(Room::AudienceCount, 3);
}

TEST(Room, ElementUpdatesKeepTheLastPayloadAndMuteTheAudience) {
  auto room = std::make_shared<Room>();
  room->Update(*UpdatePacket(4, {Member(1, 0)}), true);
  std::vector<std::vector<std::uint8_t>> seen;
  room->OnRoomElementUpdate.Add([&](const ElementData& data) { seen.push_back(data.data); });
  Packet packet;
  BeginCommand(packet, LobbyCmd::ElementUpdate);
  // Two entries for kind 1, the start point, and one for kind 3. Each raises its own event, giving
  // three, and the later start payload {3} replaces {1, 2}. Sending the packet again adds no
  // event, since its id has been seen.
  Quarlo::Net::ElementUpdateBody{0, 4, {{1, {1, 2}}, {1, {3}}, {3, {1}}}}.Write(packet);
  room->UpdateElement(packet);
  room->UpdateElement(packet);  // the same id again
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(room->GetRoomElement(RoomElement::StartPoint)->data, (std::vector<std::uint8_t>{3}));
  EXPECT_TRUE(room->MuteAudiences);
}

// With no members, id 0 must not pass for the host, while car data count as ready because there is
// nobody to wait for.
TEST(Room, NoHostWithoutMembers) {
  Room room;
  EXPECT_FALSE(room.AmIHoster());
  EXPECT_FALSE(room.IsHost(0));
  EXPECT_TRUE(room.IsAllCarDataReady());
}

}  // namespace
}  // namespace cs::Online
