#include "app/registry.h"

#include "app/game.h"
#include "data/data_resources.h"
#include "engine/render/render_showcase.h"
#include "ui/hud/pause_countdown.h"

namespace cs {

void RegisterGame(Game& game) {
  Resources& resources = game.GetResources();
  RegisterData(resources, game.GetPlatform().AssetsFolder());
  RegisterHud(resources);
  // Developer scenes, opened with --scene.
  resources.AddScene("Scenes/Dev/Showcase", [](Node& root) { BuildRenderShowcase(root); });
}

}  // namespace cs
