#pragma once
// The key of one version of one car's hosted livery: the car's id in the profile and its livery counter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cs {

struct ServerLiveryInfo {
  std::uint32_t _car = 0;
  std::uint32_t _livery = 0;

  ServerLiveryInfo() = default;
  ServerLiveryInfo(std::uint32_t car, std::uint32_t livery) : _car(car), _livery(livery) {}

  /// Upper-case hexadecimal of at least four digits each, car then livery: car 10 with livery 3 reads "000A0003".
  std::string ToString() const;
  /// The first four and the next four characters as hexadecimal; none when they are not. Values of 65536 or
  /// more therefore do not survive the text form.
  static std::optional<ServerLiveryInfo> Parse(const std::string& text);

  bool Equals(const ServerLiveryInfo& other) const { return _car == other._car && _livery == other._livery; }
  bool operator==(const ServerLiveryInfo& other) const { return Equals(other); }
  std::size_t GetHashCode() const { return std::size_t{std::uint32_t{_livery + 7u * _car + 637u}}; }
};

}  // namespace cs
