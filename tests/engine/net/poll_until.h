#pragma once
// Polls the network, as the frame loop would, until a condition holds or time runs out.
#include "engine/net/net_poller.h"

#include <chrono>
#include <thread>

namespace cs::test {

/// True when `done` came true within `limit`.
template <class Poller, class Done>
bool PollUntil(Poller& poller, Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    poller.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// Polls for `span`, to show that nothing more arrives.
template <class Poller>
void PollFor(Poller& poller, std::chrono::milliseconds span) {
  PollUntil(
      poller, [] { return false; }, span);
}

}  // namespace cs::test
