/*
 * Writes and reads gzip members made of stored blocks, so the content is framed but not made
 * smaller. Deflate cuts the input into blocks and ends with the checksum and length; Inflate walks
 * the blocks, copying until it has the size asked for or meets the block marked last.
 */
#include "core/gzip_member.h"

#include <array>
#include <stdexcept>

namespace cs {
namespace {

constexpr std::uint8_t kHeader[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0};
// The most a stored block's 16-bit length field can express.
constexpr std::size_t kStoredBlockMax = 65535;

// The table is built once, on the first call, and holds the effect of eight bit steps for each
// byte value. Empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

[[noreturn]] void Damaged(const char* what) {
  throw std::runtime_error(std::string("gzip data is damaged: ") + what);
}

}  // namespace

std::vector<std::uint8_t> GzipMember::Deflate(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(std::begin(kHeader), std::end(kHeader));
  std::size_t at = 0;
  // Runs at least once, so empty input still gets a final block, 23 bytes in all. 70000 bytes
  // become blocks of 65535 and 4465, and just the second carries the last flag.
  do {
    const std::size_t length = std::min(kStoredBlockMax, bytes.size() - at);
    const bool last = at + length == bytes.size();
    out.push_back(last ? 1 : 0);
    // Length, then its complement, low byte first: 4465 (0x1171) is written as 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  } while (at < bytes.size());
  Put32(out, Crc32(bytes));
  Put32(out, static_cast<std::uint32_t>(bytes.size()));
  return out;
}

std::vector<std::uint8_t> GzipMember::Inflate(std::span<const std::uint8_t> member, std::size_t size) {
  // 10 header bytes and 8 trailer bytes; the fixed header reads below rely on this check.
  if (member.size() < 18) Damaged("shorter than a gzip header and trailer");
  if (member[0] != 0x1F || member[1] != 0x8B || member[2] != 8) Damaged("not a gzip member");
  if (member[3] != 0) Damaged("unsupported header flags");
  std::vector<std::uint8_t> content;
  std::size_t at = 10;
  bool last = false;
  while (!last) {
    if (at + 5 > member.size()) Damaged("cut short");
    last = member[at] & 1;
    // With the last flag shifted out, a stored block leaves 0 here. Other block types are refused.
    if ((member[at] >> 1) != 0) Damaged("compressed blocks are not supported by this reader");
    const std::size_t length = member[at + 1] | (member[at + 2] << 8);
    const std::size_t check = member[at + 3] | (member[at + 4] << 8);
    if ((length ^ 0xFFFF) != check) Damaged("stored block length");
    at += 5;
    if (at + length > member.size()) Damaged("cut short");
    // The inner min keeps the unsigned subtraction from wrapping. With size 100, 80 bytes held and
    // a block of 50, it copies 20.
    const std::size_t wanted = std::min(length, size - std::min(size, content.size()));
    content.insert(content.end(), member.begin() + at, member.begin() + at + wanted);
    at += length;
    if (content.size() >= size) {
      content.resize(size);
      return content;
    }
  }
  if (at + 8 > member.size()) Damaged("cut short");
  const std::uint32_t crc = member[at] | (member[at + 1] << 8) | (member[at + 2] << 16) | (member[at + 3] << 24);
  if (crc != Crc32(content)) Damaged("checksum");
  // Reached just when the last block ended with fewer than `size` bytes, so this pads with zeros
  // and never cuts.
  content.resize(size, 0);
  return content;
}

}  // namespace cs
