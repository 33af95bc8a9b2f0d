#include "server/rooms/relay_port.h"

#include "engine/base/log.h"
#include "engine/net/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace cs::rooms {
namespace {

/// Room for one arriving datagram. A longer one arrives cut to this length, which is past anything the rules
/// accept, so it is still counted as a wrong length.
constexpr std::size_t kSlotBytes = 2048;
/// At most this many forwarded datagrams of a batch the reading thread sends itself, when no sending thread is
/// busy: waking one would cost more than the sending.
constexpr std::size_t kSendItself = 48;
/// Datagrams waiting for one sending thread beyond which newly forwarded ones are dropped: tens of milliseconds
/// of a full server's forwarding (a late record is as good as lost), under half a megabyte.
constexpr std::size_t kMostWaiting = 4096;
/// Datagrams given to the system in one call.
constexpr std::size_t kSendChunk = 256;
constexpr int kReadWaitMs = 20;
/// How long a sender waits for room in a full send buffer before it drops the datagram.
constexpr int kWriteWaitMs = 10;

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
  void Append(const Outbox& other) {
    const auto base = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    for (Item item : other.items) {
      item.offset += base;
      items.push_back(item);
    }
  }
  std::int64_t Bytes() const { return static_cast<std::int64_t>(bytes.size()); }
  void Clear() {
    bytes.clear();
    items.clear();
  }
};

/// Sends outboxes with as few system calls as it can; one per thread that sends.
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

  Status Open(IpEndpoint at, std::size_t bufferBytes) {
    Stop();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Status::Failure("room server: no UDP socket: " + Errno());
    const int bytes = static_cast<int>(bufferBytes);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    const sockaddr_in address = ToSockaddr(at);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const std::string why = Errno();
      Close();
      return Status::Failure("room server: cannot listen on UDP " + at.ToString() + ": " + why);
    }
    return Status::Success();
  }

  void Start(BatchHandler onBatch, LostHandler onLost, int senders) {
    onBatch_ = std::move(onBatch);
    onLost_ = std::move(onLost);
    stopping_ = false;
    senders_.clear();
    for (int i = 0; i < std::max(1, senders); ++i) senders_.push_back(std::make_unique<Sender>());
    staged_ = std::vector<Outbox>(senders_.size());
    for (auto& sender : senders_) sender->thread = std::thread([this, s = sender.get()] { SendLoop(*s); });
    reader_ = std::thread([this] { ReadLoop(); });
  }

  void Stop() {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    for (auto& sender : senders_) {
      {
        std::lock_guard lock(sender->mutex);
        sender->stopping = true;
      }
      sender->wake.notify_one();
    }
    for (auto& sender : senders_)
      if (sender->thread.joinable()) sender->thread.join();
    senders_.clear();
    staged_.clear();
    Close();
  }

  IpEndpoint LocalEndpoint() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return FromSockaddr(address);
  }

  bool Send(std::span<const std::uint8_t> datagram, IpEndpoint to) {
    if (datagram.size() > UdpSocket::kMaxDatagram || staged_.empty()) return false;
    // Fibonacci hashing spreads the ports of one address, which is all a test on one machine has.
    const std::uint64_t key = ((std::uint64_t{to.address} << 16) | to.port) * 0x9E3779B97F4A7C15ull;
    staged_[(key >> 32) % staged_.size()].Add(datagram, ToSockaddr(to));
    ++stagedCount_;
    return true;
  }

 private:
  struct Sender {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    Outbox waiting;                // under the mutex
    bool stopping = false;         // under the mutex
    std::atomic<bool> idle{true};  // nothing waiting and nothing being sent
  };

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void ReadLoop() {
    std::vector<std::uint8_t> slots(kSlotBytes * kBatch);
    std::array<sockaddr_in, kBatch> from{};
    std::array<iovec, kBatch> vectors{};
    std::array<mmsghdr, kBatch> headers{};
    std::array<RelayDatagram, kBatch> batch{};
    while (!stopping_) {
      if (!WaitFor(fd_, POLLIN, kReadWaitMs)) continue;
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
        received = ::recvmmsg(fd_, headers.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (received <= 0) {
          if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Log::Warning("room server: reading the game port: {}", Errno());
          break;
        }
        for (int i = 0; i < received; ++i)
          batch[i] = {{static_cast<const std::uint8_t*>(vectors[i].iov_base), headers[i].msg_len},
                      FromSockaddr(from[i])};
        onBatch_(std::span<const RelayDatagram>(batch.data(), static_cast<std::size_t>(received)));
        Forward();
      }
    }
    Forward();
  }

  // Sends what the last batch forwarded: itself when that is little and no sender has anything of its own (so
  // nothing can overtake what a sender still holds), through the senders otherwise.
  void Forward() {
    if (stagedCount_ == 0) return;
    const bool allIdle = std::all_of(senders_.begin(), senders_.end(), [](const auto& s) { return s->idle.load(); });
    if (allIdle && stagedCount_ <= kSendItself) {
      for (Outbox& staged : staged_) {
        if (staged.items.empty()) continue;
        Report(ownSender_.SendAll(fd_, staged, stopping_));
      }
      stagedCount_ = 0;
      return;
    }
    for (std::size_t k = 0; k < senders_.size(); ++k) {
      Outbox& staged = staged_[k];
      if (staged.items.empty()) continue;
      Sender& sender = *senders_[k];
      bool dropped = false;
      {
        std::lock_guard lock(sender.mutex);
        if (sender.waiting.items.size() >= kMostWaiting) {
          dropped = true;
        } else {
          if (sender.waiting.items.empty())
            std::swap(sender.waiting, staged);  // keeps both buffers' capacity
          else
            sender.waiting.Append(staged);
          sender.idle = false;
        }
      }
      if (dropped)
        Report({static_cast<std::int64_t>(staged.items.size()), staged.Bytes()});
      else
        sender.wake.notify_one();
      staged.Clear();
    }
    stagedCount_ = 0;
  }

  void SendLoop(Sender& sender) {
    Outbox sending;
    BatchSender batches;
    std::unique_lock lock(sender.mutex);
    while (true) {
      sender.wake.wait(lock, [&] { return sender.stopping || !sender.waiting.items.empty(); });
      if (sender.waiting.items.empty()) return;
      std::swap(sending, sender.waiting);
      lock.unlock();
      Report(batches.SendAll(fd_, sending, stopping_));
      lock.lock();
      if (sender.waiting.items.empty()) sender.idle = true;
    }
  }

  void Report(std::pair<std::int64_t, std::int64_t> lost) {
    if (lost.first > 0 && onLost_) onLost_(lost.first, lost.second);
  }

  int fd_ = -1;
  BatchHandler onBatch_;
  LostHandler onLost_;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  std::vector<std::unique_ptr<Sender>> senders_;
  // The reading thread's: what the batch forwards, one outbox per sender, and its own sending.
  std::vector<Outbox> staged_;
  std::size_t stagedCount_ = 0;
  BatchSender ownSender_;
};

RelayPort::RelayPort() : impl_(std::make_unique<Impl>()) {}
RelayPort::~RelayPort() = default;
Status RelayPort::Open(IpEndpoint at, std::size_t bufferBytes) {
  return impl_->Open(at, bufferBytes);
}
void RelayPort::Start(BatchHandler onBatch, LostHandler onLost, int senders) {
  impl_->Start(std::move(onBatch), std::move(onLost), senders);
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

int RelayPort::SendersForThisMachine() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
}

}  // namespace cs::rooms
