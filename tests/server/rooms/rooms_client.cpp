/*
 * Plays one game client against the room server over UDP, on the caller's own thread. Send numbers
 * a datagram and, if it wants an acknowledgement, keeps it in pending_; Receive does the rest: it
 * resends, acknowledges, drops repeats and sorts what arrives into replies_ or inbox_. The waiting
 * methods call Receive in short slices until their condition or deadline is met. Between such
 * calls nothing is resent or acknowledged, so a test that stops calling them looks like a client
 * gone quiet.
 */
#include "server/rooms/rooms_client.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs::test {
namespace {

using Clock = std::chrono::steady_clock;

// Commands whose body opens with the id of the request they answer. An answer missing from this
// list would land in inbox_, and Reply would wait for it until its deadline.
constexpr LobbyCmd kReplies[] = {LobbyCmd::Checkin, LobbyCmd::Resume, LobbyCmd::List,    LobbyCmd::Create,
                                 LobbyCmd::Join,    LobbyCmd::Quit,   LobbyCmd::KeyRoom, LobbyCmd::ListPage};

// Six bytes: magic, id with the low byte first, command. Id 0x0102 is written as 02 01 00 00.
// Receive picks the fields out at these same positions.
std::vector<std::uint8_t> Header(std::uint8_t magic, std::uint32_t id, LobbyCmd cmd) {
  std::vector<std::uint8_t> out{magic};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
  out.push_back(static_cast<std::uint8_t>(cmd));
  return out;
}

}  // namespace

// The length goes into one byte, so the text may have at most 255 bytes.
Body& Body::Str(const std::string& text) {
  w_.Write(static_cast<std::uint8_t>(text.size()));
  w_.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return *this;
}

std::string Fields::Str() {
  const std::size_t n = Get<std::uint8_t>();
  auto bytes = r_.ReadBytes(n);
  return std::string(bytes.begin(), bytes.end());
}

// Reads the fields in the order they lie in the datagram. Values the tests don't need must still
// be read, or each later field would start at the wrong byte.
SeenRoom ReadRoomUpdate(Fields& f) {
  SeenRoom room;
  room.id = f.Get<std::uint16_t>();
  room.mode = f.Get<std::uint8_t>();
  room.name = f.Str();
  room.host = f.Get<std::uint8_t>();
  room.state = f.Get<std::uint8_t>();
  room.secret = f.Get<std::uint8_t>();
  room.key = f.Str();
  (void)f.Get<std::uint8_t>();  // track
  (void)f.Bool();               // private
  (void)f.Get<std::uint8_t>();  // player limit
  (void)f.Get<std::uint8_t>();  // audience limit
  room.audiences = f.Get<std::uint8_t>();
  (void)f.Bool();
  (void)f.Bool();
  (void)f.Get<std::uint16_t>();
  const int n = f.Get<std::uint8_t>();
  for (int i = 0; i < n; ++i) {
    SeenRoom::Member m;
    m.id = f.Get<std::uint64_t>();
    m.name = f.Str();
    m.scene = f.Get<std::uint8_t>();
    (void)f.Get<std::int16_t>();
    (void)f.Get<std::uint8_t>();
    (void)f.Str();
    (void)f.Get<std::uint16_t>();
    room.members.push_back(m);
  }
  return room;
}

RoomsClient::RoomsClient(IpEndpoint server, std::uint64_t playerId, int version)
    : server_(server), id_(playerId), version_(version), socket_(poller_) {
  // Port 0 lets the system choose a free port, so several clients can run side by side. A
  // constructor cannot use ASSERT_TRUE, which returns from the function.
  EXPECT_TRUE(socket_.Open(IpEndpoint::Loopback(0)));
}

std::uint32_t RoomsClient::Send(LobbyCmd cmd, const std::vector<std::uint8_t>& body, bool ack) {
  const std::uint32_t id = ++nextId_;
  auto bytes = Header(ack ? rooms::kMagicAck : rooms::kMagicNoAck, id, cmd);
  bytes.insert(bytes.end(), body.begin(), body.end());
  (void)socket_.SendTo(bytes, server_);
  // The finished bytes are kept, so a resend carries the same id and can be recognised as a
  // repeat.
  if (ack) pending_[id] = {bytes, Clock::now()};
  return id;
}

// Sends the bytes as they are, with no header added and no resend, which allows malformed
// datagrams.
void RoomsClient::SendRaw(const std::vector<std::uint8_t>& datagram) {
  (void)socket_.SendTo(datagram, server_);
}

// Returns true once a datagram with a full header was read, even if it was an acknowledgement or a
// repeat; true does not mean that inbox_ grew.
bool RoomsClient::Receive(std::chrono::milliseconds wait) {
  const auto now = Clock::now();
  for (auto& [id, p] : pending_) {
    if (now - p.sent >= std::chrono::milliseconds(100)) {
      (void)socket_.SendTo(p.bytes, server_);
      p.sent = now;
    }
  }
  if (socket_.Available() == 0 && !socket_.WaitReadable(wait)) return false;
  std::vector<std::uint8_t> buffer(UdpSocket::kMaxReceive);
  bool any = false;
  while (socket_.Available() > 0) {
    UdpRead read = socket_.ReceiveFrom(buffer);
    if (!read.received) break;
    // Anything shorter than a header is skipped before its bytes are looked at, since the buffer
    // may hold older data.
    if (read.size < rooms::kHeaderLength) continue;
    any = true;
    Received r;
    r.magic = buffer[0];
    // The top byte is widened to unsigned first, because a value of 128 or more shifted by 24 does
    // not fit a signed int.
    r.id = static_cast<std::uint32_t>(buffer[1] | (buffer[2] << 8) | (buffer[3] << 16)) |
           (static_cast<std::uint32_t>(buffer[4]) << 24);
    r.cmd = static_cast<LobbyCmd>(buffer[5]);
    r.body.assign(buffer.begin() + 6, buffer.begin() + static_cast<std::ptrdiff_t>(read.size));
    if (r.cmd == LobbyCmd::ACK) {
      // Leaves before the reply below, so acknowledgements are not themselves acknowledged.
      pending_.erase(r.id);
      continue;
    }
    // A silent client still takes in acknowledgements of its own sends, but neither answers nor
    // records a push. As the id stays out of seen_, a later resend counts as new.
    if (silent_) continue;
    // Comes before the check for repeats: if the first acknowledgement was lost, the resent copy
    // must be answered too.
    if (r.magic == rooms::kMagicAck) (void)socket_.SendTo(Header(rooms::kMagicAck, r.id, LobbyCmd::ACK), server_);
    // A resend whose first copy arrived (its acknowledgement was late or lost) is the same push again.
    if (!seen_.insert(r.id).second) continue;
    if (std::find(std::begin(kReplies), std::end(kReplies), r.cmd) != std::end(kReplies) && r.body.size() >= 4) {
      const std::uint32_t request = Fields(r.body).Get<std::uint32_t>();
      // The answer proves that the request arrived, so it stops the resending even if the
      // acknowledgement was lost.
      pending_.erase(request);
      replies_.emplace(request, std::vector<std::uint8_t>(r.body.begin() + 4, r.body.end()));
      continue;
    }
    inbox_.push_back(std::move(r));
  }
  return any;
}

void RoomsClient::Pump(std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  while (Clock::now() < until) Receive(std::chrono::milliseconds(10));
}

// Stops early once nothing is pending; at the deadline it returns with requests possibly still
// open.
void RoomsClient::Settle(std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  while (!pending_.empty() && Clock::now() < until) Receive(std::chrono::milliseconds(10));
}

std::optional<std::vector<std::uint8_t>> RoomsClient::Reply(std::uint32_t id, std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  while (true) {
    // Looked up before the clock, so a reply already here is found even with a wait of zero. It
    // stays in replies_ and can be read again.
    if (auto it = replies_.find(id); it != replies_.end()) return it->second;
    if (Clock::now() >= until) return std::nullopt;
    Receive(std::chrono::milliseconds(10));
  }
}

// Takes out the oldest message with this command and leaves the others in their order, so repeated
// calls walk through the pushes one by one.
std::optional<Received> RoomsClient::Next(LobbyCmd cmd, std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  while (true) {
    auto it = std::find_if(inbox_.begin(), inbox_.end(), [&](const Received& r) { return r.cmd == cmd; });
    if (it != inbox_.end()) {
      Received r = *it;
      inbox_.erase(it);
      return r;
    }
    if (Clock::now() >= until) return std::nullopt;
    Receive(std::chrono::milliseconds(10));
  }
}

// Runs for the full wait, which suits checks that something does not come. Messages already in
// inbox_ count as well, and nothing is removed.
bool RoomsClient::Gets(LobbyCmd cmd, std::chrono::milliseconds wait) {
  Pump(wait);
  return std::any_of(inbox_.begin(), inbox_.end(), [&](const Received& r) { return r.cmd == cmd; });
}

// False covers both a refusal and no answer in time.
bool RoomsClient::Checkin() {
  Body b;
  b.Put(id_).Put<std::int32_t>(version_).Str("com.countersteer.test");
  if (version_ == rooms::kLobbyVersion) b.Put<std::int64_t>(1234);
  auto reply = Reply(Send(LobbyCmd::Checkin, b.Take()));
  return reply && !reply->empty() && (*reply)[0] == 1;
}

SeenRoom RoomsClient::Create(std::uint8_t mode, const std::string& name, const std::string& key,
                             const std::string& password, bool isPrivate, std::uint8_t maxPlayers,
                             std::uint8_t maxAudiences, bool allowNew) {
  Body b;
  // The order and width of these writes are the message layout. Put(mode) takes its width from the
  // parameter's type, so changing that type changes the bytes sent.
  b.Put(id_).Str("driver").Put<std::int16_t>(40).Put<std::uint8_t>(1).Put(mode).Put(maxPlayers).Bool(isPrivate);
  b.Bool(allowNew).Str(name).Str(key);
  // The two layouts differ here and at the end: password and audience limit go out for
  // kLobbyVersion, a closing flag for other versions.
  if (version_ == rooms::kLobbyVersion) b.Str(password).Put(maxAudiences);
  b.Bool(true).Put<std::int16_t>(400).Put<std::uint16_t>(205).Put<std::uint8_t>(2).Put<std::uint16_t>(200).Str("S13");
  if (version_ != rooms::kLobbyVersion) b.Bool(true);
  auto reply = Reply(Send(LobbyCmd::Create, b.Take()));
  SeenRoom room;
  EXPECT_TRUE(reply && !reply->empty() && (*reply)[0] == 1) << "the room was not made";
  if (!reply || reply->empty() || (*reply)[0] != 1) return room;
  Fields f(*reply);
  (void)f.Bool();
  return ReadRoomUpdate(f);
}

// Gives 0 once joined, the server's code when refused, and TimeOut when no reply came.
std::int32_t RoomsClient::Join(std::uint16_t room, const std::string& password, bool audience, std::uint16_t version,
                               const std::string& key) {
  Body b;
  // The low byte of the id tells the names apart: id 0x1234 gives "driver52".
  b.Put(id_).Str("driver" + std::to_string(id_ & 0xFF));
  if (version_ == rooms::kLobbyVersion) b.Bool(audience);
  b.Put<std::int16_t>(40).Put(room).Str(key).Str(password).Put(version).Put<std::uint8_t>(2);
  b.Put<std::uint16_t>(200).Str("S13");
  if (version_ != rooms::kLobbyVersion) b.Bool(true);
  auto reply = Reply(Send(LobbyCmd::Join, b.Take()));
  if (!reply) return static_cast<std::int32_t>(rooms::FailCode::TimeOut);
  Fields f(*reply);
  if (!f.Bool()) return f.Get<std::int32_t>();
  // Takes the update out of inbox_, so that it is not mistaken for a later change to the room.
  EXPECT_TRUE(Next(LobbyCmd::RoomUpdate)) << "no room update after the join";
  return 0;
}

void RoomsClient::Quit() {
  auto reply = Reply(Send(LobbyCmd::Quit, Body().Put(id_).Take()));
  // Checks that an answer came, not what it says.
  EXPECT_TRUE(reply.has_value());
}

void RoomsClient::Chat(const std::string& text) {
  Send(LobbyCmd::Chat, Body().Put(id_).Str("driver").Str(text).Take());
}

}  // namespace cs::test
