/*
 * Packs hits and dropped parts into small fixed-size records and restores them. Words and PackByte
 * quantise a hit for both the packet and the stream encoder, and Unpack reverses them for both
 * decoders, so the two forms share one layout. The values that come back are rounded, not the
 * originals.
 */
#include "wire/damage_data.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cs {
namespace {

constexpr float kPointScale = 1000.0f;       // millimetres
constexpr float kDirectionScale = 10000.0f;  // four decimals
constexpr float kByteScale = 255.0f;

/// Ties to even, kept to 16 bits.
std::int16_t PackWord(float value, float scale) {
  // Only the low 16 bits are kept, so points must stay within about 32.7 m: 0.1234 m becomes 123,
  // but 40 m becomes 40000 and wraps to -25536.
  const auto bits = static_cast<std::uint32_t>(ToInt32(RoundToEven(static_cast<double>(value * scale))));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
}

/// Rounded up, kept to 8 bits.
std::uint8_t PackByte(float value) {
  // Rounding up keeps a faint value from vanishing: 0.001 gives 1. Values above 1 wrap: 1.01 gives
  // 258, stored as 2.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(CeilToInt(value * kByteScale)));
}

// This order is the wire order, and Unpack relies on it.
std::array<std::int16_t, 6> Words(const DamageData& d) {
  return {PackWord(d.point.x, kPointScale),         PackWord(d.point.y, kPointScale),
          PackWord(d.point.z, kPointScale),         PackWord(d.direction.x, kDirectionScale),
          PackWord(d.direction.y, kDirectionScale), PackWord(d.direction.z, kDirectionScale)};
}

void Unpack(DamageData& d, const std::array<std::int16_t, 6>& words, const std::array<std::uint8_t, 3>& bytes) {
  d.point = Vec3(words[0], words[1], words[2]) * 0.001f;
  d.direction = Vec3(words[3], words[4], words[5]) * 0.0001f;
  d.range = bytes[0] / kByteScale;
  d.damage = bytes[1] / kByteScale;
  d.scratch = bytes[2] / kByteScale;
}

float SquaredDistance(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

bool DamageData::IsEqual(const DamageData& other) const {
  // The limit is a distance of 0.00001, finer than the packed steps, so a hit sent and decoded may
  // differ from its original.
  return SquaredDistance(point, other.point) < 1e-10f && SquaredDistance(direction, other.direction) < 1e-10f &&
         range == other.range && damage == other.damage && scratch == other.scratch;
}

void DamageData::EncodeOnline(Quarlo::Net::Packet& packet) const {
  for (const std::int16_t word : Words(*this)) packet.Write(word);
  packet.Write(PackByte(range));
  packet.Write(PackByte(damage));
  packet.Write(PackByte(scratch));
}

void DamageData::DecodeOnline(Quarlo::Net::Packet& packet) {
  std::array<std::int16_t, 6> words;
  for (auto& word : words) word = packet.ReadInt16();
  std::array<std::uint8_t, 3> bytes;
  for (auto& byte : bytes) byte = packet.ReadByte();
  Unpack(*this, words, bytes);
}

void DamageData::EncodeOnline(ByteWriter& writer) const {
  for (const std::int16_t word : Words(*this)) writer.Write(word);
  writer.Write(PackByte(range));
  writer.Write(PackByte(damage));
  writer.Write(PackByte(scratch));
}

void DamageData::DecodeOnline(ByteReader& reader) {
  // Checks all 15 bytes first, so short input throws before the reader moves or this hit changes.
  reader.Need(kPackedSize, "a damage record");
  std::array<std::int16_t, 6> words;
  for (auto& word : words) word = reader.Read<std::int16_t>();
  std::array<std::uint8_t, 3> bytes;
  for (auto& byte : bytes) byte = reader.Read<std::uint8_t>();
  Unpack(*this, words, bytes);
}

void DropData::EncodeOnline(Quarlo::Net::Packet& packet) const {
  const double up = std::ceil(static_cast<double>(damage * kByteScale));
  // NaN passes through clamp, and converting it to a byte is undefined, so it is sent as 0.
  packet.Write(static_cast<std::uint8_t>(std::isnan(up) ? 0 : std::clamp(up, 0.0, 255.0)));
  packet.Write(force);
}

void DropData::DecodeOnline(Quarlo::Net::Packet& packet) {
  damage = packet.ReadByte() / kByteScale;
  force = packet.ReadVector3();
}

}  // namespace cs
