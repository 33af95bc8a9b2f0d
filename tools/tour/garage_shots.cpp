/*
 * Appends a list of shots whose lambdas bring the garage into a state worth a picture and stop
 * there. Adding a shot runs nothing: the steps happen later, when a harness is passed to the
 * stored lambda. IntoGarage comes first in every one, because the page is then looked up in the
 * world. Pages and panes are driven by calling their handlers directly, with frames run between
 * steps so that the next pane can exist before it is read. Shots of a part chain two helpers, one
 * returning the item pane and the other tapping a cell in it.
 */
#include "tour.h"
#include "walk.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_store.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/toggle_button.h"

#include <vector>

namespace cs::tour {
namespace {

/// Opens the modify page, then the item pane on the looker's node of `type` (and wheel `position`).
UI_GarageItemPane* OpenNode(test::GameHarness& game, PartType type, PositionType position = PositionType::NA,
                            bool kit = false) {
  IntoGarage(game);
  auto* page = FindFirst<PageGarage>(game.GetWorld());
  if (!page) return nullptr;
  page->ClickedCar();
  game.Frames(30);
  UI_GaragePointLooker* looker = page->looker();
  if (!looker || !page->modifyPage()) return nullptr;
  // Type, position and kit flag must all match, and only the first match is clicked. With no match
  // nothing is clicked, and the function still returns whatever item pane the page holds, possibly
  // null.
  for (auto& node : looker->nodes) {
    if (node.Live() && node->partType == type && node->positionType == position && node->partsKit == kit) {
      page->modifyPage()->facade.OnPartClick(*node);
      break;
    }
  }
  game.Frames(100);
  return page->itemPane.TryGet();
}

/// Taps the shop cell at `index` of the open pane's strip.
void TapShopCell(test::GameHarness& game, UI_GarageItemPane* pane, std::size_t index) {
  // Null is accepted, so the result of OpenNode can be passed in unchecked.
  if (!pane || !pane->itemList.Live()) return;
  auto& shop = pane->itemList->storeItems;
  // An index past the end or a dead cell taps nothing, yet the frames below still run, so the shot
  // then shows the pane without a new choice.
  if (index < shop.size() && shop[index].Live()) pane->itemList->__ItemClicked(shop[index].TryGet());
  game.Frames(60);
}

}  // namespace

void AddGarageShots(std::vector<Shot>& shots) {
  shots.push_back({"garage", "garage", {}, [](test::GameHarness& game) { IntoGarage(game); }});
  shots.push_back({"garage", "garage_modify", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     if (auto* page = FindFirst<PageGarage>(game.GetWorld())) page->ClickedCar();
                     game.Frames(60);
                   }});
  shots.push_back({"garage", "garage_bumper", {}, [](test::GameHarness& game) {
                     TapShopCell(game, OpenNode(game, PartType::Front_Bumper), 0);
                   }});
  shots.push_back({"garage", "garage_kit", {}, [](test::GameHarness& game) {
                     // The kit flag has to be given: with the default false, a BodyMain node that
                     // is a kit would be passed over.
                     TapShopCell(game, OpenNode(game, PartType::BodyMain, PositionType::NA, true), 0);
                   }});
  shots.push_back({"garage", "garage_rims", {}, [](test::GameHarness& game) {
                     // Rims are told apart by wheel, so the position is named here; the default NA
                     // would not match the FL node. Index 1 is the second cell.
                     TapShopCell(game, OpenNode(game, PartType::Rim, PositionType::FL), 1);
                   }});
  shots.push_back({"garage", "garage_chassis", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     auto* page = FindFirst<PageGarage>(game.GetWorld());
                     if (!page) return;
                     page->ClickedCar();
                     game.Frames(30);
                     page->modifyPage()->__SectionChanged(4);
                     game.Frames(30);
                     // The sliders belong to the pane that the section change brings up, so they
                     // are touched only once it is live.
                     if (page->configPane.Live()) {
                       page->configPane->sliderFCamber->SetValue(12);
                       page->configPane->sliderFFlance->SetValue(0.08f);
                     }
                     game.Frames(80);
                   }});
  shots.push_back({"garage", "garage_paint", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     auto* page = FindFirst<PageGarage>(game.GetWorld());
                     if (!page) return;
                     page->ClickedCar();
                     game.Frames(30);
                     page->modifyPage()->__SectionChanged(2);
                     game.Frames(30);
                     // There is no break here, unlike in OpenNode, so each live BODY node gets a
                     // click.
                     for (auto& node : page->looker()->nodesPaint) {
                       if (node.Live() && node->paintPosition == PaintPosition::BODY) {
                         page->modifyPage()->color.OnColorClick(*node);
                       }
                     }
                     game.Frames(30);
                     if (!page->colorPane.Live()) return;
                     UI_GarageColorPane& pane = *page->colorPane;
                     pane.palletButton->SetSelected(true, true);
                     pane.colorPicker->SetColor(Vec4{0.05f, 0.55f, 0.9f, 1}, true, true, true, true);
                     game.Frames(120);
                   }});
  for (int tab : {UIStore::kVideoTab, UIStore::kSlotTab, UIStore::kGoldTab}) {
    // The tab is captured by value because the lambda runs after the loop variable is gone. Its
    // number also keeps the shot names apart: a tab of 2 gives garage_store_2.
    shots.push_back({"garage", "garage_store_" + std::to_string(tab), {}, [tab](test::GameHarness& game) {
                       IntoGarage(game);
                       UIStore::ShowStore().GotoTag(tab);
                       game.Frames(90);
                     }});
  }
  shots.push_back({"garage", "garage_advert", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     UIStaticAdsCanvas::Show({});
                     game.Seconds(6);
                   }});
  shots.push_back({"garage", "garage_engine", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     auto* page = FindFirst<PageGarage>(game.GetWorld());
                     if (!page) return;
                     page->ClickedCar();
                     game.Frames(30);
                     page->modifyPage()->__SectionChanged(3);
                     game.Frames(30);
                     page->enginePane->__EngineSelect();
                     game.Frames(30);
                     // The selection pane is read only after __EngineSelect and 30 frames, which
                     // give it time to appear.
                     auto& select = *page->enginePane->engineSelect;
                     // Calling back() on an empty vector is undefined, hence the check. The last
                     // engine in the list is the one picked.
                     if (!select.itemList->storeItems.empty()) {
                       select.__ItemClicked(select.itemList->storeItems.back().TryGet());
                     }
                     game.Frames(60);
                   }});
  shots.push_back({"garage", "garage_tires", {}, [](test::GameHarness& game) {
                     IntoGarage(game);
                     auto* page = FindFirst<PageGarage>(game.GetWorld());
                     if (!page) return;
                     page->ClickedCar();
                     game.Frames(30);
                     // The tire handler is called on the facade without searching the looker for a
                     // node, so OpenNode is not used and the pane is taken from the page
                     // afterwards.
                     page->modifyPage()->facade.__Tire();
                     game.Frames(60);
                     if (page->itemPane.Live()) TapShopCell(game, page->itemPane.TryGet(), 1);
                   }});
}

}  // namespace cs::tour
