// The garage walked through as a player does, a picture at each thing the player should see happen: parts
// previewed and put back, money counting down, rims on the wall, a second car, the engine bay, paint prices,
// chassis settings, repairs, the free video and a restart.
#include "tour.h"
#include "walk.h"

#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_garage_upgrade.h"
#include "garage/ui_mouse_orbit.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/rect_slider.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace cs::tour {
namespace {

/// The modify page's section `index` (0 parts, 1 interior, 2 paint, 3 engine, 4 chassis).
PageGarage* ToSection(test::GameHarness& game, int index) {
  PageGarage* page = IntoGarage(game);
  if (!page) return nullptr;
  page->ClickedCar();
  game.Frames(30);
  if (index != 0 && page->modifyPage()) page->modifyPage()->__SectionChanged(index);
  game.Frames(60);
  return page;
}

/// The item pane on the looker's node of `type` (and wheel `position`), the modify page already open.
UI_GarageItemPane* OpenNode(test::GameHarness& game, PageGarage& page, PartType type,
                            PositionType position = PositionType::NA, bool kit = false) {
  UI_GaragePointLooker* looker = page.looker();
  if (!looker || !page.modifyPage()) return nullptr;
  for (auto& node : looker->nodes) {
    if (node.Live() && node->partType == type && node->positionType == position && node->partsKit == kit) {
      page.modifyPage()->facade.OnPartClick(*node);
      break;
    }
  }
  game.Frames(100);
  return page.itemPane.TryGet();
}

/// Taps a cell of the open pane's strip: the shop's, or the player's own.
void TapCell(test::GameHarness& game, UI_GarageItemPane* pane, std::size_t index, bool owned = false) {
  if (!pane || !pane->itemList.Live()) return;
  auto& cells = owned ? pane->itemList->ownedItems : pane->itemList->storeItems;
  if (index < cells.size() && cells[index].Live()) pane->itemList->__ItemClicked(cells[index].TryGet());
  game.Frames(60);
}

/// Answers the dialog on top with its OK button, as the player would.
void Agree(test::GameHarness& game) {
  test::UiDriver driver(game);
  driver.Frames(30);
  driver.Tap("OK");
  driver.Frames(30);
}

/// The garage with the front wheels' rims swapped for the shop's second look, paid for.
PageGarage* BuyRims(test::GameHarness& game) {
  PageGarage* page = ToSection(game, 0);
  if (!page) return nullptr;
  UI_GarageItemPane* pane = OpenNode(game, *page, PartType::Rim, PositionType::FL);
  TapCell(game, pane, 1);
  if (pane) pane->__Buy();
  return page;
}

/// The paint pane on the body, a freely picked blue previewed in material `mat`.
PageGarage* PickBodyPaint(test::GameHarness& game, int mat) {
  PageGarage* page = ToSection(game, 2);
  if (!page || !page->looker()) return nullptr;
  for (auto& node : page->looker()->nodesPaint) {
    if (node.Live() && node->paintPosition == PaintPosition::BODY) page->modifyPage()->color.OnColorClick(*node);
  }
  game.Frames(30);
  if (!page->colorPane.Live()) return page;
  UI_GarageColorPane& pane = *page->colorPane;
  pane.palletButton->SetSelected(true, true);
  pane.colorPicker->SetColor(Vec4{0.05f, 0.55f, 0.9f, 1}, true, true, true, true);
  if (pane.matStepper.Live()) pane.matStepper->SetValue(mat, true);
  game.Frames(90);
  return page;
}

/// The chassis pane with both axles' camber and flange set.
void SetChassis(test::GameHarness& game, float camber, float flange) {
  PageGarage* page = ToSection(game, 4);
  if (!page || !page->configPane.Live()) return;
  UI_GarageConfig& pane = *page->configPane;
  pane.sliderFCamber->SetValue(camber);
  pane.sliderRCamber->SetValue(camber);
  pane.sliderFFlance->SetValue(flange);
  pane.sliderRFlance->SetValue(flange);
  game.Frames(80);
}

/// The car on display hit on its front left corner hard enough to dent it, its tires worn to `tireHealth`.
PageGarage* CrashedCar(test::GameHarness& game, int tireHealth) {
  PageGarage* page = IntoGarage(game);
  if (!page || !page->structure().Live()) return page;
  CarStructure& car = *page->structure();
  const DamageFilter front = [](PartType type) {
    return type == PartType::Front_Bumper || type == PartType::Front_Face || type == PartType::Hood ||
           type == PartType::FL_Fender;
  };
  for (int hit = 0; hit < 3; ++hit) {
    car.ApplyDeform(front, {-0.8f, 0.45f, 2.1f}, {0.3f, 0, -1}, 0.8f, 0.6f, 0.7f, Vec3(0, 0, 20));
  }
  if (auto& pd = DataManager::Ins().playerData; pd && pd->mainCar() && pd->mainCar()->tire) {
    pd->mainCar()->tire->health = tireHealth;
  }
  page->ClickedCar();
  game.Frames(90);
  return page;
}

/// The store's free videos, the first one watched to its end (the house advert: nothing else is loaded).
void WatchFirstVideo(test::GameHarness& game) {
  UIStore::ShowStore().GotoTag(UIStore::kVideoTab);
  game.Frames(60);
  auto* free = FindFirst<UI_StoreFree>(game.GetWorld());
  if (!free || free->items.empty() || !free->items.front().Live()) return;
  free->items.front()->ShowVideo();
  game.Seconds(32);
  // The advert waits for the player to close it once it has run.
  if (auto* advert = FindFirst<UIStaticAdsCanvas>(game.GetWorld())) advert->__Close();
  game.Frames(90);
}

/// The garage at the first shop car the new profile can pay for.
UI_GarageCarSelector* ToAffordableShopCar(test::GameHarness& game) {
  PageGarage* page = IntoGarage(game);
  if (!page || !page->carSelector.Live()) return nullptr;
  UI_GarageCarSelector& selector = *page->carSelector;
  for (int step = 0; step < 8; ++step) {
    selector.__RightCar();
    game.Frames(60);
    if (!selector.shopCar() || !selector.player || !selector.buyPrice.Live()) continue;
    const Price price = selector.buyPrice->GetPrice();
    if (selector.player->HasEnoughMoney(price.cash, price.gold)) break;
  }
  return &selector;
}

/// One save shared by the shots that show what a restart keeps; fresh for each tour run.
const test::HarnessOptions& SharedSave() {
  static const test::HarnessOptions options = [] {
    test::HarnessOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / ("countersteer_garage_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(o.dataDir);
    return o;
  }();
  return options;
}

}  // namespace

void AddGarageCheckShots(std::vector<Shot>& shots) {
  const std::string area = "garage-check";

  // Previews change the model; leaving puts the car back.
  shots.push_back({area, "2-bumper-preview", {}, [](test::GameHarness& game) {
                     if (PageGarage* page = ToSection(game, 0))
                       TapCell(game, OpenNode(game, *page, PartType::Front_Bumper), 0);
                   }});
  shots.push_back({area, "2-bumper-restored", {}, [](test::GameHarness& game) {
                     PageGarage* page = ToSection(game, 0);
                     if (!page) return;
                     TapCell(game, OpenNode(game, *page, PartType::Front_Bumper), 0);
                     page->BackButtonClicked();
                     game.Frames(90);
                   }});
  shots.push_back({area, "2-kit-preview", {}, [](test::GameHarness& game) {
                     if (PageGarage* page = ToSection(game, 0))
                       TapCell(game, OpenNode(game, *page, PartType::BodyMain, PositionType::NA, true), 1);
                   }});
  shots.push_back({area, "2-rims-preview", {}, [](test::GameHarness& game) {
                     if (PageGarage* page = ToSection(game, 0))
                       TapCell(game, OpenNode(game, *page, PartType::Rim, PositionType::FL), 1);
                   }});
  shots.push_back({area, "2-money-counting", {}, [](test::GameHarness& game) {
                     BuyRims(game);
                     game.Seconds(0.4f);
                   }});
  shots.push_back({area, "2-rims-on-wall", {}, [](test::GameHarness& game) {
                     PageGarage* page = BuyRims(game);
                     game.Seconds(1.5f);
                     if (!page) return;
                     page->BackButtonClicked();
                     game.Frames(30);
                     page->BackButtonClicked();
                     game.Frames(60);
                     if (UIMouseOrbit* orbit = page->orbit()) {
                       UIMouseOrbit::OrbitData view = orbit->data;
                       view.xAngle = 180;
                       view.yAngle = 8;
                       view.distance = 6;
                       orbit->LerpTo(view, 0.5f);
                     }
                     game.Frames(120);
                   }});
  shots.push_back({area, "2-rims-sell-half", {}, [](test::GameHarness& game) {
                     PageGarage* page = BuyRims(game);
                     game.Seconds(1.5f);
                     if (!page) return;
                     page->BackButtonClicked();
                     game.Frames(60);
                     UI_GarageItemPane* pane = OpenNode(game, *page, PartType::Rim, PositionType::RL);
                     if (!pane || !pane->itemList.Live()) return;
                     // The spare look: the owned cell that is not on the rear wheel.
                     for (auto& cell : pane->itemList->ownedItems) {
                       if (cell.Live() && cell.TryGet() != pane->itemList->selectedItem.TryGet()) {
                         pane->itemList->__ItemClicked(cell.TryGet());
                       }
                     }
                     game.Frames(60);
                   }});

  // A second car.
  shots.push_back({area, "3-second-car-slot", {}, [](test::GameHarness& game) {
                     UI_GarageCarSelector* selector = ToAffordableShopCar(game);
                     if (!selector) return;
                     selector->__Buy();
                     game.Frames(60);
                   }});
  shots.push_back({area, "3-second-car-name", {}, [](test::GameHarness& game) {
                     UI_GarageCarSelector* selector = ToAffordableShopCar(game);
                     if (!selector) return;
                     selector->__Buy();
                     Agree(game);
                     game.Frames(60);
                   }});
  shots.push_back({area, "3-rename-price", {}, [](test::GameHarness& game) {
                     UI_GarageCarSelector* selector = ToAffordableShopCar(game);
                     if (!selector) return;
                     selector->__Buy();
                     Agree(game);
                     Agree(game);
                     selector->OnClickToChangeName();
                     game.Frames(60);
                   }});
  shots.push_back({area, "3-sell-asks-twice", {}, [](test::GameHarness& game) {
                     UI_GarageCarSelector* selector = ToAffordableShopCar(game);
                     if (!selector) return;
                     selector->__Buy();
                     Agree(game);
                     Agree(game);
                     selector->__Sell();
                     Agree(game);
                     game.Frames(30);
                   }});

  // The engine bay.
  shots.push_back({area, "4-engine-hood-off", {}, [](test::GameHarness& game) { ToSection(game, 3); }});
  for (const bool upgraded : {false, true}) {
    shots.push_back({area, upgraded ? "4-engine-upgraded" : "4-engine-stock", {}, [upgraded](test::GameHarness& game) {
                       PageGarage* page = ToSection(game, 3);
                       if (!page || !page->enginePane.Live()) return;
                       UI_GarageEngine& engine = *page->enginePane;
                       engine.__EngineUpgrade();
                       game.Frames(30);
                       if (upgraded && engine.engineUpgrade.Live()) engine.engineUpgrade->main->__Upgrade();
                       game.Frames(90);
                     }});
  }
  shots.push_back({area, "4-engine-not-available", {}, [](test::GameHarness& game) {
                     PageGarage* page = ToSection(game, 3);
                     if (!page || !page->enginePane.Live() || !page->enginePane->kitUpgrade.Live()) return;
                     page->enginePane->__IntakeUpgrade();
                     game.Frames(30);
                     page->enginePane->kitUpgrade->__SectionChanged(1);
                     page->enginePane->kitUpgrade->buttonGroup->SetSelected(1, false);
                     game.Frames(90);
                   }});

  // Paint: the picked colour's price by material, appliques, and leaving unpaid.
  const char* materials[] = {"default", "matte", "glass", "exotic"};
  for (int mat = 0; mat < 4; ++mat) {
    shots.push_back(
        {area, "5-paint-price-" + std::to_string(mat) + "-" + materials[mat], {}, [mat](test::GameHarness& game) {
           PickBodyPaint(game, mat);
         }});
  }
  shots.push_back({area, "5-paint-restored", {}, [](test::GameHarness& game) {
                     PageGarage* page = PickBodyPaint(game, 3);
                     if (!page) return;
                     page->BackButtonClicked();
                     game.Frames(90);
                   }});
  shots.push_back({area, "5-applique-scaled", {}, [](test::GameHarness& game) {
                     PageGarage* page = ToSection(game, 2);
                     if (!page || !page->modifyPage()) return;
                     page->modifyPage()->color.__Livery();
                     game.Frames(60);
                     if (!page->colorPane.Live()) return;
                     UI_GarageColorPane& pane = *page->colorPane;
                     if (pane.itemList.Live() && !pane.itemList->storeItems.empty() &&
                         pane.itemList->storeItems.front().Live()) {
                       pane.itemList->__ItemClicked(pane.itemList->storeItems.front().TryGet());
                     }
                     game.Frames(30);
                     if (pane.scaleSlider.Live()) pane.scaleSlider->SetValue({2.5f, 2.5f}, true);
                     if (pane.offsetSlider.Live()) pane.offsetSlider->SetValue({0.3f, 0.2f}, true);
                     game.Frames(90);
                   }});

  // Chassis and steering side.
  shots.push_back({area, "6-camber-max", {}, [](test::GameHarness& game) {
                     SetChassis(game, UI_GarageConfig::FRONT_CAMBER_MAX, UI_GarageConfig::FRONT_FLANGE_MAX);
                   }});
  shots.push_back({area, "6-camber-min", {}, [](test::GameHarness& game) {
                     SetChassis(game, UI_GarageConfig::FRONT_CAMBER_MIN, 0);
                   }});
  for (const bool converted : {false, true}) {
    shots.push_back(
        {area, converted ? "6-steering-converted" : "6-steering-side", {}, [converted](test::GameHarness& game) {
           PageGarage* page = ToSection(game, 1);
           if (!page) return;
           test::UiDriver driver(game);
           game.Frames(60);
           if (page->leftRudderButton.Live() && page->leftRudderButton->GetNode().Active()) {
             page->modifyPage()->interior.__LeftRudder();
           } else {
             page->modifyPage()->interior.__RightRudder();
           }
           game.Frames(60);
           if (converted) {
             Agree(game);
             game.Frames(60);
           }
         }});
  }

  // Repairs after a crash, and a worn tire.
  shots.push_back({area, "7-repair-prices", {}, [](test::GameHarness& game) { CrashedCar(game, 60); }});
  shots.push_back({area, "7-repaired", {}, [](test::GameHarness& game) {
                     PageGarage* page = CrashedCar(game, 60);
                     if (!page || !page->modifyPage()) return;
                     page->modifyPage()->facade.__Repair();
                     game.Frames(90);
                   }});
  shots.push_back({area, "7-tire-yellow", {}, [](test::GameHarness& game) { CrashedCar(game, 14); }});

  // The free video, then a restart on the same save.
  shots.push_back({area, "8-video-paid", SharedSave(), [](test::GameHarness& game) {
                     PageGarage* page = ToSection(game, 0);
                     if (!page) return;
                     UI_GarageItemPane* pane = OpenNode(game, *page, PartType::Front_Bumper);
                     TapCell(game, pane, 0);
                     if (pane) pane->__Buy();
                     game.Seconds(1.5f);
                     WatchFirstVideo(game);
                   }});
  shots.push_back({area, "8-after-restart", SharedSave(), [](test::GameHarness& game) {
                     IntoGarage(game);
                     game.Frames(60);
                   }});
}

}  // namespace cs::tour
