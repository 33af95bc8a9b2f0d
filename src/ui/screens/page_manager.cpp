#include "ui/screens/page_manager.h"

#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/world.h"

namespace cs {

bool PageManager::isLoading = false;
std::string PageWait::message;
std::function<void()> PageWait::onstart;

void PageManager::LoadScene(const std::string& scenePath) {
  if (isLoading) {
    Log::Warning("Loading is not completed, can not fire another loading!");
    return;
  }
  isLoading = true;
  SceneLoader* loader = nullptr;
  try {
    loader = Reflection::Reflect<SceneLoader>("SceneLoader");
  } catch (const std::exception&) {
    isLoading = false;
    throw;
  }
  if (!loader) {
    isLoading = false;
    Log::Error("The template SceneLoader carries no scene loader; {} is not loaded", scenePath);
    return;
  }
  loader->Load(scenePath, [] { isLoading = false; });
}

void SceneLoader::Load(const std::string& path, std::function<void()> loaded) {
  scenePath = path;
  onLoaded = std::move(loaded);
  GetWorld().KeepAcrossLoads(GetNode());
}

void SceneLoader::OnStart() {
  loadCompeted = false;
  Ref<SceneLoader> self(*this);
  // The flag clears as soon as the world reports the load, before the new scene's pages start, so that a
  // page may ask for the next screen on its first frame. A failed load (the world logs why) clears it too,
  // and the player stays where they were.
  asyncLoad = GetWorld().LoadScene(scenePath, [self](const SceneLoad&) {
    if (self.Live()) self->Complete();
  });
}

void SceneLoader::Update() {
  if (asyncLoad && asyncLoad->Done()) Complete();
}

void SceneLoader::Complete() {
  if (!loadCompeted) {
    loadCompeted = true;
    auto loaded = std::move(onLoaded);
    onLoaded = nullptr;
    if (loaded) loaded();
  }
  GetNode().Destroy();
}

void PageWait::Show(const std::string& msg, std::function<void()> OnStart) {
  message = msg;
  onstart = std::move(OnStart);
  PageManager::LoadScene("Scenes/UI/Wait");
}

void PageWait::OnStart() {
  if (text.Live()) text->SetText(message);
  if (onstart) onstart();
}

}  // namespace cs
