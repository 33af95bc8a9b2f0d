/*
 * Drives the garage's item, engine and settings panes through their own click, buy, sell and apply
 * handlers, then checks the player's balance, inventory and car data. The fixture walks a fresh
 * game into the garage and opens the modify page, and the tests reach the panes from there. Most
 * tests follow one path: open a section, click a cell so the pane fills its pending lists, then
 * call the handler that settles them. Frames are run between these steps so that the UI catches up
 * before it is read.
 */
#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_system.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs::test {
namespace {

class ItemPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both the data manager and the loading flag are static and outlive a test, so they are
    // cleared before the harness starts the game. Otherwise one test's purchases could show up in
    // the next.
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>();
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
    game->Frames(10);
    std::vector<PageGarage*> pages;
    game->GetWorld().FindAll(pages);
    ASSERT_EQ(pages.size(), 1u);
    page = pages.front();
    // The modify page has to be open before a test starts: the tests reach sections and parts
    // through it, and a later BackButtonClicked from an opened pane returns to it.
    page->ClickedCar();
    game->Frames(5);
    ASSERT_NE(page->looker(), nullptr);
    ASSERT_TRUE(page->itemPane.Live());
    pane = page->itemPane.TryGet();
    player = DataManager::Ins().playerData.get();
    // These raw pointers are borrowed from the running game and its data. `car` is the main car at
    // this moment, so a test that switches cars must fetch it again.
    car = player->mainCar().get();
  }

  // Finds the first live looker node that matches type, position and kit flag, and sends it
  // through the same facade call as a part click. FAIL returns only from this helper, so after a
  // miss the calling test carries on with the pane as it was.
  void Open(PartType type, PositionType position = PositionType::NA, bool kit = false) {
    for (auto& node : page->looker()->nodes) {
      if (node.Live() && node->partType == type && node->positionType == position && node->partsKit == kit) {
        page->modifyPage()->facade.OnPartClick(*node);
        game->Frames(2);
        return;
      }
    }
    FAIL() << "no node for " << NameOf(type);
  }

  // Searches the owned cells as they stand at the time of the call and returns the first live
  // match, or null when there is none. Call it again after a purchase or sale instead of keeping
  // an earlier cell.
  UI_PartItem* Owned(const std::function<bool(UI_PartItem&)>& pick) {
    for (auto& cell : pane->itemList->ownedItems) {
      if (cell.Live() && pick(*cell)) return cell.TryGet();
    }
    return nullptr;
  }

  // Counts by path, not by object, so two copies of the same part give 2. Empty entries are
  // skipped, and a profile without an inventory counts as 0.
  int InventoryCount(const std::string& path) const {
    if (!player->inventory) return 0;
    return static_cast<int>(std::count_if(player->inventory->begin(), player->inventory->end(),
                                          [&](const auto& p) { return p && p->path == path; }));
  }

  std::unique_ptr<GameHarness> game;
  PageGarage* page = nullptr;
  UI_GarageItemPane* pane = nullptr;
  PlayerData* player = nullptr;
  CarData* car = nullptr;
};

TEST_F(ItemPaneTest, BuyingABumperFitsItAndTheReplacedOneSellsForItsPrice) {
  // Copied before the purchase, because afterwards the car's bumper slot holds the new part and
  // its old path can no longer be read there.
  const std::string stockPath = car->GetPart(PartType::Front_Bumper, PositionType::NA)->path;
  Open(PartType::Front_Bumper);
  ASSERT_FALSE(pane->itemList->storeItems.empty());
  UI_PartItem* shop = pane->itemList->storeItems.front().TryGet();
  const PartDefine* bought = shop->Define();
  pane->__ItemClicked(shop);
  ASSERT_EQ(pane->buyList.size(), 1u);
  const Price price = pane->GetBuyPrice();
  EXPECT_EQ(price, Price(bought->cash(), bought->gems));
  EXPECT_FALSE(car->GetPart(PartType::Front_Bumper, PositionType::NA)->path == bought->path);  // only a preview

  const Price before{player->coins, player->gems};
  pane->__Buy();
  EXPECT_EQ(Price(player->coins, player->gems), before - price);
  EXPECT_EQ(car->GetPart(PartType::Front_Bumper, PositionType::NA)->path, bought->path);
  // The stock bumper was on the car, not in the inventory. Fitting the new one moves it there,
  // which is why exactly one copy turns up.
  EXPECT_EQ(InventoryCount(stockPath), 1);
  ASSERT_TRUE(pane->itemList->selectedItem.Live());
  EXPECT_EQ(pane->itemList->selectedItem->partData->path, bought->path);
  // A part at hand is not offered again.
  for (auto& cell : pane->itemList->storeItems) {
    EXPECT_TRUE(cell.Live() && cell->Define()->path != stockPath && cell->Define()->path != bought->path);
  }

  // The replaced part offers fitting back or selling.
  UI_PartItem* old = Owned([&](UI_PartItem& c) { return c.partData && c.partData->path == stockPath; });
  ASSERT_NE(old, nullptr);
  pane->__ItemClicked(old);
  ASSERT_EQ(pane->invenList.size(), 1u);
  const Price sell = pane->GetSellPrice();
  EXPECT_EQ(sell, old->partData->GetSellPrice());
  pane->DoSell();
  EXPECT_EQ(Price(player->coins, player->gems), before - price + sell);
  EXPECT_EQ(InventoryCount(stockPath), 0);
  EXPECT_EQ(Owned([&](UI_PartItem& c) { return c.partData && c.partData->path == stockPath; }), nullptr);
}

TEST_F(ItemPaneTest, ASaleWithAMissingItemChangesNothingAndAnOwnedTireIsNeverChargedAShopPrice) {
  // A sale planned on two parts, one of which went from the inventory meanwhile.
  auto& db = *DataManager::Ins().database;
  const PartDefine* wide = db.GetPartDefine("S13/S13_BUMPER_FRONT_WIDE.prefab");
  ASSERT_NE(wide, nullptr);
  auto first = PartData::Create(*wide);
  auto second = PartData::Create(*wide);
  player->PutInventory(first);
  player->PutInventory(second);
  Open(PartType::Front_Bumper);
  // The sale list is filled by hand so that it still names `second` after that part leaves the
  // inventory. A sale is all or nothing: `first` could be sold on its own, yet it must stay and
  // the balance must not move.
  pane->invenList = {first, second};
  player->RemoveInventory(second);
  const Price before{player->coins, player->gems};
  {
    // The braces limit the expected error to the DoSell call.
    ExpectedError guard("It is not in inventory");
    pane->DoSell();
  }
  EXPECT_EQ(Price(player->coins, player->gems), before);
  EXPECT_TRUE(player->ConstainsInventory(first));

  // Tires: a shop tire seen first, then a spare one fitted.
  page->BackButtonClicked();
  game->Frames(2);
  const TireDefine* street = db.GetTireDefine("Street");
  ASSERT_NE(street, nullptr);
  auto spare = TireData::Create(*street, TireSide::N);
  player->PutInventory(spare);
  page->modifyPage()->facade.__Tire();
  game->Frames(2);
  ASSERT_FALSE(pane->itemList->storeItems.empty());
  pane->__ItemClicked(pane->itemList->storeItems.back().TryGet());
  EXPECT_NE(pane->buyTire, nullptr);
  UI_PartItem* owned = Owned([&](UI_PartItem& c) { return c.tireData == spare; });
  ASSERT_NE(owned, nullptr);
  // Choosing the owned tire has to drop the shop tire picked just before. If buyTire lingered, the
  // price would not be zero and applying a tire already paid for could cost money.
  pane->__ItemClicked(owned);
  EXPECT_EQ(pane->buyTire, nullptr);
  EXPECT_EQ(pane->GetBuyPrice(), Price::Zero);
  pane->__Apply();
  EXPECT_EQ(Price(player->coins, player->gems), before);
  // Compares the tire itself, not its kind: the very spare from the inventory ends up on the car.
  EXPECT_EQ(car->tire, spare);
}

TEST_F(ItemPaneTest, KitsAndRimsCountWhatIsAtHandOncePerPiece) {
  auto& db = *DataManager::Ins().database;
  // Two spare copies of one piece of the wide kit: it is fitted once and counted once.
  const PartDefine* wideBumper = db.GetPartDefine("S13/S13_BUMPER_FRONT_WIDE.prefab");
  ASSERT_NE(wideBumper, nullptr);
  player->PutInventory(PartData::Create(*wideBumper));
  player->PutInventory(PartData::Create(*wideBumper));
  Open(PartType::BodyMain, PositionType::NA, true);
  UI_PartItem* wide = nullptr;
  for (auto& cell : pane->itemList->storeItems) {
    if (cell.Live() && cell->suit && cell->suit->suitName == "Wide") wide = cell.TryGet();
  }
  ASSERT_NE(wide, nullptr);
  pane->__ItemClicked(wide);
  EXPECT_EQ(std::count_if(pane->invenList.begin(), pane->invenList.end(),
                          [&](const auto& p) { return p->path == wideBumper->path; }),
            1);
  EXPECT_TRUE(std::none_of(pane->buyList.begin(), pane->buyList.end(),
                           [&](const PartDefine* d) { return d->path == wideBumper->path; }));
  page->BackButtonClicked();
  game->Frames(2);

  // Rims for all four wheels: two wheels have it, one spare is at hand, so one more is bought.
  auto shopRims = db.GetRimDefineDefaultDatas(RimSize::Medium, RimET::ET0);
  ASSERT_FALSE(shopRims.empty());
  auto look = shopRims.back();
  // Each wheel and the spare get their own clone of one look, so they are separate objects that
  // CompareRim still treats as equal.
  car->Equip(look->Clone(), PositionType::FL);
  car->Equip(look->Clone(), PositionType::FR);
  auto spare = look->Clone();
  player->PutInventory(spare);
  Open(PartType::Rim, PositionType::FL);
  UI_PartItem* spareCell = Owned([&](UI_PartItem& c) { return c.rimData == spare; });
  ASSERT_NE(spareCell, nullptr);
  pane->__ItemClicked(spareCell);
  // Widens the choice from the front left wheel to all four. Two wheels already wear the look and
  // one spare is at hand, giving 3/4. The two remaining wheels are the positions to apply: one
  // takes the spare, the other a bought rim.
  pane->__Suit(true);
  EXPECT_EQ(pane->invenRimList.size(), 1u);
  EXPECT_EQ(pane->buyRimList.size(), 1u);
  EXPECT_EQ(pane->applyPositions.size(), 2u);
  const std::string text = pane->descriptText->GetText();
  EXPECT_NE(text.find("3/4, "), std::string::npos) << text;
  EXPECT_NE(text.find('1'), std::string::npos) << text;
  const Price before{player->coins, player->gems};
  const Price price = pane->GetBuyPrice();
  pane->__Buy();
  EXPECT_EQ(Price(player->coins, player->gems), before - price);
  for (const auto& rim : car->GetRims()) EXPECT_TRUE(rim->CompareRim(look.get()));
  // The spare is now on a wheel, so it must not be left in the inventory as well.
  EXPECT_FALSE(player->ConstainsInventory(spare));
}

TEST_F(ItemPaneTest, TheStripsCellsStayInTheStripWhenItScrolls) {
  // The rim list scrolls to the shop when it opens; the bumpers' list scrolls back to what is at hand.
  for (PartType type : {PartType::Rim, PartType::Front_Bumper}) {
    SCOPED_TRACE(NameOf(type));
    Open(type, type == PartType::Rim ? PositionType::FL : PositionType::NA);
    pane->itemList->TweenScrollTo(type == PartType::Rim ? 400.0f : 0.0f);
    // A second of frames lets the scroll tween run, and LayoutNow then brings the positions up to
    // date before they are measured.
    game->Seconds(1);
    auto& ui = game->GetGame().GetUi();
    ui.LayoutNow();
    ASSERT_TRUE(pane->itemList->viewport.Live());
    const float middle = ui::UiSystem::ScreenCentre(*pane->itemList->viewport).y;
    int seen = 0;
    for (const auto* cells : {&pane->itemList->ownedItems, &pane->itemList->storeItems}) {
      for (const auto& cell : *cells) {
        if (!cell.Live() || !cell->GetNode().ActiveInHierarchy()) continue;
        // Only the height is compared: cells may move sideways with the scroll, but must stay
        // within 2 units of the viewport's middle line.
        EXPECT_NEAR(ui::UiSystem::ScreenCentre(ui::ElementOf(cell->GetNode())).y, middle, 2.0f);
        ++seen;
      }
    }
    // Hidden cells are skipped above, so this keeps the loop from passing without having measured
    // anything.
    EXPECT_GT(seen, 1);
    page->BackButtonClicked();
    game->Frames(2);
  }
}

TEST_F(ItemPaneTest, ChangingTheSteeringSideCostsTenGoldOnceAgreed) {
  page->modifyPage()->__SectionChanged(1);
  game->Frames(2);
  const bool left = car->leftRudder;
  // Only the button for the other side is shown: with the wheel on the left, the left button is
  // hidden and the right one can be pressed.
  EXPECT_EQ(page->leftRudderButton->GetNode().Active(), !left);
  EXPECT_EQ(page->rightRudderButton->GetNode().Active(), left);
  const std::int32_t gold = player->gems;
  (left ? page->rightRudderButton : page->leftRudderButton)->Press();
  UiDriver driver(*game);
  driver.Frames(30);
  EXPECT_EQ(car->leftRudder, left);  // nothing until the player agrees
  driver.Tap("OK");
  driver.Frames(10);
  EXPECT_EQ(car->leftRudder, !left);
  EXPECT_EQ(player->gems, gold - 10);
  EXPECT_EQ(page->leftRudderButton->GetNode().Active(), left);
}

TEST_F(ItemPaneTest, TheEngineTabOpensTheBayAndABoughtEngineIsFittedNew) {
  Node* hood = page->structure()->GetInstalled(PartType::Hood);
  ASSERT_NE(hood, nullptr);
  page->modifyPage()->__SectionChanged(3);
  game->Frames(2);
  EXPECT_FALSE(hood->Active());
  UI_GarageEngine& engine = *page->enginePane;
  engine.__EngineSelect();
  game->Frames(2);
  UI_GarageEngineSelect& select = *engine.engineSelect;
  ASSERT_FALSE(select.itemList->storeItems.empty());
  UI_PartItem* shop = select.itemList->storeItems.front().TryGet();
  select.__ItemClicked(shop);
  // An engine the player doesn't own offers buying only; applying is for one already at hand.
  EXPECT_TRUE(select.buyButton->GetNode().Active());
  EXPECT_FALSE(select.applyButton->GetNode().Active());
  const Price price = select.GetBuyPrice();
  const Price before{player->coins, player->gems};
  const auto old = car->engine;
  select.__Buy();
  EXPECT_EQ(Price(player->coins, player->gems), before - price);
  ASSERT_NE(car->engine, old);
  EXPECT_EQ(car->engine->engineLevel, 0);
  EXPECT_TRUE(player->ConstainsInventory(old));
  // The hood is looked up again, so the check applies to whichever node is installed after the
  // engine change. The bay stays open until another section is chosen.
  EXPECT_FALSE(page->structure()->GetInstalled(PartType::Hood)->Active());
  page->BackButtonClicked();
  page->modifyPage()->__SectionChanged(0);
  game->Frames(2);
  EXPECT_TRUE(page->structure()->GetInstalled(PartType::Hood)->Active());
}

TEST_F(ItemPaneTest, TheChassisPaneSavesTheSettingsClampedToTheirOwnRanges) {
  ASSERT_TRUE(page->configPane.Live());
  UI_GarageConfig& config = *page->configPane;
  auto& structure = *page->structure();
  // A previous car's narrow height range must not clamp this car's height.
  config.sliderHeight->SetRange(0.1f, 0.15f);
  car->config->height = 0.3f;
  car->config->camberF = 30;
  // No slider is touched for this value, so it must come through opening and leaving the section
  // unchanged.
  car->config->flangeR = 0.05f;
  // Opening the section loads the car's settings into the sliders, so the values above must be set
  // first. Switching to another section is what saves them back.
  page->modifyPage()->__SectionChanged(4);
  game->Frames(2);
  EXPECT_EQ(config.heightRow->Active(), structure.CanAdjustSuspensionHeight());
  const Vec2 range = structure.CanAdjustSuspensionHeight() ? structure.GetSuspensionHeightRange() : Vec2(-1, 1);
  config.sliderFCamber->SetValue(-7);  // below the range: the slider keeps -5
  page->modifyPage()->__SectionChanged(0);
  EXPECT_FLOAT_EQ(car->config->height, std::clamp(0.3f, range.x, range.y));
  EXPECT_FLOAT_EQ(car->config->camberF, -5);
  EXPECT_FLOAT_EQ(car->config->flangeR, 0.05f);
}

}  // namespace
}  // namespace cs::test
