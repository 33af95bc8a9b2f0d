#pragma once
// Little-endian byte streams for the game's binary records: replay frames, livery layers, serialised cars.
// The reader checks every length against what is left, so damaged input throws instead of reading past it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace cs {

/// Raised when a reader runs out of input; the message says what it was reading.
class EndOfInput : public std::out_of_range {
 public:
  explicit EndOfInput(const std::string& message) : std::out_of_range(message) {}
};

/// Appends little-endian values to a growing buffer.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::vector<std::uint8_t>& out) : external_(&out) {}

  template <class T>
  requires std::is_arithmetic_v<T>
  void Write(T value) {
    std::uint8_t image[sizeof(T)];
    std::memcpy(image, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(image, image + sizeof(T));
    Buffer().insert(Buffer().end(), image, image + sizeof(T));
  }
  void WriteBytes(std::span<const std::uint8_t> bytes) { Buffer().insert(Buffer().end(), bytes.begin(), bytes.end()); }

  std::size_t Position() const { return Buffer().size(); }
  /// Overwrites bytes already written (a mask or length placed before its content).
  void Patch(std::size_t at, std::span<const std::uint8_t> bytes) {
    std::memcpy(Buffer().data() + at, bytes.data(), bytes.size());
  }
  std::vector<std::uint8_t>& Buffer() { return external_ ? *external_ : own_; }
  const std::vector<std::uint8_t>& Buffer() const { return external_ ? *external_ : own_; }
  std::vector<std::uint8_t> Take() { return std::move(Buffer()); }

 private:
  std::vector<std::uint8_t> own_;
  std::vector<std::uint8_t>* external_ = nullptr;
};

/// Reads little-endian values from bytes it does not own.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
      : bytes_(bytes), position_(position) {}

  template <class T>
  requires std::is_arithmetic_v<T> T Read() {
    Need(sizeof(T), "a number");
    std::uint8_t image[sizeof(T)];
    std::memcpy(image, bytes_.data() + position_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(image, image + sizeof(T));
    position_ += sizeof(T);
    T value;
    std::memcpy(&value, image, sizeof(T));
    return value;
  }
  std::span<const std::uint8_t> ReadBytes(std::size_t count) {
    Need(count, "bytes");
    const auto part = bytes_.subspan(position_, count);
    position_ += count;
    return part;
  }
  /// Throws EndOfInput unless `count` more bytes are there.
  void Need(std::size_t count, std::string_view what) const {
    if (count > Remaining()) {
      throw EndOfInput("input ends early: " + std::string(what) + " needs " + std::to_string(count) + " bytes at " +
                       std::to_string(position_) + ", " + std::to_string(Remaining()) + " left");
    }
  }

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return position_ <= bytes_.size() ? bytes_.size() - position_ : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_;
};

}  // namespace cs
