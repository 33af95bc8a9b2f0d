/*
 * Plays the garage through pointer input and checks the page state afterwards, reporting trouble
 * as text and success as an empty string. OpenPart finds its button with PositionButton, which
 * needs the page's looker to exist, and then runs enough frames for the item pane to appear.
 */
#include "support/garage_walk.h"

#include "car/assembly/car_structure.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_system.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"

namespace cs::test {

std::string TapTheCar(GameHarness& game, PageGarage& page) {
  if (!page.pageCamera.Live() || !page.structure().Live()) return "no car on display";
  const Vec2 screen = game.GetGame().GetUi().ScreenSize();
  // Aims 0.6 above the node's origin, projected through the page's own camera.
  const Vec2 at = Vec2(
      page.pageCamera->WorldToScreen(page.structure()->GetNode().Position() + Vec3(0, 0.6f, 0), glm::ivec2(screen)));
  Input& input = game.GetInput();
  input.OnMouseMove(at);
  input.OnMouseButton(MouseButton::Left, true, at);
  // A frame runs between press and release, so the game sees the button down before it goes up.
  game.Frames(1);
  input.OnMouseButton(MouseButton::Left, false, at);
  game.Frames(60);
  if (page.pageStack().Count() < 2) return "the tap on the car opened nothing";
  return {};
}

UI_GarageCCNode* PositionButton(PageGarage& page, PartType type, PositionType position, bool kit) {
  UI_GaragePointLooker* looker = page.looker();
  if (!looker) return nullptr;
  for (auto* list : {&looker->nodes, &looker->nodesInter, &looker->nodesPaint}) {
    for (auto& node : *list) {
      // Nodes whose button is hidden are passed over, so a match is one now showing.
      if (!node.Live() || !node->myButton() || !node->myButton()->GetNode().ActiveInHierarchy()) continue;
      if (node->partType == type && node->positionType == position && node->partsKit == kit) return node.TryGet();
    }
  }
  return nullptr;
}

std::string OpenPart(GameHarness& game, PageGarage& page, PartType type, PositionType position, bool kit,
                     std::string& note) {
  UI_GarageCCNode* node = PositionButton(page, type, position, kit);
  if (!node) return "no position button for that part";
  UiDriver driver(game);
  if (driver.Tap(node->myButton()->GetNode())) {
    game.Frames(100);
  } else if (page.modifyPage()) {
    // Written on this path alone; after a plain tap the caller's text stays as it was.
    note = driver.LastError() + "; opened through its section";
    page.modifyPage()->facade.OnPartClick(*node);
    game.Frames(100);
  }
  // The pane decides the result: a failed tap with no modify page also ends up here.
  if (!page.itemPane.Live() || !page.itemPane->GetNode().ActiveInHierarchy()) return "the item pane did not open";
  return {};
}

}  // namespace cs::test
