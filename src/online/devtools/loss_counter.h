#pragma once
// Counts the datagrams of one size that a latency probe server did not echo. Each probe carries its sequence
// number in its last four bytes; an echo of the same length removes the number again.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace cs::Online {

class LossCounter {
 public:
  explicit LossCounter(std::int32_t length) : byteLength(length) {}

  /// The next probe: 0xFF, 0xFF, zeros and the sequence number, byteLength bytes in all.
  std::vector<std::uint8_t> NextSend();
  /// Takes an echo; one of another length is not this counter's.
  void MarkReceived(std::span<const std::uint8_t> data, std::size_t count);
  /// Probes not echoed, in percent of those sent; ones still on their way count as lost.
  float LossRatio() const;
  std::string ToString() const;

  std::int32_t ByteLength() const { return byteLength; }
  std::int32_t Sent() const { return index; }
  std::size_t Pending() const { return sends.size(); }

 private:
  std::int32_t byteLength;
  std::int32_t index = 0;
  std::set<std::int32_t> sends;
};

}  // namespace cs::Online
