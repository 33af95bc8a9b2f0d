// A touge ghost file as found in the data folder, read as the game reads it before a run.
#include "engine/base/files.h"
#include "events/replay/ghost_playback.h"
#include "events/replay/playback.h"
#include "fuzz_data.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::SetUpData();
  constexpr std::int32_t kTrack = 1;
  cs::GhostPlayback::bestMap.clear();
  if (!cs::WriteFileAtomic(cs::GhostPlayback::GetPath(kTrack), std::span<const std::uint8_t>(data, size)).Ok())
    return 0;
  if (cs::GhostPlayback::TryReadDiscFor(kTrack)) {
    auto ghost = cs::GhostPlayback::GetBestRecrod(kTrack);
    for (float t : {0.0f, 1.0f, 60.0f}) (void)ghost->playback->PlayPosition(t, 0.016f);
  }
  cs::GhostPlayback::bestMap.clear();
  return 0;
}
