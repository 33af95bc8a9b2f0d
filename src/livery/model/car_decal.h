#pragma once
// One livery of one car (body or windows), kept as layer bytes with a revision counter. Travels inside the
// car's record in saves and online car data, so its fields keep this order.
//
// Layer bytes: version 2, the root's node count (uint16, ignored on reading), then the root node: an 18-byte
// record and, for a group, its child count (uint16) and children, depth first. Version 1 (read only): a count
// and that many leaf records. The share code is one line of 36 hex digits per layer with "<" and ">" lines
// around a group's children.
#include "engine/base/fields.h"
#include "livery/model/decal_data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class CarDecal {
 public:
  static constexpr std::uint8_t DecalVersion = 2;

  /// 0 = never written; every stored edit advances it, wrapping from 255 to 1.
  std::uint8_t revision = 0;
  /// The layer limit the editor shows and enforces; it sets it whenever it opens the livery.
  std::int32_t capacity = 10;
  /// The layer bytes, or none for an empty livery.
  std::optional<std::vector<std::uint8_t>> binary;

  void Fields(FieldVisitor& v) {
    v("revision", revision);
    v("capacity", capacity);
    v("binary", binary);
  }

  bool IsEmpty() const { return !binary || revision == 0 || binary->size() < 3; }
  std::size_t BinaryLength() const { return binary ? binary->size() : 0; }
  void UpdateData(std::optional<std::vector<std::uint8_t>> bytes);

  /// Version 2 bytes, or none when the root is null or its tree is empty.
  static std::optional<std::vector<std::uint8_t>> EncodeToBytes(const std::shared_ptr<DLayerRoot>& root);
  static void Encode(const DLayerRoot& root, ByteWriter& writer);
  /// A new tree; an empty root for fewer than 3 bytes or damaged bytes (logged); null for an unknown version.
  static std::shared_ptr<DLayerRoot> Decode(std::span<const std::uint8_t> bytes);
  /// Throws on damaged bytes; null for an unknown version.
  static std::shared_ptr<DLayerRoot> Decode(ByteReader& reader);

  /// The share code of the node's subtree; empty for null.
  static std::string EncodeToString(const DecalData* node);
  /// The layers of a share code under a new root. Throws FormatError for a non-hexadecimal field and for
  /// groups nested deeper than DecalData::MaxDecodedNesting.
  static std::shared_ptr<DLayerRoot> Decode(std::string_view text);
};

}  // namespace cs
