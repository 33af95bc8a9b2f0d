/*
 * Drives the opening screens by waiting for each scene and tapping elements by path; IntoGarage
 * answers the name prompt through NameDriver before tapping on.
 */
#include "walk.h"

#include "garage/page_garage.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"

namespace cs::tour {

void NameDriver(test::GameHarness& game) {
  test::UiDriver driver(game);
  driver.WaitForScene("Scenes/UI/Main");
  // If no prompt appears within the limit, the walk carries on without naming anyone.
  if (driver.WaitFor([&] { return FindFirst<InputBox>(game.GetWorld()) != nullptr; }, 120)) {
    FindFirst<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    driver.Frames(30);
    driver.Tap("OK");
    driver.Frames(30);
  }
}

PageGarage* IntoGarage(test::GameHarness& game) {
  NameDriver(game);
  test::UiDriver driver(game);
  driver.Tap("Main/Garage");
  driver.WaitForScene("Scenes/UI/Garage");
  driver.Frames(60);
  return FindFirst<PageGarage>(game.GetWorld());
}

}  // namespace cs::tour
