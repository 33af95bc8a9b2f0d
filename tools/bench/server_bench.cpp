// The room server's relay under racing clients, on loopback. Scripted lobby clients (the load test's) check in
// and fill free-run rooms of 8 to 12 places (10 on average); once every one races, each client's relay traffic
// moves to a socket of this benchmark, which sends a 76-byte frame for every client 30 times a second, stamped
// with its send time and number, and receives what the server forwards, on threads of its own that each serve a
// share of the sockets. The server is its own process, so its memory and processor are its own.
#include "bench.h"
#include "engine/net/net_poller.h"
#include "online/devtools/mock_client.h"
#include "online/devtools/tx_server_test.h"
#include "support/room_server_process.h"
#include "wire/lobby_bodies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cs::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLobbyFrame = 1.0 / 60;  // the scripted clients' frame
constexpr int kStartsPerFrame = 2;  // clients started per lobby frame (per 1,000): rooms fill before new ones open
constexpr double kMostSetupSeconds = 40;                  // for every client to race
constexpr double kMostRetries = 0.05;                     // clients started again, as a share of all
constexpr auto kMostJoinTime = std::chrono::seconds(10);  // for one client to race
constexpr double kRelayRate = 30;                         // frames a second per client
constexpr double kWarmSeconds = 1;                        // sending before counting: the server learns the new sockets
constexpr double kDrainSeconds = 0.5;         // after the last counted frame, for the last forwards to arrive
constexpr std::size_t kFrameBody = 76;        // bytes after the relay header, as an ordinary race frame
constexpr std::uint32_t kStamp = 0x53545250;  // marks the benchmark's frames
constexpr std::size_t kReceivers = 4;
constexpr std::size_t kSenders = 2;
constexpr auto kSendTick = std::chrono::microseconds(500);

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

/// The system's arrival stamps are on the wall clock.
std::int64_t WallNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

/// The value after `key` in /proc/PID/status, in kB.
double StatusKilobytes(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1));
  return 0;
}

/// Processor seconds the process has used, user and system.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t at = close + 2;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    fields.push_back(text.substr(at, space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// One client's relay socket.
struct Relay {
  int fd = -1;
  std::uint16_t room = 0;
  std::uint8_t secret = 0;
  std::uint8_t scene = 0;
  int members = 0;  // in its room, itself included
};

/// A thread reading a share of the relay sockets, with what it counted.
struct Receiver {
  int epoll = -1;
  std::thread thread;
  std::uint64_t received = 0;
  std::vector<std::int64_t> delays;      // ns, send to arrival in the receiver's socket
  std::vector<std::int64_t> readDelays;  // ns, send to the benchmark's reading
};

/// A thread sending a share of the frames, with what it sent.
struct Sender {
  std::thread thread;
  std::uint64_t sent = 0, expected = 0;
};

struct Figures {
  int clients = 0;
  int rooms = 0;
  double setupSeconds = 0;
  int retried = 0;  // clients that failed to join and were started again
  std::uint64_t sent = 0, expected = 0, received = 0;
  std::vector<std::int64_t> delays, readDelays;  // ns
  double serverCpu = 0;                          // share of one core
  double serverPeakMb = 0, serverNowMb = 0;
  double sendLateMs = 0;  // how far the sending fell behind its schedule at the end
};

Figures Run(int clients, double measureSeconds) {
  Online::RaiseDescriptorLimit();
  const test::RoomServerProcess server;
  NetPoller net;
  Online::TXServerTest::FillRoomCreate();  // open free-run rooms that take players while running
  std::vector<std::unique_ptr<Online::MockClient>> mocks;
  mocks.reserve(static_cast<std::size_t>(clients));
  Figures figures;
  figures.clients = clients;

  // Everyone into a room and racing.
  const auto setupStart = Clock::now();
  auto next = setupStart;
  std::uint64_t nextId = 0x7000000000000001ull;
  std::vector<Clock::time_point> started;  // each client's
  const auto newClient = [&](std::size_t slot) {
    if (slot == started.size()) started.emplace_back();
    started[slot] = Clock::now();
    return std::make_unique<Online::MockClient>(net, nextId++, server.Lobby(), server.Game());
  };
  const auto makingARoom = [](Online::MockState state) {
    return state == Online::MockState::CreateRoom || state == Online::MockState::PrepareRace ||
           state == Online::MockState::ReadyRace;
  };
  while (true) {
    // No client starts while a room is being made: a room refuses joiners until its race runs, and each client
    // refused makes a room of its own, so new clients arriving then would make many small rooms in place of
    // rooms of about ten.
    const bool making = std::any_of(mocks.begin(), mocks.end(), [&](const auto& m) { return makingARoom(m->state()); });
    const int starts = making ? 0 : std::max(kStartsPerFrame, kStartsPerFrame * clients / 1000);
    for (int i = 0; i < starts && static_cast<int>(mocks.size()) < clients; ++i)
      mocks.push_back(newClient(mocks.size()));
    net.Poll();
    for (auto& mock : mocks) mock->Update();
    int racing = 0;
    for (std::size_t i = 0; i < mocks.size(); ++i) {
      const Online::MockState state = mocks[i]->state();
      racing += state == Online::MockState::Racing;
      // A client refused for good (on a loaded machine a join can time out, or a flurry of new rooms reach
      // the server's room limit), or left waiting for a start that will not come (a room joined between its
      // creation and its preparation waits for the joiner's readiness in vain), gives way to a new one, as a
      // player would try again.
      const bool stuck = state != Online::MockState::Racing && Clock::now() - started[i] > kMostJoinTime;
      if (state != Online::MockState::Error && !stuck) continue;
      if (++figures.retried > kMostRetries * clients)
        throw std::runtime_error(std::to_string(figures.retried) + " clients failed to join a room");
      mocks[i] = newClient(i);
    }
    if (racing == clients) break;
    if (std::chrono::duration<double>(Clock::now() - setupStart).count() > kMostSetupSeconds) {
      std::map<std::string_view, int> stuck;
      for (auto& mock : mocks)
        if (mock->state() != Online::MockState::Racing) ++stuck[Online::MockStateName(mock->state())];
      std::string where;
      for (const auto& [state, count] : stuck) where += " " + std::to_string(count) + " " + std::string(state);
      throw std::runtime_error("only " + std::to_string(racing) + " of " + std::to_string(clients) +
                               " raced; the others:" + where);
    }
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kLobbyFrame));
    std::this_thread::sleep_until(next);
  }
  figures.setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

  // The rooms as the clients know them; their relay moves to the benchmark's sockets from here on. Each
  // receiving thread waits on its own share of the sockets, each sending thread sends for its own share of the
  // clients, so that the benchmark's side does not hold up what it measures.
  std::map<std::uint16_t, int> roomSizes;
  for (auto& mock : mocks) ++roomSizes[mock->Room()->id];
  figures.rooms = static_cast<int>(roomSizes.size());
  std::vector<Relay> relays(static_cast<std::size_t>(clients));
  std::vector<Receiver> receivers(kReceivers);
  for (Receiver& receiver : receivers) receiver.epoll = epoll_create1(0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.Game().port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (std::size_t i = 0; i < relays.size(); ++i) {
    Relay& relay = relays[i];
    relay.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (relay.fd < 0) throw std::runtime_error("no socket: " + std::string(std::strerror(errno)));
    const int buffer = 1 << 20;
    setsockopt(relay.fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    const int stamped = 1;
    setsockopt(relay.fd, SOL_SOCKET, SO_TIMESTAMPNS, &stamped, sizeof stamped);
    if (connect(relay.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
      throw std::runtime_error("no relay socket: " + std::string(std::strerror(errno)));
    relay.room = mocks[i]->Room()->id;
    relay.secret = mocks[i]->Room()->Secret;
    relay.scene = mocks[i]->id_scene();
    relay.members = roomSizes[relay.room];
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = relay.fd;
    epoll_ctl(receivers[i % receivers.size()].epoll, EPOLL_CTL_ADD, relay.fd, &event);
  }

  // The receiving threads: each takes a record's arrival from the system's stamp and its reading from the clock.
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> countFrom{0}, countTo{0};
  for (Receiver& receiver : receivers) {
    const auto expected = static_cast<std::size_t>(clients * 10 * kRelayRate * measureSeconds) / receivers.size();
    receiver.delays.reserve(expected);
    receiver.readDelays.reserve(expected);
    receiver.thread = std::thread([&] {
      constexpr int kBatch = 32;
      std::vector<epoll_event> events(256);
      std::uint8_t datagrams[kBatch][512];
      alignas(cmsghdr) std::uint8_t controls[kBatch][CMSG_SPACE(sizeof(timespec))];
      iovec vectors[kBatch];
      mmsghdr headers[kBatch];
      while (!stop) {
        const int ready = epoll_wait(receiver.epoll, events.data(), static_cast<int>(events.size()), 20);
        for (int e = 0; e < ready; ++e) {
          const int fd = events[static_cast<std::size_t>(e)].data.fd;
          for (int got = kBatch; got == kBatch;) {
            for (int i = 0; i < kBatch; ++i) {
              vectors[i] = {datagrams[i], sizeof datagrams[i]};
              headers[i] = {};
              headers[i].msg_hdr.msg_iov = &vectors[i];
              headers[i].msg_hdr.msg_iovlen = 1;
              headers[i].msg_hdr.msg_control = controls[i];
              headers[i].msg_hdr.msg_controllen = sizeof controls[i];
            }
            got = recvmmsg(fd, headers, kBatch, MSG_DONTWAIT, nullptr);
            const std::int64_t at = Now();
            for (int i = 0; i < got; ++i) {
              // One record: length, the sender's scene id, the body.
              const std::uint8_t* datagram = datagrams[i];
              if (headers[i].msg_len < 2 + 24) continue;
              std::uint32_t stamp;
              std::int64_t sentAt, sentWall;
              std::memcpy(&stamp, datagram + 2, 4);
              std::memcpy(&sentAt, datagram + 2 + 8, 8);
              std::memcpy(&sentWall, datagram + 2 + 16, 8);
              if (stamp != kStamp || sentAt < countFrom || sentAt >= countTo) continue;
              const cmsghdr* control = CMSG_FIRSTHDR(&headers[i].msg_hdr);
              if (!control || control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_TIMESTAMPNS) continue;
              timespec arrived;
              std::memcpy(&arrived, CMSG_DATA(control), sizeof arrived);
              ++receiver.received;
              receiver.delays.push_back(std::int64_t{arrived.tv_sec} * 1'000'000'000 + arrived.tv_nsec - sentWall);
              receiver.readDelays.push_back(at - sentAt);
            }
          }
        }
      }
    });
  }

  // Sending: every client 30 frames a second, spread evenly over each thirtieth of a second. A sending thread
  // wakes every `kSendTick` and sends the frames that have come due, each stamped as it goes.
  const auto sendStart = Clock::now();
  const auto countStart =
      sendStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kWarmSeconds));
  const auto countEnd =
      countStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(measureSeconds));
  countFrom = std::chrono::duration_cast<std::chrono::nanoseconds>(countStart.time_since_epoch()).count();
  countTo = std::chrono::duration_cast<std::chrono::nanoseconds>(countEnd.time_since_epoch()).count();
  const double slot = 1 / kRelayRate / static_cast<double>(clients);
  std::vector<Sender> senders(kSenders);
  for (std::size_t k = 0; k < senders.size(); ++k) {
    senders[k].thread = std::thread([&, k] {
      Sender& sender = senders[k];
      std::vector<std::uint8_t> message(5 + kFrameBody, 0);
      // Frame n of the whole schedule is client n % clients's, due at n slots; this thread sends every
      // kSenders-th of them.
      for (std::uint64_t n = k;;) {
        const auto tick = Clock::now();
        for (;; n += kSenders) {
          const auto due =
              sendStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(slot * n));
          if (due >= countEnd || due > tick) break;
          const Relay& relay = relays[n % relays.size()];
          message[0] = 250;
          std::memcpy(&message[1], &relay.room, 2);
          message[3] = relay.secret;
          message[4] = relay.scene;
          const std::int64_t now = Now(), wall = WallNow();
          const auto number = static_cast<std::uint32_t>(n);
          std::memcpy(&message[5], &kStamp, 4);
          std::memcpy(&message[9], &number, 4);
          std::memcpy(&message[13], &now, 8);
          std::memcpy(&message[21], &wall, 8);
          if (send(relay.fd, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size())) continue;
          if (now >= countFrom && now < countTo) {
            ++sender.sent;
            sender.expected += static_cast<std::uint64_t>(relay.members - 1);
          }
        }
        const auto due =
            sendStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(slot * n));
        if (due >= countEnd) break;
        std::this_thread::sleep_until(std::max(due, tick + kSendTick));
      }
    });
  }
  double cpuAtStart = -1;
  std::this_thread::sleep_until(countStart);
  cpuAtStart = CpuSeconds(server.Pid());
  for (Sender& sender : senders) {
    sender.thread.join();
    figures.sent += sender.sent;
    figures.expected += sender.expected;
  }
  figures.sendLateMs = std::chrono::duration<double, std::milli>(Clock::now() - countEnd).count();
  figures.serverCpu = (CpuSeconds(server.Pid()) - cpuAtStart) / measureSeconds;
  std::this_thread::sleep_for(std::chrono::duration<double>(kDrainSeconds));
  stop = true;
  for (Receiver& receiver : receivers) {
    receiver.thread.join();
    close(receiver.epoll);
    figures.received += receiver.received;
    figures.delays.insert(figures.delays.end(), receiver.delays.begin(), receiver.delays.end());
    figures.readDelays.insert(figures.readDelays.end(), receiver.readDelays.begin(), receiver.readDelays.end());
  }
  figures.serverPeakMb = StatusKilobytes(server.Pid(), "VmHWM") / 1024;
  figures.serverNowMb = StatusKilobytes(server.Pid(), "VmRSS") / 1024;
  for (Relay& relay : relays) close(relay.fd);
  return figures;
}

double Percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return static_cast<double>(values[at]) / 1e6;
}

void Print(Report& report, const std::string& prefix, Figures& f) {
  report.Add(prefix + ".clients", f.clients, "clients");
  report.Add(prefix + ".rooms", f.rooms, "rooms");
  report.Add(prefix + ".setup", f.setupSeconds, "s");
  report.Add(prefix + ".retried", f.retried, "clients");
  const double loss =
      f.expected ? 100.0 * (1.0 - static_cast<double>(f.received) / static_cast<double>(f.expected)) : 0;
  report.Add(prefix + ".loss", loss, "%");
  report.Add(prefix + ".forwarded", static_cast<double>(f.received), "records");
  report.Add(prefix + ".relay_p50", Percentile(f.delays, 0.5), "ms");
  report.Add(prefix + ".relay_p99", Percentile(f.delays, 0.99), "ms");
  report.Add(prefix + ".relay_max", Percentile(f.delays, 1.0), "ms");
  report.Add(prefix + ".read_p50", Percentile(f.readDelays, 0.5), "ms");
  report.Add(prefix + ".read_p99", Percentile(f.readDelays, 0.99), "ms");
  report.Add(prefix + ".cpu", 100 * f.serverCpu, "%core");
  report.Add(prefix + ".memory", f.serverPeakMb, "MB");
  report.Add(prefix + ".memory.now", f.serverNowMb, "MB");
  report.Add(prefix + ".send_late", f.sendLateMs, "ms");
}

}  // namespace

void AddServerGroups(std::vector<Group>& groups) {
  groups.push_back({"server", [](Report& report) {
                      Figures figures = Run(1000, 10);
                      Print(report, "server", figures);
                    }});
  groups.push_back({"server-clients", [](Report& report) {
                      for (int clients : {100, 500, 1000, 2000}) {
                        Figures figures = Run(clients, 3);
                        Print(report, "server." + std::to_string(clients), figures);
                      }
                    }});
}

}  // namespace cs::bench
