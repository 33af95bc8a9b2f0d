/*
 * Connects the menus to the scene system before any of them is opened. It clears static state
 * first, then hands builder functions to Resources under their paths, uncalled, and finally gives
 * RaceManager a way to change scenes.
 */
#include "ui/screens/register_screens.h"

#include "engine/scene/resources.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/cloud_save_dialog.h"
#include "ui/screens/layouts/screen_layouts.h"
#include "ui/screens/menu_pictures.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/panel_tutorial.h"
#include "ui/screens/reward_panel.h"
#include "ui/screens/screen_terms.h"

namespace cs {

void RegisterScreens(Resources& resources, std::string assetsFolder) {
  // A game made again in the same process starts its navigation afresh.
  PageManager::isLoading = false;
  // These are statics, so they outlive any one Resources object and would otherwise carry over
  // into the next game.
  PageLoader::BlackMargin.Reset();
  RaceManager::raceData.reset();
  UIPleaseWait::map.clear();
  RegisterDialogTemplates(resources);
  RegisterMenuPictures(resources);
  // The folder string is moved away here, so nothing after this line may read it.
  ScreenTerms::Register(resources, std::move(assetsFolder));
  resources.AddTemplate("SceneLoader", BuildSceneLoader);
  resources.AddTemplate("UI/TrackItem", BuildTrackItem);
  resources.AddTemplate(CloudSaveDialog::PREFAB_PATH, BuildCloudSaveDialog);
  resources.AddTemplate(PanelTutorial::PREFAB_PATH, BuildTutorial);
  resources.AddTemplate(RewardPanel::PREFAB_PATH, BuildRewardPanel);
  resources.AddScene("Scenes/UI/Loader", BuildLoaderScene);
  resources.AddScene("Scenes/UI/Wait", BuildWaitScene);
  resources.AddScene("Scenes/UI/Main", BuildMainScene);
  resources.AddScene("Scenes/UI/Play", BuildPlayScene);
  resources.AddScene("Scenes/UI/Track", BuildTrackScene);
  // Captures nothing, so the hook does not depend on the lifetime of `resources`.
  RaceManager::sceneLoader = [](const std::string& path) { PageManager::LoadScene(path); };
}

}  // namespace cs
