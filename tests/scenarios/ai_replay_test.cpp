// The replay of an AI practice on Dockside: every AI car stands in the replay where it was seen at each
// sampled moment of the live run, and scrubbing back and forth through it lays no tyre marks.
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "support/game_harness.h"
#include "ui/controls/ui_playback_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cs {
namespace {

struct Seen {
  float time;  // s of recorded time
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
};

TEST(AIReplay, EveryAICarReplaysWhereItWasSeenAndScrubbingLaysNoMarks) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  const TrackDefine* track = DataManager::Database()->dBTracks.GetTrack(1);
  ASSERT_TRUE(track);
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::AI_FreeRun;
  request->track = *track;
  request->aiNumbers = 2;
  request->LoadCompetitor();
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  ASSERT_TRUE(game.WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRunAI*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && manager.playbackManager);
  PlaybackManager& pm = *manager.playbackManager;
  manager.Intro->Begin();
  ASSERT_TRUE(game.WaitFor([&] { return race->hai && !race->requst && race->hai->driving(); }, 600));
  std::vector<Ref<DriftCarV4>> cars;
  for (const auto& player : race->aiPlayers) cars.push_back(player->car);
  ASSERT_EQ(cars.size(), 2u);

  std::vector<Seen> seen;
  for (int frame = 1; frame <= 25 * 60; ++frame) {
    game.Frames(1);
    if (frame % 47 != 0 || manager.recordInterval != 0) continue;
    Seen s{pm.tail, {}, {}};
    for (const Ref<DriftCarV4>& car : cars) {
      s.positions.push_back(car->GetNode().Position());
      s.rotations.push_back(car->GetNode().Rotation());
    }
    seen.push_back(std::move(s));
  }
  ASSERT_GT(seen.size(), 10u);
  ASSERT_GT(glm::distance(seen.front().positions[0], seen.back().positions[0]), 50) << "the AI drove off";
  ASSERT_TRUE(manager.skidmarks.Live());
  EXPECT_GT(manager.skidmarks->markIndex, 0) << "the drifting cars lay tyre marks";

  race->PlaybackClick();
  game.Frames(2);
  ASSERT_EQ(pm.state, PlaybackState::Replaying);
  // Backwards through the run, then forwards: every car at every moment stands where it was seen.
  for (bool backwards : {true, false}) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const Seen& s = seen[backwards ? seen.size() - 1 - i : i];
      pm.Seek(s.time, true);
      for (std::size_t c = 0; c < cars.size(); ++c) {
        const Node& node = cars[c]->GetNode();
        EXPECT_LT(glm::distance(node.Position(), s.positions[c]), 0.05f) << "car " << c << " at " << s.time << " s";
        EXPECT_GT(std::abs(glm::dot(node.Rotation(), s.rotations[c])), 0.999f) << "car " << c << " at " << s.time;
      }
    }
  }
  // Rewinding at four times the speed through the drifting cars lays no tyre marks.
  Skidmarks* marks = manager.skidmarks.TryGet();
  ASSERT_TRUE(marks);
  pm.Seek(seen.back().time, true);
  game.Frames(1);
  const int marksBefore = marks->markIndex;
  // The replay bar holds the speed, as a player's speed button sets it.
  std::vector<UIPlaybackBar*> bars;
  game.GetWorld().FindAll(bars);
  ASSERT_FALSE(bars.empty()) << "the replay has its bar";
  bars.front()->SetDefaultSpeed(-4);
  game.Seconds(2.5f);
  bars.front()->SetDefaultSpeed(1);
  EXPECT_LT(pm.position, seen.back().time - 8) << "the replay ran backwards";
  EXPECT_EQ(marks->markIndex, marksBefore);
}

}  // namespace
}  // namespace cs
