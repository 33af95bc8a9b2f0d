// The garage walked through as a player does, tapping the real buttons, with a picture at each thing the
// player should see happen: a new profile, parts previewed and put back, money counting down, rims on the wall,
// a second car, the engine bay, paint prices, chassis settings, repairs, the free video and a restart. Each
// line of pictures is one run of the game; the pictures in between are snapped on the way.
#include "car/assembly/car_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_define.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_system.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_item_widgets.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_garage_upgrade.h"
#include "garage/ui_infobar.h"
#include "garage/ui_mouse_orbit.h"
#include "garage/ui_part_item_list.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "support/garage_walk.h"
#include "support/live_service.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/framework/rect_slider.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/page_manager.h"
#include "walk.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace cs::tour {
namespace {

const std::string kArea = "garage-check";

/// A picture of the run so far, DIR/<area>-<name>.png beside the shot's own.
void Snap(test::GameHarness& game, const std::string& area, const std::string& name) {
  const auto file = OutputFolder() / (area + "-" + name + ".png");
  if (!game.Screenshot(file)) throw std::runtime_error("no picture for " + name);
  std::printf("%s\n", file.c_str());
}

/// Small pictures: the machine is shared.
test::HarnessOptions Small(test::HarnessOptions options = {}) {
  options.width = 853;
  options.height = 480;
  return options;
}

/// Taps a widget the garage holds, through the real hit test; a widget a finger could not reach ends the shot.
void Press(test::GameHarness& game, const Node& node, int settle = 40) {
  test::UiDriver driver(game);
  if (!driver.Tap(node)) throw std::runtime_error("tap: " + driver.LastError());
  game.Frames(settle);
}
template <class T>
void Press(test::GameHarness& game, const Ref<T>& widget, int settle = 40) {
  if (!widget.Live()) throw std::runtime_error("tap: the widget is gone");
  Press(game, widget->GetNode(), settle);
}

/// The screen point of a widget's centre.
Vec2 CentreOf(test::GameHarness& game, const Node& node) {
  auto& ui = game.GetGame().GetUi();
  ui.LayoutNow();
  return ui::UiSystem::ScreenCentre(*node.Get<ui::Element>());
}

/// Answers the dialog on top with its OK button.
void Agree(test::GameHarness& game) {
  test::UiDriver driver(game);
  driver.Frames(30);
  if (!driver.Tap("OK")) throw std::runtime_error("no OK: " + driver.LastError());
  driver.Frames(40);
}

void Say(const char* what, const PlayerData& player) {
  std::printf("  %s: $%d ^%d, %d slots\n", what, player.coins, player.gems, player.carport);
}

PlayerData& Player() {
  auto& player = DataManager::Ins().playerData;
  if (!player) throw std::runtime_error("no profile");
  return *player;
}

/// A mouse drag on the desktop, over `frames` frames.
void MouseDrag(test::GameHarness& game, Vec2 from, Vec2 to, int frames = 30) {
  Input& input = game.GetInput();
  input.OnMouseMove(from);
  input.OnMouseButton(MouseButton::Left, true, from);
  game.Frames(1);
  for (int i = 1; i <= frames; ++i) {
    input.OnMouseMove(from + (to - from) * (static_cast<float>(i) / frames));
    game.Frames(1);
  }
  input.OnMouseButton(MouseButton::Left, false, to);
  game.Frames(1);
}

/// Clicks the car on display where it shows on the screen: the modify page opens.
PageGarage& TapCar(test::GameHarness& game, PageGarage& page) {
  if (const std::string error = test::TapTheCar(game, page); !error.empty()) throw std::runtime_error(error);
  return page;
}

PageGarage& Garage(test::GameHarness& game) {
  PageGarage* page = IntoGarage(game);
  if (!page) throw std::runtime_error("no garage");
  return *page;
}

UI_GarageItemPane& OpenPart(test::GameHarness& game, PageGarage& page, PartType type,
                            PositionType position = PositionType::NA, bool kit = false) {
  std::string note;
  if (const std::string error = test::OpenPart(game, page, type, position, kit, note); !error.empty()) {
    throw std::runtime_error(error);
  }
  if (!note.empty()) std::printf("  %s\n", note.c_str());
  return *page.itemPane;
}

/// Taps a cell of the open strip: the shop's, or the player's own.
void TapCell(test::GameHarness& game, UI_PartItemList& list, std::size_t index, bool owned = false) {
  auto& cells = owned ? list.ownedItems : list.storeItems;
  if (index >= cells.size() || !cells[index].Live()) throw std::runtime_error("no such cell");
  Press(game, cells[index]->GetNode(), 60);
}

/// The current orbit, turned to a view and glided there.
void LookFrom(test::GameHarness& game, PageGarage& page, float yaw, float pitch, float distance) {
  UIMouseOrbit* orbit = page.orbit();
  if (!orbit) return;
  UIMouseOrbit::OrbitData view = orbit->data;
  view.xAngle = yaw;
  view.yAngle = pitch;
  view.distance = distance;
  orbit->LerpTo(view, 0.5f);
  game.Frames(60);
}

/// One save shared by the shots that show what a restart keeps; fresh for each tour run.
const test::HarnessOptions& SharedSave() {
  static const test::HarnessOptions options = [] {
    test::HarnessOptions o = Small();
    o.dataDir = std::filesystem::temp_directory_path() / ("countersteer_garage_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(o.dataDir);
    return o;
  }();
  return options;
}

// ---- the lines ----

/// A new profile's garage; a drag orbits within its pitch limits; a tap on the car opens the five tabs.
void NewProfile(test::GameHarness& game) {
  PageGarage& page = Garage(game);
  Say("new profile", Player());
  Snap(game, kArea, "1-new-profile");
  const Vec2 size = game.GetGame().GetUi().ScreenSize();
  UIMouseOrbit* orbit = page.orbit();
  if (!orbit) throw std::runtime_error("no orbit");
  const auto say = [&](const char* what) {
    std::printf("  %s: yaw %.1f pitch %.1f distance %.2f\n", what, orbit->data.xAngle, orbit->data.yAngle,
                orbit->data.distance);
  };
  say("home view");
  MouseDrag(game, {size.x * 0.2f, size.y * 0.2f}, {size.x * 0.8f, size.y * 0.95f});
  game.Frames(30);
  say("dragged right and down: the flattest view");
  Snap(game, kArea, "1-pitch-5");
  MouseDrag(game, {size.x * 0.8f, size.y * 0.95f}, {size.x * 0.5f, size.y * 0.05f});
  game.Frames(30);
  say("dragged up: the steepest view");
  Snap(game, kArea, "1-pitch-50");
  MouseDrag(game, {size.x * 0.5f, size.y * 0.5f}, {size.x * 0.5f, size.y * 0.62f}, 10);
  game.Frames(30);
  say("a little flatter");
  for (const float notches : {10.0f, -10.0f}) {
    for (int i = 0; i < 40; ++i) {
      game.GetInput().OnMouseMove(size * 0.5f);
      game.GetInput().OnMouseWheel({0, notches});
      game.Frames(1);
    }
    game.Frames(30);
    say(notches > 0 ? "wheel in: the nearest view" : "wheel out: the farthest view");
    Snap(game, kArea, notches > 0 ? "1-zoom-2.6" : "1-zoom-6");
  }
  TapCar(game, page);
}

/// A bumper and a body kit previewed and put back; rims bought, the money counting down, the old rim on the
/// wall and its sale price.
void PreviewsAndRims(test::GameHarness& game) {
  PageGarage& page = TapCar(game, Garage(game));
  UI_GarageItemPane& pane = OpenPart(game, page, PartType::Front_Bumper);
  Snap(game, kArea, "2-bumper-fitted");
  TapCell(game, *pane.itemList, 0);
  Snap(game, kArea, "2-bumper-preview");
  Press(game, page.backButton, 60);
  OpenPart(game, page, PartType::Front_Bumper);
  Snap(game, kArea, "2-bumper-restored");
  Press(game, page.backButton, 60);

  UI_GarageItemPane& kits = OpenPart(game, page, PartType::BodyMain, PositionType::NA, true);
  Snap(game, kArea, "2-kit-stock");
  TapCell(game, *kits.itemList, 1);
  Snap(game, kArea, "2-kit-preview");
  Press(game, page.backButton, 60);
  Snap(game, kArea, "2-kit-restored");

  UI_GarageItemPane& rims = OpenPart(game, page, PartType::Rim, PositionType::FL);
  TapCell(game, *rims.itemList, 1);
  Snap(game, kArea, "2-rims-preview");
  Say("before buying rims", Player());
  Press(game, rims.buyButton, 0);
  game.Seconds(0.4f);
  Say("0.4 s after buying", Player());
  Snap(game, kArea, "2-money-counting");
  game.Seconds(1.2f);
  Snap(game, kArea, "2-money-paid");
  // A second set over the first, from all the rims again: the first set goes to the wall beside the stock rims.
  Press(game, rims.itemList->returnButton, 60);
  TapCell(game, *rims.itemList, 3);
  Say("before the second set", Player());
  Press(game, rims.buyButton, 0);
  game.Seconds(1.6f);
  Say("after the second set", Player());
  Press(game, page.backButton, 60);
  Press(game, page.backButton, 60);
  std::printf("  %zu rims hang on the wall\n", page.rslots.hangeRims.size());
  LookFrom(game, page, 180, 5, 6);
  Snap(game, kArea, "2-rims-on-wall");
  // The same rack seen close, the camera's focus moved onto it (the player sees it over the car as above).
  if (UIMouseOrbit* orbit = page.orbit(); orbit && !page.rimSlots.empty() && page.rimSlots.front().Live()) {
    UIMouseOrbit::OrbitData view = orbit->data;
    view.focus = page.rimSlots.front()->Position() + Vec3(1.0f, -0.3f, 0);
    view.xAngle = 180;
    view.yAngle = 5;
    view.distance = 2.6f;
    orbit->LerpTo(view, 0.5f);
    game.Frames(60);
    Snap(game, kArea, "2-rims-on-wall-close");
    orbit->LerpTo(orbit->originData, 0.3f);
    game.Frames(40);
  }
  TapCar(game, page);
  UI_GarageItemPane& rear = OpenPart(game, page, PartType::Rim, PositionType::RL);
  // The spare look: the owned cell that is not on the rear wheel.
  for (auto& cell : rear.itemList->ownedItems) {
    if (cell.Live() && cell.TryGet() != rear.itemList->selectedItem.TryGet() && !cell->Disabled()) {
      Press(game, cell->GetNode(), 60);
      break;
    }
  }
  std::printf("  spare rim sells for $%d ^%d\n", rear.GetSellPrice().cash, rear.GetSellPrice().gold);
}

PageGarage& GrantedGarage(test::GameHarness& game, test::LiveService& service, const std::string& device, int cash);

/// The operators grant the profile cash (the real grant path); it buys a slot and a second car, names it,
/// renames it, and asks twice before selling it.
void SecondCar(test::GameHarness& game) {
  test::LiveService service;
  PageGarage* page = &GrantedGarage(game, service, "tour-second-car", 40000);
  if (!page->carSelector.Live()) throw std::runtime_error("no selector");
  UI_GarageCarSelector& selector = *page->carSelector;
  Say("granted", Player());
  for (int step = 0; step < 8; ++step) {
    Press(game, selector.rightButton, 60);
    if (!selector.shopCar() || !selector.buyPrice.Live()) continue;
    const Price price = selector.buyPrice->GetPrice();
    if (Player().HasEnoughMoney(price.cash, price.gold)) break;
  }
  Snap(game, kArea, "3-shop-car");
  Press(game, selector.buyButton, 60);
  Snap(game, kArea, "3-second-car-slot");
  Agree(game);
  Say("slot bought", Player());
  Snap(game, kArea, "3-second-car-name");
  Agree(game);
  Say("car bought", Player());
  Press(game, selector.nameButton, 60);
  Snap(game, kArea, "3-rename-price");
  test::UiDriver(game).Tap("Cancel");
  game.Frames(40);
  Press(game, selector.sellButton, 60);
  Snap(game, kArea, "3-sell-asks-once");
  Agree(game);
}

/// The profile signed in to a service of its own, granted `cash` by the operators (the real grant path), and
/// in the garage with the grant's message answered.
PageGarage& GrantedGarage(test::GameHarness& game, test::LiveService& service, const std::string& device, int cash) {
  NameDriver(game);
  auto account = test::SignIn(game, service, device);
  if (!account) throw std::runtime_error("no account");
  service.Operator("grant " + account->accountId + " cash " + std::to_string(cash));
  PageManager::LoadScene("Scenes/UI/Garage");
  test::RunUntil(game, [&] { return FindFirst<MessageBox>(game.GetWorld()) != nullptr; });
  test::RunUntil(game, [] { return !PageManager::isLoading; });
  game.Frames(40);
  Agree(game);
  PageGarage* page = FindFirst<PageGarage>(game.GetWorld());
  if (!page) throw std::runtime_error("no garage");
  return *page;
}

/// The engine tab: the hood comes off; an upgrade fills a knob and raises HP; a non-turbo kit cannot be
/// upgraded.
void EngineBay(test::GameHarness& game) {
  test::LiveService service;
  PageGarage& page = TapCar(game, GrantedGarage(game, service, "tour-engine", 60000));
  Press(game, page.engineTab, 90);
  Snap(game, kArea, "4-engine-hood-off");
  if (!page.enginePane.Live()) throw std::runtime_error("no engine pane");
  UI_GarageEngine& engine = *page.enginePane;
  Press(game, engine.engineUpgradeButton, 90);
  const auto hp = [&] { return page.engineInfo.Live() ? page.engineInfo->BHP->GetText() : std::string(); };
  std::printf("  stock: %s\n", hp().c_str());
  Snap(game, kArea, "4-engine-stock");
  if (!engine.engineUpgrade.Live() || !engine.engineUpgrade->main.Live()) throw std::runtime_error("no upgrade page");
  Press(game, engine.engineUpgrade->main->upgradeButton, 90);
  std::printf("  upgraded: %s\n", hp().c_str());
  Snap(game, kArea, "4-engine-upgraded");
  Press(game, page.backButton, 60);
  // A non-turbo kit from the kit shop, bought and fitted.
  Press(game, engine.intakeSelectButton, 90);
  if (!engine.engineSelect.Live() || !engine.engineSelect->itemList.Live()) throw std::runtime_error("no kits");
  UI_GarageEngineSelect& select = *engine.engineSelect;
  bool found = false;
  for (auto& cell : select.itemList->storeItems) {
    if (cell.Live() && cell->kitDefine && !cell->kitDefine->turbo) {
      Press(game, cell->GetNode(), 60);
      found = true;
      break;
    }
  }
  if (!found) throw std::runtime_error("no non-turbo kit in the shop");
  Snap(game, kArea, "4-kit-non-turbo");
  Press(game, select.buyButton, 90);
  Snap(game, kArea, "4-kit-bought");
  Press(game, page.backButton, 60);
  Press(game, engine.intakeUpgradeButton, 90);
  Snap(game, kArea, "4-kit-not-available");
  // Back reaches the engine menu again: nothing covers the button.
  Press(game, page.backButton, 60);
}

/// The body's paint node of the paint section.
UI_GarageCCNode& PaintNode(PageGarage& page, PaintPosition position) {
  UI_GaragePointLooker* looker = page.looker();
  if (!looker) throw std::runtime_error("no looker");
  for (auto& node : looker->nodesPaint) {
    if (node.Live() && node->paintPosition == position && node->myButton() &&
        node->myButton()->GetNode().ActiveInHierarchy())
      return *node;
  }
  throw std::runtime_error("no paint button there");
}

/// Drags a slider's handle by `pixels` to the right (negative: left).
void DragSlider(test::GameHarness& game, const Ref<ui::Slider>& slider, float pixels) {
  if (!slider.Live()) throw std::runtime_error("no slider");
  Node* handle = slider->GetNode().Find("Track/Handle");
  const Vec2 from = CentreOf(game, handle ? *handle : slider->GetNode());
  test::UiDriver(game).Drag(from, from + Vec2(pixels, 0), 20);
  game.Frames(40);
}

/// The body paint: a picked colour priced by material, put back when left unpaid; an applique scaled and
/// shifted.
void Paint(test::GameHarness& game) {
  PageGarage& page = TapCar(game, Garage(game));
  Press(game, page.colorTab, 90);
  Press(game, PaintNode(page, PaintPosition::BODY).myButton()->GetNode(), 90);
  if (!page.colorPane.Live()) throw std::runtime_error("no paint pane");
  UI_GarageColorPane& pane = *page.colorPane;
  Press(game, pane.palletButton, 40);
  if (!pane.colorPicker.Live() || !pane.colorPicker->fieldImage.Live()) throw std::runtime_error("no picker");
  Press(game, pane.colorPicker->fieldImage->GetNode(), 60);
  const char* materials[] = {"default", "matte", "glass", "exotic"};
  for (int mat = 0; mat < 4; ++mat) {
    std::printf("  material %d costs $%d ^%d\n", mat, pane.GetBuyPrice().cash, pane.GetBuyPrice().gold);
    Snap(game, kArea, "5-paint-price-" + std::to_string(mat) + "-" + materials[mat]);
    if (mat < 3) Press(game, pane.matStepper->right, 60);
  }
  Press(game, page.backButton, 90);
  Snap(game, kArea, "5-paint-restored");
  Press(game, page.liveryButton, 90);
  if (!pane.itemList.Live() || pane.itemList->storeItems.empty()) throw std::runtime_error("no appliques");
  TapCell(game, *pane.itemList, 0);
  Snap(game, kArea, "5-applique-picked");
  for (const auto& slider : {pane.scaleSlider, pane.offsetSlider}) {
    if (!slider.Live() || !slider->dot.Live()) throw std::runtime_error("no applique slider");
    const Vec2 from = CentreOf(game, slider->dot->GetNode());
    test::UiDriver(game).Drag(from, from + Vec2(40, 30), 20);
    game.Frames(40);
  }
  if (pane.previewAppli) {
    std::printf("  applique scale (%.2f, %.2f) offset (%.2f, %.2f)\n", pane.previewAppli->tiling.x,
                pane.previewAppli->tiling.y, pane.previewAppli->offset.x, pane.previewAppli->offset.y);
  }
}

/// Camber and flange moved with the chassis sliders; the steering side converted for gold.
void Chassis(test::GameHarness& game) {
  PageGarage& page = TapCar(game, Garage(game));
  Press(game, page.configTab, 90);
  if (!page.configPane.Live()) throw std::runtime_error("no chassis pane");
  UI_GarageConfig& pane = *page.configPane;
  Snap(game, kArea, "6-chassis-stock");
  DragSlider(game, pane.sliderFCamber, 400);
  DragSlider(game, pane.sliderFFlance, 400);
  std::printf("  front camber %.1f flange %.2f\n", pane.sliderFCamber->Value(), pane.sliderFFlance->Value());
  Snap(game, kArea, "6-camber-max");
  DragSlider(game, pane.sliderFCamber, -800);
  std::printf("  front camber %.1f\n", pane.sliderFCamber->Value());
  Snap(game, kArea, "6-camber-min");
  Press(game, page.backButton, 60);
  TapCar(game, page);
  Press(game, page.interiorTab, 90);
  Snap(game, kArea, "6-steering-side");
  const Ref<ui::Button>& convert = page.leftRudderButton.Live() && page.leftRudderButton->GetNode().ActiveInHierarchy()
                                       ? page.leftRudderButton
                                       : page.rightRudderButton;
  Press(game, convert, 60);
  Snap(game, kArea, "6-steering-price");
  Say("before converting", Player());
  Agree(game);
  game.Frames(60);
  Say("converted", Player());
}

/// A car dented on its front left corner (as a hit there deforms it) with its tires worn to 14: the repair
/// buttons with their prices, the repair, and the flashing tire button.
void Repairs(test::GameHarness& game) {
  PageGarage& page = Garage(game);
  if (!page.structure().Live()) throw std::runtime_error("no car");
  CarStructure& car = *page.structure();
  const DamageFilter front = [](PartType type) {
    return type == PartType::Front_Bumper || type == PartType::Front_Face || type == PartType::Hood ||
           type == PartType::FL_Fender;
  };
  for (int hit = 0; hit < 3; ++hit) {
    car.ApplyDeform(front, {-0.8f, 0.45f, 2.1f}, {0.3f, 0, -1}, 0.8f, 0.6f, 0.7f, Vec3(0, 0, 20));
  }
  // Tires worn to 14 by earlier runs: the car's own tire keeps the wear, and writes it into the data.
  if (auto data = Player().mainCar(); data && data->tire && car.car()) {
    data->tire->health = 14;
    car.car()->tire.SetData(data->tire);
  }
  TapCar(game, page);
  game.Frames(30);
  Snap(game, kArea, "7-repair-prices");
  Say("before repair", Player());
  Press(game, page.repairButton, 90);
  Say("repaired", Player());
  Snap(game, kArea, "7-repaired");
  game.Seconds(0.4f);
}

/// The store's first free video (the house advert: nothing else is loaded), watched to its end and closed; the
/// next one waits.
void FirstVideo(test::GameHarness& game) {
  PageGarage& page = TapCar(game, Garage(game));
  // Something bought first, to be seen again after the restart.
  UI_GarageItemPane& pane = OpenPart(game, page, PartType::Front_Bumper);
  TapCell(game, *pane.itemList, 0);
  Press(game, pane.buyButton, 0);
  game.Seconds(1.5f);
  Snap(game, kArea, "8-before-restart");
  Press(game, page.backButton, 60);
  Press(game, page.backButton, 60);
  Say("before the video", Player());
  if (!page.coingoldInfo.Live() || !page.coingoldInfo->videoButton.Live()) throw std::runtime_error("no video");
  Press(game, *page.coingoldInfo->videoButton, 90);
  auto* free = FindFirst<UI_StoreFree>(game.GetWorld());
  if (!free || free->items.empty() || !free->items.front().Live()) throw std::runtime_error("no video cells");
  Snap(game, kArea, "8-videos");
  Press(game, free->items.front()->button, 60);
  Snap(game, kArea, "8-advert");
  game.Seconds(31);
  // The house advert waits for its close button; a video closes by itself at its end.
  if (auto* advert = FindFirst<UIStaticAdsCanvas>(game.GetWorld())) Press(game, advert->closeButton, 90);
  game.Seconds(1.5f);
  Say("after the video", Player());
  if (free->items.size() > 1 && free->items[1].Live() && free->items[1]->countdownText.Live()) {
    std::printf("  the next video: \"%s\"\n", free->items[1]->countdownText->GetText().c_str());
  }
  Snap(game, kArea, "8-paid-next-waits");
  game.Seconds(2);
}

void AfterRestart(test::GameHarness& game) {
  PageGarage& page = TapCar(game, Garage(game));
  Say("after the restart", Player());
  OpenPart(game, page, PartType::Front_Bumper);
}

}  // namespace

void AddGarageCheckShots(std::vector<Shot>& shots) {
  shots.push_back({kArea, "1-five-tabs", Small(), NewProfile});
  shots.push_back({kArea, "2-rims-sell-half", Small(), PreviewsAndRims});
  shots.push_back({kArea, "3-sell-asks-twice", Small(), SecondCar});
  shots.push_back({kArea, "4-engine-not-available", Small(), EngineBay});
  shots.push_back({kArea, "5-applique-scaled", Small(), Paint});
  shots.push_back({kArea, "6-steering-converted", Small(), Chassis});
  shots.push_back({kArea, "7-tire-yellow", Small(), Repairs});
  shots.push_back({kArea, "8-video-paid", SharedSave(), FirstVideo});
  shots.push_back({kArea, "8-after-restart", SharedSave(), AfterRestart});
}

}  // namespace cs::tour
