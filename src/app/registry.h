#pragma once
// The table of scenes and templates, and the systems that the app wires into the frame loop.

namespace cs {

class Game;

/// Calls every folder's Register…(Resources&) function and hooks the engine's systems into the world.
void RegisterGame(Game& game);

/// Draws the current frame of the world into the screen.
void DrawGame(Game& game);

}  // namespace cs
