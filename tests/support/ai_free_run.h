#pragma once
// Starts the free run the benchmarks and the tour watch: the player's car and AI cars on a track, every car AI-driven.
#include "support/game_harness.h"

#include <cstdint>

namespace cs {
class FreeRunAI;
}

namespace cs::test {

/// Loads an AI free run with `aiCars` AI cars besides the player's from the track scene that is open (waiting for it
/// first) and returns once the new race stands, before its intro. Throws when any step never happens.
void LoadAIFreeRun(GameHarness& game, std::int32_t trackId = 1, int aiCars = 4);

/// Opens the track as the game does, loads an AI free run with `aiCars` AI cars besides the player's, begins it
/// and waits until the AI has taken the player's car. Throws when any step never happens.
FreeRunAI& StartAIFreeRun(GameHarness& game, std::int32_t trackId = 1, int aiCars = 4);

}  // namespace cs::test
