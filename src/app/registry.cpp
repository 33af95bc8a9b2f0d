#include "app/registry.h"

#include "app/game.h"

namespace cs {

void RegisterGame(Game& game) {
  Resources& resources = game.GetResources();
  resources.AddScene("Scenes/Dev/Showcase", [](Node&) {});
}

void DrawGame(Game&) {}

}  // namespace cs
