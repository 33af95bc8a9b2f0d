#pragma once
// The caller's handle on a network request that answers later: a host look-up or an HTTP transfer.
#include <cstdint>
#include <memory>
#include <utility>

namespace cs {

namespace net_detail {

/// What runs the requests. Handles reach it through a weak pointer, so a handle may outlive it.
class RequestTable {
 public:
  virtual ~RequestTable() = default;
  virtual bool IsPending(std::uint64_t id) const = 0;
  virtual void Cancel(std::uint64_t id) = 0;
};

}  // namespace net_detail

/// Keeps a request alive. Dropping the handle (or Cancel) cancels the request, and then its callback never
/// runs. Once the callback has run the handle is spent and dropping it does nothing. Main thread only.
class [[nodiscard]] NetRequest {
 public:
  NetRequest() = default;
  NetRequest(std::weak_ptr<net_detail::RequestTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}
  ~NetRequest() { Cancel(); }
  NetRequest(NetRequest&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) { other.id_ = 0; }
  NetRequest& operator=(NetRequest&& other) noexcept {
    if (this != &other) {
      Cancel();
      table_ = std::move(other.table_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  NetRequest(const NetRequest&) = delete;
  NetRequest& operator=(const NetRequest&) = delete;

  /// True until the callback has run or the request was cancelled.
  bool Pending() const {
    const auto table = table_.lock();
    return table && id_ != 0 && table->IsPending(id_);
  }
  void Cancel() {
    if (id_ == 0) return;
    if (const auto table = table_.lock()) table->Cancel(id_);
    id_ = 0;
  }

 private:
  std::weak_ptr<net_detail::RequestTable> table_;
  std::uint64_t id_ = 0;
};

}  // namespace cs
