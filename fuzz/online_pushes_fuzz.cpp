// What the room server sends the game: lobby replies and pushes, read into one room as a session would,
// and the relay records forwarded from the other members during a race.
// Input: records of [kind][length][datagram]; each datagram starts with the 6-byte lobby header.
#include "fuzz_quiet.h"
#include "online/race/battle_frame.h"
#include "online/race/damage_syner.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "online/splitted_bytes.h"
#include "online/statist/statist_data.h"
#include "wire/lobby_bodies.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>

namespace {

using cs::Quarlo::Net::BodyReader;
using cs::Quarlo::Net::Packet;
namespace net = cs::Quarlo::Net;

// Callers pass kinds of 0x80 and above, whose 128 values cover every remainder of 12: 0x80 is 128,
// remainder 8, a chat body, while 0x84 gives 0, a check-in reply. Results are dropped; a throwing
// reader is caught in the record loop.
void ReadBody(std::uint8_t kind, Packet& packet) {
  BodyReader in(packet);
  switch (kind % 12) {
    case 0:
      (void)net::CheckinReply::Read(in);
      break;
    case 1:
      (void)net::ListReply::Read(in);
      break;
    case 2:
      (void)net::ListPageReply::Read(in);
      break;
    case 3:
      (void)net::KeyRoomReply::Read(in);
      break;
    case 4:
      (void)net::OkOrFail::Read(in);
      break;
    case 5:
      (void)net::ResumeReply::Read(in);
      break;
    case 6:
      (void)net::StartRaceBody::Read(in);
      break;
    case 7:
      (void)net::BlockPush::Read(in);
      break;
    case 8:
      (void)net::ChatBody::Read(in);
      break;
    case 9:
      (void)net::BulletinBody::Read(in);
      break;
    case 10:
      (void)net::PingEcho::Read(in);
      break;
    default:
      (void)net::CarDataChunk::Read(in);
      break;
  }
}

void ReadRelay(Packet& packet) {
  cs::Online::RelayFrames::ForEachRecord(packet, false, [&](const cs::Online::RelayFrames::Record& record) {
    if (record.IsReady()) return;
    // Each record that is not a ready mark is decoded under both layouts, without a trailer and
    // with a battle frame behind it. A layout that does not decode is skipped without giving up
    // the other.
    for (int trailer : {0, cs::Online::BattleFrame::kLength}) {
      cs::Online::RelayFrames::Frame frame;
      if (!cs::Online::RelayFrames::DecodeFrame(packet, record, trailer, frame)) continue;
      (void)cs::Online::DamageSyner::CheckBlock(packet, frame.damageBlock, frame.trailer);
      if (trailer > 0) {
        // Decode is given no offset, so the packet's position must first be moved to the trailer.
        packet.Position = frame.trailer;
        cs::Online::BattleFrame battle;
        (void)battle.Decode(packet);
      }
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::Quiet();
  // Room and chunk collector outlive the loop, so later records meet the state earlier ones left,
  // yet each input starts afresh.
  auto room = std::make_shared<cs::Online::Room>();
  net::SplittedBytes carData;
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t kind = data[at];
    // Eleven bits, low byte first: 0x34 then 0x0A gives 52 + (2 << 8) = 564. The upper five bits
    // of the second byte are ignored.
    const std::size_t length = data[at + 1] | (data[at + 2] & 0x07) << 8;
    at += 3;
    // A length past the end is cut to what is left: 564 with 100 bytes remaining becomes 100, and
    // the loop then ends.
    const std::size_t n = length < size - at ? length : size - at;
    Packet packet(std::span<const std::uint8_t>(data + at, n));
    at += n;
    // The offset has already moved on, so skipping a datagram too short for its header keeps the
    // following records aligned.
    if (n < static_cast<std::size_t>(Packet::HeaderLength)) continue;
    packet.id = Packet::GetIDFromBytes(packet.data, 1);
    packet.Position = Packet::HeaderLength;
    // Inside the loop, so a throw costs one record and the rest still run.
    try {
      switch (kind >> 4) {
        case 0:
          room->Update(packet, true);
          break;
        case 1:
          room->UpdateElement(packet);
          break;
        case 2:
          room->ReadListData(packet);
          break;
        case 3:
          (void)carData.Update(packet, "rival");
          break;
        case 4:
          ReadRelay(packet);
          break;
        case 5:
          (void)cs::Online::BattleMessageHead::Read(packet);
          break;
        case 6:
          if (packet.Length() >= cs::Online::StatistDataPacket::Length)
            (void)cs::Online::StatistDataPacket::Read(packet);
          break;
        case 7:
          // The state comes from the kind alone: 0x73 sets state 3.
          room->SetState(static_cast<net::RoomState>(kind & 7));
          break;
        default:
          ReadBody(kind, packet);
          break;
      }
    } catch (const std::exception&) {
      // The lobby drops a datagram whose body runs out: what matters is that nothing breaks.
    }
  }
  return 0;
}
