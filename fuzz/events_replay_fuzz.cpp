// The recording blocks of a replay file as the file worker reads them (two cars, then the environment),
// then each car's recording played at a few moments.
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "fuzz_quiet.h"
#include "wire/byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::Quiet();
  const std::vector<std::uint8_t> bytes(data, data + size);
  cs::PlaybackManager manager(nullptr);
  manager.recorders = {std::make_shared<cs::Playback>(), std::make_shared<cs::Playback>()};
  try {
    cs::ByteReader reader(bytes);
    manager.DecodeFrames(reader);
  } catch (const std::exception&) {
    return 0;
  }
  for (const auto& recorder : manager.recorders) {
    for (float t : {-1.0f, 0.0f, 0.5f, 3.0f, 1e9f}) (void)recorder->PlayPosition(t, 0.016f);
  }
  return 0;
}
