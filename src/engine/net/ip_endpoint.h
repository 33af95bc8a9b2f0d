#pragma once
// An IPv4 address and port, as the game's sockets and look-ups use them.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cs {

/// Address and port in host byte order. The default is the any-address with port 0 (the system picks one).
struct IpEndpoint {
  static constexpr std::uint32_t kAnyAddress = 0;
  static constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

  std::uint32_t address = kAnyAddress;
  std::uint16_t port = 0;

  static IpEndpoint Loopback(std::uint16_t port = 0) { return {kLoopbackAddress, port}; }
  /// "a.b.c.d" or "a.b.c.d:port"; empty when the text is not one of these.
  static std::optional<IpEndpoint> Parse(std::string_view text);

  /// "a.b.c.d:port".
  std::string ToString() const;
  std::string AddressText() const;

  // The checker reads the comparison category's literal 0 in the defaulted body as a null pointer.
  friend auto operator<=>(const IpEndpoint&, const IpEndpoint&) = default;  // NOLINT(modernize-use-nullptr)
};

}  // namespace cs
