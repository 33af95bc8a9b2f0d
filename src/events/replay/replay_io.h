#pragma once
// The replay stream's value forms on top of the little-endian byte streams: bools, strings with a 7-bit
// length prefix, positions and rotations. Readers check every count against the bytes left before they
// allocate, so a damaged file fails instead of asking for gigabytes.
#include "engine/base/maths.h"
#include "wire/byte_stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cs::replay_io {

/// Raised for stored values that no writer of the stream produces (a negative count, a length that does not
/// match its content).
class BadStream : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteBool(ByteWriter& w, bool value);
/// Any non-zero byte reads as true.
bool ReadBool(ByteReader& r);

/// The UTF-8 byte length as groups of 7 bits, least significant first, then the bytes.
void WriteString(ByteWriter& w, std::string_view text);
std::string ReadString(ByteReader& r);

void WriteVec3(ByteWriter& w, Vec3 v);
Vec3 ReadVec3(ByteReader& r);
/// x, y, z, w.
void WriteQuat(ByteWriter& w, Quat q);
Quat ReadQuat(ByteReader& r);

/// Overwrites an int32 written earlier at `at` (a length known only after its content).
void PatchInt32(ByteWriter& w, std::size_t at, std::int32_t value);

/// A stored element count: not negative, and `count` × `minBytesEach` fits the bytes left. `what` names it.
std::int32_t ReadCount(ByteReader& r, std::size_t minBytesEach, std::string_view what);

}  // namespace cs::replay_io
