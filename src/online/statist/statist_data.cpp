/*
 * Converts statistics replies to and from their wire form and turns successive replies into the
 * numbers of a row. Read and Write must keep the same field order, since the body carries no field
 * names. A row keeps its first reply as the reference for mean traffic rates, while its counts
 * follow the latest reply handed to Update. Add and Clear let the pane rebuild its total row.
 */
#include "online/statist/statist_data.h"

#include "wire/lobby_protocol.h"

namespace cs::Online {
namespace {

using Quarlo::Net::BodyReader;
using Quarlo::Net::NetStatist;

constexpr double kTicksPerSecond = 1e7;

// The order of this list is the wire order; note that bytes precede the count for sent traffic but
// follow it for received. Eleven counters of 8 bytes make 88 bytes, so the two blocks take 176 of
// the 224 body bytes.
NetStatist ReadStatist(BodyReader& in) {
  NetStatist ns;
  for (std::int64_t* counter :
       {&ns.SentBytes, &ns.SentCount, &ns.SentFails, &ns.RecvCount, &ns.RecvBytes, &ns.ResentCount, &ns.SentAcknowledge,
        &ns.WrongLengthCount, &ns.WrongHeadCount, &ns.RoomStarted, &ns.MatchStarted})
    *counter = in.Int64();
  return ns;
}

// Subtracts as integers before converting, so large counters keep their exact difference. From
// 1,000,000 to 3,000,000 bytes in 5 s gives 400,000 per second.
float Rate(std::int64_t now, std::int64_t then, double seconds) {
  return static_cast<float>(static_cast<double>(now - then) / seconds);
}

}  // namespace

StatistDataPacket StatistDataPacket::Read(Quarlo::Net::Packet& packet) {
  // Sets the cursor itself, so the caller's position does not matter.
  packet.Position = Quarlo::Net::Packet::HeaderLength;
  BodyReader in(packet);
  StatistDataPacket reply;
  reply.index = in.Int32();
  reply.ticks = in.Int64();
  reply.roomCount = in.Int32();
  reply.roomRunningCount = in.Int32();
  reply.roomBattleCount = in.Int32();
  reply.playersTotal = in.Int32();
  reply.playersMatching = in.Int32();
  reply.LobbyNS = ReadStatist(in);
  reply.GameNS = ReadStatist(in);
  reply.ram = in.Float();
  reply.cpu = in.Int32();
  reply.splitRatio = in.Int32();
  reply.smallMTU = in.Int32();
  return reply;
}

// Starts at the current cursor, unlike Read. The type of a field decides how many bytes are
// written, so changing one also changes the layout.
void StatistDataPacket::Write(Quarlo::Net::Packet& packet) const {
  packet.Write(index);
  packet.Write(ticks);
  packet.Write(roomCount);
  packet.Write(roomRunningCount);
  packet.Write(roomBattleCount);
  packet.Write(playersTotal);
  packet.Write(playersMatching);
  LobbyNS.Encode(packet);
  GameNS.Encode(packet);
  packet.Write(ram);
  packet.Write(cpu);
  packet.Write(splitRatio);
  packet.Write(smallMTU);
}

void StatistData::Update(const StatistDataPacket& reply) {
  if (!first) {
    // One reply gives no interval, so the rates stay as they were, 0 in a new row.
    first = reply;
  } else if (reply.ticks > first->ticks) {
    // The guard above keeps the interval positive, so nothing is divided by zero. The reference
    // does not move: ticks 50,000,000 and 100,000,000 lie 5 s apart, and the next reply is again
    // measured from the first.
    const double seconds = static_cast<double>(reply.ticks - first->ticks) / kTicksPerSecond;
    sentBpsLobby = Rate(reply.LobbyNS.SentBytes, first->LobbyNS.SentBytes, seconds);
    recvBpsLobby = Rate(reply.LobbyNS.RecvBytes, first->LobbyNS.RecvBytes, seconds);
    sentBpsGame = Rate(reply.GameNS.SentBytes, first->GameNS.SentBytes, seconds);
    recvBpsGame = Rate(reply.GameNS.RecvBytes, first->GameNS.RecvBytes, seconds);
  }
  roomCount = reply.roomCount;
  roomRunningCount = reply.roomRunningCount;
  roomBattleCount = reply.roomBattleCount;
  playersTotal = reply.playersTotal;
  playersMatching = reply.playersMatching;
  cpu = reply.cpu;
  splitRatio = reply.splitRatio;
  smallMTU = reply.smallMTU;
  ram = reply.ram;
}

// Plain sums, even for percentages; StatistPane::RecountTotal does the averaging afterwards.
void StatistData::Add(const StatistData& row) {
  roomCount += row.roomCount;
  roomRunningCount += row.roomRunningCount;
  roomBattleCount += row.roomBattleCount;
  playersTotal += row.playersTotal;
  playersMatching += row.playersMatching;
  cpu += row.cpu;
  splitRatio += row.splitRatio;
  smallMTU += row.smallMTU;
  ram += row.ram;
  sentBpsLobby += row.sentBpsLobby;
  recvBpsLobby += row.recvBpsLobby;
  sentBpsGame += row.sentBpsGame;
  recvBpsGame += row.recvBpsGame;
}

// Leaves region, index, total and first alone, so a cleared total row is still the same row to
// operator==.
void StatistData::Clear() {
  roomCount = roomRunningCount = roomBattleCount = playersTotal = playersMatching = 0;
  cpu = splitRatio = smallMTU = 0;
  ram = sentBpsLobby = recvBpsLobby = sentBpsGame = recvBpsGame = 0;
}

}  // namespace cs::Online
