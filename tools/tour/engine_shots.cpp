#include "tour.h"

namespace cs::tour {

void AddEngineShots(std::vector<Shot>& shots) {
  test::HarnessOptions showcase;
  showcase.scene = "Scenes/Dev/Showcase";
  shots.push_back({"engine", "showcase", showcase, [](test::GameHarness& game) { game.Frames(30); }});
}

}  // namespace cs::tour
