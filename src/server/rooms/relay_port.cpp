#include "server/rooms/relay_port.h"

#include "engine/base/log.h"
#include "engine/net/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cs::rooms {
namespace {

/// Room for one arriving datagram. A longer one arrives cut to this length, which is past anything the rules
/// accept, so it is still counted as a wrong length.
constexpr std::size_t kSlotBytes = 2048;
/// Datagrams given to the system in one call.
constexpr std::size_t kSendChunk = 256;
/// How long a thread waits for datagrams before it looks whether it should stop (Stop wakes it sooner).
constexpr int kReadWaitMs = 500;
/// How long a thread waits for room in a full send buffer before it drops the datagram.
constexpr int kWriteWaitMs = 10;
/// The least receive buffer a socket gets, bytes, however many share the port.
constexpr std::size_t kLeastReceiveBytes = 64 * 1024;

sockaddr_in ToSockaddr(IpEndpoint endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  address.sin_addr.s_addr = htonl(endpoint.address);
  return address;
}

IpEndpoint FromSockaddr(const sockaddr_in& address) {
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

bool WaitFor(int fd, short events, int milliseconds) {
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, milliseconds) > 0 && (entry.revents & events) != 0;
}

std::string Errno() {
  return std::strerror(errno);
}

/// Whether a UDP socket that is none of `ours` is bound to `at`'s port on an address that overlaps it, as the
/// system lists its sockets. Sockets that share a port each take a share of its datagrams, so another room
/// server of the same user that bound the same port would quietly take some of every room's frames.
bool AnotherHolds(IpEndpoint at, const std::set<ino_t>& ours) {
  const auto number = [](std::string_view hex) {
    std::uint32_t value = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return value;
  };
  const auto overlaps = [&](const std::string& hex) {
    if (hex.find_first_not_of('0') == std::string::npos) return true;  // any address
    if (at.address == IpEndpoint::kAnyAddress) return true;
    // IPv4 addresses as the system stores them, or mapped into IPv6 (the last eight digits).
    const std::string last = hex.size() > 8 ? hex.substr(hex.size() - 8) : hex;
    if (hex.size() > 8 && hex.substr(0, 24) != "0000000000000000FFFF0000") return false;
    return ntohl(number(last)) == at.address;
  };
  for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
      ino_t inode = 0;
      if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
        continue;
      const std::size_t colon = local.find(':');
      if (colon == std::string::npos) continue;
      const auto port = static_cast<std::uint16_t>(number(std::string_view(local).substr(colon + 1)));
      if (port == at.port && !ours.contains(inode) && overlaps(local.substr(0, colon))) return true;
    }
  }
  return false;
}

/// Datagrams to send: their bytes end to end, and where each goes.
struct Outbox {
  struct Item {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    sockaddr_in to{};
  };
  std::vector<std::uint8_t> bytes;
  std::vector<Item> items;

  void Add(std::span<const std::uint8_t> datagram, const sockaddr_in& to) {
    items.push_back({static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(datagram.size()), to});
    bytes.insert(bytes.end(), datagram.begin(), datagram.end());
  }
  void Clear() {
    bytes.clear();
    items.clear();
  }
};

/// Sends outboxes with as few system calls as it can; one per serving thread.
class BatchSender {
 public:
  /// Sends every datagram of `out` and clears it; gives the count and bytes of those that were not sent.
  std::pair<std::int64_t, std::int64_t> SendAll(int fd, Outbox& out, const std::atomic<bool>& stopping) {
    const std::size_t count = out.items.size();
    headers_.resize(count);
    vectors_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      Outbox::Item& item = out.items[i];
      vectors_[i] = {out.bytes.data() + item.offset, item.size};
      headers_[i] = {};
      headers_[i].msg_hdr.msg_name = &item.to;
      headers_[i].msg_hdr.msg_namelen = sizeof item.to;
      headers_[i].msg_hdr.msg_iov = &vectors_[i];
      headers_[i].msg_hdr.msg_iovlen = 1;
    }
    std::int64_t lost = 0, lostBytes = 0;
    for (std::size_t at = 0; at < count;) {
      const auto chunk = static_cast<unsigned>(std::min(count - at, kSendChunk));
      const int sent = ::sendmmsg(fd, headers_.data() + at, chunk, 0);
      if (sent > 0) {
        at += static_cast<std::size_t>(sent);
        continue;
      }
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) && !stopping &&
          WaitFor(fd, POLLOUT, kWriteWaitMs))
        continue;
      // This destination refused it, or the buffer stayed full: it is lost, the rest still go.
      ++lost;
      lostBytes += out.items[at].size;
      ++at;
    }
    out.Clear();
    return {lost, lostBytes};
  }

 private:
  std::vector<mmsghdr> headers_;
  std::vector<iovec> vectors_;
};

}  // namespace

class RelayPort::Impl {
 public:
  ~Impl() { Stop(); }

  Status Open(IpEndpoint at, std::size_t bufferBytes, int threads) {
    // A port the system chose may be one that another program's sockets share: choose again.
    for (int tries = 1;; ++tries) {
      Status status = OpenOnce(at, bufferBytes, threads);
      if (status || at.port != 0 || !taken_ || tries == 8) return status;
    }
  }

  Status OpenOnce(IpEndpoint at, std::size_t bufferBytes, int threads) {
    Stop();
    taken_ = false;
    // Each socket gets its share of the datagrams, so its share of the buffer holds as long a backlog.
    const int count = std::max(1, threads);
    const int receiveBytes =
        static_cast<int>(std::max(bufferBytes / static_cast<std::size_t>(count), kLeastReceiveBytes));
    const int sendBytes = static_cast<int>(bufferBytes);
    std::set<ino_t> inodes;
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) {
        const std::string why = Errno();
        Close();
        return Status::Failure("room server: no UDP socket: " + why);
      }
      sockets_.push_back(std::make_unique<Serving>());
      sockets_.back()->fd = fd;
      sockets_.back()->owner = this;
      const int on = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
      // The first socket's port, chosen by the system when asked for 0, is every other one's.
      const sockaddr_in address = ToSockaddr(i == 0 ? at : IpEndpoint{at.address, LocalEndpoint().port});
      struct stat info {};
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::fstat(fd, &info) != 0) {
        const std::string why = Errno();
        Close();
        return Status::Failure("room server: cannot listen on UDP " + at.ToString() + ": " + why);
      }
      inodes.insert(info.st_ino);
    }
    if (AnotherHolds(LocalEndpoint(), inodes)) {
      const IpEndpoint taken = LocalEndpoint();
      taken_ = true;
      Close();
      return Status::Failure("room server: cannot listen on UDP " + taken.ToString() +
                             ": another program serves that port; give this server another one");
    }
    return Status::Success();
  }

  void Start(BatchHandler onBatch, LostHandler onLost) {
    onBatch_ = std::move(onBatch);
    onLost_ = std::move(onLost);
    stopping_ = false;
    for (auto& serving : sockets_) serving->thread = std::thread([this, s = serving.get()] { Serve(*s); });
  }

  void Stop() {
    stopping_ = true;
    // Closing a socket's reading wakes the thread waiting on it (the system reports no connection, but wakes).
    for (auto& serving : sockets_)
      if (serving->thread.joinable()) ::shutdown(serving->fd, SHUT_RD);
    for (auto& serving : sockets_)
      if (serving->thread.joinable()) serving->thread.join();
    Close();
  }

  IpEndpoint LocalEndpoint() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (sockets_.empty() || ::getsockname(sockets_.front()->fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return {};
    return FromSockaddr(address);
  }

  bool Send(std::span<const std::uint8_t> datagram, IpEndpoint to) {
    if (datagram.size() > UdpSocket::kMaxDatagram || !serving_ || serving_->owner != this) return false;
    serving_->outbox.Add(datagram, ToSockaddr(to));
    return true;
  }

 private:
  /// One socket and the thread that serves it.
  struct Serving {
    int fd = -1;
    const Impl* owner = nullptr;
    std::thread thread;
    Outbox outbox;  // what the batch being handled forwards
    BatchSender sender;
  };

  void Close() {
    for (auto& serving : sockets_)
      if (serving->fd >= 0) ::close(serving->fd);
    sockets_.clear();
  }

  void Serve(Serving& serving) {
    serving_ = &serving;
    std::vector<std::uint8_t> slots(kSlotBytes * kBatch);
    std::array<sockaddr_in, kBatch> from{};
    std::array<iovec, kBatch> vectors{};
    std::array<mmsghdr, kBatch> headers{};
    std::array<RelayDatagram, kBatch> batch{};
    while (!stopping_) {
      if (!WaitFor(serving.fd, POLLIN, kReadWaitMs)) continue;
      // A full batch says more are waiting: take them before waiting again.
      for (int received = kBatch; received == kBatch && !stopping_;) {
        for (int i = 0; i < kBatch; ++i) {
          vectors[i] = {slots.data() + static_cast<std::size_t>(i) * kSlotBytes, kSlotBytes};
          headers[i] = {};
          headers[i].msg_hdr.msg_name = &from[i];
          headers[i].msg_hdr.msg_namelen = sizeof from[i];
          headers[i].msg_hdr.msg_iov = &vectors[i];
          headers[i].msg_hdr.msg_iovlen = 1;
        }
        received = ::recvmmsg(serving.fd, headers.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (received <= 0) {
          if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Log::Warning("room server: reading the game port: {}", Errno());
          break;
        }
        for (int i = 0; i < received; ++i)
          batch[i] = {{static_cast<const std::uint8_t*>(vectors[i].iov_base), headers[i].msg_len},
                      FromSockaddr(from[i])};
        onBatch_(std::span<const RelayDatagram>(batch.data(), static_cast<std::size_t>(received)));
        Report(serving.sender.SendAll(serving.fd, serving.outbox, stopping_));
      }
    }
    serving_ = nullptr;
  }

  void Report(std::pair<std::int64_t, std::int64_t> lost) {
    if (lost.first > 0 && onLost_) onLost_(lost.first, lost.second);
  }

  BatchHandler onBatch_;
  LostHandler onLost_;
  std::atomic<bool> stopping_{false};
  std::vector<std::unique_ptr<Serving>> sockets_;
  bool taken_ = false;  // the last opening found the port shared
  /// The serving thread's own socket, for Send from its batch handler.
  static thread_local Serving* serving_;
};

thread_local RelayPort::Impl::Serving* RelayPort::Impl::serving_ = nullptr;

RelayPort::RelayPort() : impl_(std::make_unique<Impl>()) {}
RelayPort::~RelayPort() = default;
Status RelayPort::Open(IpEndpoint at, std::size_t bufferBytes, int threads) {
  return impl_->Open(at, bufferBytes, threads);
}
void RelayPort::Start(BatchHandler onBatch, LostHandler onLost) {
  impl_->Start(std::move(onBatch), std::move(onLost));
}
void RelayPort::Stop() {
  impl_->Stop();
}
IpEndpoint RelayPort::LocalEndpoint() const {
  return impl_->LocalEndpoint();
}
bool RelayPort::Send(std::span<const std::uint8_t> datagram, IpEndpoint to) {
  return impl_->Send(datagram, to);
}

int RelayPort::ThreadsForThisMachine() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

}  // namespace cs::rooms
