#include "tour.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/page_garage.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"

#include <vector>

namespace cs::tour {
namespace {

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// From the start through the main screen (naming the driver) into the garage.
void ToGarage(test::GameHarness& game) {
  test::UiDriver driver(game);
  driver.WaitForScene("Scenes/UI/Main");
  if (driver.WaitFor([&] { return Find<InputBox>(game.GetWorld()) != nullptr; }, 120)) {
    Find<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    driver.Frames(30);
    driver.Tap("OK");
    driver.Frames(30);
  }
  driver.Tap("Main/Garage");
  driver.WaitForScene("Scenes/UI/Garage");
  driver.Frames(60);
}

}  // namespace

void AddGarageShots(std::vector<Shot>& shots) {
  shots.push_back({"garage", "garage", {}, [](test::GameHarness& game) { ToGarage(game); }});
  shots.push_back({"garage", "garage_modify", {}, [](test::GameHarness& game) {
                     ToGarage(game);
                     if (auto* page = Find<PageGarage>(game.GetWorld())) page->ClickedCar();
                     game.Frames(60);
                   }});
}

}  // namespace cs::tour
