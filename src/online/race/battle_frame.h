#pragma once
// The three bytes an online battle appends to every relay frame, and the battle messages the lobby channel
// carries between the two racers (and, for the repair and contest kinds, the room chat and the free run).
#include "events/course/big_fail.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace cs::Quarlo::Net {
class Packet;
}

namespace cs::Online {

/// The sender's live state in a battle run: what the rival's scorer and HUD need between score messages.
struct BattleFrame {
  static constexpr int kLength = 3;  // bytes on the wire
  static constexpr std::uint8_t kMaxScore = 254;

  std::uint8_t score = 0;  // instant run score, rounded half to even and capped
  BigFailType bigFail = BigFailType::NotFail;
  bool finished = false;
  bool yellowCard = false;
  bool slowMotion = false;  // the sender's run is over and its slow motion is on

  /// The byte an instant score travels as: nearest integer, ties to even, 0 to 254 (NaN gives 0).
  static std::uint8_t ScoreByte(float score);
  void SetScore(float instant) { score = ScoreByte(instant); }

  void Encode(Quarlo::Net::Packet& p) const;
  /// False, leaving the frame as it was, when fewer than three bytes remain or the fail type is unknown.
  bool Decode(Quarlo::Net::Packet& p);
};

/// The kinds of lobby command BattleMessage: the byte after the sender id.
enum class BattleMessageType : std::uint8_t {
  LeaderScore = 0,
  ChaserScore = 1,
  UpdatePing = 2,
  TireRepair = 3,
  TapRepair = 4,
  Repair = 5,
  RestartBattle = 6,
  ContestStartSignal = 7,
};

std::string_view BattleMessageName(BattleMessageType type);

/// A battle message as read from its packet: after the header and the sender's id, the kind; for the score
/// kinds the run number follows, and the packet is left at the score record.
struct BattleMessageHead {
  std::uint64_t sender = 0;
  BattleMessageType type = BattleMessageType::LeaderScore;
  std::uint8_t rawType = 0;
  std::uint8_t lapIndex = 0;  // score kinds only

  /// None when the body is too short for what its kind needs before the record.
  static std::optional<BattleMessageHead> Read(Quarlo::Net::Packet& p);
};

}  // namespace cs::Online
