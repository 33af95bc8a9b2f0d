/*
 * Adds one showcase shot for each of three render quality levels.
 */
#include "tour.h"

namespace cs::tour {

void AddEngineShots(std::vector<Shot>& shots) {
  struct Level {
    const char* name;
    Quality quality;
  };
  for (const Level level :
       {Level{"low", Quality::Low}, Level{"medium", Quality::Medium}, Level{"high", Quality::High}}) {
    test::HarnessOptions showcase;
    showcase.scene = "Scenes/Dev/Showcase";
    // The level is captured by value because the stored function runs after the loop; 30 frames
    // then run at the new quality.
    shots.push_back({"engine", std::string("showcase-") + level.name, showcase, [level](test::GameHarness& game) {
                       if (Renderer* renderer = game.GetGame().GetRenderer()) renderer->SetQuality(level.quality);
                       game.Frames(30);
                     }});
  }
}

}  // namespace cs::tour
