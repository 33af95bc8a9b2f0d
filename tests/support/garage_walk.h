#pragma once
// The garage walked with a player's taps: the car on display, a part's position button, the item pane.
#include "data/part_type.h"

#include <string>

namespace cs {
class PageGarage;
class UI_GarageCCNode;
}  // namespace cs

namespace cs::test {

class GameHarness;

/// Clicks the car on display where it shows on the screen, which opens the modify page; the empty string when
/// it opened, else what went wrong.
std::string TapTheCar(GameHarness& game, PageGarage& page);

/// The looker's position button of `type` (wheel `position`, body kit) on the open section; null when none
/// shows.
UI_GarageCCNode* PositionButton(PageGarage& page, PartType type, PositionType position = PositionType::NA,
                                bool kit = false);

/// Taps that position button, which opens the item pane; the empty string when it opened. A button that another
/// position's lies over is opened through its section, as that tap would, and said in `note`.
std::string OpenPart(GameHarness& game, PageGarage& page, PartType type, PositionType position, bool kit,
                     std::string& note);

}  // namespace cs::test
