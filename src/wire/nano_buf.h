#pragma once
// Compact bytes of a record, by its field list: each record is a bit mask of the fields that differ from a
// freshly constructed record, then those fields only. Used for the player's car data sent to other players and
// stored in replays, so the order and types of the fields of those records are part of both formats.
//
// How C++ fields map onto the format:
//   - a value type (GLM vectors, and records that declare `static constexpr bool kValueType = true`, such as
//     Color32) has no presence byte and is compared field by field; its own mask is taken against all zeros;
//   - any other record has identity: a presence byte, and it is always written when present, its mask taken
//     against a freshly constructed record. Held in std::shared_ptr or std::optional it may be absent (null
//     when a freshly constructed owner has none); held by value it is always present;
//   - a std::vector is a list: a uint16 count, then the elements; always written. Inside std::optional or
//     std::shared_ptr it may be absent; a count of 0 reads back as absent (as empty for a plain vector);
//   - enumerations take one byte (the low 8 bits), strings a variable-length byte count, then UTF-8.
// Text-keyed maps and optional plain values have no form: encoding them throws.
//
// Every failure throws std::runtime_error (damaged or short input included); nothing is skipped. Counts and
// lengths are checked against the input left before anything is allocated. No state: any thread may use it.
#include "engine/base/fields.h"
#include "wire/byte_stream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace cs::Pelnet {

namespace nano_detail {

/// The reference a record's fields are compared with: one node per field, and for lists and optional values
/// a freshly constructed element.
struct Reference {
  enum class Kind : std::uint8_t { Number, Float, Double, Text, Enum, Record, List, Optional, Map };
  Kind kind = Kind::Number;
  std::uint64_t bits = 0;
  float single = 0;
  double wide = 0;
  std::string text;
  bool present = false;
  std::vector<Reference> items;
};

/// The reference of a record type, made from a freshly constructed instance (which it may change).
Reference Describe(RecordAccess& fresh);

void WriteRecord(ByteWriter& writer, RecordAccess* record, const Reference& reference);
/// False when the presence byte says the record is absent.
bool ReadRecord(ByteReader& reader, RecordAccess& record);

template <class T>
const Reference& ReferenceOf() {
  static const Reference reference = [] {
    T fresh{};
    fields_detail::RecordOf<T> access(fresh);
    return Describe(access);
  }();
  return reference;
}

std::vector<std::uint8_t> Finish(ByteWriter& writer, bool includeLengthHeader);

/// A one-field record around a value, so a single value is written and read by the field rules.
template <class T>
struct Holder {
  T value{};
  void Fields(FieldVisitor& v) { v("value", value); }
};
template <class T>
struct Slot {
  T& value;
  void Fields(FieldVisitor& v) { v("value", value); }
};
/// Writes or reads the one field of a holder, whatever its value.
void WriteOnly(ByteWriter& writer, RecordAccess& holder, const Reference& holderReference);
void ReadOnly(ByteReader& reader, RecordAccess& holder);

}  // namespace nano_detail

class NanoBuf {
 public:
  /// [uint16 big-endian length of what follows, when asked] head byte, presence byte, record body.
  template <FieldRecord T>
  static std::vector<std::uint8_t> Encode(const T& obj, std::uint8_t head, bool includeLengthHeader) {
    ByteWriter writer;
    if (includeLengthHeader) writer.Write<std::uint16_t>(0);
    writer.Write(head);
    WriteClass(writer, &obj);
    return nano_detail::Finish(writer, includeLengthHeader);
  }
  template <FieldRecord T>
  static std::vector<std::uint8_t> Encode(const std::shared_ptr<T>& obj, std::uint8_t head, bool includeLengthHeader) {
    ByteWriter writer;
    if (includeLengthHeader) writer.Write<std::uint16_t>(0);
    writer.Write(head);
    WriteClass(writer, obj.get());
    return nano_detail::Finish(writer, includeLengthHeader);
  }

  /// The record at `offset` (past the head byte, and the length header if any); null when written as absent.
  template <FieldRecord T>
  static std::shared_ptr<T> Decode(std::span<const std::uint8_t> data, std::size_t offset) {
    if (offset > data.size()) throw EndOfInput("serialised record: offset beyond the data");
    ByteReader reader(data, offset);
    return ReadClass<T>(reader);
  }

  /// One value by its declared type, at the writer's position: a record held by value without a presence byte,
  /// a std::shared_ptr or std::optional of a record with one.
  template <class T>
  static void Write(ByteWriter& writer, const T& value) {
    nano_detail::Slot<T> slot{const_cast<T&>(value)};
    fields_detail::RecordOf<nano_detail::Slot<T>> access(slot);
    nano_detail::WriteOnly(writer, access, nano_detail::ReferenceOf<nano_detail::Holder<T>>());
  }
  /// One value by its declared type from the reader's position, which is left just after it.
  template <class T>
  static void Read(ByteReader& reader, T& value) {
    nano_detail::Slot<T> slot{value};
    fields_detail::RecordOf<nano_detail::Slot<T>> access(slot);
    nano_detail::ReadOnly(reader, access);
  }

  /// A record with its presence byte, against `origin` (a freshly constructed one when null).
  template <FieldRecord T>
  static void WriteClass(ByteWriter& writer, const T* value, const T* origin = nullptr) {
    auto* record = const_cast<T*>(value);
    if (!origin) {
      if (!record) {
        nano_detail::WriteRecord(writer, nullptr, nano_detail::ReferenceOf<T>());
        return;
      }
      fields_detail::RecordOf<T> access(*record);
      nano_detail::WriteRecord(writer, &access, nano_detail::ReferenceOf<T>());
      return;
    }
    T copy = *origin;
    fields_detail::RecordOf<T> originAccess(copy);
    const nano_detail::Reference reference = nano_detail::Describe(originAccess);
    if (!record) {
      nano_detail::WriteRecord(writer, nullptr, reference);
      return;
    }
    fields_detail::RecordOf<T> access(*record);
    nano_detail::WriteRecord(writer, &access, reference);
  }

  /// A record with its presence byte; null when absent. Unwritten fields keep `origin`'s values, or the defaults.
  template <FieldRecord T>
  static std::shared_ptr<T> ReadClass(ByteReader& reader, const T* origin = nullptr) {
    auto value = origin ? std::make_shared<T>(*origin) : std::make_shared<T>();
    if (!ReadClassInto<T>(reader, *value)) return nullptr;
    return value;
  }
  /// Reads into `value` (first set to `origin` when one is given); false when the record is absent.
  template <FieldRecord T>
  static bool ReadClassInto(ByteReader& reader, T& value, const T* origin = nullptr) {
    if (origin) value = *origin;
    fields_detail::RecordOf<T> access(value);
    return nano_detail::ReadRecord(reader, access);
  }
};

}  // namespace cs::Pelnet
