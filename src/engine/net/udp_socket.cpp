/*
 * Implements a UDP socket on asio with two routes for data: direct calls that finish or fail on
 * the spot, and asynchronous ones whose completions run when the poller drains the io_context they
 * share. UdpSocket forwards its calls to a shared Impl, which completions hold weakly, so they
 * fall silent once the socket is destroyed. Close keeps the Impl, so operations cut off by it
 * still answer their callers. A generation counter tells completions started before a Close from
 * those of the reopened socket.
 */
#include "engine/net/udp_socket.h"

#include "engine/net/net_callback.h"
#include "engine/net/net_poller.h"

#include <fmt/format.h>
#include <poll.h>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>

#include <array>
#include <cstring>
#include <vector>

namespace cs {

namespace {

asio::ip::udp::endpoint ToAsio(IpEndpoint endpoint) {
  return {asio::ip::address_v4(endpoint.address), endpoint.port};
}

IpEndpoint FromAsio(const asio::ip::udp::endpoint& endpoint) {
  const auto address = endpoint.address();
  // An endpoint that is not IPv4 gets address 0 but keeps its port.
  return {address.is_v4() ? address.to_v4().to_uint() : 0u, endpoint.port()};
}

// A timeout of 0 only looks, and a negative one waits without limit. Timeouts and failures of poll
// both give false, and revents is checked because poll also reports error conditions nobody asked
// for.
bool WaitForReading(int handle, int milliseconds) {
  pollfd entry{handle, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace

class UdpSocket::Impl : public std::enable_shared_from_this<Impl> {
 public:
  explicit Impl(std::shared_ptr<asio::io_context> io) : io_(std::move(io)), socket_(*io_) {}

  Status Open(IpEndpoint local, UdpBuffers buffers) {
    // Reopening goes through Close so that the old socket's receive no longer counts as pending.
    Close();
    asio::error_code error;
    socket_.open(asio::ip::udp::v4(), error);
    if (error) return Failure("opening a UDP socket", error);
    // In this mode a direct read or send that cannot proceed returns would_block instead of
    // holding up the caller.
    socket_.non_blocking(true, error);
    if (error) {
      Close();
      return Failure("making the UDP socket non-blocking", error);
    }
    // Buffer sizes are a wish only: the result of bind overwrites any error from setting them, so
    // a refused size does not fail Open.
    if (buffers.send) socket_.set_option(asio::socket_base::send_buffer_size(static_cast<int>(buffers.send)), error);
    if (buffers.receive) {
      socket_.set_option(asio::socket_base::receive_buffer_size(static_cast<int>(buffers.receive)), error);
    }
    socket_.bind(ToAsio(local), error);
    if (error) return Failure(fmt::format("binding UDP to {}", local.ToString()), error);
    return Status::Success();
  }

  void Close() {
    asio::error_code ignored;
    socket_.close(ignored);
    // Completions of the closed socket still arrive in a later Poll. Suppose a receive starts at
    // generation 1 and reopening makes it 2: the old completion sees the mismatch and leaves the
    // new receive's pending flag alone.
    ++generation_;
    receivePending_ = false;
  }

  bool IsOpen() const { return socket_.is_open(); }

  IpEndpoint LocalEndpoint() const {
    asio::error_code error;
    const auto local = socket_.local_endpoint(error);
    return error ? IpEndpoint{} : FromAsio(local);
  }

  Status SendTo(std::span<const std::uint8_t> datagram, IpEndpoint to) {
    if (datagram.size() > kMaxDatagram) return Oversized(datagram.size(), to);
    if (!socket_.is_open()) return Status::Failure(fmt::format("UDP send to {}: the socket is closed", to.ToString()));
    asio::error_code error;
    socket_.send_to(asio::buffer(datagram.data(), datagram.size()), ToAsio(to), 0, error);
    if (error) return Failure(fmt::format("UDP send to {}", to.ToString()), error);
    return Status::Success();
  }

  std::size_t Available() const {
    if (!socket_.is_open()) return 0;
    asio::error_code error;
    const std::size_t bytes = socket_.available(error);
    // A failed query falls through as well, and polling then decides.
    if (!error && bytes > 0) return bytes;
    // An empty datagram reads as 0 bytes waiting, and would hold up every datagram behind it.
    return WaitForReading(socket_.native_handle(), 0) ? 1 : 0;
  }

  bool WaitReadable(std::chrono::milliseconds timeout) const {
    if (!socket_.is_open()) return false;
    return WaitForReading(socket_.native_handle(), static_cast<int>(timeout.count()));
  }

  // Reads into an internal buffer of the largest size and copies from there, so an overlong
  // datagram is seen at its full length. With nothing waiting, the result has received false and a
  // success status. An overlong datagram also has received false, but carries a failure, its
  // sender and its real size.
  UdpRead ReceiveFrom(std::span<std::uint8_t> buffer) {
    UdpRead read;
    if (!socket_.is_open()) {
      read.status = Status::Failure("UDP receive: the socket is closed");
      return read;
    }
    // Allocated on the first read, so a socket that only uses AsyncReceive never pays for it.
    if (readBuffer_.empty()) readBuffer_.resize(kMaxReceive);
    asio::ip::udp::endpoint from;
    asio::error_code error;
    const std::size_t size = socket_.receive_from(asio::buffer(readBuffer_), from, 0, error);
    if (error == asio::error::would_block) return read;
    if (error) {
      read.status = Failure("UDP receive", error);
      return read;
    }
    read.from = FromAsio(from);
    read.size = size;
    // The datagram has already left the kernel's queue here: 1500 bytes offered to a 1472-byte
    // buffer are gone, and the next call reads the one behind them.
    if (size > buffer.size()) {
      read.status = Status::Failure(fmt::format("UDP datagram of {} bytes from {} does not fit the {}-byte buffer",
                                                size, read.from.ToString(), buffer.size()));
      return read;
    }
    std::memcpy(buffer.data(), readBuffer_.data(), size);
    read.received = true;
    return read;
  }

  void AsyncSendTo(std::span<const std::uint8_t> datagram, IpEndpoint to, SendCallback done) {
    if (datagram.size() > kMaxDatagram) return Report(std::move(done), Oversized(datagram.size(), to));
    if (!socket_.is_open()) {
      return Report(std::move(done),
                    Status::Failure(fmt::format("UDP send to {}: the socket is closed", to.ToString())));
    }
    // The send may finish after the caller's span is gone, so the bytes are copied, into a vector
    // left over from an earlier send if there is one.
    std::vector<std::uint8_t> copy = TakeSpare();
    copy.assign(datagram.begin(), datagram.end());
    const auto data = asio::buffer(copy.data(), copy.size());  // the vector's storage moves with the handler
    socket_.async_send_to(data, ToAsio(to),
                          [self = weak_from_this(), copy = std::move(copy), to, done = std::move(done)](
                              const asio::error_code& error, std::size_t) mutable {
                            // The locked pointer keeps the Impl alive through the callback, even
                            // if the callback destroys the UdpSocket.
                            const auto impl = self.lock();
                            if (!impl) return;
                            // Returned before the callback runs, so that a send started from the
                            // callback can reuse this storage.
                            impl->GiveBackSpare(std::move(copy));
                            const Status status = error ? Failure(fmt::format("UDP send to {}", to.ToString()), error)
                                                        : Status::Success();
                            net_detail::RunCallback("a UDP send", done, status);
                          });
  }

  void AsyncReceive(ReceiveCallback done) {
    if (!socket_.is_open()) return ReportReceive(std::move(done), Status::Failure("UDP receive: the socket is closed"));
    // A single receiveFrom_ serves the pending receive, so a second one at the same time would
    // share its sender address.
    if (receivePending_) {
      return ReportReceive(std::move(done), Status::Failure("UDP receive: another receive is already pending"));
    }
    // Two buffers in turn, so a callback that starts the next receive still reads its own datagram intact.
    std::vector<std::uint8_t>& buffer = receiveBuffers_[nextReceiveBuffer_];
    // The index alternates between 0 and 1. While a callback reads buffer 0, the receive it starts
    // fills buffer 1; buffer 0 is used again by the one after that.
    nextReceiveBuffer_ ^= 1;
    if (buffer.empty()) buffer.resize(kMaxReceive);
    receivePending_ = true;
    socket_.async_receive_from(asio::buffer(buffer), receiveFrom_,
                               [self = weak_from_this(), data = buffer.data(), generation = generation_,
                                done = std::move(done)](const asio::error_code& error, std::size_t size) mutable {
                                 const auto impl = self.lock();
                                 if (!impl) return;
                                 // Cleared before the callback, or a receive started from inside
                                 // it would be refused as already pending.
                                 if (generation == impl->generation_) impl->receivePending_ = false;
                                 if (error) {
                                   net_detail::RunCallback("a UDP receive", done, Failure("UDP receive", error),
                                                           std::span<const std::uint8_t>(), IpEndpoint{});
                                   return;
                                 }
                                 // The sender is converted to a value before the callback starts,
                                 // since the next receive writes to receiveFrom_ again.
                                 net_detail::RunCallback("a UDP receive", done, Status::Success(),
                                                         std::span<const std::uint8_t>(data, size),
                                                         FromAsio(impl->receiveFrom_));
                               });
  }

 private:
  static Status Failure(std::string_view what, const asio::error_code& error) {
    return Status::Failure(fmt::format("{}: {}", what, error.message()));
  }

  static Status Oversized(std::size_t size, IpEndpoint to) {
    return Status::Failure(
        fmt::format("UDP datagram of {} bytes to {} is over the {}-byte limit", size, to.ToString(), kMaxDatagram));
  }

  /// Answers a send in the next Poll, as if it had been tried.
  void Report(SendCallback done, Status status) {
    if (!done) return;
    // Posted rather than called directly, so the callback never runs inside the caller's own
    // AsyncSendTo. The handler owns the callback and status and touches nothing of the Impl.
    asio::post(*io_, [self = weak_from_this(), done = std::move(done), status = std::move(status)]() mutable {
      if (self.lock()) net_detail::RunCallback("a UDP send", done, status);
    });
  }

  void ReportReceive(ReceiveCallback done, Status status) {
    if (!done) return;
    asio::post(*io_, [self = weak_from_this(), done = std::move(done), status = std::move(status)]() mutable {
      if (self.lock())
        net_detail::RunCallback("a UDP receive", done, status, std::span<const std::uint8_t>(), IpEndpoint{});
    });
  }

  // A recycled vector still holds its old bytes; the caller overwrites them with assign. With no
  // spare left, an empty vector is returned and allocates when filled.
  std::vector<std::uint8_t> TakeSpare() {
    if (spare_.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  void GiveBackSpare(std::vector<std::uint8_t> buffer) {
    // Bounds what a burst leaves behind: after 40 sends in flight at once, 16 vectors are kept and
    // the other 24 are freed.
    constexpr std::size_t kMaxSpare = 16;
    if (spare_.size() < kMaxSpare) spare_.push_back(std::move(buffer));
  }

  // Shared with the poller and declared before socket_, so the queue outlives the socket even if
  // the poller goes first.
  std::shared_ptr<asio::io_context> io_;
  mutable asio::ip::udp::socket socket_;  // asking for the native handle is not const
  std::vector<std::uint8_t> readBuffer_;
  std::array<std::vector<std::uint8_t>, 2> receiveBuffers_;
  int nextReceiveBuffer_ = 0;
  asio::ip::udp::endpoint receiveFrom_;
  bool receivePending_ = false;
  std::uint64_t generation_ = 0;
  std::vector<std::vector<std::uint8_t>> spare_;
};

UdpSocket::UdpSocket(NetPoller& poller) : impl_(std::make_shared<Impl>(poller.io_)) {}
// Drops the owning reference to the Impl, which closes the socket; completions still queued then
// fail to lock their weak pointer.
UdpSocket::~UdpSocket() = default;

Status UdpSocket::Open(IpEndpoint local, UdpBuffers buffers) {
  return impl_->Open(local, buffers);
}
void UdpSocket::Close() {
  impl_->Close();
}
bool UdpSocket::IsOpen() const {
  return impl_->IsOpen();
}
IpEndpoint UdpSocket::LocalEndpoint() const {
  return impl_->LocalEndpoint();
}
Status UdpSocket::SendTo(std::span<const std::uint8_t> datagram, IpEndpoint to) {
  return impl_->SendTo(datagram, to);
}
std::size_t UdpSocket::Available() const {
  return impl_->Available();
}
bool UdpSocket::WaitReadable(std::chrono::milliseconds timeout) const {
  return impl_->WaitReadable(timeout);
}
UdpRead UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer) {
  return impl_->ReceiveFrom(buffer);
}
void UdpSocket::AsyncSendTo(std::span<const std::uint8_t> datagram, IpEndpoint to, SendCallback done) {
  impl_->AsyncSendTo(datagram, to, std::move(done));
}
void UdpSocket::AsyncReceive(ReceiveCallback done) {
  impl_->AsyncReceive(std::move(done));
}

}  // namespace cs
