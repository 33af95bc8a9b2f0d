// The room server's rules fed a stream of datagrams from a few senders on both ports.
// Input: records of [flags][length][bytes]; flags bit 0 picks the game port, bits 1-2 the sender,
// bit 3 ticks the clock past the resend and silence limits before the datagram.
#include "server/rooms/room_rules.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

class NullWire final : public cs::rooms::RoomWire {
 public:
  bool SendLobby(std::span<const std::uint8_t>, cs::IpEndpoint) override { return true; }
  bool SendGame(std::span<const std::uint8_t>, cs::IpEndpoint) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NullWire wire;
  cs::rooms::RoomSettings settings;
  settings.maxPlayers = 8;
  settings.maxRooms = 4;
  cs::rooms::RoomRules rules(settings, wire, [](std::uint64_t, std::uint32_t) { return cs::rooms::Admit::Yes; });
  std::int64_t now = 1000;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t flags = data[at];
    const std::size_t length = data[at + 1] | (flags & 0xF0) << 4;
    at += 2;
    const std::size_t n = length < size - at ? length : size - at;
    const std::span<const std::uint8_t> datagram(data + at, n);
    at += n;
    const cs::IpEndpoint from{0x0A000001u + ((flags >> 1) & 3u), static_cast<std::uint16_t>(4000 + ((flags >> 1) & 3))};
    if (flags & 8) {
      now += 40'000;
      rules.Tick(now);
    } else {
      now += 7;
    }
    if (flags & 1) {
      rules.OnGame(datagram, from, now);
    } else {
      rules.OnLobby(datagram, from, now);
    }
  }
  rules.Tick(now + 200'000);
  (void)rules.Counts();
  return 0;
}
