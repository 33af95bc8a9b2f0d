/*
 * Converts a car id and a livery counter into one text key and back, four hexadecimal digits for
 * each number.
 */
#include "data/server_livery_info.h"

#include <fmt/format.h>
#include <cctype>
#include <charconv>

namespace cs {

std::string ServerLiveryInfo::ToString() const {
  return fmt::format("{:04X}{:04X}", _car, _livery);
}

std::optional<ServerLiveryInfo> ServerLiveryInfo::Parse(const std::string& text) {
  if (text.size() < 8) return std::nullopt;
  std::uint32_t parts[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const char* first = text.data() + 4 * static_cast<std::ptrdiff_t>(i);
    // Every character is checked beforehand because from_chars stops quietly at a bad one and
    // would read "00G1" as 0.
    for (const char* c = first; c != first + 4; ++c)
      if (!std::isxdigit(static_cast<unsigned char>(*c))) return std::nullopt;
    std::from_chars(first, first + 4, parts[i], 16);
  }
  return ServerLiveryInfo(parts[0], parts[1]);
}

}  // namespace cs
