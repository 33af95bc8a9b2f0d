#pragma once
// The room servers' statistics as the administrators' pane shows them: the reply a server sends to a statistics
// request, and one row of the pane with the rates worked out against the first reply the row heard.
#include "online/online_calls.h"
#include "wire/net_statist.h"
#include "wire/packet.h"

#include <cstdint>
#include <optional>

namespace cs::Online {

/// One statistics reply, read from byte 6 of its datagram (the header is not looked at).
struct StatistDataPacket {
  /// Header and body: a shorter datagram is no reply.
  static constexpr std::int32_t Length = Quarlo::Net::Packet::HeaderLength + 224;

  std::int32_t index = 0;
  /// The server's clock, in 100-nanosecond ticks.
  std::int64_t ticks = 0;
  std::int32_t roomCount = 0;
  std::int32_t roomRunningCount = 0;
  std::int32_t roomBattleCount = 0;
  std::int32_t playersTotal = 0;
  std::int32_t playersMatching = 0;
  Quarlo::Net::NetStatist LobbyNS;
  Quarlo::Net::NetStatist GameNS;
  float ram = 0;         // bytes
  std::int32_t cpu = 0;  // percent
  std::int32_t splitRatio = 0;
  std::int32_t smallMTU = 0;

  /// Reads the body from byte 6; throws EndOfInput when the datagram is shorter than a reply.
  static StatistDataPacket Read(Quarlo::Net::Packet& packet);
  /// Writes the body at the packet's cursor, as a room server does.
  void Write(Quarlo::Net::Packet& packet) const;
};

/// One row of the statistics pane: a region's server, or the total of them all.
struct StatistData {
  Region region = Region::EastUs;
  std::int32_t index = 0;
  bool total = false;
  /// The first reply of the row, against which the rates are measured.
  std::optional<StatistDataPacket> first;
  std::int32_t roomCount = 0;
  std::int32_t roomRunningCount = 0;
  std::int32_t roomBattleCount = 0;
  std::int32_t playersTotal = 0;
  std::int32_t playersMatching = 0;
  std::int32_t cpu = 0;
  std::int32_t splitRatio = 0;
  std::int32_t smallMTU = 0;
  float ram = 0;
  /// Mean traffic since the first reply, bytes per second.
  float sentBpsLobby = 0;
  float recvBpsLobby = 0;
  float sentBpsGame = 0;
  float recvBpsGame = 0;

  /// Takes a reply: the first becomes the reference, later ones give the rates; the counts are copied.
  void Update(const StatistDataPacket& reply);
  /// Adds every number of `row` to this one.
  void Add(const StatistData& row);
  /// Sets every number to 0.
  void Clear();

  /// Rows are the same row when they stand for the same place in the list.
  bool operator==(const StatistData& other) const { return index == other.index && total == other.total; }
};

}  // namespace cs::Online
