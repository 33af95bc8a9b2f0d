#pragma once
// The interface's one-shot sounds: a step of a result pane, a coin, a win.
#include <string_view>

namespace cs {

class World;

/// Plays the clip at `path` once, not placed in the world; a missing clip is silent.
void PlayUiSound(World& world, std::string_view path, float volume, float pitch);

}  // namespace cs
