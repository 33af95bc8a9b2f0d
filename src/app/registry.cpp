#include "app/registry.h"

#include "app/game.h"
#include "engine/render/render_showcase.h"

namespace cs {

void RegisterGame(Game& game) {
  Resources& resources = game.GetResources();
  // Developer scenes, opened with --scene.
  resources.AddScene("Scenes/Dev/Showcase", [](Node& root) { BuildRenderShowcase(root); });
}

}  // namespace cs
