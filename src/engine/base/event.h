#pragma once
// Multicast events whose listeners may be bound to an owner and are skipped once it is gone.
//
//   Event<int> scoreChanged;
//   scoreChanged.Add([this](int score) { label.SetText(score); }, lifetime.Token());
//   scoreChanged.Invoke(120);
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace cs {

/// An owner's liveness token. Any object that binds callbacks to itself keeps one; listeners bound to its
/// Token are skipped from the moment it ends (by End or destruction). A copy is a new owner, so it has a new
/// token.
class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<char>()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  // An assigned owner keeps its own token (safe on self-assignment too).
  Lifetime& operator=(const Lifetime&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

  std::weak_ptr<const void> Token() const { return alive_; }
  bool Alive() const { return alive_ != nullptr; }
  /// Ends the lifetime before destruction (for owners destroyed in two steps).
  void End() { alive_.reset(); }

 private:
  std::shared_ptr<char> alive_;
};

/// Whether the owner of a callback still lives. Three kinds: unbound (always alive), a std::weak_ptr (from a
/// Lifetime or any std::shared_ptr), or a handle that knows its own liveness through a function and a 64-bit
/// key, such as the scene's generation-checked Refs. Checking allocates nothing.
class OwnerToken {
 public:
  using AliveFunction = bool (*)(std::uint64_t key);

  OwnerToken() = default;
  OwnerToken(std::weak_ptr<const void> owner) : weak_(std::move(owner)), kind_(Kind::Weak) {}  // NOLINT
  template <class T>
  OwnerToken(const std::shared_ptr<T>& owner) : OwnerToken(std::weak_ptr<const void>(owner)) {}  // NOLINT
  template <class T>
  OwnerToken(const std::weak_ptr<T>& owner) : OwnerToken(std::weak_ptr<const void>(owner)) {}  // NOLINT
  OwnerToken(AliveFunction alive, std::uint64_t key) : alive_(alive), key_(key), kind_(Kind::Function) {}

  bool Bound() const { return kind_ != Kind::Unbound; }
  bool Alive() const {
    switch (kind_) {
      case Kind::Unbound:
        return true;
      case Kind::Weak:
        return !weak_.expired();
      case Kind::Function:
        return alive_ && alive_(key_);
    }
    return false;
  }

 private:
  enum class Kind { Unbound, Weak, Function };
  std::weak_ptr<const void> weak_;
  AliveFunction alive_ = nullptr;
  std::uint64_t key_ = 0;
  Kind kind_ = Kind::Unbound;
};

namespace event_detail {

class StateBase {
 public:
  virtual ~StateBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
};

/// A throwing listener is logged as an error and the others still run.
void ReportListenerFailure(std::string_view what);

}  // namespace event_detail

/// Names one listener of one event, so that it can be removed. Outliving the event is harmless.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<event_detail::StateBase> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}

  void Unsubscribe() {
    if (auto state = state_.lock()) state->Remove(id_);
    state_.reset();
  }

 private:
  std::weak_ptr<event_detail::StateBase> state_;
  std::uint64_t id_ = 0;
};

/// A list of listeners called in the order they were added. While the event fires, listeners may remove
/// themselves or others (removed ones are not called), add listeners (they first hear the next firing), and
/// destroy the object that owns the event (the firing stops). Firing allocates nothing.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  ~Event() {
    state_->destroyed = true;
    state_->Clear();
  }
  /// An event belongs to its object: copying the object gives an event without listeners.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }

  /// Adds a listener, bound to `owner` when one is given: once the owner is gone the listener is skipped
  /// and dropped.
  Subscription Add(Listener listener, OwnerToken owner = {}) {
    const std::uint64_t id = ++state_->lastId;
    state_->entries.push_back({id, std::move(listener), std::move(owner), false});
    return Subscription(state_, id);
  }

  void Remove(Subscription& subscription) { subscription.Unsubscribe(); }
  void Clear() { state_->Clear(); }
  /// Listeners that would still be called.
  std::size_t ListenerCount() const {
    std::size_t count = 0;
    for (const Entry& entry : state_->entries) count += entry.Live() ? 1 : 0;
    return count;
  }

  void Invoke(Args... args) {
    std::shared_ptr<State> state = state_;  // keeps the list alive if a listener destroys the sender
    const std::size_t count = state->entries.size();
    ++state->firing;
    for (std::size_t i = 0; i < count && !state->destroyed; ++i) {
      Entry& entry = state->entries[i];
      if (!entry.Live()) continue;
      try {
        entry.listener(args...);
      } catch (const std::exception& e) {
        event_detail::ReportListenerFailure(e.what());
      }
    }
    --state->firing;
    if (state->firing == 0) state->Compact();
  }

 private:
  struct Entry {
    std::uint64_t id;
    Listener listener;
    OwnerToken owner;
    bool removed;

    bool Live() const { return !removed && owner.Alive(); }
  };

  struct State final : event_detail::StateBase {
    std::deque<Entry> entries;  // adding never moves a listener that may be running
    std::uint64_t lastId = 0;
    int firing = 0;
    bool destroyed = false;

    void Remove(std::uint64_t id) override {
      for (Entry& entry : entries) {
        if (entry.id == id) entry.removed = true;
      }
      Compact();
    }
    void Clear() {
      for (Entry& entry : entries) entry.removed = true;
      Compact();
    }
    /// Drops dead entries, but never while firing: a listener may be the one running.
    void Compact() {
      if (firing > 0) return;
      std::erase_if(entries, [](const Entry& entry) { return !entry.Live(); });
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace cs
