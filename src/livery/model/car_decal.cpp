/*
 * Converts a layer tree to stored bytes or a share code and back, and swaps a livery's bytes under
 * a revision counter. Writing runs from EncodeToBytes through Encode into the recursive
 * EncodeStored, while reading chooses its path by the version byte. A decoded tree has been
 * numbered by CountIndex before it is handed back, so its indices and childrenCount are ready for
 * use.
 */
#include "livery/model/car_decal.h"

#include "core/format_error.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <stdexcept>

namespace cs {
namespace {

std::string_view Trim(std::string_view line) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto begin = line.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return line.substr(begin, line.find_last_not_of(kSpace) - begin + 1);
}

// As DecalData::Encode, except that a layer carrying the group id without children (a version 1 layer or a
// share code line) is stored as an empty group: readers take that id for a group and expect a child count.
void EncodeStored(const DecalData& node, ByteWriter& writer) {
  node.WriteRecord(writer);
  if (!node.children) {
    if (node.id == DecalData::GroupSpecifiedID) writer.Write(static_cast<std::uint16_t>(0));
    return;
  }
  writer.Write(static_cast<std::uint16_t>(node.children->size()));
  for (const auto& child : *node.children) EncodeStored(*child, writer);
}

}  // namespace

void CarDecal::UpdateData(std::optional<std::vector<std::uint8_t>> bytes) {
  binary = std::move(bytes);
  // Skips 0 on wrapping, because IsEmpty takes revision 0 for a livery with no content even when
  // bytes are present.
  revision = revision == 255 ? 1 : static_cast<std::uint8_t>(revision + 1);
}

std::optional<std::vector<std::uint8_t>> CarDecal::EncodeToBytes(const std::shared_ptr<DLayerRoot>& root) {
  // childrenCount is whatever the last CountIndex left, so a tree edited since then must be
  // recounted before it is encoded.
  if (!root || root->childrenCount <= 0) return std::nullopt;
  ByteWriter writer;
  Encode(*root, writer);
  return writer.Take();
}

void CarDecal::Encode(const DLayerRoot& root, ByteWriter& writer) {
  writer.Write(DecalVersion);
  writer.Write(static_cast<std::uint16_t>(root.childrenCount));
  EncodeStored(root, writer);
}

std::shared_ptr<DLayerRoot> CarDecal::Decode(std::span<const std::uint8_t> bytes) {
  // Three bytes are the version and the uint16 node count; anything shorter has no room for a root
  // record.
  if (bytes.size() < 3) return DLayerRoot::Create();
  try {
    ByteReader reader(bytes);
    return Decode(reader);
  } catch (const std::exception& error) {
    Log::Error("livery layers unreadable, shown empty: {}", error.what());
    return DLayerRoot::Create();
  }
}

std::shared_ptr<DLayerRoot> CarDecal::Decode(ByteReader& reader) {
  const auto version = reader.Read<std::uint8_t>();
  if (version == 2) {
    reader.Read<std::uint16_t>();
    auto root = DLayerRoot::Create();
    root->children.reset();
    DecalData::DecodeV2(*root, reader);
    // A root record whose id is not the group id leaves the list unset, and CountIndex
    // dereferences it unchecked.
    if (!root->children) root->children.emplace();
    root->CountIndex();
    return root;
  }
  if (version == 1) {
    auto root = DLayerRoot::Create();
    const auto count = reader.Read<std::uint16_t>();
    // Checked before reserving, so a damaged count cannot cause a large allocation: a count of 3
    // needs 54 bytes left.
    reader.Need(static_cast<std::size_t>(count) * 18, "the livery layers");
    std::vector<std::shared_ptr<DecalData>> layers;
    layers.reserve(count);
    for (int i = 0; i < count; ++i) {
      auto layer = std::make_shared<DecalData>();
      DecalData::DecodeV1(*layer, reader);
      layers.push_back(std::move(layer));
    }
    root->AddChildren(layers);
    root->CountIndex();
    return root;
  }
  return nullptr;
}

std::string CarDecal::EncodeToString(const DecalData* node) {
  if (!node) return {};
  std::string builder;
  DecalData::Encode(*node, builder, 0);
  return builder;
}

// Rebuilds nesting without recursion: current is the open group, and ">" steps back to its parent.
// A ">" with no group open is ignored, as is a line too short to be a layer.
std::shared_ptr<DLayerRoot> CarDecal::Decode(std::string_view text) {
  auto root = DLayerRoot::Create();
  if (text.empty()) return root;
  std::shared_ptr<DecalData> current = root;
  int depth = 0;
  auto pending = std::make_shared<DecalData>();
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(at, end - at));
    // Steps over "\r\n" as one line end. After the last line, at passes text.size() and ends the
    // loop.
    at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (line == "<") continue;
    if (line == ">") {
      if (auto up = current->parent.lock()) {
        current = up;
        --depth;
      }
      continue;
    }
    if (!DecalData::Decode(*pending, line)) continue;
    // Counts leaves too: with MaxDecodedNesting groups open, the next layer line throws.
    if (depth + 1 > DecalData::MaxDecodedNesting) {
      throw FormatError(fmt::format("livery code nests deeper than {} groups", DecalData::MaxDecodedNesting));
    }
    current->AddChild(pending);
    // The group opens on its own record line, which is why "<" can be skipped above.
    if (pending->id == DecalData::GroupSpecifiedID) {
      pending->children.emplace();
      current = pending;
      ++depth;
    }
    // The tree now owns the old node, so the next line needs a new one; after a skipped line the
    // unused node is kept.
    pending = std::make_shared<DecalData>();
  }
  root->CountIndex();
  return root;
}

}  // namespace cs
