// A practice run in the whole game: the player's car and four AI cars, all driven by their AI drivers, lapping
// each free-run track with its walls and slopes.
#include "car/dynamics/drift_car_v4.h"
#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "engine/scene/world.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

constexpr float kPractice = 120;  // s of driving
constexpr float kStuck = 3;       // s below 1 m/s that count as a stall

struct CarRecord {
  Ref<DriftCarV4> car;
  Ref<DriftCarAI> ai;
  int wallHits = 0;
  int carContacts = 0;  // frames touching another car
  int stalls = 0;
  float slowFor = 0;
  int reversedFrames = 0;
  float worstLineError = 0;  // m
};

TEST(AIPractice, FiveAICarsLapEveryFreeRunTrackWithoutStallingOrSpinning) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  const TXDatabase* database = DataManager::Database();
  ASSERT_TRUE(database);
  const std::vector<const TrackDefine*> tracks = database->dBTracks.GetTracks(RaceType::AI_FreeRun);
  ASSERT_GE(tracks.size(), 10u);
  for (const TrackDefine* track : tracks) {
    SCOPED_TRACE(track->name);
    auto request = std::make_shared<RaceData>();
    request->type = RaceType::AI_FreeRun;
    request->track = *track;
    request->aiNumbers = 4;
    request->LoadCompetitor();
    const Ref<RaceManager> previous = RaceManager::instance;
    RaceManager::LoadRace(request);
    ASSERT_TRUE(game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance != previous; }, 600));
    game.Frames(1);
    RaceManager& manager = RaceManager::instance.Get();
    auto* race = dynamic_cast<FreeRunAI*>(manager.currentRace.TryGet());
    ASSERT_TRUE(race);
    ASSERT_TRUE(manager.Intro);
    manager.Intro->Begin();
    // The player's car comes from the previous run with its driver: wait for the driver to take this track's line.
    ASSERT_TRUE(game.WaitFor([&] { return race->hai && !race->requst && race->hai->driving(); }, 600))
        << "the AI takes the car";

    // Every track is a fresh practice: the player's car gets new tires, as the AI cars have. Worn by the tracks
    // before, they make it the slowest car on the line, and the cars behind catch it.
    DriftCarV4& own = race->car.Get();
    if (own.tire.data) {
      own.tire.data->health = static_cast<std::int32_t>(own.tire.data->MaxHealth());
      own.tire.SetData(own.tire.data);
    }

    std::vector<CarRecord> cars;
    cars.push_back({race->car, race->hai});
    for (const auto& player : race->aiPlayers) {
      ASSERT_TRUE(player && player->car && player->ai);
      cars.push_back({player->car, player->ai});
    }
    ASSERT_EQ(cars.size(), 5u);
    const float step = 1.0f / 60;
    for (int f = 0; f < static_cast<int>(kPractice * 60); ++f) {
      game.Frames(1);
      for (CarRecord& r : cars) {
        DriftCarV4& car = r.car.Get();
        if (car.justHitWall) ++r.wallHits;
        if (car.justHitCar) ++r.carContacts;
        if (r.ai->reverse) ++r.reversedFrames;
        r.worstLineError = std::max(r.worstLineError,
                                    MathUtils::DistanceZX(car.GetNode().Position(), r.ai->GetTraversal()->mainPoint()));
        r.slowFor = car.speed < 1 ? r.slowFor + step : 0;
        if (r.slowFor >= kStuck && f > 600) {
          ++r.stalls;
          r.slowFor = -1e9f;  // once per stall
        }
      }
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const CarRecord& r = cars[i];
      std::printf(
          "%s car %zu: %d laps, %d wall frames, %d frames against a car, %d stalls, %d reversed frames, %.1f m worst "
          "off the line\n",
          track->name.c_str(), i, r.ai->lap - 1, r.wallHits, r.carContacts, r.stalls, r.reversedFrames,
          r.worstLineError);
      // On Midnight Ward, the longest lap, the player's car completes one whole lap in the two minutes.
      EXPECT_GE(r.ai->lap - 1, 1) << "car " << i << " laps";
      EXPECT_EQ(r.stalls, 0) << "car " << i;
      EXPECT_EQ(r.reversedFrames, 0) << "car " << i << " spun";
      EXPECT_EQ(r.wallHits, 0) << "car " << i;
      EXPECT_LT(r.worstLineError, 4.5f) << "car " << i << " stays on the road";
    }
  }
}

}  // namespace
}  // namespace cs
