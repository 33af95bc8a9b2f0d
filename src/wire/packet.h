#pragma once
// One datagram of the game's own UDP protocol: a fixed buffer with a read and write cursor, the 6-byte header
// of the reliable channel (magic, packet id, command) and the bookkeeping for acknowledged resends.
// Values are little-endian and unaligned. Sent packets come from a pool, so a datagram costs no allocation.
// Packets, the pool and the id counter belong to the main thread.
#include "engine/base/maths.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs::Quarlo::Net {

/// An IPv4 address and port.
struct IPEndPoint {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;
  bool operator==(const IPEndPoint&) const = default;
};

/// Reads and writes stay inside the buffer: one that would pass its end throws std::out_of_range. Reads do not
/// look at Length, so a read past it returns whatever the buffer holds there.
class Packet : public std::enable_shared_from_this<Packet> {
 public:
  static inline std::int64_t Resend_Frame_Interval = 5;
  static inline std::int32_t MaxResendTimes = 10;
  static constexpr std::int32_t MAX_LENGTH = 1400;
  static constexpr std::int32_t SMALL_MTU = 508;
  static constexpr std::uint8_t ACK_CMD = 0;
  static constexpr std::uint8_t MagicHeaderACK = 249;
  static constexpr std::uint8_t MagicHeaderNoACK = 250;
  static constexpr std::uint32_t MAX_PID = 4294967195u;
  static constexpr std::uint32_t PID_NA = 4294967205u;
  static constexpr std::int32_t HeaderLength = 6;

  std::uint32_t id = 0;
  std::uint8_t cmd = 0;
  std::vector<std::uint8_t> data;
  std::int32_t Position = 0;
  IPEndPoint ep;
  std::function<void(Packet&)> beforeResendHandler;
  std::int32_t resentCount = 0;
  std::int64_t checkedFrame = 0;

  Packet() : Packet(MAX_LENGTH) {}
  explicit Packet(std::int32_t capacity);
  /// Wraps a copy of the bytes with Length their count.
  explicit Packet(std::span<const std::uint8_t> bytes);
  virtual ~Packet() = default;

  std::int32_t Length() const { return length_; }
  void SetLength(std::int32_t length);
  bool Available() const { return Position < length_; }

  /// The most recently released packet, or a new one; its old content, id, cmd and ep stay until written.
  static std::shared_ptr<Packet> Pop();
  /// Back into the pool, once: a packet whose Length is 0 is not pushed again.
  virtual void Release();
  void Reset();
  /// Packets waiting in the pool.
  static std::size_t PoolSize();

  static std::uint32_t NextPID();
  /// Sets cmd, takes a new id and writes the acknowledged header; Position and Length become 6.
  std::int32_t GenerateHeader(std::uint8_t command);
  Packet& MakeNoACK();
  bool IsNeedACK() const { return data[0] == MagicHeaderACK; }
  static std::span<std::uint8_t> FillIDHeader(std::span<std::uint8_t> bytes, std::uint32_t packetId,
                                              std::uint8_t command);
  static std::uint32_t GetIDFromBytes(std::span<const std::uint8_t> bytes, std::size_t offset);
  void CopyIDTo(std::span<std::uint8_t> destination, std::size_t offset) const;
  /// Whether this packet's id is newer than one accepted before, allowing for the counter's wrap.
  bool IsNewCmd(std::uint32_t olderId) const;

  /// A pooled copy with a fresh id, Position 0 and the same Length and command.
  std::shared_ptr<Packet> CloneAsNew() const;
  /// An unpooled copy with the same id, command, endpoint and Length.
  std::shared_ptr<Packet> Backup() const;
  std::vector<std::uint8_t> ToBytes() const;

  void Write(std::uint8_t value);
  void Write(bool value);
  void Write(std::int16_t value);
  void Write(std::uint16_t value);
  void Write(std::int32_t value);
  void Write(std::uint32_t value);
  void Write(std::int64_t value);
  void Write(std::uint64_t value);
  void Write(float value);
  void Write(Vec3 value);
  /// One length byte (the UTF-8 length cut to 255, even inside a character), then the bytes.
  void Write(std::string_view text);
  void Write(const char* text) { Write(std::string_view(text ? text : "")); }
  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::span<const std::uint8_t> bytes, std::size_t srcOffset, std::size_t count);

  std::uint8_t ReadByte();
  bool ReadBool();
  std::int16_t ReadInt16();
  std::uint16_t ReadUInt16();
  std::int32_t ReadInt32();
  std::uint32_t ReadUInt32();
  std::int64_t ReadInt64();
  std::uint64_t ReadUInt64();
  float ReadFloat();
  float ReadSingle() { return ReadFloat(); }
  Vec3 ReadVector3();
  std::string ReadString();
  std::vector<std::uint8_t> ReadBytes(std::int32_t length);
  void ReadBytes(std::span<std::uint8_t> destination, std::size_t dstOft, std::int32_t length);

  bool ReSentCheck(std::int64_t frame);
  bool IsOutofResendTimes() const { return resentCount > MaxResendTimes; }
  void InvokeBeforeResend();
  void SetCheckFrame(std::int64_t frame) { checkedFrame = frame; }

 private:
  template <class T>
  void WriteValue(T value);
  template <class T>
  T ReadValue();
  std::uint8_t* Claim(std::size_t count);
  const std::uint8_t* Take(std::size_t count);

  std::int32_t length_ = 0;
};

/// The receive buffer of a socket: owned by it for its whole life, never pooled.
class ReadingPacket : public Packet {
 public:
  explicit ReadingPacket(std::int32_t capacity) : Packet(capacity) {}
  void Release() override {}
};

}  // namespace cs::Quarlo::Net
