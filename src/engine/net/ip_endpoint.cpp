/*
 * Converts IPv4 endpoints to text and back. Parse cuts off an optional port first, then folds four
 * decimal parts into a host-order address; the formatting side shifts the same bytes out again.
 */
#include "engine/net/ip_endpoint.h"

#include <fmt/format.h>

#include <charconv>

namespace cs {

namespace {

/// A decimal number of at most `maxValue`, without sign or leading plus.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t maxValue) {
  // Five characters hold any port up to 65535, and this cap means the conversion cannot overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > maxValue) return std::nullopt;
  return value;
}

}  // namespace

std::optional<IpEndpoint> IpEndpoint::Parse(std::string_view text) {
  IpEndpoint endpoint;
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    const auto port = ParseNumber(text.substr(colon + 1), 65535);
    if (!port) return std::nullopt;
    endpoint.port = static_cast<std::uint16_t>(*port);
    text = text.substr(0, colon);
  }
  for (int part = 0; part < 4; ++part) {
    // The last part takes all the remaining text, so "1.2.3.4.5" leaves "4.5", which ParseNumber
    // rejects at the dot.
    const auto dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    const auto value = ParseNumber(text.substr(0, dot), 255);
    if (!value) return std::nullopt;
    endpoint.address = endpoint.address << 8 | *value;
    text = part < 3 ? text.substr(dot + 1) : std::string_view();
  }
  return endpoint;
}

std::string IpEndpoint::AddressText() const {
  return fmt::format("{}.{}.{}.{}", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF);
}

std::string IpEndpoint::ToString() const {
  return fmt::format("{}:{}", AddressText(), port);
}

}  // namespace cs
