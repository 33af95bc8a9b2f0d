/*
 * Converts the battle state and the head of battle messages to and from packet bytes. Encode and
 * Decode must agree on the order of score, fail type and flags. BattleMessageHead::Read takes the
 * sender and kind, leaving the rest of the body to the caller.
 */
#include "online/race/battle_frame.h"

#include "core/math_utils.h"
#include "wire/packet.h"

#include <cmath>

namespace cs::Online {
namespace {

constexpr std::uint8_t kFinishedBit = 1;
constexpr std::uint8_t kYellowCardBit = 2;
constexpr std::uint8_t kSlowMotionBit = 4;
constexpr std::int32_t kHeaderLength = 6;
// The highest fail type Decode accepts; a type added after it is refused until this constant
// moves.
constexpr auto kLastFail = BigFailType::RamHeadCar;

}  // namespace

std::uint8_t BattleFrame::ScoreByte(float instant) {
  // NaN is tested explicitly because it fails both range comparisons and would reach the cast.
  // Ties go to the even number: 12.5 gives 12 and 13.5 gives 14.
  if (std::isnan(instant) || instant <= 0) return 0;
  if (instant >= kMaxScore) return kMaxScore;
  return static_cast<std::uint8_t>(MathUtils::RoundHalfEven(instant));
}

void BattleFrame::Encode(Quarlo::Net::Packet& p) const {
  p.Write(score);
  p.Write(static_cast<std::uint8_t>(bigFail));
  // A finished run in slow motion travels as 1 + 4 = 5.
  std::uint8_t flags = 0;
  if (finished) flags |= kFinishedBit;
  if (yellowCard) flags |= kYellowCardBit;
  if (slowMotion) flags |= kSlowMotionBit;
  p.Write(flags);
}

bool BattleFrame::Decode(Quarlo::Net::Packet& p) {
  if (p.Length() - p.Position < kLength) return false;
  const std::uint8_t s = p.ReadByte();
  const std::uint8_t fail = p.ReadByte();
  const std::uint8_t flags = p.ReadByte();
  // The bytes are held in locals until this check passes, which keeps the members unchanged on
  // failure, though the packet has then moved on three bytes.
  if (fail > static_cast<std::uint8_t>(kLastFail)) return false;
  score = s;
  bigFail = static_cast<BigFailType>(fail);
  finished = (flags & kFinishedBit) != 0;
  yellowCard = (flags & kYellowCardBit) != 0;
  slowMotion = (flags & kSlowMotionBit) != 0;
  return true;
}

std::string_view BattleMessageName(BattleMessageType type) {
  switch (type) {
    case BattleMessageType::LeaderScore:
      return "LeaderScore";
    case BattleMessageType::ChaserScore:
      return "ChaserScore";
    case BattleMessageType::UpdatePing:
      return "UpdatePing";
    case BattleMessageType::TireRepair:
      return "TireRepair";
    case BattleMessageType::TapRepair:
      return "TapRepair";
    case BattleMessageType::Repair:
      return "Repair";
    case BattleMessageType::RestartBattle:
      return "RestartBattle";
    case BattleMessageType::ContestStartSignal:
      return "ContestStartSignal";
  }
  // Reached by values outside the enum, which Read can produce because it casts the raw byte
  // unchecked.
  return "Unknown";
}

std::optional<BattleMessageHead> BattleMessageHead::Read(Quarlo::Net::Packet& p) {
  p.Position = kHeaderLength;
  // Eight bytes of sender id and one of kind; score kinds need a tenth for the run number.
  if (p.Length() - p.Position < 9) return std::nullopt;
  BattleMessageHead head;
  head.sender = p.ReadUInt64();
  head.rawType = p.ReadByte();
  head.type = static_cast<BattleMessageType>(head.rawType);
  if (head.type == BattleMessageType::LeaderScore || head.type == BattleMessageType::ChaserScore) {
    if (p.Length() - p.Position < 1) return std::nullopt;
    head.lapIndex = p.ReadByte();
  }
  return head;
}

}  // namespace cs::Online
