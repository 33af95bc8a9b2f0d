/*
 * Moves the eleven counters through the packet's cursor as eight-byte values. Nothing in the bytes
 * names a counter, so the lists in Encode and Decode must keep the same order.
 */
#include "wire/net_statist.h"

namespace cs::Quarlo::Net {

void NetStatist::Encode(Packet& packet) const {
  for (const std::int64_t counter : {SentBytes, SentCount, SentFails, RecvCount, RecvBytes, ResentCount,
                                     SentAcknowledge, WrongLengthCount, WrongHeadCount, RoomStarted, MatchStarted}) {
    packet.Write(counter);
  }
}

void NetStatist::Decode(Packet& packet) {
  // A read past the buffer throws partway, with the earlier counters already replaced.
  for (std::int64_t* counter : {&SentBytes, &SentCount, &SentFails, &RecvCount, &RecvBytes, &ResentCount,
                                &SentAcknowledge, &WrongLengthCount, &WrongHeadCount, &RoomStarted, &MatchStarted}) {
    *counter = packet.ReadInt64();
  }
}

}  // namespace cs::Quarlo::Net
