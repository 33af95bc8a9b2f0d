// Hundreds of random garage moves on one car: open a spot, pick an owned or a shop item, choose how to fit
// it, then buy, fit or sell. The money always adds up, no item is lost or doubled, and a restart on the same
// save shows the same garage.
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/json.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace cs::test {
namespace {

// Opens the garage, makes 300 random moves through the page's own handlers and checks the books
// around each trade. A snapshot of balances and item addresses is taken just before a trade and
// compared with one taken just after, so a wrong price or a lost item shows at the step that
// caused it. The garage is then saved and written out as text, the first game is destroyed, and a
// second one on the same data directory must give the same text. Opening returns null if either
// scene fails to load or no garage page is found.
PageGarage* OpenGarage(GameHarness& game) {
  UiDriver driver(game);
  if (!driver.WaitForScene("Scenes/UI/Main")) return nullptr;
  PageManager::LoadScene("Scenes/UI/Garage");
  if (!driver.WaitForScene("Scenes/UI/Garage")) return nullptr;
  game.Frames(10);
  std::vector<PageGarage*> pages;
  game.GetWorld().FindAll(pages);
  return pages.empty() ? nullptr : pages.front();
}

/// Every owned item once: fitted to the car or in an inventory. False when one object is in two places.
struct Holdings {
  // Items are told apart by address, so two bought copies of the same part count as two.
  std::set<const void*> items;
  bool doubled = false;

  explicit Holdings(const PlayerData& player) {
    auto add = [&](const void* item) {
      // Insert reports false for an address already in the set, such as one rim sitting on the car
      // and in the inventory too. Null entries are empty places and are skipped.
      if (item && !items.insert(item).second) doubled = true;
    };
    const CarData& car = *player.mainCar();
    if (car.parts) {
      for (const auto& part : *car.parts) add(part.get());
    }
    for (const auto& rim : car.GetRims()) add(rim.get());
    add(car.tire.get());
    if (player.inventory) {
      for (const auto& part : *player.inventory) add(part.get());
    }
    if (player.rimInventory) {
      for (const auto& rim : *player.rimInventory) add(rim.get());
    }
    if (player.tireInventory) {
      for (const auto& tire : *player.tireInventory) add(tire.get());
    }
  }
};

/// What the garage shows: the balances, the slots with their cars, and every inventory.
std::string GarageText(const PlayerData& player) {
  // The slashes keep neighbouring numbers apart: 1 coin and 23 gems give 1/23, while 12 coins and
  // 3 gems give 12/3.
  return std::to_string(player.coins) + "/" + std::to_string(player.gems) + "/" + std::to_string(player.carport) +
         ToJson(player.cars, JsonStyle::Compact) + ToJson(player.inventory, JsonStyle::Compact) +
         ToJson(player.rimInventory, JsonStyle::Compact) + ToJson(player.tireInventory, JsonStyle::Compact) +
         ToJson(player.engineInventory, JsonStyle::Compact) + ToJson(player.kitInventory, JsonStyle::Compact);
}

TEST(GarageScenario, RandomBuyingFittingAndSellingKeepsTheBooksAndSurvivesARestart) {
  // Both of these are static and outlive a game in the same process, so they are put back before
  // each start.
  DataManager::Reset();
  PageManager::isLoading = false;
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("garage_trading_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dataDir);
  // Kept outside the block, whose end destroys the first game before the second one opens the same
  // directory.
  std::string saved;
  {
    GameHarness game(HarnessOptions{.dataDir = dataDir});
    PageGarage* page = OpenGarage(game);
    ASSERT_NE(page, nullptr);
    PlayerData& player = *DataManager::Ins().playerData;
    player.ChangeCoinGold(200000, 200);  // enough to keep buying
    page->ClickedCar();
    game.Frames(3);
    UI_GarageItemPane& pane = *page->itemPane;
    std::vector<UI_GarageCCNode*> nodes;
    for (auto& node : page->looker()->nodes) {
      if (node.Live() && node->availiable && node->partType != PartType::Plugin) nodes.push_back(node.TryGet());
    }
    ASSERT_GT(nodes.size(), 10u);
    // The seed fixes the generator's sequence, but the standard leaves the distribution's
    // algorithm open, so another library may walk through other moves.
    std::mt19937 random(15);
    // Gives 0 to n - 1, and n must be at least 1; lists that can be empty are therefore checked
    // before a pick.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int bought = 0, sold = 0, fitted = 0;

    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      // Goes back a level when an earlier step left more than two pages on the stack, so that
      // steps do not pile pages up.
      if (page->pageStack().Count() > 2) page->BackButtonClicked();
      if (pick(8) == 0) {
        page->modifyPage()->facade.__Tire();
      } else {
        page->modifyPage()->facade.OnPartClick(*nodes[pick(static_cast<int>(nodes.size()))]);
      }
      game.Frames(1);
      auto& list = *pane.itemList;
      std::vector<UI_PartItem*> cells;
      for (auto* group : {&list.ownedItems, &list.storeItems}) {
        for (auto& cell : *group) {
          if (cell.Live() && !cell->Disabled()) cells.push_back(cell.TryGet());
        }
      }
      if (list.blankItem()) cells.push_back(list.blankItem());
      if (cells.empty()) continue;
      list.__ItemClicked(cells[pick(static_cast<int>(cells.size()))]);
      // Rim shop pages open a colour page; pick again there now and then.
      if (list.page == 2 && pick(2) == 0 && !list.storeItems.empty()) {
        list.__ItemClicked(list.storeItems[pick(static_cast<int>(list.storeItems.size()))].TryGet());
      }
      const Ref<ToggleButton> methods[] = {pane.singleButton, pane.pairButton, pane.suitButton};
      const Ref<ToggleButton>& method = methods[pick(3)];
      if (pane.suitModePane->Active() && method.Live() && method->GetNode().Active() && pick(2) == 0) {
        pane.methodGroup->TrySelection(*method, true, true);
      }

      // Taken after the item and the method are chosen, so that only the trade itself lies between
      // the two snapshots.
      const Holdings before(player);
      ASSERT_FALSE(before.doubled);
      const Price money{player.coins, player.gems};
      const bool canBuy = pane.buyButton->GetNode().Active();
      const bool canApply = pane.applyButton->GetNode().Active();
      const bool canSell = pane.sellButton->GetNode().Active();
      const int action = pick(3);
      // The action is drawn without regard to the buttons; when the one it needs is hidden, the
      // step trades nothing.
      if (action == 0 && canBuy) {
        // Price and count are read first, since the purchase can change the lists they come from.
        const Price price = pane.GetBuyPrice();
        // With a live node the trade covers both lists, so two rims and no parts make 2; without
        // one it is a single item.
        const int count = static_cast<int>(pane.node.Live() ? pane.buyList.size() + pane.buyRimList.size() : 1);
        pane.__Buy();
        EXPECT_EQ(Price(player.coins, player.gems), money - price);
        EXPECT_EQ(Holdings(player).items.size(), before.items.size() + count);
        ++bought;
      } else if (action == 1 && canApply) {
        pane.__Apply();
        EXPECT_EQ(Price(player.coins, player.gems), money);
        // Fitting only moves items between the car and the inventories, so the total stays the
        // same even when something is swapped out.
        EXPECT_EQ(Holdings(player).items.size(), before.items.size());
        ++fitted;
      } else if (action == 2 && canSell) {
        const Price price = pane.GetSellPrice();
        const int count = static_cast<int>(pane.node.Live() ? pane.invenList.size() + pane.invenRimList.size() : 1);
        pane.DoSell();
        EXPECT_EQ(Price(player.coins, player.gems), money + price);
        EXPECT_EQ(Holdings(player).items.size(), before.items.size() - count);
        ++sold;
      }
      ASSERT_FALSE(Holdings(player).doubled);
    }
    // Without these floors the loop would also pass if the buttons never showed and nothing was
    // ever traded.
    EXPECT_GT(bought, 20);
    EXPECT_GT(fitted, 10);
    EXPECT_GT(sold, 10);
    page->BackButtonClicked();
    game.Frames(2);
    // Nothing changes between the save and the text, so the text describes exactly what the
    // restart has to bring back.
    DataManager::Ins().Save(true);
    saved = GarageText(player);
  }
  DataManager::Reset();
  PageManager::isLoading = false;
  GameHarness again(HarnessOptions{.dataDir = dataDir});
  ASSERT_NE(OpenGarage(again), nullptr);
  EXPECT_EQ(GarageText(*DataManager::Ins().playerData), saved);
  // This overload reports through the error code instead of throwing, so a failed clean-up does
  // not fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
}  // namespace cs::test
