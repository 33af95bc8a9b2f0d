#include "app/registry.h"

#include "app/game.h"
#include "content/tracks/track_scene.h"
#include "content/cars/register_cars.h"
#include "data/data_resources.h"
#include "engine/render/render_showcase.h"

namespace cs {

void RegisterGame(Game& game) {
  Resources& resources = game.GetResources();
  RegisterData(resources, game.GetPlatform().AssetsFolder());
  RegisterTracks(resources, game.GetPlatform().AssetsFolder() + "tracks/");
  // Developer scenes, opened with --scene.
  resources.AddScene("Scenes/Dev/Showcase", [](Node& root) { BuildRenderShowcase(root); });
  RegisterCars(resources);
}

}  // namespace cs
