/*
 * Runs the room rules on real sockets. One thread drains the lobby port and keeps time, the relay
 * port's threads bring game datagrams in batches, and both enter the rules only with mutex_ held.
 * The rules answer through the same object, which is their RoomWire, so a send happens on
 * whichever thread is inside the rules at that moment. Start opens both ports before any thread
 * serves, and Stop ends the threads before the lobby socket closes. LoadRoomOptions fills the
 * options from JSON beforehand.
 */
#include "server/rooms/room_server.h"

#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "server/rooms/relay_port.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <type_traits>

namespace cs::rooms {
namespace {

// Monotonic, so a change of the wall clock cannot shift a limit. Arrival times and ticks both come
// from here and can be compared.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The second field of statm is the resident size in pages: 2,560 pages of 4,096 bytes give
// 10,485,760. If the file cannot be read the result is 0.
float ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<float>(resident) * static_cast<float>(::sysconf(_SC_PAGESIZE));
}

// User and system time of all the process's threads together, so a percentage made from it can
// pass 100.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The game port's kernel buffers, each way (the system doubles this, within its ceiling; the receiving side is
/// shared among the port's sockets): tens of milliseconds of 1,000 racing clients' frames. More would only turn
/// an overload's losses into seconds of delay.
constexpr std::size_t kGameBufferBytes = 1 << 20;

}  // namespace

class RoomServer::Impl final : public RoomWire {
 public:
  // The rules take copies of the settings and the admission callback; options_ stays whole for
  // Start's log line and for poll.
  explicit Impl(RoomServerOptions options)
      : options_(std::move(options)), lobby_(poller_), rules_(options_.settings, *this, options_.admission) {}

  // Destroying a joinable std::thread ends the process, and the threads use members that are about
  // to go, so they must be stopped first.
  ~Impl() override { Stop(); }

  Status Start() {
    auto address = IpEndpoint::Parse(options_.bind);
    if (!address) return Status::Failure("room server: cannot bind to " + options_.bind);
    const UdpBuffers buffers{1 << 20, 1 << 20};
    IpEndpoint lobbyAt = *address, gameAt = *address;
    lobbyAt.port = static_cast<std::uint16_t>(options_.lobbyPort);
    gameAt.port = static_cast<std::uint16_t>(options_.gamePort);
    // With lobbyPort 0 any port the system picks is right, so the comparison below is left out
    // then.
    if (Status s = lobby_.Open(lobbyAt, buffers); !s) return s;
    // Open keeps an unbound socket when only the bind fails; a server needs its ports.
    if (options_.lobbyPort != 0 && lobby_.LocalEndpoint().port != lobbyAt.port)
      return Status::Failure("room server: cannot listen on UDP " + lobbyAt.ToString());
    const int threads = options_.gameThreads > 0 ? options_.gameThreads : RelayPort::ThreadsForThisMachine();
    if (Status s = game_.Open(gameAt, kGameBufferBytes, threads); !s) return s;
    // Reset before the thread starts: after an earlier Stop the flag is still true and the loop
    // would end at once.
    stopping_ = false;
    lobbyThread_ = std::thread([this] { LobbyLoop(); });
    // The second callback locks mutex_ itself, so it has to be called with the lock free, never
    // from within a Send, which runs while the rules hold it.
    game_.Start([this](std::span<const RelayDatagram> batch) { OnGameBatch(batch); },
                [this](std::int64_t datagrams, std::int64_t bytes) {
                  std::lock_guard lock(mutex_);
                  rules_.CountLostGameSends(datagrams, bytes);
                });
    Log::Info("room server: lobby on UDP {}, game on UDP {} ({} threads){}", lobby_.LocalEndpoint().ToString(),
              game_.LocalEndpoint().ToString(), threads, options_.admission ? "" : " (open admission)");
    return Status::Success();
  }

  void Stop() {
    stopping_ = true;
    if (lobbyThread_.joinable()) lobbyThread_.join();
    game_.Stop();
    lobby_.Close();
  }

  // The rules call both sends with mutex_ held; locking it again in either would deadlock, as
  // std::mutex is not recursive.
  bool SendLobby(std::span<const std::uint8_t> datagram, IpEndpoint to) override {
    return static_cast<bool>(lobby_.SendTo(datagram, to));
  }
  bool SendGame(std::span<const std::uint8_t> datagram, IpEndpoint to) override { return game_.Send(datagram, to); }

  IpEndpoint LobbyEndpoint() const { return lobby_.LocalEndpoint(); }
  IpEndpoint GameEndpoint() const { return game_.LocalEndpoint(); }
  RoomCounts Counts() const {
    std::lock_guard lock(mutex_);
    return rules_.Counts();
  }
  std::int64_t Dropped() const {
    std::lock_guard lock(mutex_);
    return rules_.Dropped();
  }

 private:
  // The lobby thread also keeps time: resends, silence and preparation limits.
  void LobbyLoop() {
    std::int64_t lastTick = 0, lastLoad = SteadyMs();
    double lastCpu = CpuSeconds();
    while (!stopping_) {
      // Waits 5 ms at most, so ticks go on and stopping_ is noticed when no datagram comes.
      lobby_.WaitReadable(std::chrono::milliseconds(5));
      Drain(lobby_, [this](std::span<const std::uint8_t> d, IpEndpoint from, std::int64_t now) {
        rules_.OnLobby(d, from, now);
      });
      const std::int64_t now = SteadyMs();
      // Runs once a pass under the lock; a poll that blocks would hold up both ports.
      if (options_.poll) {
        std::lock_guard lock(mutex_);
        Guarded(options_.poll);
      }
      if (now - lastTick >= 5) {
        std::lock_guard lock(mutex_);
        Guarded([&] { rules_.Tick(now); });
        lastTick = now;
      }
      if (now - lastLoad >= 1000) {
        const double cpu = CpuSeconds();
        // Example: 0.25 s of processor time in 1,000 ms gives 25; two cores fully busy give 200.
        const int percent = static_cast<int>(100.0 * (cpu - lastCpu) * 1000.0 / static_cast<double>(now - lastLoad));
        std::lock_guard lock(mutex_);
        rules_.SetLoad(ResidentBytes(), percent);
        lastCpu = cpu;
        lastLoad = now;
      }
    }
  }

  // One lock for a whole batch: the rules' part of a relay datagram is far smaller than the system's.
  void OnGameBatch(std::span<const RelayDatagram> batch) {
    const std::int64_t now = SteadyMs();
    std::lock_guard lock(mutex_);
    // Guarded for each datagram, so one that throws does not take the rest of the batch with it.
    for (const RelayDatagram& datagram : batch) Guarded([&] { rules_.OnGame(datagram.bytes, datagram.from, now); });
  }

  // A fault in the rules costs the datagram, never the server.
  template <class Work>
  static void Guarded(Work&& work) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error("room server: {}", e.what());
    }
  }

  template <class Handle>
  void Drain(UdpSocket& socket, Handle handle) {
    // At most 256 datagrams a pass, so a flood on the lobby port cannot keep the loop from its
    // ticks.
    for (int i = 0; i < 256 && socket.Available() > 0; ++i) {
      UdpRead read = socket.ReceiveFrom(lobbyBuffer_);
      if (!read.received) {
        if (!read.status) Log::Warning("room server: {}", read.status.Message());
        return;
      }
      // Locked anew for each datagram to let the game threads in between. The span points into
      // lobbyBuffer_ and is overwritten by the next read.
      std::lock_guard lock(mutex_);
      Guarded([&] { handle(std::span<const std::uint8_t>(lobbyBuffer_.data(), read.size), read.from, SteadyMs()); });
    }
  }

  // Order matters: lobby_ is built on poller_, and rules_ from options_, so each must follow what
  // it needs.
  RoomServerOptions options_;
  NetPoller poller_;
  UdpSocket lobby_;
  RelayPort game_;
  mutable std::mutex mutex_;
  RoomRules rules_;
  std::vector<std::uint8_t> lobbyBuffer_ = std::vector<std::uint8_t>(UdpSocket::kMaxReceive);
  std::atomic<bool> stopping_{false};
  std::thread lobbyThread_;
};

// A document without a "rooms" object is a success that leaves `enabled` as it was; only an
// unreadable file or bad JSON fails.
Status LoadRoomOptions(const std::string& configPath, RoomServerOptions& options, bool& enabled) {
  std::ifstream in(configPath, std::ios::binary);
  if (!in) return Status::Failure("cannot read config " + configPath);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  JsonValue doc;
  if (Status s = JsonValue::Parse(text, doc); !s) return Status::Failure(configPath + ": " + s.Message());
  // The service's own bind address is the default.
  if (const JsonValue* v = doc.IsObject() ? doc.Find("bind") : nullptr; v && v->IsString())
    options.bind = v->AsString();
  const JsonValue* rooms = doc.IsObject() ? doc.Find("rooms") : nullptr;
  if (!rooms || !rooms->IsObject()) return Status::Success();
  // Writes only whole numbers of 0 or more; a missing, negative or wrongly typed field leaves the
  // target untouched.
  auto integer = [&](const char* key, auto& into) {
    if (const JsonValue* v = rooms->Find(key); v && v->IsInteger())
      if (auto n = v->AsInt64(); n && *n >= 0) into = static_cast<std::remove_reference_t<decltype(into)>>(*n);
  };
  if (const JsonValue* v = rooms->Find("enabled"); v && v->IsBool()) enabled = v->AsBool();
  if (const JsonValue* v = rooms->Find("bind"); v && v->IsString()) options.bind = v->AsString();
  if (const JsonValue* v = rooms->Find("backendUrl"); v && v->IsString()) options.backendUrl = v->AsString();
  if (const JsonValue* v = rooms->Find("backendKey"); v && v->IsString()) options.backendKey = v->AsString();
  if (const JsonValue* v = rooms->Find("accessWord"); v && v->IsString())
    options.settings.statisticsWord = v->AsString();
  integer("lobbyPort", options.lobbyPort);
  integer("gamePort", options.gamePort);
  integer("maxPlayers", options.settings.maxPlayers);
  integer("maxRooms", options.settings.maxRooms);
  // The -1 survives when the field is absent, and 0 is passed over too, so a limit cannot be set
  // to nothing. "silenceSeconds": 45 gives 45,000 ms.
  std::int64_t seconds = -1;
  integer("silenceSeconds", seconds);
  if (seconds > 0) options.settings.silenceMs = seconds * 1000;
  seconds = -1;
  integer("backgroundSeconds", seconds);
  if (seconds > 0) options.settings.backgroundGraceMs = seconds * 1000;
  seconds = -1;
  integer("prepareSeconds", seconds);
  if (seconds > 0) options.settings.prepareLimitMs = seconds * 1000;
  integer("matchWindow", options.settings.matchWindow);
  return Status::Success();
}

RoomServer::RoomServer(RoomServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
RoomServer::~RoomServer() = default;
Status RoomServer::Start() {
  return impl_->Start();
}
void RoomServer::Stop() {
  impl_->Stop();
}
IpEndpoint RoomServer::LobbyEndpoint() const {
  return impl_->LobbyEndpoint();
}
IpEndpoint RoomServer::GameEndpoint() const {
  return impl_->GameEndpoint();
}
RoomCounts RoomServer::Counts() const {
  return impl_->Counts();
}
std::int64_t RoomServer::Dropped() const {
  return impl_->Dropped();
}

}  // namespace cs::rooms
