#pragma once
// One gzip member (RFC 1952) of a byte string, for the file codecs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cs {

class GzipMember {
 public:
  /// A member with no name and mtime 0.
  static std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes);
  /// Up to `size` bytes of the member's content in a buffer of exactly `size` (zeros after a shorter content).
  /// Throws std::runtime_error when the member is damaged or cut short.
  static std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> member, std::size_t size);
};

}  // namespace cs
