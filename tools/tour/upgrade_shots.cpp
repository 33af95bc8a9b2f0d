/*
 * Takes two pictures of the garage's upgrade panes by calling the page handlers directly once the
 * garage is open. ToEngineBay does the shared walk, and each shot then opens its own pane, with
 * frames run between steps so the screen can catch up.
 */
#include "tour.h"
#include "walk.h"

#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/player_data.h"
#include "engine/scene/world.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_upgrade.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/toggle_button.h"

#include <vector>

namespace cs::tour {
namespace {

/// Into the garage's engine bay, the driver named on the way.
UI_GarageEngine* ToEngineBay(test::GameHarness& game) {
  // Null when no garage page was found; the pane returned at the end can be null too, so callers
  // check both it and the upgrade pane they need.
  PageGarage* page = IntoGarage(game);
  if (!page) return nullptr;
  page->ClickedCar();
  game.Frames(30);
  page->modifyPage()->__SectionChanged(3);
  game.Frames(30);
  return page->enginePane.TryGet();
}

}  // namespace

void AddUpgradeShots(std::vector<Shot>& shots) {
  shots.push_back({"upgrades", "upgrades_engine", {}, [](test::GameHarness& game) {
                     UI_GarageEngine* engine = ToEngineBay(game);
                     // Returning early ends just the play step; main still takes the picture of
                     // whatever is on screen.
                     if (!engine || !engine->engineUpgrade.Live()) return;
                     engine->__EngineUpgrade();
                     game.Frames(30);
                     engine->engineUpgrade->main->__Upgrade();
                     game.Frames(90);
                   }});
  shots.push_back({"upgrades", "upgrades_turbo", {}, [](test::GameHarness& game) {
                     UI_GarageEngine* engine = ToEngineBay(game);
                     if (!engine || !engine->kitUpgrade.Live()) return;
                     engine->__IntakeUpgrade();
                     game.Frames(30);
                     engine->kitUpgrade->__SectionChanged(1);
                     // The section and the button group are set separately, both to 1, so that the
                     // highlighted button agrees with the section shown.
                     engine->kitUpgrade->buttonGroup->SetSelected(1, false);
                     game.Frames(90);
                   }});
}

}  // namespace cs::tour
