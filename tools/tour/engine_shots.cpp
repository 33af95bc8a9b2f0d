#include "tour.h"

namespace cs::tour {

void AddEngineShots(std::vector<Shot>& shots) {
  shots.push_back({"engine", "first-frame", {}, [](test::GameHarness& game) { game.Frames(3); }});
}

}  // namespace cs::tour
