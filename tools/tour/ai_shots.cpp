// The AI drifting its line on Dockside, with the AI information pane over it.
#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/ai/ai_drive_rig.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/race_manager.h"
#include "tour.h"

#include <cstdio>
#include <stdexcept>

namespace cs::tour {

namespace {

/// Opens the AI drive rig and lets the AI drive until it reaches `distance` metres along its line (on its
/// first lap), then a little more.
void DriveTo(test::GameHarness& game, float distance) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  DriftCarAI* ai = nullptr;
  const bool driving = game.WaitFor(
      [&] {
        std::vector<AIDriveRig*> rigs;
        game.GetWorld().KeptRoot().GetAllInChildren(rigs);
        ai = rigs.empty() ? nullptr : rigs[0]->ai.TryGet();
        return ai != nullptr;
      },
      600);
  if (!driving) throw std::runtime_error("the AI never took the car");
  const bool reached = game.WaitFor(
      [&] {
        const AIPathTraversal* t = ai->GetTraversal();
        return ai->lap >= 1 && t && t->mainDistance() >= distance;
      },
      60 * 120);
  if (!reached) throw std::runtime_error("the AI never got that far");
  std::printf("ai: %.0f m, %.0f km/h, drift angle %.1f°\n", ai->GetTraversal()->mainDistance(), ai->car->speed * 3.6f,
              ai->car->angleDrift);
}

}  // namespace

void AddAIShots(std::vector<Shot>& shots) {
  const test::HarnessOptions rig{.draw = true, .scene = AIDriveRig::kScene};
  // Deep in the first, right-hand bend.
  shots.push_back({"ai", "dockside-right-bend", rig, [](test::GameHarness& game) { DriveTo(game, 160); }});
  // The swap into the left-hander that follows.
  shots.push_back({"ai", "dockside-swap", rig, [](test::GameHarness& game) { DriveTo(game, 246); }});
}

}  // namespace cs::tour
