#pragma once
// Short sounds: body impacts and the soft interface blips. Mono.
#include <vector>

namespace cs::sounds {

/// A hit on the body: `metal` rings, otherwise a dull thump with a crunch.
std::vector<float> MakeImpact(bool metal, unsigned seed);
/// A soft sine blip with a quick attack and a gentle tail; `second` adds a fifth above for a brighter cue.
std::vector<float> MakeBlip(float hz, float seconds, bool second, float level);

}  // namespace cs::sounds
