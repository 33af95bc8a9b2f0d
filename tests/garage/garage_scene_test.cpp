#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/steer_wheel.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/render/camera.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_system.h"
#include "garage/layouts/garage_workshop.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_garage_section_tabs.h"
#include "garage/ui_mouse_orbit.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace cs::test {
namespace {

float Wrap180(float degrees) {
  return std::remainder(degrees, 360.0f);
}

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// A new profile's game, walked from the main screen into the garage.
class GarageScene : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::Reset();
    PageManager::isLoading = false;
    harness.emplace();
    ui.emplace(*harness);
    ASSERT_TRUE(ui->WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(ui->WaitForScene("Scenes/UI/Garage"));
    ui->Frames(10);
    page = Find<PageGarage>(harness->GetWorld());
  }
  std::optional<GameHarness> harness;
  std::optional<UiDriver> ui;
  PageGarage* page = nullptr;
};

TEST_F(GarageScene, OpensOnTheNewProfilesCarAndItsBackLeadsToTheMainScreen) {
  GameHarness& game = *harness;
  UiDriver& driver = *ui;
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->carSelector.Live());
  EXPECT_EQ(page->carSelector->carportText->GetText(), "SLOT 1/1");
  EXPECT_FALSE(page->carSelector->shopCar());

  // A garage at its largest sells no further slot and charges nothing.
  PlayerData& pd = *DataManager::Ins().playerData;
  pd.carport = PlayerData::MAX_SLOT_CAPACITY;
  const std::int32_t gold = pd.gems;
  EXPECT_FALSE(page->carSelector->__BuyMorePort());
  EXPECT_EQ(pd.carport, PlayerData::MAX_SLOT_CAPACITY);
  EXPECT_EQ(pd.gems, gold);
  pd.carport = 1;

  // Every view the player can orbit to, at the steepest and flattest pitch and the nearest and farthest zoom,
  // keeps the camera inside the room: no view looks through the ceiling or out past a wall.
  UIMouseOrbit* orbit = page->orbit();
  ASSERT_NE(orbit, nullptr);
  ASSERT_TRUE(page->pageCamera.Live());
  const UIMouseOrbit::OrbitData home = orbit->data;
  for (float pitch : {orbit->yMinLimit, orbit->yMaxLimit}) {
    for (float distance : {orbit->zoomMinLimit, orbit->zoomMaxLimit}) {
      for (float yaw = -180; yaw < 180; yaw += 15) {
        UIMouseOrbit::OrbitData view = home;
        view.xAngle = yaw;
        view.yAngle = pitch;
        view.distance = distance;
        orbit->ApplyOrbit(view);
        const Vec3 eye = page->pageCamera->GetNode().Position();
        EXPECT_LT(std::abs(eye.x), WorkshopRoom::halfWidth) << yaw << " " << pitch << " " << distance;
        EXPECT_GT(eye.z, WorkshopRoom::backZ) << yaw << " " << pitch << " " << distance;
        EXPECT_LT(eye.z, WorkshopRoom::frontZ) << yaw << " " << pitch << " " << distance;
        EXPECT_LT(eye.y, WorkshopRoom::height - 0.3f) << yaw << " " << pitch << " " << distance;
      }
    }
  }
  orbit->ApplyOrbit(home);

  // A tap on the car, where it shows on the screen, opens the modify page once; back closes it, and back again
  // leaves the garage.
  ASSERT_TRUE(page->pageCamera.Live() && page->structure().Live());
  const Vec2 screen = game.GetGame().GetUi().ScreenSize();
  const Vec3 onCar =
      page->pageCamera->WorldToScreen(page->structure()->GetNode().Position() + Vec3(0, 0.6f, 0), glm::ivec2(screen));
  for (int tap = 0; tap < 2; ++tap) {
    game.GetInput().OnTouch(7, TouchAction::Down, Vec2(onCar));
    driver.Frames(1);
    game.GetInput().OnTouch(7, TouchAction::Up, Vec2(onCar));
    driver.Frames(2);
  }
  EXPECT_EQ(page->pageStack().Count(), 2);
  page->BackButtonClicked();
  EXPECT_EQ(page->pageStack().Count(), 1);
  page->BackButtonClicked();
  EXPECT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
}

TEST_F(GarageScene, TheCleanViewHidesTheGarageAndItsOwnButtonBringsItBack) {
  UiDriver& driver = *ui;
  ASSERT_TRUE(page && page->cleanButton.Live() && page->uihoder.Live() && page->backButton.Live());
  const Node& clean = page->cleanButton->GetNode();
  ASSERT_TRUE(driver.Tap(clean)) << driver.LastError();
  EXPECT_FALSE(page->uihoder->ActiveInHierarchy());
  EXPECT_NE(driver.Reachable(page->backButton->GetNode()), "");
  // Nothing else is left on the screen: the same button must still take the tap that brings the garage back.
  ASSERT_TRUE(driver.Tap(clean)) << driver.LastError();
  EXPECT_TRUE(page->uihoder->ActiveInHierarchy());
  EXPECT_TRUE(driver.Tap(page->backButton->GetNode())) << driver.LastError();
  EXPECT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
}

TEST_F(GarageScene, CamberLeansTheWheelsAndTheEngineMenuKeepsClearOfTheSectionTabs) {
  GameHarness& game = *harness;
  UiDriver& driver = *ui;
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->structure().Live() && page->structure()->car());
  CarStructure& car = *page->structure();
  const Node& hub = *car.car()->layout.FL.hub;
  auto lean = [&](float camber) {
    CarConfigData config;
    config.camberF = camber;
    car.ApplyConfig(config);
    driver.Frames(5);
    return hub.LocalEulerAngles().z;
  };
  const float least = lean(-5), most = lean(18);
  EXPECT_GT(std::abs(Wrap180(most - least)), 15.0f) << "from " << least << " to " << most;

  // The engine section's menu and the section tabs share the screen side by side, not on top of each other.
  page->ClickedCar();
  page->modifyPage()->__SectionChanged(3);
  driver.Frames(10);
  ASSERT_TRUE(page->enginePane.Live() && page->sectionPane.Live());
  ASSERT_TRUE(page->enginePane->GetNode().ActiveInHierarchy() && page->sectionPane->GetNode().ActiveInHierarchy());
  const Vec2 menu = ui::UiSystem::ScreenCentre(ui::ElementOf(page->enginePane->GetNode()));
  const Vec2 tabs = ui::UiSystem::ScreenCentre(ui::ElementOf(page->sectionPane->GetNode()));
  EXPECT_GT(menu.x - tabs.x, game.GetGame().GetUi().ScreenSize().x * 0.5f);
}

TEST_F(GarageScene, AShopCarStandsWhereTheOwnedCarStoodWithoutTouchingIt) {
  UiDriver& driver = *ui;
  ASSERT_TRUE(page && page->carSelector.Live() && page->structure().Live());
  DriftCarV4* owned = page->structure()->car();
  ASSERT_TRUE(owned && owned->carCollider.Live());

  page->carSelector->__RightCar();  // past the only slot, into the shop
  driver.Frames(10);
  ASSERT_TRUE(page->carSelector->shopCar());
  ASSERT_TRUE(page->carSelector->shopCarObj.Live());
  DriftCarV4* shown = page->carSelector->shopCarObj->car();
  ASSERT_TRUE(shown && shown->carCollider.Live());
  EXPECT_FALSE(owned->carCollider->GetNode().ActiveInHierarchy()) << "the hidden car's body stays behind";
  EXPECT_FALSE(shown->carCollider->colliding);

  page->carSelector->__LeftCar();  // back to the owned car: its body comes back with it
  driver.Frames(2);
  EXPECT_TRUE(owned->carCollider->GetNode().ActiveInHierarchy());
}

TEST_F(GarageScene, CarsNoLongerShownTakeTheirBodiesAndGhostsWithThem) {
  // A body left behind stood where the next car is shown, and dented it every half second.
  UiDriver& driver = *ui;
  ASSERT_TRUE(page && page->carSelector.Live());
  World& world = harness->GetWorld();
  const auto ghosts = [&] {
    int found = 0;
    std::function<void(const Node&)> walk = [&](const Node& node) {
      for (const Node& child : node.Children()) {
        found += child.Name() == "Vitrual Car";
        walk(child);
      }
    };
    walk(world.SceneRoot());
    walk(world.KeptRoot());
    return found;
  };
  const int ghostsAtFirst = ghosts();
  for (int i = 0; i < 3; ++i) {
    page->carSelector->__RightCar();  // into the shop and through three of its cars
    driver.Frames(10);
  }
  for (int i = 0; i < 3; ++i) {
    page->carSelector->__LeftCar();  // back to the owned car
    driver.Frames(10);
  }
  ASSERT_FALSE(page->carSelector->shopCar());
  std::vector<CarCollider*> bodies;
  world.FindAll(bodies);
  EXPECT_EQ(bodies.size(), 1u);
  for (CarCollider* body : bodies) EXPECT_TRUE(body->car.Live()) << "a body without its car";
  EXPECT_EQ(ghosts(), ghostsAtFirst);
}

TEST_F(GarageScene, TheCarOnShowIsSilentAndDriverlessWithItsEngineFiguresBeside) {
  UiDriver& driver = *ui;
  ASSERT_TRUE(page && page->structure().Live() && page->engineInfo.Live() && page->carSelector.Live());
  Node& car = page->structure()->GetNode();
  const DriftAudio* audio = car.Get<DriftAudio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->Enabled());
  if (const SteerWheel* wheel = car.Get<SteerWheel>(); wheel && wheel->driver.Live()) {
    EXPECT_FALSE(wheel->driver->ActiveInHierarchy());
  }
  ASSERT_NE(page->structure()->bodyRoll(), nullptr);
  EXPECT_TRUE(page->structure()->bodyRoll()->showCase);

  const Node& figures = page->engineInfo->GetNode();
  ASSERT_TRUE(page->engineInfo->BHP.Live());
  EXPECT_TRUE(figures.ActiveInHierarchy());
  const std::string owned = page->engineInfo->BHP->GetText();
  page->carSelector->__RightCar();  // into the shop: the figures follow the shop car
  driver.Frames(10);
  ASSERT_TRUE(page->carSelector->shopCar());
  EXPECT_TRUE(figures.ActiveInHierarchy());
  EXPECT_FALSE(page->engineInfo->BHP->GetText().empty());
  page->ClickedCar();  // nothing for a shop car
  page->carSelector->__LeftCar();
  driver.Frames(2);
  EXPECT_EQ(page->engineInfo->BHP->GetText(), owned);
  page->ClickedCar();  // the modify page covers the selector and its figures
  driver.Frames(2);
  EXPECT_FALSE(figures.ActiveInHierarchy());
}

TEST_F(GarageScene, TheInteriorSectionShowsEveryInteriorPositionAtItsOwnSize) {
  UiDriver& driver = *ui;
  ASSERT_NE(page, nullptr);
  page->ClickedCar();
  page->modifyPage()->__SectionChanged(1);
  driver.Frames(90);  // the camera glides into the cockpit
  UI_GaragePointLooker* looker = page->looker();
  ASSERT_NE(looker, nullptr);
  int shown = 0;
  for (const auto& node : looker->nodesInter) {
    if (!node.Live() || !node->availiable || !node->myButton()) continue;
    Node& button = node->myButton()->GetNode();
    EXPECT_NE(ui::ElementOf(button).AnchoredPosition().x, 9999.0f) << node->GetPartPositionName();
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.0f) << node->GetPartPositionName();
    ++shown;
  }
  EXPECT_GT(shown, 0);
}

}  // namespace
}  // namespace cs::test
