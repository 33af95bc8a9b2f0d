/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time through a 24-bit
 * group. Both directions derive from the one alphabet string, so they cannot disagree. The decoder
 * fills a local vector and hands it over only on success, which keeps the output empty after any
 * failure.
 */
#include "engine/base/base64.h"

#include <array>

namespace cs {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  // Zero is a real digit value ('A'), so unknown characters need -1.
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Bytes 1, 2, 3 make 0x010203, which splits into 0, 16, 8, 3 and gives "AQID".
    const std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    // Missing bytes count as zero bits: a lone 255 gives digits 63 and 48, then padding, "/w==".
    const std::uint32_t group = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Status Base64Decode(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  if (text.size() % 4 != 0) return Status::Failure("Base64 text length is not a multiple of 4");
  std::size_t padding = 0;
  // The length check above guarantees at least four characters here, so looking at the second to
  // last is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be short. An '=' anywhere earlier is looked up as a digit and fails.
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (k >= digits) {
        if (c != '=') return Status::Failure("Base64 text has misplaced padding");
        // Shifting for padding too keeps the bytes at the same places as in a full group.
        group <<= 6;
        continue;
      }
      const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
      if (value < 0) return Status::Failure("Base64 text has a character outside its alphabet");
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (digits > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (digits > 3) bytes.push_back(static_cast<std::uint8_t>(group));
    // Rejects "/x==", whose spare bits are not zero (0xFF1000). Without this it would decode to
    // 255 just like "/w==".
    if (last && ((digits == 2 && (group & 0xFFFF) != 0) || (digits == 3 && (group & 0xFF) != 0))) {
      return Status::Failure("Base64 text has bits left over at its end");
    }
  }
  out = std::move(bytes);
  return Status::Success();
}

}  // namespace cs
