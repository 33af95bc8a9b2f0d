/*
 * Builds, parses and recycles datagrams. The typed writes reach the buffer through Claim and the
 * typed reads through Take; these two check the bounds and move the shared cursor Position. An
 * outgoing packet is taken with Pop, given its six header bytes by GenerateHeader, filled by Write
 * calls and handed back with Release. Length doubles as the pool's marker: Release clears it, so 0
 * means the packet has nothing to give back. The pool and the id counter are single instances
 * shared by all packets and take no lock.
 */
#include "wire/packet.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace cs::Quarlo::Net {
namespace {

// Built on first use, with room for 64 pointers so that early releases do not regrow the vector;
// it can still grow beyond that.
std::vector<std::shared_ptr<Packet>>& Pool() {
  static std::vector<std::shared_ptr<Packet>> pool = [] {
    std::vector<std::shared_ptr<Packet>> reserved;
    reserved.reserve(64);
    return reserved;
  }();
  return pool;
}

std::uint32_t& IdCounter() {
  static std::uint32_t counter = 0;
  return counter;
}

}  // namespace

// A negative capacity gives an empty buffer instead of a huge unsigned size. Length starts at 0
// whatever the capacity.
Packet::Packet(std::int32_t capacity) : data(static_cast<std::size_t>(capacity < 0 ? 0 : capacity)) {}

Packet::Packet(std::span<const std::uint8_t> bytes)
    : data(bytes.begin(), bytes.end()), length_(static_cast<std::int32_t>(bytes.size())) {}

// Length may cover bytes that were never written through the cursor, up to the full buffer.
// Position is left alone.
void Packet::SetLength(std::int32_t length) {
  if (length < 0 || static_cast<std::size_t>(length) > data.size()) {
    throw std::out_of_range("packet length " + std::to_string(length) + " outside its buffer of " +
                            std::to_string(data.size()));
  }
  length_ = length;
}

std::shared_ptr<Packet> Packet::Pop() {
  auto& pool = Pool();
  if (pool.empty()) return std::make_shared<Packet>();
  auto packet = std::move(pool.back());
  pool.pop_back();
  // Release has cleared both already; they are set again because the packet could be changed
  // through another pointer while it waited in the pool.
  packet->Position = 0;
  packet->length_ = 0;
  return packet;
}

// The packet must be owned by a shared_ptr, since shared_from_this throws otherwise. One that was
// popped but never given a Length is not pooled; it is freed with its last owner.
void Packet::Release() {
  if (length_ <= 0) return;
  Reset();
  Pool().push_back(shared_from_this());
}

// Dropping the handler also frees whatever it captured, so a pooled packet keeps nothing else
// alive.
void Packet::Reset() {
  beforeResendHandler = nullptr;
  Position = 0;
  length_ = 0;
  resentCount = 0;
}

std::size_t Packet::PoolSize() {
  return Pool().size();
}

// Ids run from 0 to MAX_PID - 1 and the first one handed out is 1. PID_NA lies above that range,
// so it can never be a real id.
std::uint32_t Packet::NextPID() {
  auto& counter = IdCounter();
  ++counter;
  if (counter >= MAX_PID) counter = 0;
  return counter;
}

// Any earlier payload is dropped from Length, so the header comes first and the Write calls after
// it.
std::int32_t Packet::GenerateHeader(std::uint8_t command) {
  cmd = command;
  id = NextPID();
  FillIDHeader(data, id, cmd);
  Position = HeaderLength;
  length_ = HeaderLength;
  return HeaderLength;
}

// Call it after GenerateHeader, which puts the acknowledged magic back into byte 0.
Packet& Packet::MakeNoACK() {
  data[0] = MagicHeaderNoACK;
  return *this;
}

std::span<std::uint8_t> Packet::FillIDHeader(std::span<std::uint8_t> bytes, std::uint32_t packetId,
                                             std::uint8_t command) {
  if (bytes.size() < HeaderLength) throw std::out_of_range("packet header needs 6 bytes");
  bytes[0] = MagicHeaderACK;
  // Lowest byte first: id 513 becomes 1, 2, 0, 0 in bytes 1 to 4.
  for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<std::uint8_t>(packetId >> (8 * i));
  bytes[5] = command;
  return bytes;
}

std::uint32_t Packet::GetIDFromBytes(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // The offset is compared first because the unsigned subtraction would wrap for an offset past
  // the end.
  if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("packet id needs 4 bytes");
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

void Packet::CopyIDTo(std::span<std::uint8_t> destination, std::size_t offset) const {
  if (offset > destination.size() || destination.size() - offset < 4) {
    throw std::out_of_range("packet id needs 4 bytes");
  }
  std::memcpy(destination.data() + offset, data.data() + 1, 4);
}

// A plain comparison would reject ids issued after the wrap. With olderId 4294967190 and id 3 the
// gap is 4294967187, above 4290000000, so 3 counts as newer. With olderId 10 and id 7 the gap is
// only 3, so 7 is old. An equal id gives 0 and is not newer either.
bool Packet::IsNewCmd(std::uint32_t olderId) const {
  if (olderId == PID_NA) return true;
  if (id > olderId) return id - olderId < 147483647u;
  return olderId - id > 4290000000u;
}

std::shared_ptr<Packet> Packet::CloneAsNew() const {
  auto copy = Pop();
  const auto count = std::min(static_cast<std::size_t>(length_), copy->data.size());
  std::memcpy(copy->data.data(), data.data(), count);
  copy->id = NextPID();
  // The copied bytes still hold the source's id, so bytes 1 to 4 are overwritten to agree with the
  // new id field. The source must therefore already carry a header.
  for (int i = 0; i < 4; ++i) copy->data[1 + i] = static_cast<std::uint8_t>(copy->id >> (8 * i));
  copy->cmd = cmd;
  copy->Position = 0;
  copy->length_ = static_cast<std::int32_t>(count);
  return copy;
}

std::shared_ptr<Packet> Packet::Backup() const {
  // The buffer has at least MAX_LENGTH bytes even when the source is smaller. The resend handler
  // and the resend count are not carried over.
  auto copy = std::make_shared<Packet>(std::max<std::int32_t>(MAX_LENGTH, length_));
  std::memcpy(copy->data.data(), data.data(), static_cast<std::size_t>(length_));
  copy->length_ = length_;
  copy->cmd = cmd;
  copy->id = id;
  copy->ep = ep;
  return copy;
}

std::vector<std::uint8_t> Packet::ToBytes() const {
  return {data.begin(), data.begin() + length_};
}

std::uint8_t* Packet::Claim(std::size_t count) {
  // Position is public, so it is checked before the subtraction, which would otherwise wrap.
  if (Position < 0 || static_cast<std::size_t>(Position) > data.size() || data.size() - Position < count) {
    throw std::out_of_range("packet full: " + std::to_string(count) + " bytes at " + std::to_string(Position) +
                            " pass its " + std::to_string(data.size()));
  }
  std::uint8_t* at = data.data() + Position;
  Position += static_cast<std::int32_t>(count);
  // Length follows the cursor: writing after Position was moved back also shortens the packet to
  // the end of that write.
  length_ = Position;
  return at;
}

const std::uint8_t* Packet::Take(std::size_t count) {
  if (Position < 0 || static_cast<std::size_t>(Position) > data.size() || data.size() - Position < count) {
    throw std::out_of_range("packet read of " + std::to_string(count) + " bytes at " + std::to_string(Position) +
                            " passes its buffer of " + std::to_string(data.size()));
  }
  const std::uint8_t* at = data.data() + Position;
  Position += static_cast<std::int32_t>(count);
  return at;
}

// Going through a byte array avoids unaligned access and lets big-endian machines reverse the
// bytes. An int16 of 258 is stored as 2, 1 on either kind.
template <class T>
void Packet::WriteValue(T value) {
  std::uint8_t image[sizeof(T)];
  std::memcpy(image, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(image, image + sizeof(T));
  std::memcpy(Claim(sizeof(T)), image, sizeof(T));
}

template <class T>
T Packet::ReadValue() {
  std::uint8_t image[sizeof(T)];
  std::memcpy(image, Take(sizeof(T)), sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(image, image + sizeof(T));
  T value;
  std::memcpy(&value, image, sizeof(T));
  return value;
}

void Packet::Write(std::uint8_t value) {
  WriteValue(value);
}
void Packet::Write(bool value) {
  WriteValue<std::uint8_t>(value ? 1 : 0);
}
void Packet::Write(std::int16_t value) {
  WriteValue(value);
}
void Packet::Write(std::uint16_t value) {
  WriteValue(value);
}
void Packet::Write(std::int32_t value) {
  WriteValue(value);
}
void Packet::Write(std::uint32_t value) {
  WriteValue(value);
}
void Packet::Write(std::int64_t value) {
  WriteValue(value);
}
void Packet::Write(std::uint64_t value) {
  WriteValue(value);
}
void Packet::Write(float value) {
  WriteValue(value);
}

// Three separate claims: if z does not fit, x and y have already been written and the cursor has
// moved.
void Packet::Write(Vec3 value) {
  WriteValue(value.x);
  WriteValue(value.y);
  WriteValue(value.z);
}

void Packet::Write(std::string_view text) {
  const std::size_t count = std::min<std::size_t>(text.size(), 255);
  // The length byte and the text are claimed together, so a text that does not fit leaves no lone
  // length byte behind. A 300-byte text takes 256 bytes.
  std::uint8_t* at = Claim(1 + count);
  at[0] = static_cast<std::uint8_t>(count);
  if (count > 0) std::memcpy(at + 1, text.data(), count);  // an empty view may carry no pointer at all
}

void Packet::Write(std::span<const std::uint8_t> bytes) {
  // Returning before Claim matters: a claim of 0 bytes would still set Length to Position.
  if (bytes.empty()) return;
  std::memcpy(Claim(bytes.size()), bytes.data(), bytes.size());
}

void Packet::Write(std::span<const std::uint8_t> bytes, std::size_t srcOffset, std::size_t count) {
  if (srcOffset > bytes.size() || bytes.size() - srcOffset < count) {
    throw std::out_of_range("packet write: source range passes its array");
  }
  Write(bytes.subspan(srcOffset, count));
}

std::uint8_t Packet::ReadByte() {
  return ReadValue<std::uint8_t>();
}
// Any nonzero byte reads as true, not just the 1 that Write produces.
bool Packet::ReadBool() {
  return ReadValue<std::uint8_t>() != 0;
}
std::int16_t Packet::ReadInt16() {
  return ReadValue<std::int16_t>();
}
std::uint16_t Packet::ReadUInt16() {
  return ReadValue<std::uint16_t>();
}
std::int32_t Packet::ReadInt32() {
  return ReadValue<std::int32_t>();
}
std::uint32_t Packet::ReadUInt32() {
  return ReadValue<std::uint32_t>();
}
std::int64_t Packet::ReadInt64() {
  return ReadValue<std::int64_t>();
}
std::uint64_t Packet::ReadUInt64() {
  return ReadValue<std::uint64_t>();
}
float Packet::ReadFloat() {
  return ReadValue<float>();
}

Vec3 Packet::ReadVector3() {
  const float x = ReadFloat();
  const float y = ReadFloat();
  const float z = ReadFloat();
  return {x, y, z};
}

// When the text would pass the buffer, Take throws after the length byte has been consumed.
std::string Packet::ReadString() {
  const std::size_t count = ReadByte();
  if (count == 0) return {};
  const std::uint8_t* at = Take(count);
  return std::string(reinterpret_cast<const char*>(at), count);
}

std::vector<std::uint8_t> Packet::ReadBytes(std::int32_t length) {
  if (length < 0) throw std::out_of_range("packet read of a negative length");
  const std::uint8_t* at = Take(static_cast<std::size_t>(length));
  return {at, at + length};
}

void Packet::ReadBytes(std::span<std::uint8_t> destination, std::size_t dstOft, std::int32_t length) {
  // The destination is checked before Take, so a bad range throws without moving the cursor.
  if (length < 0 || dstOft > destination.size() || destination.size() - dstOft < static_cast<std::size_t>(length)) {
    throw std::out_of_range("packet read: destination range passes its array");
  }
  std::memcpy(destination.data() + dstOft, Take(static_cast<std::size_t>(length)), static_cast<std::size_t>(length));
}

// True once more than Resend_Frame_Interval frames have passed since the last check. At the
// default of 5, with checkedFrame 100, frame 105 gives false and 106 gives true. Each true result
// counts as one resend, and IsOutofResendTimes turns true at the eleventh under the default limit
// of 10.
bool Packet::ReSentCheck(std::int64_t frame) {
  if (frame - checkedFrame <= Resend_Frame_Interval) return false;
  checkedFrame = frame;
  ++resentCount;
  return true;
}

void Packet::InvokeBeforeResend() {
  // Calling an empty std::function would throw, and Reset leaves the handler empty.
  if (beforeResendHandler) beforeResendHandler(*this);
}

}  // namespace cs::Quarlo::Net
