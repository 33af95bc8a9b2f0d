/*
 * Turns lobby command and fail codes into printable names, starts outgoing packets, and reads
 * incoming bodies with bounds checks. BeginCommand or BeginReply must run before a body is
 * written, because they lay down the header that the body follows. On the way in, the typed
 * BodyReader methods first pass through Need, which compares the wanted size with Remaining and
 * throws EndOfInput when the body is too short. The reader keeps no cursor of its own: the
 * packet's Position is the shared state, and the packet's read calls work from it.
 */
#include "wire/lobby_protocol.h"

#include <string>

namespace cs::Quarlo::Net {

// Takes the raw byte, so a value that matches no case can still be printed: 200 would come back as
// "200" if no command had that value.
std::string LobbyCmdName(std::uint8_t cmd) {
  switch (static_cast<LobbyCmd>(cmd)) {
    case LobbyCmd::ACK:
      return "ACK";
    case LobbyCmd::Checkin:
      return "Checkin";
    case LobbyCmd::Ping:
      return "Ping";
    case LobbyCmd::CarData:
      return "CarData";
    case LobbyCmd::Match:
      return "Match";
    case LobbyCmd::TickMatch:
      return "TickMatch";
    case LobbyCmd::CancelMatch:
      return "CancelMatch";
    case LobbyCmd::PauseToBackground:
      return "PauseToBackground";
    case LobbyCmd::Resume:
      return "Resume";
    case LobbyCmd::KickOffBecauseLogin:
      return "KickOffBecauseLogin";
    case LobbyCmd::List:
      return "List";
    case LobbyCmd::Create:
      return "Create";
    case LobbyCmd::Join:
      return "Join";
    case LobbyCmd::Quit:
      return "Quit";
    case LobbyCmd::RoomUpdate:
      return "RoomUpdate";
    case LobbyCmd::KeyRoom:
      return "KeyRoom";
    case LobbyCmd::ListPage:
      return "ListPage";
    case LobbyCmd::Closed:
      return "Closed";
    case LobbyCmd::PrepareRace:
      return "PrepareRace";
    case LobbyCmd::ReadyRace:
      return "ReadyRace";
    case LobbyCmd::StartRace:
      return "StartRace";
    case LobbyCmd::PrepareTimeout:
      return "PrepareTimeout";
    case LobbyCmd::Kick:
      return "Kick";
    case LobbyCmd::Block:
      return "Block";
    case LobbyCmd::AdminTransfer:
      return "AdminTransfer";
    case LobbyCmd::AskCarData:
      return "AskCarData";
    case LobbyCmd::Chat:
      return "Chat";
    case LobbyCmd::BattleMessage:
      return "BattleMessage";
    case LobbyCmd::Bulletin:
      return "Bulletin";
    case LobbyCmd::Blacklist:
      return "Blacklist";
    case LobbyCmd::ElementUpdate:
      return "ElementUpdate";
    case LobbyCmd::AdminStatist:
      return "AdminStatist";
    case LobbyCmd::MTUPing:
      return "MTUPing";
  }
  // The byte is promoted to int here, so the result is decimal digits and not a character.
  return std::to_string(cmd);
}

std::string FailCodeName(FailCode code) {
  switch (code) {
    case FailCode::Success:
      return "Success";
    case FailCode::TimeOut:
      return "TimeOut";
    case FailCode::AlreadyInRoom:
      return "AlreadyInRoom";
    case FailCode::NoAvailableRoom:
      return "NoAvailableRoom";
    case FailCode::OutOfRoomID:
      return "OutOfRoomID";
    case FailCode::NoRoom:
      return "NoRoom";
    case FailCode::RoomNotWaiting:
      return "RoomNotWaiting";
    case FailCode::FullPlayers:
      return "FullPlayers";
    case FailCode::DupplicatedKey:
      return "DupplicatedKey";
    case FailCode::NotExistsKey:
      return "NotExistsKey";
    case FailCode::Blocked:
      return "Blocked";
    case FailCode::VersionDiff:
      return "VersionDiff";
    case FailCode::Busy:
      return "Busy";
    case FailCode::WrongPassword:
      return "WrongPassword";
    case FailCode::Others:
      return "Others";
  }
  return std::to_string(static_cast<std::int32_t>(code));
}

// Commands not listed fall to false, so a new command that gets a reply must be added here. Ping
// gives false although the server echoes it.
bool HasReply(LobbyCmd cmd) {
  switch (cmd) {
    case LobbyCmd::Checkin:
    case LobbyCmd::Resume:
    case LobbyCmd::List:
    case LobbyCmd::Create:
    case LobbyCmd::Join:
    case LobbyCmd::Quit:
    case LobbyCmd::KeyRoom:
    case LobbyCmd::ListPage:
    case LobbyCmd::MTUPing:
      return true;
    default:
      return false;
  }
}

void BeginCommand(Packet& packet, LobbyCmd cmd) {
  packet.GenerateHeader(static_cast<std::uint8_t>(cmd));
}

void BeginReply(Packet& packet, LobbyCmd cmd, std::uint32_t requestId) {
  packet.GenerateHeader(static_cast<std::uint8_t>(cmd));
  // Must come after the header and before the body; the receiver has to take these four bytes with
  // UInt32 before it reads the reply's record.
  packet.Write(requestId);
}

// Throws before anything is consumed, so Position still marks the field that did not fit.
// Comparing with Remaining, not adding count to Position, keeps a huge count from overflowing.
void BodyReader::Need(std::size_t count, std::string_view what) const {
  if (count > Remaining()) {
    throw EndOfInput("lobby body ends early: " + std::string(what) + " needs " + std::to_string(count) + " bytes at " +
                     std::to_string(packet_.Position) + ", " + std::to_string(Remaining()) + " left");
  }
}

std::size_t BodyReader::Remaining() const {
  // The smaller of the stated length and the real buffer size wins: Length 20 over 16 bytes of
  // data at Position 12 leaves 4.
  const auto end = std::min<std::size_t>(static_cast<std::size_t>(packet_.Length()), packet_.data.size());
  // A negative Position counts as the end, leaving 0 bytes.
  const auto at = packet_.Position < 0 ? end : static_cast<std::size_t>(packet_.Position);
  // Without this test a Position past the end would wrap the unsigned subtraction to a huge count.
  return at < end ? end - at : 0;
}

// In this and the fixed-size readers below, the count given to Need must match the width of the
// packet read that follows.
std::uint8_t BodyReader::Byte() {
  Need(1, "a byte");
  return packet_.ReadByte();
}
bool BodyReader::Bool() {
  Need(1, "a flag");
  return packet_.ReadBool();
}
std::int16_t BodyReader::Int16() {
  Need(2, "an int16");
  return packet_.ReadInt16();
}
std::uint16_t BodyReader::UInt16() {
  Need(2, "a uint16");
  return packet_.ReadUInt16();
}
std::int32_t BodyReader::Int32() {
  Need(4, "an int32");
  return packet_.ReadInt32();
}
std::uint32_t BodyReader::UInt32() {
  Need(4, "a uint32");
  return packet_.ReadUInt32();
}
std::int64_t BodyReader::Int64() {
  Need(8, "an int64");
  return packet_.ReadInt64();
}
std::uint64_t BodyReader::UInt64() {
  Need(8, "a uint64");
  return packet_.ReadUInt64();
}
float BodyReader::Float() {
  Need(4, "a float");
  return packet_.ReadFloat();
}

std::string BodyReader::String() {
  Need(1, "a string's length");
  // Peeks at the length byte without moving Position, since ReadString starts from that byte
  // itself.
  const std::size_t count = packet_.data[static_cast<std::size_t>(packet_.Position)];
  // Covers prefix and text together: a length byte of 5 needs 6 bytes, and with 4 left this
  // throws.
  Need(1 + count, "a string");
  return packet_.ReadString();
}

std::vector<std::uint8_t> BodyReader::Bytes(std::size_t count) {
  // Runs before the narrowing cast below. A negative length converted to size_t becomes enormous
  // and is refused here; a count of 0 passes even at the end.
  Need(count, "bytes");
  return packet_.ReadBytes(static_cast<std::int32_t>(count));
}

// Gives an empty vector when nothing is left.
std::vector<std::uint8_t> BodyReader::Rest() {
  return Bytes(Remaining());
}

}  // namespace cs::Quarlo::Net
