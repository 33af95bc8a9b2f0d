/*
 * Keeps the lobby's sessions and rooms and turns each arriving datagram into replies, pushes and
 * relayed race frames. OnLobby checks the header, acknowledges, drops repeats and hands the rest
 * to Dispatch, whose handlers change a Session or Room and answer through Reply, Push or
 * PushToRoom; those queue on the session, and Pump sends. OnGame forwards frames straight to the
 * others in the room, without a queue. Tick resends, drops silent sessions and ends overlong
 * preparing. These three entry points set now_, which the handlers take as the present time;
 * nothing here locks, so their calls must not overlap.
 */
#include "server/rooms/room_rules.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "wire/byte_stream.h"
#include "wire/lobby_bodies.h"
#include "wire/packet.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace cs::rooms {
namespace {

// How many request ids a session remembers for spotting resends; the oldest is forgotten first.
constexpr std::size_t kRecentIds = 128;
constexpr std::size_t kPageSize = 5;
constexpr std::size_t kMaxRoomName = 200;
// How long a session displaced by a login elsewhere may stay for the sake of its notice.
constexpr std::int64_t kEjectedLingerMs = 10'000;
// The scene id of a session that is in no room.
constexpr std::uint8_t kNoScene = 255;

/// The newer-id test of the protocol: allows for the counter's wrap.
bool IsNewer(std::uint32_t id, std::uint32_t older) {
  // Just after the wrap a newer id is far below the older one: 3 against 4294967290 differs by
  // 4294967287 and counts as newer, while 5 against 9 does not. Equal ids are not newer.
  if (id > older) return id - older < 147483647u;
  return older - id > 4290000000u;
}

/// Cuts text to at most `limit` bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The loop steps back while the first byte left out is a continuation byte, so a character
  // across the limit goes whole. With limit 4, three ASCII letters and a two-byte character,
  // text[4] is the character's second byte, end becomes 3 and the letters remain.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

/// Reads a whole body with the wire's record reader (which never passes the datagram).
template <class Body>
Body ReadBody(std::span<const std::uint8_t> body) {
  Quarlo::Net::Packet packet(body);
  Quarlo::Net::BodyReader in(packet);
  return Body::Read(in);
}

template <class Body>
std::vector<std::uint8_t> BytesOf(const Body& body) {
  Quarlo::Net::Packet packet;
  body.Write(packet);
  return packet.ToBytes();
}

// Draws a room's secret, which OnGame compares with the one in each frame. The generator is seeded
// once, at the first call.
std::uint8_t RandomByte() {
  static std::mt19937 random{std::random_device{}()};
  return static_cast<std::uint8_t>(random() & 0xFF);
}

Ticks UtcTicks() {
  // Nanoseconds since 1970 divided by 100 give ticks, so one second adds 10,000,000 to the epoch's
  // count.
  return kUnixEpochTicks +
         std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count() /
             100;
}

}  // namespace

/// Reads a datagram body; running out of bytes throws EndOfInput, so a short body is dropped whole.
class RoomRules::Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> body) : r_(body) {}
  std::uint8_t U8() { return r_.Read<std::uint8_t>(); }
  bool Bool() { return r_.Read<std::uint8_t>() != 0; }
  std::int16_t I16() { return r_.Read<std::int16_t>(); }
  std::uint16_t U16() { return r_.Read<std::uint16_t>(); }
  std::int32_t I32() { return r_.Read<std::int32_t>(); }
  std::uint32_t U32() { return r_.Read<std::uint32_t>(); }
  std::int64_t I64() { return r_.Read<std::int64_t>(); }
  std::uint64_t U64() { return r_.Read<std::uint64_t>(); }
  float F32() { return r_.Read<float>(); }
  // One length byte, then that many bytes. A length that runs past the datagram throws like any
  // other read.
  std::string Str() {
    const std::size_t n = U8();
    auto bytes = r_.ReadBytes(n);
    return std::string(bytes.begin(), bytes.end());
  }
  std::span<const std::uint8_t> Bytes(std::size_t n) { return r_.ReadBytes(n); }
  std::size_t Position() const { return r_.Position(); }
  std::size_t Remaining() const { return r_.Remaining(); }

 private:
  ByteReader r_;
};

/// Writes a body in the protocol's little-endian forms.
class RoomRules::Writer {
 public:
  template <class T>
  Writer& Put(T value) {
    w_.Write(value);
    return *this;
  }
  Writer& Bool(bool value) { return Put<std::uint8_t>(value ? 1 : 0); }
  /// One length byte, then at most 255 bytes.
  Writer& Str(const std::string& text) {
    // Longer text is cut, so that the length byte matches the bytes that follow it.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    w_.Write(static_cast<std::uint8_t>(n));
    w_.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), n));
    return *this;
  }
  Writer& Bytes(std::span<const std::uint8_t> bytes) {
    w_.WriteBytes(bytes);
    return *this;
  }
  std::size_t Size() const { return w_.Position(); }
  std::vector<std::uint8_t> Take() { return w_.Take(); }

 private:
  ByteWriter w_;
};

// One lobby address and the player checked in there. sessions_ owns it by address, and byPlayer_
// leads from a player id to that address. An ejected session remains in sessions_ alone, until
// Tick or a new check-in from its address removes it.
struct RoomRules::Session {
  IpEndpoint lobby;
  std::uint64_t id = 0;
  int version = kLobbyVersion;
  // Set when the same player checks in from another address. The session keeps its queue so that
  // the notice can go out, but OnLobby drops its ordinary commands.
  bool ejected = false;
  std::int64_t ejectedAt = 0;
  // Set by Push when the queue is far too long. The session is not dropped there, because callers
  // up the stack still use it; the next Tick does it.
  bool overflow = false;
  std::int64_t lastHeard = 0;
  bool background = false;

  // In sending order. While inFlight is set, the front entry has been sent and waits for its ACK.
  std::deque<Outgoing> queue;
  bool inFlight = false;
  std::int64_t sentAt = 0;
  // Ids of the latest requests, oldest first; a request whose id is here is a resend.
  std::deque<std::uint32_t> recent;

  // What the room lists about the player.
  std::string name, carName;
  std::int16_t ping = 0;
  std::uint8_t carModel = 0;
  std::uint16_t carPower = 0;
  std::uint16_t clientVersion = 0;

  std::uint16_t roomId = kNoRoomId;
  std::uint8_t sceneId = kNoScene;
  bool spectator = false;
  bool ready = false;
  // Id of the request that put the player into the present room. OnQuit uses it to recognise a
  // quit that belongs to an earlier room.
  std::uint32_t joinId = 0;
  // Says whether game holds an address. It is set by the first accepted frame or heartbeat and
  // cleared on leaving, and no frames are forwarded to the player while it is false.
  bool gameKnown = false;
  IpEndpoint game;
  std::set<std::uint64_t> blacklist;

  // Car data: the batch being gathered and the last complete one, as chunk bodies.
  bool batchOpen = false;
  std::uint32_t batch = 0;
  // Chunks by index, each empty until it arrives. The list itself is empty when no batch is open
  // or the open one is too long to store.
  std::vector<std::vector<std::uint8_t>> segments;
  std::size_t filled = 0;
  std::vector<std::vector<std::uint8_t>> carChunks;

  bool matching = false;
  std::uint32_t matchId = 0;
  // The car power difference this player accepts at present; OnTickMatch widens it.
  int window = 0;
  std::vector<std::uint8_t> tracks;
};

// A room and the ids of the people in it. Each member must have a session, since RoomUpdateBody
// and ListEntry look members up with at(), which throws when there is none. DropSession and a
// second login therefore call Leave before the session or its byPlayer_ entry goes.
struct RoomRules::Room {
  std::uint16_t id = kNoRoomId;
  std::uint8_t mode = kFree;
  std::string name, key, password;
  // The host's scene id, not a place in members.
  std::uint8_t host = 0;
  RoomState state = RoomState::Wait;
  std::uint8_t secret = 0;
  std::uint8_t track = 0;
  bool isPrivate = false;
  std::uint8_t maxPlayers = 2;
  std::uint8_t maxAudiences = 0;
  bool freeAddin = false;
  bool collision = false;
  std::uint16_t version = 0;
  std::int16_t pingLimit = 0;
  // Made by StartMatch for two matched players: left out of the lists and closed to joins.
  bool match = false;
  std::int64_t prepareSince = 0;
  std::vector<std::uint64_t> members;
  std::vector<std::uint64_t> spectators;
  std::set<std::uint64_t> banned;
  bool hasBulletin = false;
  std::string bulletin;
  // The host's latest payload for each element, kept to be sent again to people who join or
  // resume.
  std::map<std::uint8_t, std::vector<std::uint8_t>> elements;

  // Muted only when the host has sent the element and its payload starts with a nonzero byte; an
  // absent or empty payload means not muted.
  bool Muted() const {
    auto it = elements.find(static_cast<std::uint8_t>(RoomElement::MuteAudiences));
    return it != elements.end() && !it->second.empty() && it->second[0] != 0;
  }
};

RoomRules::RoomRules(RoomSettings settings, RoomWire& wire, Admission admission)
    : settings_(std::move(settings)), wire_(wire), admission_(std::move(admission)) {}

RoomRules::~RoomRules() = default;

// --- sessions and sending -------------------------------------------------------------------------------

RoomRules::Session* RoomRules::SessionAt(IpEndpoint from) {
  auto it = sessions_.find(from);
  return it == sessions_.end() ? nullptr : it->second.get();
}

// Goes from player to address to session, and gives null when the player is not checked in. A
// displaced session is not found this way, since byPlayer_ names the newer address.
RoomRules::Session* RoomRules::SessionOf(std::uint64_t playerId) {
  auto it = byPlayer_.find(playerId);
  return it == byPlayer_.end() ? nullptr : SessionAt(it->second);
}

std::uint32_t RoomRules::NextId() {
  // All sessions share the counter, so one client sees ids that rise with gaps between them.
  if (++idCounter_ >= kMaxPacketId) idCounter_ = 0;
  return idCounter_;
}

namespace {
// Lays out magic, id, command and body. The id goes low byte first: 0x01020304 is written as 04 03
// 02 01.
std::vector<std::uint8_t> Datagram(std::uint8_t magic, std::uint32_t id, LobbyCmd cmd,
                                   std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderLength + body.size());
  out.push_back(magic);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
  out.push_back(static_cast<std::uint8_t>(cmd));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
}  // namespace

// Queues a message and tries to send it at once. Optional messages are dropped once maxQueue are
// waiting, the others only at twice that. With maxQueue 100, a chat line that finds 100 waiting is
// dropped, while a room update still goes in; one that finds 200 marks the session as overflowed.
// A body too long for a datagram is logged and dropped.
void RoomRules::Push(Session& s, LobbyCmd cmd, const std::vector<std::uint8_t>& body, bool ack, bool optional) {
  if (kHeaderLength + body.size() > kMaxDatagram) {
    Log::Warning("room server: a {} push of {} bytes does not fit a datagram", static_cast<int>(cmd), body.size());
    return;
  }
  if (s.queue.size() >= settings_.maxQueue && optional) return;
  if (s.queue.size() >= 2 * settings_.maxQueue) {
    s.overflow = true;
    return;
  }
  const std::uint32_t id = NextId();
  s.queue.push_back({Datagram(ack ? kMagicAck : kMagicNoAck, id, cmd, body), id, ack});
  Pump(s, now_);
}

// A reply is a push whose body starts with the id of the request it answers, low byte first. It
// waits its turn behind earlier pushes.
void RoomRules::Reply(Session& s, LobbyCmd cmd, std::uint32_t requestId, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> full;
  full.reserve(4 + body.size());
  for (int i = 0; i < 4; ++i) full.push_back(static_cast<std::uint8_t>(requestId >> (8 * i)));
  full.insert(full.end(), body.begin(), body.end());
  Push(s, cmd, full);
}

// Sends once and past the queue, for addresses that may have no session. Nothing is kept for a
// resend.
void RoomRules::SendDirect(IpEndpoint to, LobbyCmd cmd, const std::vector<std::uint8_t>& body, std::uint8_t magic) {
  const auto datagram = Datagram(magic, NextId(), cmd, body);
  ++lobbyNs_.SentCount;
  if (wire_.SendLobby(datagram, to))
    lobbyNs_.SentBytes += static_cast<std::int64_t>(datagram.size());
  else
    ++lobbyNs_.SentFails;
}

void RoomRules::Pump(Session& s, std::int64_t nowMs) {
  auto send = [&](const Outgoing& out) {
    ++lobbyNs_.SentCount;
    if (out.bytes.size() > kSmallMtu) ++bigSends_;
    if (wire_.SendLobby(out.bytes, s.lobby))
      lobbyNs_.SentBytes += static_cast<std::int64_t>(out.bytes.size());
    else
      ++lobbyNs_.SentFails;
  };
  // While a push is in flight nothing new goes out, and the same bytes with the same id are sent
  // again after resendMs. With resendMs 300, a push sent at 1000 is repeated by the first call
  // from 1300 on.
  if (s.inFlight) {
    if (nowMs - s.sentAt < settings_.resendMs) return;
    send(s.queue.front());
    ++lobbyNs_.ResentCount;
    s.sentAt = nowMs;
    return;
  }
  // One acknowledged push in flight at a time: clients drop a push that an earlier one has overtaken.
  while (!s.queue.empty()) {
    send(s.queue.front());
    // An acknowledged push stays at the front until OnLobby sees its ACK. Others are popped as
    // soon as they are sent, so the loop runs on to the next acknowledged one.
    if (s.queue.front().ack) {
      s.inFlight = true;
      s.sentAt = nowMs;
      return;
    }
    s.queue.pop_front();
  }
}

void RoomRules::DropSession(IpEndpoint at) {
  Session* s = SessionAt(at);
  if (!s) return;
  // An ejected session has already left its room and the match queue, so only the session itself
  // goes. For the others, the byPlayer_ entry is erased only if it still names this address.
  if (!s->ejected) {
    Leave(*s);
    ForgetMatch(*s);
    if (auto it = byPlayer_.find(s->id); it != byPlayer_.end() && it->second == at) byPlayer_.erase(it);
  }
  sessions_.erase(at);
}

// --- datagrams ------------------------------------------------------------------------------------------

void RoomRules::OnLobby(std::span<const std::uint8_t> datagram, IpEndpoint from, std::int64_t nowMs) {
  now_ = nowMs;
  if (datagram.size() < kHeaderLength || datagram.size() > kMaxDatagram) {
    ++lobbyNs_.WrongLengthCount;
    ++dropped_;
    return;
  }
  const std::uint8_t magic = datagram[0];
  if (magic != kMagicAck && magic != kMagicNoAck) {
    ++lobbyNs_.WrongHeadCount;
    ++dropped_;
    return;
  }
  ++lobbyNs_.RecvCount;
  lobbyNs_.RecvBytes += static_cast<std::int64_t>(datagram.size());
  const std::uint32_t id = Quarlo::Net::Packet::GetIDFromBytes(datagram, 1);
  const auto cmd = static_cast<LobbyCmd>(datagram[5]);
  const auto body = datagram.subspan(kHeaderLength);
  Reader r(body);
  Session* s = SessionAt(from);

  // Echoes the request's id in a datagram that is a bare header, sent past the queue. A request
  // with the other magic gets none.
  auto acknowledge = [&] {
    if (magic != kMagicAck) return;
    std::uint8_t ack[kHeaderLength];
    Quarlo::Net::Packet::FillIDHeader(ack, id, 0);
    if (wire_.SendLobby(ack, from)) {
      lobbyNs_.SentBytes += kHeaderLength;
      ++lobbyNs_.SentAcknowledge;
    } else {
      ++lobbyNs_.SentFails;
    }
  };
  // Tests and records in one step, so it must run once for a request: a second call with the same
  // id would report a repeat.
  auto repeated = [&](Session& session) {
    if (std::find(session.recent.begin(), session.recent.end(), id) != session.recent.end()) return true;
    session.recent.push_back(id);
    if (session.recent.size() > kRecentIds) session.recent.pop_front();
    return false;
  };

  try {
    if (cmd == LobbyCmd::ACK) {
      if (s && !s->ejected) s->lastHeard = nowMs;
      // Only the ACK of the front push counts; a late copy for one already popped changes nothing.
      // Popping lets Pump send the next push at once instead of at the next Tick.
      if (s && s->inFlight && !s->queue.empty() && s->queue.front().id == id) {
        s->queue.pop_front();
        s->inFlight = false;
        Pump(*s, nowMs);
      }
      return;
    }
    // Pings and statistics are answered without a check-in, so they come before the test for a
    // session. They get an answer but no ACK.
    if (cmd == LobbyCmd::Ping) return OnPing(r, from);
    if (cmd == LobbyCmd::AdminStatist) return OnStatistics(r, from);
    if (cmd == LobbyCmd::Checkin) {
      // Unacknowledged while its admission is being asked, so that the client sends it again.
      if ((s && !s->ejected && repeated(*s)) || OnCheckin(id, r, from)) acknowledge();
      return;
    }
    if (!s || s->ejected) {
      ++dropped_;
      return;
    }
    s->lastHeard = nowMs;
    // Comes before the test for repeats: a resend may mean that the first ACK was lost, and
    // without another the client would go on sending.
    acknowledge();
    if (magic == kMagicAck && repeated(*s)) return;
    Dispatch(*s, cmd, id, body, magic == kMagicAck);
  } catch (const std::out_of_range&) {
    // A body that ends early or names another sender lands here, after its ACK went out. What a
    // handler changed before the throw stays, such as the ids OnBlacklist had stored by then.
    ++dropped_;
  }
}

void RoomRules::Dispatch(Session& s, LobbyCmd cmd, std::uint32_t id, std::span<const std::uint8_t> body, bool ack) {
  Reader r(body);
  // Every command but the list requests names its sender first; a name other than the checked-in one is dropped.
  auto sender = [&] {
    // Throws the type that OnLobby catches, so a wrong sender is dropped and counted like a short
    // body.
    if (r.U64() != s.id) throw std::out_of_range("not the checked-in player");
  };
  switch (cmd) {
    case LobbyCmd::List:
      return OnList(s, id, r);
    case LobbyCmd::ListPage:
      return OnListPage(s, id, r);
    case LobbyCmd::KeyRoom:
      return OnKeyRoom(s, id, r);
    default:
      break;
  }
  // After this, r stands behind the sender's id. Handlers that are given body instead start at its
  // first byte and read the id again.
  sender();
  switch (cmd) {
    case LobbyCmd::Create:
      return OnCreate(s, id, body);
    case LobbyCmd::Join:
      return OnJoin(s, id, body);
    case LobbyCmd::Quit:
      return OnQuit(s, id);
    case LobbyCmd::Resume:
      return OnResume(s, id);
    case LobbyCmd::PauseToBackground:
      s.background = true;
      return;
    case LobbyCmd::Match:
      // Becomes the joinId of the room that StartMatch makes, so that a quit sent after the match
      // request counts as newer.
      s.matchId = id;
      return OnMatch(s, body);
    case LobbyCmd::TickMatch:
      return OnTickMatch(s, r);
    case LobbyCmd::CancelMatch:
      return ForgetMatch(s);
    case LobbyCmd::PrepareRace:
      return OnPrepareRace(s);
    case LobbyCmd::ReadyRace:
      return OnReadyRace(s);
    case LobbyCmd::PrepareTimeout:
      return OnPrepareTimeout(s);
    case LobbyCmd::Kick:
      return OnKick(s, r);
    case LobbyCmd::Block:
      return OnBlock(s, r);
    case LobbyCmd::AdminTransfer:
      return OnAdminTransfer(s, r);
    case LobbyCmd::CarData:
      return OnCarData(s, body);
    case LobbyCmd::AskCarData:
      return OnAskCarData(s, r);
    case LobbyCmd::Chat:
      return OnChat(s, r);
    case LobbyCmd::BattleMessage:
      // Leaves out the eight bytes of the sender's id; sender() has read them, so the body is at
      // least that long.
      return OnBattleMessage(s, body.subspan(8), ack);
    case LobbyCmd::Bulletin:
      return OnBulletin(s, r);
    case LobbyCmd::ElementUpdate:
      return OnElementUpdate(s, r);
    case LobbyCmd::Blacklist:
      return OnBlacklist(s, r);
    default:
      ++dropped_;
      return;
  }
}

// --- session commands -----------------------------------------------------------------------------------

bool RoomRules::OnCheckin(std::uint32_t id, Reader& r, IpEndpoint from) {
  // The method returns true when the check-in is settled, by a refusal or a welcome, and false
  // while its admission is still being asked. OnLobby sends the ACK only for true.
  const std::uint64_t playerId = r.U64();
  const std::int32_t version = r.I32();
  (void)r.Str();  // the package identifier: any build of the game may check in
  // Sent back unchanged in the reply. The older version has no such field and gets 0.
  const std::int64_t clientTicks = version == kLobbyVersion ? r.I64() : 0;

  auto refuse = [&](FailCode code) {
    // Sent past the queue, since the address may have no session. The request id is written here
    // because Reply, which would put it in front, is not used.
    Writer w;
    w.Put(id).Bool(false).Put(static_cast<std::int32_t>(code));
    SendDirect(from, LobbyCmd::Checkin, w.Take(), kMagicNoAck);
    return true;
  };
  if (version != kLobbyVersion && version != kLoadTestLobbyVersion) return refuse(FailCode::Others);
  if (playerId == 0) return refuse(FailCode::Others);
  // With no admission function set, this step is skipped.
  if (admission_) {
    const Admit admit = admission_(playerId, from.address);
    if (admit == Admit::Asking) return false;
    if (admit == Admit::No) {
      Log::Warning("room server: player {:016X} has not logged in from {}", playerId, from.AddressText());
      return refuse(FailCode::Others);
    }
  }
  Session* here = SessionAt(from);
  // An address without a session is held to maxPlayers; a client that checks in again from its own
  // address is not. Ejected sessions take up no place.
  if (!here) {
    std::size_t live = 0;
    for (const auto& [at, session] : sessions_) live += session->ejected ? 0 : 1;
    if (live >= settings_.maxPlayers) return refuse(FailCode::Busy);
  }

  // The same player at another address: that device is told and loses its place.
  if (Session* old = SessionOf(playerId); old && old != here) {
    Leave(*old);
    ForgetMatch(*old);
    old->queue.clear();
    old->inFlight = false;
    // Follows Leave and the clearing, which would have removed it. Tick keeps the session until
    // this notice is off the queue or kEjectedLingerMs has passed.
    Push(*old, LobbyCmd::KickOffBecauseLogin, {});
    old->ejected = true;
    old->ejectedAt = now_;
    byPlayer_.erase(playerId);
  }
  if (here && here->ejected) {
    sessions_.erase(from);
    here = nullptr;
  }
  if (here) {
    // A client that restarted without quitting: it starts afresh.
    Leave(*here);
    ForgetMatch(*here);
    here->queue.clear();
    here->inFlight = false;
    // Another player now uses this address, so the former one's entry goes, unless it already
    // points elsewhere.
    if (auto it = byPlayer_.find(here->id); here->id != playerId && it != byPlayer_.end() && it->second == from)
      byPlayer_.erase(it);
  } else {
    auto made = std::make_unique<Session>();
    made->lobby = from;
    here = made.get();
    sessions_[from] = std::move(made);
  }
  here->id = playerId;
  here->version = version;
  here->lastHeard = now_;
  here->background = false;
  here->blacklist.clear();
  // Ids from before the restart are forgotten, since the client may use them again. This request's
  // own id is kept, so that its resends are acknowledged and not carried out a second time.
  here->recent.clear();
  here->recent.push_back(id);
  byPlayer_[playerId] = from;

  Writer w;
  w.Bool(true).Put(clientTicks).Put(static_cast<std::int64_t>(UtcTicks()));
  Reply(*here, LobbyCmd::Checkin, id, w.Take());
  return true;
}

// Sends the client's float back unchanged with the number of spectators in its room, or 0 outside
// one. For a checked-in player it also counts as a sign of life.
void RoomRules::OnPing(Reader& r, IpEndpoint from) {
  (void)r.U64();
  const float sent = r.F32();
  std::int32_t audience = 0;
  if (Session* s = SessionAt(from); s && !s->ejected) {
    s->lastHeard = now_;
    if (Room* room = RoomOf(*s)) audience = static_cast<std::int32_t>(room->spectators.size());
  }
  Writer w;
  w.Put(sent).Put(audience);
  SendDirect(from, LobbyCmd::Ping, w.Take(), kMagicNoAck);
}

void RoomRules::OnStatistics(Reader& r, IpEndpoint from) {
  const std::int32_t index = r.I32();
  if (r.Str() != settings_.statisticsWord) return;  // no answer, so a guess learns nothing
  const RoomCounts counts = Counts();
  Quarlo::Net::Packet packet;
  // The writes from here on are the wire's layout, so their order and widths must stay as they
  // are.
  packet.Write(index);
  packet.Write(static_cast<std::int64_t>(UtcTicks()));
  packet.Write(static_cast<std::int32_t>(counts.rooms));
  packet.Write(static_cast<std::int32_t>(counts.running));
  packet.Write(static_cast<std::int32_t>(counts.battles));
  packet.Write(static_cast<std::int32_t>(counts.players));
  packet.Write(static_cast<std::int32_t>(counts.matching));
  lobbyNs_.Encode(packet);
  gameNs_.Encode(packet);
  packet.Write(ramBytes_);
  packet.Write(static_cast<std::int32_t>(cpuPercent_));
  packet.Write(static_cast<std::int32_t>(0));  // split ratio: the server never splits a datagram
  // Held at the largest 32-bit value, so that a longer count does not turn negative in the cast.
  packet.Write(static_cast<std::int32_t>(std::min<std::int64_t>(bigSends_, INT32_MAX)));
  const auto bytes = packet.ToBytes();
  SendDirect(from, LobbyCmd::AdminStatist, bytes, kMagicNoAck);
}

// The code tells where the player stands: 1 in a room, 2 waiting for a match, 0 neither. For a
// room, its update, bulletin and elements follow, but no car data.
void RoomRules::OnResume(Session& s, std::uint32_t id) {
  s.background = false;
  Room* room = RoomOf(s);
  const std::uint8_t code = room ? 1 : (s.matching ? 2 : 0);
  Writer w;
  w.Put(code);
  Reply(s, LobbyCmd::Resume, id, w.Take());
  if (room) {
    Push(s, LobbyCmd::RoomUpdate, RoomUpdateBody(*room));
    SendRoomContents(s, *room, false);
  }
}

// --- rooms ----------------------------------------------------------------------------------------------

RoomRules::Room* RoomRules::RoomOf(const Session& s) {
  return s.roomId == kNoRoomId ? nullptr : FindRoom(s.roomId);
}

RoomRules::Room* RoomRules::FindRoom(std::uint16_t id) {
  auto it = rooms_.find(id);
  return it == rooms_.end() ? nullptr : it->second.get();
}

// The right goes with the scene id, so changing room.host is all it takes to move it. Spectators
// are ruled out whatever their id.
bool RoomRules::IsHost(const Session& s, const Room& room) const {
  return s.roomId == room.id && !s.spectator && s.sceneId == room.host;
}

// Searches on from the last id given, so the id of a room just closed is used again only after the
// counter has gone round. Steps over kNoRoomId, which is returned only when no free id was found.
std::uint16_t RoomRules::FreeRoomId() {
  for (int tries = 0; tries < 65535; ++tries) {
    nextRoomId_ = static_cast<std::uint16_t>(nextRoomId_ + 1);
    if (nextRoomId_ == kNoRoomId) nextRoomId_ = 0;
    if (!rooms_.contains(nextRoomId_)) return nextRoomId_;
  }
  return kNoRoomId;
}

// Gives the lowest id that no member has: with 0 and 2 taken, it is 1. Spectators are not looked
// at, as they share kSpectatorSceneId.
std::uint8_t RoomRules::FreeSceneId(const Room& room) const {
  std::set<std::uint8_t> used;
  for (std::uint64_t member : room.members)
    if (auto it = byPlayer_.find(member); it != byPlayer_.end()) used.insert(sessions_.at(it->second)->sceneId);
  std::uint8_t scene = 0;
  while (used.contains(scene)) ++scene;
  return scene;
}

std::vector<std::uint8_t> RoomRules::RoomUpdateBody(const Room& room) const {
  Quarlo::Net::RoomUpdateBody body;
  body.roomId = room.id;
  body.mode = room.mode;
  body.name = room.name;
  body.hostSceneId = room.host;
  body.state = static_cast<std::uint8_t>(room.state);
  body.secret = room.secret;
  body.key = room.key;
  body.trackId = room.track;
  body.isPrivate = room.isPrivate;
  body.maxPlayers = room.maxPlayers;
  body.maxAudiences = room.maxAudiences;
  body.audiences = static_cast<std::uint8_t>(std::min<std::size_t>(room.spectators.size(), 255));
  body.freeAddin = room.freeAddin;
  body.collision = room.collision;
  body.clientVersion = room.version;
  for (std::uint64_t member : room.members) {
    const Session& m = *sessions_.at(byPlayer_.at(member));
    body.members.push_back({m.id, m.name, m.sceneId, m.ping, m.carModel, m.carName, m.carPower});
  }
  return BytesOf(body);
}

// Tells outsiders only whether a password is set. The secret and the key are left out;
// RoomUpdateBody sends those to the people inside.
std::vector<std::uint8_t> RoomRules::ListEntry(const Room& room) const {
  Quarlo::Net::RoomListEntry entry;
  entry.roomId = room.id;
  entry.nonPassword = room.password.empty();
  entry.mode = room.mode;
  entry.name = room.name;
  entry.state = static_cast<std::uint8_t>(room.state);
  entry.trackId = room.track;
  entry.maxPlayers = room.maxPlayers;
  entry.maxAudiences = room.maxAudiences;
  entry.audiences = static_cast<std::uint8_t>(std::min<std::size_t>(room.spectators.size(), 255));
  entry.freeAddin = room.freeAddin;
  entry.clientVersion = room.version;
  entry.currentPlayers = static_cast<std::uint8_t>(room.members.size());
  for (std::uint64_t member : room.members) {
    const Session& m = *sessions_.at(byPlayer_.at(member));
    if (m.sceneId != room.host) continue;
    entry.hostCarPower = m.carPower;
    entry.hostPlayerId = m.id;
  }
  return BytesOf(entry);
}

// Each receiver gets its own queue entry with its own id. Push removes nobody, even on overflow,
// so members and spectators do not change under these loops.
void RoomRules::PushToRoom(Room& room, LobbyCmd cmd, const std::vector<std::uint8_t>& body, const Session* except,
                           bool ack, bool optional, bool spectatorsToo) {
  auto send = [&](std::uint64_t player) {
    Session* s = SessionOf(player);
    if (s && s != except) Push(*s, cmd, body, ack, optional);
  };
  for (std::uint64_t member : room.members) send(member);
  if (spectatorsToo)
    for (std::uint64_t spectator : room.spectators) send(spectator);
}

void RoomRules::PushRoomUpdate(Room& room) {
  PushToRoom(room, LobbyCmd::RoomUpdate, RoomUpdateBody(room), nullptr, true, false, true);
}

// Brings one player up to date with what was pushed earlier: the bulletin, all elements in one
// message and, if asked for, the last complete car data of each other member.
void RoomRules::SendRoomContents(Session& s, Room& room, bool withCarData) {
  if (room.hasBulletin) {
    Writer w;
    w.Put<std::uint64_t>(0).Put(room.id).Str(room.bulletin);
    Push(s, LobbyCmd::Bulletin, w.Take());
  }
  if (!room.elements.empty()) {
    Writer w;
    w.Put<std::int64_t>(0).Put(room.id);
    for (const auto& [element, payload] : room.elements)
      w.Put(element).Put(static_cast<std::uint8_t>(payload.size())).Bytes(payload);
    Push(s, LobbyCmd::ElementUpdate, w.Take());
  }
  if (!withCarData) return;
  for (std::uint64_t member : room.members) {
    Session* m = SessionOf(member);
    if (!m || m == &s) continue;
    for (const auto& chunk : m->carChunks) Push(s, LobbyCmd::CarData, chunk);
  }
}

// Goes back to waiting and clears the ready marks, so that a later round cannot start on marks
// from this one. It tells nobody; callers push the update where one is due.
void RoomRules::AbortPrepare(Room& room) {
  room.state = RoomState::Wait;
  for (std::uint64_t member : room.members)
    if (Session* m = SessionOf(member)) m->ready = false;
}

// Takes the player out of its room and puts the room in order. The queue is emptied even when
// there is no room, so whatever the player should still receive must be pushed after this call, as
// OnQuit and OnKick do.
void RoomRules::Leave(Session& s, bool kicked) {
  Room* room = RoomOf(s);
  s.queue.clear();
  s.inFlight = false;
  const bool wasSpectator = s.spectator;
  // Worked out before the resets below, since IsHost reads roomId, spectator and sceneId.
  const bool wasHost = room && IsHost(s, *room);
  s.roomId = kNoRoomId;
  s.sceneId = kNoScene;
  s.spectator = false;
  s.ready = false;
  s.gameKnown = false;
  s.batchOpen = false;
  s.segments.clear();
  s.carChunks.clear();
  if (!room) return;
  if (wasSpectator) {
    std::erase(room->spectators, s.id);
    PushRoomUpdate(*room);
    return;
  }
  std::erase(room->members, s.id);
  // Spectators do not keep a room open: when the last member goes, it closes for them too.
  if ((wasHost && room->mode == kContest && !kicked) || room->members.empty()) {
    // A contest ends with its host; an empty room goes. Whoever is left is told and removed.
    std::vector<std::uint64_t> rest = room->members;
    rest.insert(rest.end(), room->spectators.begin(), room->spectators.end());
    const std::uint16_t id = room->id;
    for (std::uint64_t player : rest) {
      Session* m = SessionOf(player);
      if (!m) continue;
      // Cleared first, so that the nested Leave finds no room. It then only resets the session,
      // and does not start closing this room again from inside the loop.
      m->roomId = kNoRoomId;
      Leave(*m);
      Push(*m, LobbyCmd::Closed, {});
    }
    rooms_.erase(id);
    return;
  }
  // Members stand in the order they were added, so the one who has been there longest takes over.
  if (wasHost)
    if (const Session* next = SessionOf(room->members.front())) room->host = next->sceneId;
  // A departure ends the preparing even if the rest were ready; the host has to begin it again.
  if (room->state == RoomState::Prepare) AbortPrepare(*room);
  PushRoomUpdate(*room);
}

// Makes a room with the sender as host and only member. The refusals come before any change, so a
// refused request leaves no trace. The reply carries the whole room update, so no separate push
// follows.
void RoomRules::OnCreate(Session& s, std::uint32_t id, std::span<const std::uint8_t> body) {
  Quarlo::Net::CreateRequest request;
  if (s.version == kLobbyVersion) {
    request = ReadBody<Quarlo::Net::CreateRequest>(body);
  } else {
    // The load-test clients' form: no password and no spectator limit, and a trailing flag.
    Reader r(body);
    request.playerId = r.U64();
    request.playerName = r.Str();
    request.avgPing = r.I16();
    request.trackId = r.U8();
    request.mode = r.U8();
    request.maxPlayers = r.U8();
    request.isPrivate = r.Bool();
    request.allowNewPlayer = r.Bool();
    request.name = r.Str();
    request.key = r.Str();
    request.collision = r.Bool();
    request.pingLimit = r.I16();
    request.clientVersion = r.U16();
    request.carModel = r.U8();
    request.carPower = r.U16();
    request.carName = r.Str();
  }
  // Binds by position, so the names must follow the order of the request's fields; two of the same
  // type in the wrong order would still compile.
  const auto& [playerId, name, ping, track, mode, maxPlayers, isPrivate, allowNew, roomName, key, password,
               maxAudiences, collision, pingLimit, version, model, power, car] = request;
  (void)playerId;

  auto refuse = [&](FailCode code) {
    Writer w;
    w.Bool(false).Put(static_cast<std::int32_t>(code));
    Reply(s, LobbyCmd::Create, id, w.Take());
  };
  if (s.roomId != kNoRoomId || s.matching) return refuse(FailCode::AlreadyInRoom);
  if (mode != kFree && mode != kBattle && mode != kContest) return refuse(FailCode::Others);
  // A key has to be unique because OnJoin and OnKeyRoom find a room by it. An empty one means no
  // key, and many rooms may have none.
  if (!key.empty())
    for (const auto& [roomId, room] : rooms_)
      if (room->key == key) return refuse(FailCode::DupplicatedKey);
  // Rooms made by quick match count towards the limit too.
  const std::uint16_t roomId = rooms_.size() >= settings_.maxRooms ? kNoRoomId : FreeRoomId();
  if (roomId == kNoRoomId) return refuse(FailCode::NoAvailableRoom);

  auto room = std::make_unique<Room>();
  room->id = roomId;
  room->mode = mode;
  room->name = CutUtf8(roomName, kMaxRoomName);
  room->key = key;
  room->password = password;
  room->secret = RandomByte();
  room->track = track;
  room->isPrivate = isPrivate;
  // A battle has two seats whatever the request says. In other modes a request for 1 gives 2, and
  // one above kMaxMembers gives kMaxMembers.
  room->maxPlayers =
      mode == kBattle ? 2 : static_cast<std::uint8_t>(std::clamp<int>(maxPlayers, 2, static_cast<int>(kMaxMembers)));
  room->maxAudiences = mode == kContest ? maxAudiences : 0;
  room->freeAddin = allowNew;
  room->collision = collision;
  room->version = version;
  room->pingLimit = pingLimit;
  room->host = 0;
  room->members.push_back(s.id);

  // These limits are bytes, not characters. They also bound how much each member adds to a room
  // update, which has to fit one datagram.
  s.name = CutUtf8(name, 26);
  s.carName = CutUtf8(car, 20);
  s.ping = ping;
  s.carModel = model;
  s.carPower = power;
  s.clientVersion = version;
  s.roomId = roomId;
  s.sceneId = 0;
  s.spectator = false;
  s.joinId = id;
  // Stays valid after the move below: the map takes over the pointer, while the Room itself stays
  // where it is.
  Room& made = *room;
  rooms_[roomId] = std::move(room);

  Writer w;
  w.Bool(true).Bytes(RoomUpdateBody(made));
  Reply(s, LobbyCmd::Create, id, w.Take());
}

// Looks the room up by key if one is given, otherwise by id, and lets the first failing check
// decide the answer. The reply is queued before the room update and contents, so the client learns
// that it is in before it hears about the room.
void RoomRules::OnJoin(Session& s, std::uint32_t id, std::span<const std::uint8_t> body) {
  Quarlo::Net::JoinRequest request;
  if (s.version == kLobbyVersion) {
    request = ReadBody<Quarlo::Net::JoinRequest>(body);
  } else {
    // The load-test clients' form: no spectator flag, and a trailing one.
    Reader r(body);
    request.playerId = r.U64();
    request.playerName = r.Str();
    request.avgPing = r.I16();
    request.roomId = r.U16();
    request.key = r.Str();
    request.password = r.Str();
    request.clientVersion = r.U16();
    request.carModel = r.U8();
    request.carPower = r.U16();
    request.carName = r.Str();
  }
  const auto& [playerId, name, audience, ping, roomId, key, password, version, model, power, car] = request;
  (void)playerId;

  auto refuse = [&](FailCode code) {
    Writer w;
    w.Bool(false).Put(static_cast<std::int32_t>(code));
    Reply(s, LobbyCmd::Join, id, w.Take());
  };
  if (s.roomId != kNoRoomId || s.matching) return refuse(FailCode::AlreadyInRoom);
  Room* room = nullptr;
  if (!key.empty()) {
    for (const auto& [ignored, candidate] : rooms_)
      if (candidate->key == key) room = candidate.get();
    if (!room) return refuse(FailCode::NotExistsKey);
  } else {
    room = FindRoom(roomId);
    if (!room) return refuse(FailCode::NoRoom);
  }
  if (room->match) return refuse(FailCode::RoomNotWaiting);
  if (room->version != version) return refuse(FailCode::VersionDiff);
  if (room->banned.contains(s.id)) return refuse(FailCode::Blocked);
  // Besides the room's own bans, the present host's blacklist keeps players out. The lists of
  // other members are not consulted, and spectators are tested as well.
  for (std::uint64_t member : room->members)
    if (const Session* m = SessionOf(member); m && m->sceneId == room->host && m->blacklist.contains(s.id))
      return refuse(FailCode::Blocked);
  if (audience) {
    // Spectators watch running contests only, and need no password.
    if (room->mode != kContest || room->state != RoomState::Running) return refuse(FailCode::RoomNotWaiting);
    if (room->spectators.size() >= room->maxAudiences) return refuse(FailCode::FullPlayers);
  } else {
    if (!room->password.empty() && password != room->password) return refuse(FailCode::WrongPassword);
    if (room->members.size() >= room->maxPlayers) return refuse(FailCode::FullPlayers);
    // While a race is prepared nobody may join, because its start waits for the ready mark of each
    // member. A running one takes new players only if its creator allowed it.
    if (room->state == RoomState::Prepare || room->state == RoomState::Starting ||
        (room->state == RoomState::Running && !room->freeAddin))
      return refuse(FailCode::RoomNotWaiting);
  }

  s.name = CutUtf8(name, 26);
  s.carName = CutUtf8(car, 20);
  s.ping = ping;
  s.carModel = model;
  s.carPower = power;
  s.clientVersion = version;
  s.joinId = id;
  s.spectator = audience;
  if (audience) {
    s.sceneId = kSpectatorSceneId;
    room->spectators.push_back(s.id);
  } else {
    s.sceneId = FreeSceneId(*room);
    room->members.push_back(s.id);
  }
  s.roomId = room->id;
  Writer w;
  w.Bool(true);
  Reply(s, LobbyCmd::Join, id, w.Take());
  PushRoomUpdate(*room);
  // Stored car data goes only to people who enter a running race, spectators included.
  SendRoomContents(s, *room, room->state == RoomState::Running);
}

void RoomRules::OnQuit(Session& s, std::uint32_t id) {
  // A resent quit from an earlier room must not take the player out of the one joined since.
  const bool stale = s.roomId != kNoRoomId && !IsNewer(id, s.joinId);
  // For a player who joined with request 50, a quit numbered 40 changes nothing and one numbered
  // 51 leaves. Both get the same yes, so that the sender stops waiting. The reply comes after
  // Leave, which clears the queue.
  if (!stale) {
    Leave(s);
    ForgetMatch(s);
  }
  Writer w;
  w.Bool(true);
  Reply(s, LobbyCmd::Quit, id, w.Take());
}

void RoomRules::OnListPage(Session& s, std::uint32_t id, Reader& r) {
  const std::uint8_t mask = r.U8();
  std::int16_t start = r.I16();
  const bool withPing = s.version == kLobbyVersion;
  const std::int16_t ping = withPing ? r.I16() : 0;
  std::vector<const Room*> shown;
  for (const auto& [roomId, room] : rooms_) {
    // A room is shown when its mode's bit is in the mask; private and quick-match rooms are left
    // out.
    if ((room->mode & mask) == 0 || room->isPrivate || room->match) continue;
    // A limit of 100 hides the room from a ping of 101 but not from 100, and 0 means no limit.
    // Load-test clients send no ping, so nothing is hidden from them for it.
    if (withPing && room->pingLimit > 0 && room->pingLimit < ping) continue;
    shown.push_back(room.get());
  }
  const auto total = static_cast<std::int16_t>(std::min<std::size_t>(shown.size(), INT16_MAX));
  // A start outside the list begins again at the first room. With 12 rooms shown, start 10 gives
  // the last two, and start 12 gives the first five.
  if (start < 0 || start >= total) start = 0;
  const auto count = static_cast<std::int16_t>(std::min<std::size_t>(kPageSize, total - start));
  Writer w;
  w.Put(total).Put(count).Put(start);
  for (int i = 0; i < count; ++i) w.Bytes(ListEntry(*shown[start + i]));
  Reply(s, LobbyCmd::ListPage, id, w.Take());
}

// Adds rooms until one no longer fits the datagram and leaves out the rest. The entries are
// gathered apart because their count, written in front of them, is known only at the end.
void RoomRules::OnList(Session& s, std::uint32_t id, Reader& r) {
  const std::uint8_t mask = r.U8();
  Writer entries;
  std::int32_t count = 0;
  for (const auto& [roomId, room] : rooms_) {
    if ((room->mode & mask) == 0 || room->isPrivate || room->match) continue;
    const auto one = ListEntry(*room);
    // Everything has to fit one datagram: header, request id, count.
    if (kHeaderLength + 8 + entries.Size() + one.size() > kMaxDatagram) break;
    entries.Bytes(one);
    ++count;
  }
  Writer w;
  w.Put(count).Bytes(entries.Take());
  Reply(s, LobbyCmd::List, id, w.Take());
}

// An empty key finds nothing, as rooms without a key hold an empty one too. A private room can be
// found this way, though the lists leave it out.
void RoomRules::OnKeyRoom(Session& s, std::uint32_t id, Reader& r) {
  const std::string key = r.Str();
  Writer w;
  const Room* found = nullptr;
  if (!key.empty())
    for (const auto& [roomId, room] : rooms_)
      if (room->key == key) found = room.get();
  w.Bool(found != nullptr);
  if (found) w.Bytes(ListEntry(*found));
  Reply(s, LobbyCmd::KeyRoom, id, w.Take());
}

// --- starting a race ------------------------------------------------------------------------------------

void RoomRules::OnPrepareRace(Session& s) {
  Room* room = RoomOf(s);
  if (!room || !IsHost(s, *room) || room->state != RoomState::Wait) return;
  // Called for clearing the ready marks; the state it sets is replaced on the next line.
  AbortPrepare(*room);
  room->state = RoomState::Prepare;
  room->prepareSince = now_;
  // The host too: his wait overlay closes on it.
  PushToRoom(*room, LobbyCmd::PrepareRace, {}, nullptr, true, false, false);
}

// The last member to report ready starts the race. With three members, the first two calls return
// from the loop and the third sends StartRace. A repeat after that finds the state Running and
// does nothing. Spectators neither count nor get the signal.
void RoomRules::OnReadyRace(Session& s) {
  Room* room = RoomOf(s);
  if (!room || s.spectator || room->state != RoomState::Prepare) return;
  s.ready = true;
  for (std::uint64_t member : room->members)
    if (const Session* m = SessionOf(member); m && !m->ready) return;
  room->state = RoomState::Running;
  ++(room->match ? lobbyNs_.MatchStarted : lobbyNs_.RoomStarted);
  Writer w;
  w.Put(room->id);
  PushToRoom(*room, LobbyCmd::StartRace, w.Take(), nullptr, true, false, false);
}

// Any member may call the preparing off, not only the host. Tick does the same after
// prepareLimitMs if nobody has.
void RoomRules::OnPrepareTimeout(Session& s) {
  Room* room = RoomOf(s);
  if (!room || s.spectator || room->state != RoomState::Prepare) return;
  AbortPrepare(*room);
  PushRoomUpdate(*room);
}

// --- quick match ----------------------------------------------------------------------------------------

bool RoomRules::Blocks(const Session& a, const Session& b) const {
  // One side's list is enough to keep the two apart.
  return a.blacklist.contains(b.id) || b.blacklist.contains(a.id);
}

// The flag and the address in matching_ are set and cleared together, so a call for a player who
// is not waiting does nothing.
void RoomRules::ForgetMatch(Session& s) {
  if (!s.matching) return;
  s.matching = false;
  std::erase(matching_, s.lobby);
}

void RoomRules::OnMatch(Session& s, std::span<const std::uint8_t> body) {
  const auto request = ReadBody<Quarlo::Net::MatchRequest>(body);
  const auto& [playerId, name, ping, version, model, power, car, signedBits, ids] = request;
  (void)playerId;
  const auto bits = static_cast<std::uint64_t>(signedBits);
  // Any room and any earlier wait are given up first, so that the player stands in matching_ only
  // once.
  Leave(s);
  ForgetMatch(s);
  s.name = CutUtf8(name, 26);
  s.carName = CutUtf8(car, 20);
  s.ping = ping;
  s.carModel = model;
  s.carPower = power;
  s.clientVersion = version;
  s.tracks.clear();
  // Bit i selects ids[i], for the first 64 ids at most. Bits 101 with ids 7, 8 and 9 give the
  // tracks 7 and 9.
  for (std::size_t i = 0; i < ids.size() && i < 64; ++i)
    if (bits & (std::uint64_t{1} << i)) s.tracks.push_back(ids[i]);
  s.window = settings_.matchWindow;
  s.matching = true;
  matching_.push_back(s.lobby);
  TryMatch(s);
}

void RoomRules::OnTickMatch(Session& s, Reader& r) {
  const std::int16_t delta = r.I16();
  if (!s.matching) return;
  // The window only widens: a negative step counts as 0 and one above 1000 as 1000. It ends at
  // 65535, the largest gap two 16-bit car powers can have.
  s.window = std::min(65535, s.window + std::clamp<int>(delta, 0, 1000));
  TryMatch(s);
}

// Goes through the waiting players in the order they were added and takes the first that fits:
// same client version, no block on either side, a small enough power gap and a common track. If
// none does, the player goes on waiting.
void RoomRules::TryMatch(Session& s) {
  for (const IpEndpoint& at : matching_) {
    Session* other = SessionAt(at);
    if (!other || other == &s || other->clientVersion != s.clientVersion || Blocks(s, *other)) continue;
    const int gap = std::abs(static_cast<int>(s.carPower) - static_cast<int>(other->carPower));
    // The wider window of the two decides: powers 500 and 620 with windows 50 and 150 pass, since
    // the gap of 120 is within 150.
    if (gap > std::max(s.window, other->window)) continue;
    // The first of the other player's tracks that both have is raced. Returning at once matters,
    // because StartMatch takes both players out of matching_, which the outer loop runs over.
    for (std::uint8_t track : other->tracks)
      if (std::find(s.tracks.begin(), s.tracks.end(), track) != s.tracks.end()) return StartMatch(*other, s, track);
  }
}

void RoomRules::StartMatch(Session& a, Session& b, std::uint8_t track) {
  const std::uint16_t roomId = rooms_.size() >= settings_.maxRooms ? kNoRoomId : FreeRoomId();
  // Both are still in matching_ here, so a later tick can try again when a room is free.
  if (roomId == kNoRoomId) return;
  ForgetMatch(a);
  ForgetMatch(b);
  auto room = std::make_unique<Room>();
  room->id = roomId;
  room->mode = kBattle;
  room->name = a.name;
  room->secret = RandomByte();
  room->track = track;
  room->isPrivate = true;
  room->match = true;
  room->maxPlayers = 2;
  room->collision = true;
  room->version = a.clientVersion;
  room->host = 0;
  room->state = RoomState::Prepare;
  room->prepareSince = now_;
  // The first player, who was already waiting, gets scene 0 and is thereby the host; the one whose
  // request completed the pair gets 1.
  room->members = {a.id, b.id};
  std::uint8_t scene = 0;
  for (Session* m : {&a, &b}) {
    m->roomId = roomId;
    m->sceneId = scene++;
    m->spectator = false;
    m->ready = false;
    m->joinId = m->matchId;
  }
  Room& made = *room;
  rooms_[roomId] = std::move(room);
  // One room update and no PrepareRace: the matched clients go straight to preparing.
  PushRoomUpdate(made);
}

// --- forwarding -----------------------------------------------------------------------------------------

void RoomRules::OnKick(Session& s, Reader& r) {
  const std::uint8_t target = r.U8();
  Room* room = RoomOf(s);
  if (!room || !IsHost(s, *room) || target == s.sceneId) return;
  for (std::uint64_t member : room->members) {
    Session* m = SessionOf(member);
    if (!m || m->sceneId != target) continue;
    // The ban is by player id and lasts as long as the room. Once maxBans are stored, a kick still
    // removes the player but no longer keeps it from coming back.
    if (room->banned.size() < settings_.maxBans) room->banned.insert(m->id);
    // Leave clears the target's queue, so the notice is pushed after it. It also changes
    // room->members, so the loop must end with the return below.
    Leave(*m, true);
    Writer w;
    w.Put(s.id);
    Push(*m, LobbyCmd::Kick, w.Take());
    return;
  }
}

// Only passes the notice and its flag to the target. Nothing is stored here; the server's own
// lists are filled by OnBlacklist.
void RoomRules::OnBlock(Session& s, Reader& r) {
  const std::uint8_t target = r.U8();
  const bool record = r.Bool();
  Room* room = RoomOf(s);
  if (!room) return;
  for (std::uint64_t member : room->members) {
    Session* m = SessionOf(member);
    if (!m || m == &s || m->sceneId != target) continue;
    Writer w;
    w.Put(s.id).Bool(record);
    Push(*m, LobbyCmd::Block, w.Take());
    return;
  }
}

// Only members are searched, so the room cannot pass to a spectator, and a scene id that nobody
// has changes nothing.
void RoomRules::OnAdminTransfer(Session& s, Reader& r) {
  const std::uint8_t target = r.U8();
  Room* room = RoomOf(s);
  if (!room || !IsHost(s, *room) || target == room->host) return;
  for (std::uint64_t member : room->members) {
    if (const Session* m = SessionOf(member); m && m->sceneId == target) {
      room->host = target;
      PushRoomUpdate(*room);
      return;
    }
  }
}

void RoomRules::OnCarData(Session& s, std::span<const std::uint8_t> body) {
  Reader r(body);
  (void)r.U64();
  const std::uint32_t batch = r.U32();
  const std::uint8_t count = r.U8();
  const std::uint8_t index = r.U8();
  const std::int16_t length = r.I16();
  if (count == 0 || index >= count || length < 0 || static_cast<std::size_t>(length) > kCarChunkBytes) {
    ++dropped_;
    return;
  }
  (void)r.Bytes(static_cast<std::size_t>(length));
  Room* room = RoomOf(s);
  if (!room || s.spectator) return;
  // Copies up to the end of the stated length only, so trailing bytes are neither stored nor
  // forwarded.
  const std::vector<std::uint8_t> chunk(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(r.Position()));

  // Keep the last complete batch for players who join the running race later.
  if (!s.batchOpen || s.batch != batch) {
    s.batchOpen = true;
    s.batch = batch;
    s.filled = 0;
    // A batch of more than maxStoredCarChunks chunks is forwarded but not kept: with an empty
    // list, the index test below fails for each of its chunks.
    s.segments.assign(count <= settings_.maxStoredCarChunks ? count : 0, {});
  }
  // Chunks may come in any order, and one that comes twice is not counted again. A batch of three
  // arriving as 2, 0, 1 is complete with the third arrival; until then carChunks keeps the batch
  // before it.
  if (index < s.segments.size() && s.segments[index].empty()) {
    s.segments[index] = chunk;
    if (++s.filled == s.segments.size()) {
      s.carChunks = std::move(s.segments);
      s.segments.clear();
      s.batchOpen = false;
    }
  }
  PushToRoom(*room, LobbyCmd::CarData, chunk, &s, true, true, true);
}

void RoomRules::OnAskCarData(Session& s, Reader& r) {
  const std::uint64_t wanted = r.U64();
  Room* room = RoomOf(s);
  Session* owner = SessionOf(wanted);
  // Passed on only within one room, and not to a spectator, from whom OnCarData takes no car data.
  if (!room || !owner || owner == &s || owner->roomId != room->id || owner->spectator) return;
  Writer w;
  w.Put(s.id).Put(wanted);
  Push(*owner, LobbyCmd::AskCarData, w.Take());
}

void RoomRules::OnChat(Session& s, Reader& r) {
  const std::string name = r.Str();
  const std::string message = r.Str();
  Room* room = RoomOf(s);
  // Muting silences spectators only; members can still chat.
  if (!room || (s.spectator && room->Muted())) return;
  Writer w;
  w.Put(s.id).Str(name).Str(message);
  PushToRoom(*room, LobbyCmd::Chat, w.Take(), &s, true, true, true);
}

// Looks at the first byte alone and forwards the message unchanged behind the sender's id. The
// copies are optional, so they give way when a receiver's queue is long.
void RoomRules::OnBattleMessage(Session& s, std::span<const std::uint8_t> message, bool ack) {
  Room* room = RoomOf(s);
  if (!room || message.empty()) return;
  const auto type = static_cast<BattleMessageType>(message[0]);
  if (type == BattleMessageType::ContestStartSignal && !IsHost(s, *room)) return;
  Writer w;
  w.Put(s.id).Bytes(message);
  // The sender's magic travels on: a ping report or a start signal copy is not acknowledged by anyone.
  PushToRoom(*room, LobbyCmd::BattleMessage, w.Take(), &s, ack, true, true);
}

void RoomRules::OnBulletin(Session& s, Reader& r) {
  const std::uint16_t roomId = r.U16();
  const std::string text = r.Str();
  Room* room = RoomOf(s);
  // The room id in the message must be the host's present room, so a bulletin written for an
  // earlier one is dropped.
  if (!room || room->id != roomId || !IsHost(s, *room)) return;
  room->hasBulletin = true;
  room->bulletin = text;
  Writer w;
  w.Put(s.id).Put(room->id).Str(text);
  PushToRoom(*room, LobbyCmd::Bulletin, w.Take(), nullptr, true, false, true);
}

void RoomRules::OnElementUpdate(Session& s, Reader& r) {
  const std::uint16_t roomId = r.U16();
  const std::uint8_t element = r.U8();
  const std::uint8_t length = r.U8();
  auto payload = r.Bytes(length);
  Room* room = RoomOf(s);
  if (!room || room->id != roomId || !IsHost(s, *room)) return;
  // A newer payload replaces the one before, so the room keeps one for each element id, 256 at
  // most.
  room->elements[element].assign(payload.begin(), payload.end());
  Writer w;
  w.Put<std::int64_t>(0).Put(room->id).Put(element).Put(length).Bytes(payload);
  PushToRoom(*room, LobbyCmd::ElementUpdate, w.Take(), &s, true, false, true);
}

// Adds to the list; only a new check-in empties it. An id of 0 is skipped, and ids beyond
// maxBlacklist are read but not stored.
void RoomRules::OnBlacklist(Session& s, Reader& r) {
  const std::uint8_t n = r.U8();
  for (int i = 0; i < n; ++i) {
    const std::uint64_t id = r.U64();
    if (id != 0 && s.blacklist.size() < settings_.maxBlacklist) s.blacklist.insert(id);
  }
}

// --- the game port --------------------------------------------------------------------------------------

void RoomRules::OnGame(std::span<const std::uint8_t> datagram, IpEndpoint from, std::int64_t nowMs) {
  now_ = nowMs;
  if (datagram.size() < 5 || datagram.size() > kMaxDatagram) {
    ++gameNs_.WrongLengthCount;
    ++dropped_;
    return;
  }
  if (datagram[0] != kRelayMagic) {
    ++gameNs_.WrongHeadCount;
    ++dropped_;
    return;
  }
  ++gameNs_.RecvCount;
  gameNs_.RecvBytes += static_cast<std::int64_t>(datagram.size());
  // Low byte first: the bytes 01 02 name room 513.
  const auto roomId = static_cast<std::uint16_t>(datagram[1] | (datagram[2] << 8));
  const std::uint8_t secret = datagram[3];
  const std::uint8_t scene = datagram[4];
  const auto body = datagram.subspan(5);
  Room* room = FindRoom(roomId);
  // The secret is known from the room's updates, so a frame with another one is dropped just like
  // one for a room that does not exist.
  if (!room || room->secret != secret) {
    ++dropped_;
    return;
  }
  if (scene == kSpectatorSceneId) {
    // A spectator's heartbeat tells where its frames go; it is never forwarded.
    if (body.size() != 8) return void(++dropped_);
    std::uint64_t id = 0;
    // The id is little-endian; starting at the last byte and shifting leaves body[0] lowest.
    for (int i = 7; i >= 0; --i) id = (id << 8) | body[static_cast<std::size_t>(i)];
    Session* s = SessionOf(id);
    // Compares only the IP address with the lobby session's, since game frames may come from
    // another port.
    if (!s || !s->spectator || s->roomId != roomId || s->lobby.address != from.address) return void(++dropped_);
    s->game = from;
    s->gameKnown = true;
    s->lastHeard = nowMs;
    return;
  }
  // Each member's session is looked up once, for finding the sender and for forwarding.
  Session* sender = nullptr;
  // Filled anew for each frame; the pointers are good only for this call. A member without a
  // session leaves a null, which forward skips.
  memberSessions_.clear();
  for (std::uint64_t member : room->members) {
    Session* m = SessionOf(member);
    memberSessions_.push_back(m);
    if (m && m->sceneId == scene) sender = m;
  }
  // 254 is the longest body that fits, because the record's one length byte also counts the scene
  // id: 254 + 1 = 255.
  if (!sender || sender->lobby.address != from.address || body.size() > 254) return void(++dropped_);
  // Taken from each accepted frame, so a port that changes during a race is followed at once.
  sender->game = from;
  sender->gameKnown = true;
  // A driver whose frames come is not silent, however rarely a slow game gets round to its lobby pings.
  sender->lastHeard = nowMs;

  // Forwarded as one record per datagram: [length of the rest][scene id][body].
  std::uint8_t record[kMaxDatagram];
  // A body of 20 bytes gives the length 21 and a record of 22 bytes.
  record[0] = static_cast<std::uint8_t>(body.size() + 1);
  record[1] = scene;
  std::copy(body.begin(), body.end(), record + 2);
  const std::span<const std::uint8_t> out(record, body.size() + 2);
  auto forward = [&](Session* m) {
    if (!m || m == sender || !m->gameKnown) return;
    ++gameNs_.SentCount;
    if (wire_.SendGame(out, m->game))
      gameNs_.SentBytes += static_cast<std::int64_t>(out.size());
    else
      ++gameNs_.SentFails;
  };
  for (Session* member : memberSessions_) forward(member);
  for (std::uint64_t spectator : room->spectators) forward(SessionOf(spectator));
}

// --- time -----------------------------------------------------------------------------------------------

void RoomRules::Tick(std::int64_t nowMs) {
  now_ = nowMs;
  // The addresses are gathered first, because DropSession erases from sessions_, which the loop
  // runs over.
  std::vector<IpEndpoint> gone;
  for (auto& [at, s] : sessions_) {
    if (s->ejected) {
      if (s->queue.empty() || nowMs - s->ejectedAt > kEjectedLingerMs) gone.push_back(at);
    } else if (s->overflow) {
      Log::Warning("room server: player {:016X} does not take its pushes; dropped", s->id);
      gone.push_back(at);
    } else {
      // A player who announced going to the background may be silent for backgroundGraceMs.
      // Resuming or checking in again brings back the ordinary limit.
      const std::int64_t limit = s->background ? settings_.backgroundGraceMs : settings_.silenceMs;
      if (nowMs - s->lastHeard > limit) gone.push_back(at);
    }
  }
  for (const IpEndpoint& at : gone) DropSession(at);
  // Nothing in this loop closes a room, so it can run over rooms_ directly; the drops above, which
  // can, are finished by then.
  for (auto& [id, room] : rooms_) {
    if (room->state == RoomState::Prepare && nowMs - room->prepareSince > settings_.prepareLimitMs) {
      AbortPrepare(*room);
      PushRoomUpdate(*room);
    }
  }
  // Drives the resends: without it, a lost push would go out again only when something else was
  // pushed to the same session. It runs last, so that it covers the updates queued above.
  for (auto& [at, s] : sessions_) Pump(*s, nowMs);
}

// Counted afresh on each call. A running battle adds to both figures, so these do not sum to the
// number of rooms.
RoomCounts RoomRules::Counts() const {
  RoomCounts counts;
  counts.rooms = static_cast<int>(rooms_.size());
  for (const auto& [id, room] : rooms_) {
    counts.running += room->state == RoomState::Running ? 1 : 0;
    counts.battles += room->mode == kBattle ? 1 : 0;
  }
  for (const auto& [at, s] : sessions_) counts.players += s->ejected ? 0 : 1;
  counts.matching = static_cast<int>(matching_.size());
  return counts;
}

}  // namespace cs::rooms
