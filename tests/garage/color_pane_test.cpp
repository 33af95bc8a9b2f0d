/*
 * Drives the garage's colour pane and its colour picker inside the real game, from the main menu
 * to an open paint spot. Picking a colour or an applique changes only a preview; applying pays for
 * it and stores it on the player's car, and leaving without applying returns to what was stored.
 * ColorPaneTest follows prices, payment and the stored car. ColorPickerTest builds on its set-up
 * but takes over the picker's colour callback, so it sees exactly which changes are reported.
 */
#include "car/assembly/car_structure.h"
#include "core/reflection.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/render/texture.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_part_item.h"
#include "garage/ui_part_item_list.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/rect_slider.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

// Holds a running game with the colour pane at hand. The plain pointers are borrowed from the game
// and the profile and are found anew for each test.
class ColorPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    // The profile and the loading flag are shared by the whole process, so they are cleared before
    // a new game starts.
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
    // The pane is looked up only after the car has been clicked and a few frames have run.
    page->ClickedCar();
    game->Frames(5);
    ASSERT_TRUE(page->colorPane.Live());
    pane = page->colorPane.TryGet();
    player = DataManager::Ins().playerData.get();
    car = player->mainCar().get();
    page->modifyPage()->sectionGroup.Goto(2);
    game->Frames(2);
  }

  // Opens the pane for one paint spot by the handler of a click on its node. Nodes no longer live
  // are passed over, and a spot without a node fails the test.
  void OpenSpot(PaintPosition spot) {
    for (auto& node : page->looker()->nodesPaint) {
      if (node.Live() && node->paintPosition == spot) {
        page->modifyPage()->color.OnColorClick(*node);
        game->Frames(2);
        return;
      }
    }
    FAIL() << "no paint node";
  }

  // Null when the index is past the end or the cell is no longer live, so callers check it first.
  UI_PartItem* Cell(int i) {
    auto& cells = pane->itemList->storeItems;
    return i < static_cast<int>(cells.size()) && cells[i].Live() ? cells[i].TryGet() : nullptr;
  }

  std::unique_ptr<GameHarness> game;
  PageGarage* page = nullptr;
  UI_GarageColorPane* pane = nullptr;
  PlayerData* player = nullptr;
  CarData* car = nullptr;
};

TEST_F(ColorPaneTest, PickedBodyPaintIsPricedByMaterialAndACellPricesItselfAgain) {
  OpenSpot(PaintPosition::BODY);
  pane->palletButton->SetSelected(true, true);
  pane->colorPicker->SetColor(Vec4{0.2f, 0.4f, 0.9f, 1}, true, true, true, true);
  // Gold prices by material step. Price holds coins first and gold second, so a picked paint costs
  // no coins.
  const int golds[4] = {5, 8, 10, 200};
  for (int m = 0; m < 4; ++m) {
    pane->matStepper->SetValue(m, true);
    EXPECT_EQ(pane->GetBuyPrice(), (Price{0, golds[m]})) << m;
  }
  UI_PartItem* cell = Cell(0);
  ASSERT_NE(cell, nullptr);
  pane->__ItemClicked(cell);
  // The stepper still stands where the loop left it, at the 200 gold material, yet the cell's own
  // price must win.
  EXPECT_EQ(pane->GetBuyPrice(), cell->colorDefine->GetBuyPrice());
}

TEST_F(ColorPaneTest, ApplyingAPickedColourStoresItAndLeavingUnpaidRestoresTheCar) {
  OpenSpot(PaintPosition::BODY);
  const Color32 before = car->color->body;
  pane->palletButton->SetSelected(true, true);
  // The first flag asks the picker to report the colour. The picker tests pass false there, and
  // nothing is raised.
  pane->colorPicker->SetColor(Vec4{1, 0, 0, 1}, true, true, true, true);
  EXPECT_EQ(pane->previewColor->body, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(car->color->body, before);  // only previewed
  const int gems = player->gems;
  const int syn = car->liverySyn;
  pane->__Apply();
  // Gold is paid from gems: 5 is the price of the first material step.
  EXPECT_EQ(player->gems, gems - 5);
  EXPECT_EQ(car->color->body, (Color32{255, 0, 0, 255}));
  // The counter goes up by one with the stored change.
  EXPECT_EQ(car->liverySyn, syn + 1);

  // Green is previewed but never applied, so leaving goes back to the red that was paid for, not
  // to the colour the car had at first.
  pane->colorPicker->SetColor(Vec4{0, 1, 0, 1}, true, true, true, true);
  page->modifyPage()->color.Return();
  EXPECT_EQ(car->color->body, (Color32{255, 0, 0, 255}));
  // The structure on show has to return to red as well as the car in the profile.
  EXPECT_EQ(pane->structure()->data()->color->body, (Color32{255, 0, 0, 255}));
}

TEST_F(ColorPaneTest, AnAppliqueGoesOnWhiteAndLaterSliderDragsLeaveTheStoredOneAlone) {
  page->modifyPage()->color.__Livery();
  game->Frames(2);
  ASSERT_TRUE(pane->appliqueMode);
  UI_PartItem* applique = nullptr;
  for (auto& cell : pane->itemList->storeItems) {
    // There is no break, so the last applique in the list is the one used.
    if (cell.Live() && cell->appliqueDefine) applique = cell.TryGet();
  }
  ASSERT_NE(applique, nullptr);
  // Its cell shows the applique's own picture.
  ASSERT_TRUE(applique->iconBase.Live());
  // Both sides are compared as pointers, which works because loading the same path again gives the
  // same texture. The path is used without its file extension.
  const auto picture = game->GetWorld().GetResources().Load<Texture>(
      "Part/" + ResourceUtils::TrimExtension(applique->appliqueDefine->path));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(applique->iconBase->GetSprite().texture, picture);
  // Enough coins and gold that the purchase below cannot fail for want of money.
  player->ChangeCoinGold(100000, 1000);
  pane->__ItemClicked(applique);
  pane->scaleSlider->SetValue({2, 2}, true);
  pane->__Apply();
  ASSERT_NE(car->appliqueData, nullptr);
  EXPECT_EQ(car->appliqueData->tiling, (Vec2{2, 2}));
  EXPECT_EQ(car->color->body, (Color32{255, 255, 255, 255}));
  pane->scaleSlider->SetValue({3, 3}, true);
  // The stored applique must be separate from the one being edited; if they were shared, this drag
  // to 3 would change the car without payment.
  EXPECT_EQ(car->appliqueData->tiling, (Vec2{2, 2}));

  // The blank cell is free and takes the applique off.
  pane->__ItemClicked(pane->itemList->blankItem());
  EXPECT_EQ(pane->GetBuyPrice(), Price::Zero);
  pane->__Apply();
  EXPECT_EQ(car->appliqueData, nullptr);
}

TEST_F(ColorPaneTest, NotEnoughGoldStoresNothing) {
  OpenSpot(PaintPosition::BODY);
  // Takes away exactly what the player has, leaving 0 gold against a price of at least 5.
  player->ChangeCoinGold(0, -player->gems);
  pane->palletButton->SetSelected(true, true);
  pane->colorPicker->SetColor(Vec4{0, 0, 1, 1}, true, true, true, true);
  // Reading the stored colour after the pick is fine, as a pick only changes the preview.
  const Color32 before = car->color->body;
  pane->__Apply();
  EXPECT_EQ(car->color->body, before);
}

}  // namespace
}  // namespace cs::test

namespace cs::test {
namespace {

class ColorPickerTest : public ColorPaneTest {
 protected:
  void SetUp() override {
    ColorPaneTest::SetUp();
    OpenSpot(PaintPosition::BODY);
    pane->palletButton->SetSelected(true, true);
    game->Frames(2);
    picker = pane->colorPicker.TryGet();
    // Set last, so that colours reported while the pane opens do not land in the list.
    picker->OnColorChanged = [this](Vec4 c) { raised.push_back(c); };
  }
  ColorPicker* picker = nullptr;
  std::vector<Vec4> raised;
};

TEST_F(ColorPickerTest, RedPutsTheMarkerTopRightTheHueAtZeroAndTheHexInFull) {
  picker->SetColor(Vec4{1, 0, 0, 1}, false, true, true, true);
  const Vec2 size = picker->colorJoystick->FieldSize();
  // Pure red has full saturation and full brightness, which is the far corner of the field, so the
  // marker's position equals the field's size.
  EXPECT_EQ(picker->colorJoystick->LocalPosition(), size);
  EXPECT_FLOAT_EQ(picker->Hue->Value(), 0);
  EXPECT_EQ(picker->Hex->GetText(), "FF0000FF");
  EXPECT_TRUE(raised.empty());
}

TEST_F(ColorPickerTest, TypedHexIsCleanedAndRead) {
  picker->OnHexValueChanged("#ff8000");
  // The hash goes and the letters become capitals, but six digits stay six: alpha is not added to
  // the text and is read as 1. The green pair 80 is 128, hence 128 / 255 below.
  EXPECT_EQ(picker->Hex->GetText(), "FF8000");
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], (Vec4{1, 128 / 255.0f, 0, 1}));
}

TEST_F(ColorPickerTest, AlphaNumberDropsMinusAndIsCappedAtItsMaximum) {
  ColorSlider& alpha = *picker->A;
  alpha.OnValueChanged(std::string("-50"));
  EXPECT_EQ(alpha.number->GetText(), "50");
  // 50 giving one half means the number runs up to 100.
  EXPECT_FLOAT_EQ(picker->AlphaValue(), 0.5f);
  alpha.OnValueChanged(std::string("250"));
  EXPECT_EQ(alpha.number->GetText(), std::to_string(alpha.MaxValue));
  EXPECT_FLOAT_EQ(picker->Color().a, 1);
}

TEST_F(ColorPickerTest, PresetsShiftOnAddAndRemoveAndTheOldSwatchRestores) {
  ColorPresets& presets = *picker->colorPresets;
  const std::size_t n = presets.presets.size();
  ASSERT_GE(n, 3u);
  std::vector<Vec4> before;
  for (auto& p : presets.presets) before.push_back(p->Color());
  // A new preset goes in front and pushes the last one out. With three, A B C becomes X A B, and
  // removing X gives A B and black: C does not come back.
  presets.Add({0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(presets.presets[0]->Color(), (Vec4{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(presets.presets[n - 1]->Color(), before[n - 2]);
  EXPECT_TRUE(presets.presets[0]->Selected());
  // Add left the new preset selected, so this removes that one, and afterwards nothing is
  // selected.
  presets.RemoveSelection();
  for (std::size_t i = 0; i + 1 < n; ++i) EXPECT_EQ(presets.presets[i]->Color(), before[i]);
  EXPECT_EQ(presets.presets[n - 1]->Color(), (Vec4{0, 0, 0, 1}));
  EXPECT_FALSE(presets.selectedPreset.Live());

  picker->SetOldColor({0, 0, 1, 1});
  picker->SetColor(Vec4{1, 1, 0, 1}, false, true, true, true);
  ui::PointerEvent press;
  picker->CompareLook->OnPointerDown(press);
  // A single entry also shows that adding and removing presets, and setting the colour with the
  // first flag off, reported nothing.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], (Vec4{0, 0, 1, 1}));
}

}  // namespace
}  // namespace cs::test
