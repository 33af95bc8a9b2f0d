#pragma once
// The contest's start lights and finish gate in a running free run: the host places them, every member builds
// them from the room's element updates, and the start signal runs the lights. The online free run calls these
// from its contest buttons and room listeners.
#include "online/placer/canvas_start_end_chooser.h"
#include "wire/net_statist.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace cs {
class DriftEvironment;
class World;
}  // namespace cs

namespace cs::Online {

class ContestElements {
 public:
  using RoomElement = Quarlo::Net::RoomElement;
  /// Hands a changed placement to the room (the lobby's element update).
  using Send = std::function<void(RoomElement kind, const std::vector<std::uint8_t>& payload)>;

  /// Host: opens the placement on the environment's element of that kind. When it closes, the element it leaves
  /// becomes the race's, a confirmed placement is sent, and `closed` runs (the race shows its controls again).
  static CanvasStartEndChooser* Place(World& world, DriftEvironment& environment, RoomElement kind, Send send,
                                      std::function<void()> closed);
  /// Every member: a start or finish from the room replaces the previous one. A payload that is short, not
  /// finite or names no variant is logged and ignored, and the previous element stays.
  static void Apply(World& world, DriftEvironment& environment, RoomElement kind, std::span<const std::uint8_t> bytes);
  /// Runs the start lights' sequence and puts the start element's pieces back in place; false without lights.
  static bool FireSignal(DriftEvironment& environment);

 private:
  static void Keep(DriftEvironment& environment, RoomElement kind, RaceElement* element);
};

}  // namespace cs::Online
