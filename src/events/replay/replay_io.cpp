/*
 * Converts single values to and from the replay stream's bytes, each writer matched by a reader.
 * No type or field marks are written, so both sides of a pair must keep the same order and widths.
 */
#include "events/replay/replay_io.h"

#include <array>

namespace cs::replay_io {

void WriteBool(ByteWriter& w, bool value) {
  w.Write<std::uint8_t>(value ? 1 : 0);
}

bool ReadBool(ByteReader& r) {
  return r.Read<std::uint8_t>() != 0;
}

// The high bit of a length byte says that another follows: a length of 300 is written as 0xAC,
// 0x02.
void WriteString(ByteWriter& w, std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  while (length >= 0x80) {
    w.Write<std::uint8_t>(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  w.Write<std::uint8_t>(static_cast<std::uint8_t>(length));
  w.WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string ReadString(ByteReader& r) {
  std::uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    // Five groups, at shifts 0 to 28, cover 32 bits; a sixth would shift past the integer's width.
    if (shift > 28) throw BadStream("string length runs past five bytes");
    const std::uint8_t group = r.Read<std::uint8_t>();
    length |= static_cast<std::uint32_t>(group & 0x7F) << shift;
    if ((group & 0x80) == 0) break;
  }
  const auto bytes = r.ReadBytes(length);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void WriteVec3(ByteWriter& w, Vec3 v) {
  w.Write(v.x);
  w.Write(v.y);
  w.Write(v.z);
}

Vec3 ReadVec3(ByteReader& r) {
  const float x = r.Read<float>();
  const float y = r.Read<float>();
  const float z = r.Read<float>();
  return {x, y, z};
}

void WriteQuat(ByteWriter& w, Quat q) {
  w.Write(q.x);
  w.Write(q.y);
  w.Write(q.z);
  w.Write(q.w);
}

// Named locals fix the read order, which constructor arguments would not; w is stored last but
// passed first.
Quat ReadQuat(ByteReader& r) {
  const float x = r.Read<float>();
  const float y = r.Read<float>();
  const float z = r.Read<float>();
  const float qw = r.Read<float>();
  return Quat(qw, x, y, z);
}

void PatchInt32(ByteWriter& w, std::size_t at, std::int32_t value) {
  ByteWriter image;
  image.Write(value);
  w.Patch(at, image.Buffer());
}

std::int32_t ReadCount(ByteReader& r, std::size_t minBytesEach, std::string_view what) {
  const auto count = r.Read<std::int32_t>();
  // Must precede the cast to an unsigned size, which would turn a negative count into a huge one.
  if (count < 0) throw BadStream(std::string(what) + " is negative: " + std::to_string(count));
  r.Need(static_cast<std::size_t>(count) * minBytesEach, what);
  return count;
}

}  // namespace cs::replay_io
