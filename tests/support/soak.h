#pragma once
// Rounds of the whole game played over and over, to see that nothing piles up: from the main screen into the
// garage and its car, back, onto the first practice track, a short drive, its replay from the pause pane, and out
// through the garage to the main screen again. After each round the process's resident memory, the live GL
// objects and the scene's nodes are sampled.
#include "engine/render/gl_object.h"

#include <cstddef>
#include <string>

namespace cs::test {

class GameHarness;

struct SoakSample {
  long residentKb = 0;  // the process's resident memory
  GlCounts gl;          // live GL objects of each kind
  std::size_t nodes = 0;
  std::size_t components = 0;
};

/// The process's resident memory and the game's live objects now.
SoakSample SampleSoak(GameHarness& game);

/// Waits for the main screen of a fresh game and names the driver; empty when it stands ready, else what went
/// wrong.
std::string StartSoak(GameHarness& game);

/// One round, from the main screen back to it; empty when it came back, else what went wrong.
std::string SoakRound(GameHarness& game);

}  // namespace cs::test
