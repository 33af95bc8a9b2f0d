// The contest's start and finish elements on Dockside: the placement overlay, the start lights counting down,
// and the finish gate, seen from the car on the start grid.
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/presentation/start_signal_tower.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_element.h"
#include "events/race/race_manager.h"
#include "online/placer/canvas_start_end_chooser.h"
#include "tour.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace cs::tour {
namespace {

using Quarlo::Net::RoomElement;

constexpr float kLightsAhead = 14;  // m from the car to a start element pictured on its own

/// A free run on Dockside with the car standing on the grid after the countdown.
RaceManager& OnTheGrid(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  game.Seconds(0.5f);
  if (manager.Intro) manager.Intro->Begin();
  game.Seconds(3.5f);
  return manager;
}

/// The element standing `ahead` metres in front of the car, turned as the car is.
RaceElement& Ahead(test::GameHarness& game, RoomElement kind, int variant, float ahead) {
  RaceElement* element = RaceElement::Create(game.GetWorld(), kind, variant);
  CarStructure* car = MainCar::mainCar.TryGet();
  if (!element || !car) throw std::runtime_error("no element or no car");
  const Node& body = car->GetNode();
  element->GetNode().SetPosition(body.Position() + ahead * body.TransformDirection(kForward));
  element->GetNode().SetRotation(body.Rotation());
  return *element;
}

void Placing(test::GameHarness& game, RoomElement kind) {
  RaceManager& manager = OnTheGrid(game);
  // The race hides the driving controls and the dashboard while the host places an element.
  if (Node* controls = manager.control.TryGet()) controls->SetActive(false);
  manager.HideDashboardUI();
  if (!Online::CanvasStartEndChooser::Show(game.GetWorld(), nullptr, kind, [](const auto&) {}))
    throw std::runtime_error("no placement overlay");
  game.Frames(20);
}

void Counting(test::GameHarness& game, int variant, float seconds) {
  OnTheGrid(game);
  RaceElement& lights = Ahead(game, RoomElement::StartPoint, variant, kLightsAhead);
  game.Frames(2);
  if (auto* tower = lights.GetNode().Get<StartSignalTower>()) tower->startRace();
  game.Seconds(seconds);
}

}  // namespace

void AddOnlinePlacerShots(std::vector<Shot>& shots) {
  test::HarnessOptions options;
  options.draw = true;
  options.race = "FreeRun";
  options.track = "1";
  shots.push_back(
      {"online-placer", "place-start", options, [](auto& game) { Placing(game, RoomElement::StartPoint); }});
  shots.push_back({"online-placer", "place-finish", options, [](auto& game) { Placing(game, RoomElement::EndPoint); }});
  for (int lit = 1; lit <= 5; ++lit) {
    shots.push_back({"online-placer", "lights-" + std::to_string(lit), options,
                     [lit](auto& game) { Counting(game, 0, lit + 0.5f); }});
  }
  shots.push_back({"online-placer", "lights-go", options, [](auto& game) { Counting(game, 0, 6.5f); }});
  shots.push_back({"online-placer", "lights-tower", options, [](auto& game) { Counting(game, 1, 3.5f); }});
  shots.push_back({"online-placer", "lights-tree", options, [](auto& game) { Counting(game, 2, 4.5f); }});
  shots.push_back({"online-placer", "finish-gate", options, [](auto& game) {
                     OnTheGrid(game);
                     Ahead(game, RoomElement::EndPoint, 0, kLightsAhead);
                     game.Frames(10);
                   }});
}

}  // namespace cs::tour
