#pragma once
// Reassembly of one member's car data from the chunks of the lobby's CarData command. A new batch id (any
// other id, even an older one) starts a new batch; the last complete batch stays until the next one is whole.
#include "wire/lobby_bodies.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cs::Quarlo::Net {

class SplittedBytes {
 public:
  /// Reads one chunk after its owner's id; true when the chunk was new. A chunk whose length is negative or
  /// runs past its datagram is ignored.
  bool Update(Packet& packet, const std::string& playerName);
  /// Takes a chunk already read.
  bool Update(const CarDataChunk& chunk);

  bool Valid = false;
  std::vector<std::uint8_t> data;
  std::vector<std::optional<std::vector<std::uint8_t>>> segments;
  std::uint32_t lastBatchId = Packet::PID_NA;

 private:
  bool open_ = false;
};

}  // namespace cs::Quarlo::Net
