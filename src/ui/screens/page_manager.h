#pragma once
// Screen changes: one scene load at a time, carried by a loader that survives the change, and the wait
// scene that runs a job between two screens.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class SceneLoad;

class PageManager {
 public:
  /// True from an accepted request until its load has finished, well or not.
  static bool isLoading;
  /// Loads a scene in place of the current one. While another load runs the request is dropped with a
  /// warning. A load that fails is logged and leaves the player on the current scene.
  static void LoadScene(const std::string& scenePath);
};

/// Carries one scene load across the change and removes itself when it is done.
class SceneLoader : public Component {
 public:
  std::function<void()> onLoaded;
  std::string scenePath;
  bool loadCompeted = false;
  std::shared_ptr<const SceneLoad> asyncLoad;

  void Load(const std::string& path, std::function<void()> loaded);

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Complete();
};

/// The page of "Scenes/UI/Wait": shows `message` and runs `onstart`, which ends by loading another screen.
class PageWait : public Component {
 public:
  static std::string message;
  static std::function<void()> onstart;
  Ref<ui::Text> text;

  static void Show(const std::string& msg, std::function<void()> OnStart);

 protected:
  void OnStart() override;
};

}  // namespace cs
