/*
 * Collects the numbered chunks of a batch in whatever order they arrive and joins them by index
 * into data once no gap is left.
 */
#include "online/splitted_bytes.h"

#include "engine/base/log.h"

#include <exception>

namespace cs::Quarlo::Net {

bool SplittedBytes::Update(Packet& packet, const std::string& playerName) {
  BodyReader in(packet);
  CarDataChunk chunk;
  try {
    chunk.batchId = in.UInt32();
    chunk.count = in.Byte();
    chunk.index = in.Byte();
    const std::int16_t length = in.Int16();
    // Checked before the cast, which would turn -1 into a huge size.
    if (length < 0) throw EndOfInput("negative length " + std::to_string(length));
    chunk.bytes = in.Bytes(static_cast<std::size_t>(length));
  } catch (const std::exception& e) {
    Log::Warning("Car data chunk of {} ignored: {}", playerName, e.what());
    return false;
  }
  return Update(chunk);
}

bool SplittedBytes::Update(const CarDataChunk& chunk) {
  // open_ lets the first chunk start a batch even if its id equals the initial lastBatchId.
  if (!open_ || chunk.batchId != lastBatchId) {
    open_ = true;
    lastBatchId = chunk.batchId;
    segments.assign(chunk.count, std::nullopt);
  }
  // The batch's first chunk fixes the count: 3 allows indexes 0 to 2.
  if (chunk.index >= segments.size()) return false;
  auto& segment = segments[chunk.index];
  // The first copy of a segment stands; a repeat changes nothing.
  if (segment) return false;
  segment = chunk.bytes;
  for (const auto& part : segments) {
    if (!part) return true;
  }
  data.clear();
  for (const auto& part : segments) data.insert(data.end(), part->begin(), part->end());
  Valid = true;
  return true;
}

}  // namespace cs::Quarlo::Net
