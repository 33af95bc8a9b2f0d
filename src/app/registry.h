#pragma once
// The table of scenes and templates.

namespace cs {

class Game;

/// Calls every folder's Register…(Resources&) function and registers the app's own scenes.
void RegisterGame(Game& game);

}  // namespace cs
