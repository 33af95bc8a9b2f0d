/*
 * Runs queued socket and look-up completions on each Poll, then lets the HTTP client move on. A
 * look-up sits in a table under its id, while its handle and its resolver completion hold weak
 * pointers to that table. Whichever comes first, completion or cancel, erases the entry, and the
 * other then finds nothing to do.
 */
#include "engine/net/net_poller.h"

#include "engine/base/log.h"
#include "engine/net/net_callback.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <exception>
#include <unordered_map>

namespace cs {

/// Look-ups in flight, by request id.
class NetPoller::Lookups final : public net_detail::RequestTable {
 public:
  explicit Lookups(asio::io_context& io) : io_(io) {}

  std::uint64_t Start(std::weak_ptr<Lookups> self, const std::string& host, std::uint16_t port, LookupCallback done) {
    // Ids start at 1 because NetRequest takes 0 to mean that it holds no request.
    const std::uint64_t id = ++lastId_;
    auto& entry = pending_[id];
    entry.resolver = std::make_unique<asio::ip::udp::resolver>(io_);
    entry.done = std::move(done);
    entry.host = host;
    entry.resolver->async_resolve(
        asio::ip::udp::v4(), host, std::to_string(port), asio::ip::udp::resolver::numeric_service,
        [self = std::move(self), id, port](const asio::error_code& error,
                                           const asio::ip::udp::resolver::results_type& results) {
          if (const auto lookups = self.lock()) lookups->Finish(id, port, error, results);
        });
    return id;
  }

  bool IsPending(std::uint64_t id) const override { return pending_.contains(id); }
  // Erasing destroys the resolver along with the callback. Its completion may still arrive, and
  // Finish then finds no entry.
  void Cancel(std::uint64_t id) override { pending_.erase(id); }

 private:
  struct Pending {
    std::unique_ptr<asio::ip::udp::resolver> resolver;
    LookupCallback done;
    std::string host;
  };

  void Finish(std::uint64_t id, std::uint16_t port, const asio::error_code& error,
              const asio::ip::udp::resolver::results_type& results) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;  // cancelled
    // The entry leaves the table before the callback runs, so the handle is already spent and the
    // callback may start another look-up.
    Pending entry = std::move(found->second);
    pending_.erase(found);

    HostLookup lookup;
    lookup.host = entry.host;
    if (error) {
      lookup.error = fmt::format("Looking up {}: {}", entry.host, error.message());
    } else {
      for (const auto& result : results) {
        const auto address = result.endpoint().address();
        if (address.is_v4()) lookup.endpoints.push_back({address.to_v4().to_uint(), port});
      }
      if (lookup.endpoints.empty()) lookup.error = fmt::format("Looking up {}: no IPv4 address", entry.host);
    }
    net_detail::RunCallback(fmt::format("look-up of {}", entry.host), entry.done, lookup);
  }

  asio::io_context& io_;
  std::uint64_t lastId_ = 0;
  std::unordered_map<std::uint64_t, Pending> pending_;
};

// Lookups keeps a reference to the queue, so io_ has to be declared, and therefore built, before
// lookups_.
NetPoller::NetPoller() : io_(std::make_shared<asio::io_context>(1)), lookups_(std::make_shared<Lookups>(*io_)) {}

NetPoller::~NetPoller() {
  // Resolvers go before the queue they complete into; sockets may keep the queue itself a while longer.
  lookups_.reset();
}

void NetPoller::Poll() {
  try {
    // The queue counts as stopped once it runs out of work; without a restart, poll would return
    // at once.
    io_->restart();
    io_->poll();
  } catch (const std::exception& e) {
    Log::Error("Network completions failed: {}", e.what());
  }
  http_.Poll();
}

NetRequest NetPoller::LookUpHost(const std::string& host, std::uint16_t port, LookupCallback done) {
  const std::uint64_t id = lookups_->Start(lookups_, host, port, std::move(done));
  return NetRequest(lookups_, id);
}

}  // namespace cs
