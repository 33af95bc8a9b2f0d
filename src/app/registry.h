#pragma once
// The table of scenes and templates.

namespace cs {

class Game;

/// Calls every folder's Register…(Resources&) function and registers the app's own scenes.
void RegisterGame(Game& game);
/// Lets go of what RegisterGame tied to this game (its backend client and account state) before it goes.
void ReleaseGame();

}  // namespace cs
