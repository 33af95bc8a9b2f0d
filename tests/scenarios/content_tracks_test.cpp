// Every track of the game driven in the whole game: the AI drivers of each class finish a battle on every track,
// and a driver with only a person's keys and reaction time earns a reward on every solo track and every touge.
// The figures printed here are the ones the tracks' reward tiers are set from.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "events/race/battle_ai_race.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/race/touge_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/zone_segments.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "ui/hud/solo_score_pane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

constexpr int kLongestRun = 200 * 60;  // frames before a run counts as never finished

/// Loads a race of `type` on `track` into the running game and taps its intro; the race component, or null.
template <class R>
R* Start(test::GameHarness& game, const TrackDefine& track, RaceType type,
         LevelDifficulty difficulty = LevelDifficulty::EASY) {
  auto request = std::make_shared<RaceData>();
  request->type = type;
  request->track = track;
  request->difficulty = difficulty;
  request->firstHead = true;
  request->LoadCompetitor();
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance != previous; }, 600)) {
    return nullptr;
  }
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<R*>(manager.currentRace.TryGet());
  if (!race || !manager.Intro) return nullptr;
  return race;
}

std::vector<const TrackDefine*> Tracks(bool (*wanted)(const TrackDefine&)) {
  std::vector<const TrackDefine*> out;
  for (const TrackDefine& track : DataManager::Database()->dBTracks.tracks)
    if (wanted(track)) out.push_back(&track);
  return out;
}

/// The game, started on the first track's free run; the tests load their races into it one after another.
class ContentTracks : public testing::Test {
 protected:
  test::GameHarness game{{.race = "FreeRun", .track = "1"}};
  void SetUp() override {
    ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  }
};

TEST_F(ContentTracks, TheAIOfEveryClassFinishesABattleOnEveryTrack) {
  // Both cars are driven by their AI: the player's starter as the leader, the class's driver as the chaser.
  for (const TrackDefine* track : Tracks([](const TrackDefine&) { return true; })) {
    for (LevelDifficulty difficulty : {LevelDifficulty::EASY, LevelDifficulty::NORMAL, LevelDifficulty::HARD}) {
      SCOPED_TRACE(testing::Message() << track->name << ", class " << static_cast<int>(difficulty));
      BattleAIRace* race = Start<BattleAIRace>(game, *track, RaceType::Battle, difficulty);
      ASSERT_TRUE(race);
      race->heroUseAI = true;
      RaceManager::instance->Intro->Begin();
      const bool finished = game.WaitFor([&] { return race->state == BattleAIRace::State::AfterTrack; }, kLongestRun);
      ASSERT_TRUE(finished) << "the battle never ended";
      const auto& lead = race->scorer->leadScore;
      const auto& chase = race->scorer->chasScore;
      ASSERT_TRUE(lead && chase);
      std::printf("AI battle on %s, class %d: leader %.1f%s, chaser %.1f%s\n", track->name.c_str(),
                  static_cast<int>(difficulty), lead->finalScore, lead->IsBigFailed() ? " (failed)" : "",
                  chase->CountFinalScore(), chase->IsBigFailed() ? " (failed)" : "");
      EXPECT_FALSE(lead->IsBigFailed()) << "the leader finishes";
      if (track->validSolo) {
        EXPECT_GE(lead->finalScore, 95) << "a run like the AI's comes within reach of the best tier";
      }
      EXPECT_FALSE(chase->IsBigFailed()) << "the chaser finishes";
    }
  }
}

TEST_F(ContentTracks, TheKeyDriverEarnsARewardOnEverySoloTrack) {
  for (const TrackDefine* track : Tracks([](const TrackDefine& t) { return t.validSolo; })) {
    SCOPED_TRACE(track->name);
    SoloRace* race = Start<SoloRace>(game, *track, RaceType::Solo);
    ASSERT_TRUE(race && race->car);
    RaceManager& manager = RaceManager::instance.Get();
    manager.Intro->Begin();
    game.Seconds(3.1f);
    ASSERT_EQ(race->state, SoloRace::State::InTrack);
    auto path = manager.scorerPath();
    ASSERT_TRUE(path && race->scorer && race->scorer->leadScore);
    test::KeyDriver driver(game, race->car.Get(), *path->points, 0.2f);
    const bool finished = driver.DriveUntil([&] { return race->finished; }, kLongestRun);
    driver.ReleaseAll();
    ASSERT_TRUE(finished) << "the run never finished; the driver stopped near path point " << driver.Nearest().index;
    const CircuitScoreForm& score = *race->scorer->leadScore;
    const bool passed = !score.IsBigFailed();
    const int tier = SoloScorePane::RewardTier(score.finalScore);
    const int reward = track->GetSoloRewards(passed, tier);
    std::printf("keys on %s: %.1f points, tier %d, reward %d\n", track->name.c_str(), score.finalScore, tier, reward);
    EXPECT_TRUE(passed) << "failed (" << static_cast<int>(score.bigFail) << ") near path point "
                        << driver.Nearest().index;
    EXPECT_GT(reward, 0);
    game.Seconds(2.5f);  // the slow motion and the result
  }
}

/// Seconds the car's own AI takes from the start spot to the finish in an AI solo run on `track`; 0 when it
/// does not finish.
float AISoloSeconds(test::GameHarness& game, const TrackDefine& track) {
  SoloAIRace* race = Start<SoloAIRace>(game, track, RaceType::AI_Solo);
  if (!race) return 0;
  RaceManager::instance->Intro->Begin();
  int frames = 0;
  const bool finished = game.WaitFor([&] { return ++frames, race->finished; }, kLongestRun);
  return finished ? static_cast<float>(frames) / 60 : 0;
}

TEST_F(ContentTracks, OnEveryScoredTrackAnAISoloRunFinishesHavingEnteredAndLeftEveryZone) {
  for (const TrackDefine* track : Tracks([](const TrackDefine& t) { return t.validSolo; })) {
    SCOPED_TRACE(track->name);
    SoloAIRace* race = Start<SoloAIRace>(game, *track, RaceType::AI_Solo);
    ASSERT_TRUE(race && race->scorer);
    RaceManager::instance->Intro->Begin();
    game.Frames(1);
    ASSERT_TRUE(race->scorer->segments);
    const auto& zones = race->scorer->segments->segments;
    ASSERT_FALSE(zones.empty());
    std::vector<int> entered;  // the zones in the order the car entered them
    const bool finished = game.WaitFor(
        [&] {
          const PathSegmentFlow& flow = *race->scorer->segments;
          const PathSegmentBase* current = flow.entered ? flow.GetCurSegment() : nullptr;
          if (current && (entered.empty() || entered.back() != current->zoneIndex))
            entered.push_back(current->zoneIndex);
          return race->finished;
        },
        kLongestRun);
    ASSERT_TRUE(finished) << "the AI never reached the finish";
    const CircuitScoreForm& form = *race->scorer->leadScore;
    std::printf("AI solo on %s: %zu zones entered of %zu, %.1f points, big fail %d\n", track->name.c_str(),
                entered.size(), zones.size(), form.finalScore, static_cast<int>(form.bigFail));
    EXPECT_FALSE(form.IsBigFailed());
    std::vector<int> all;
    all.reserve(zones.size());
    for (const auto& zone : zones) all.push_back(zone->zoneIndex);
    EXPECT_EQ(entered, all) << "every zone entered, in order";
    ASSERT_EQ(form.segments.size(), zones.size()) << "every zone left";
    for (const auto& zone : form.segments) {
      EXPECT_TRUE(zone->past) << "zone " << zone->zoneIndex;
      EXPECT_FALSE(zone->madeBasic) << "zone " << zone->zoneIndex << " was credited undriven";
    }
    game.Seconds(1);
  }
}

TEST_F(ContentTracks, OnEveryTougeTheKeyDriverEarnsARewardAndOnlyTheAIReachesTheBestTier) {
  for (const TrackDefine* track : Tracks([](const TrackDefine& t) { return t.validTouge; })) {
    SCOPED_TRACE(track->name);
    TougeRace* race = Start<TougeRace>(game, *track, RaceType::Touge);
    ASSERT_TRUE(race && race->car && race->scorer);
    RaceManager& manager = RaceManager::instance.Get();
    manager.Intro->Begin();
    game.Seconds(3.1f);
    auto path = manager.scorerPath();
    ASSERT_TRUE(path);
    test::KeyDriver driver(game, race->car.Get(), *path->points, 0.2f);
    const bool ended = driver.DriveUntil([&] { return race->scorer->IsFinished(); }, kLongestRun);
    driver.ReleaseAll();
    ASSERT_TRUE(ended) << "the run never ended; the driver stopped near path point " << driver.Nearest().index;
    const TougeScoreForm& form = *race->scorer->leadScore;
    const float keys = form.timeUsed();
    const float penalty = form.punishSeconds;
    const int reward = track->touge.GetReward(keys);
    const int tier = track->touge.GetRewardIndex(keys);
    EXPECT_FALSE(form.IsBigFailed());
    game.Seconds(2.5f);
    const float ai = AISoloSeconds(game, *track);  // the touge's forms go with its race
    std::printf("touge on %s: keys %.2f s (%.2f s of penalty, tier %d, reward %d), the AI %.2f s\n",
                track->name.c_str(), keys, penalty, tier, reward, ai);
    EXPECT_GT(reward, 0) << "the key driver's first run earns a reward";
    EXPECT_GT(tier, 0) << "but not the best";
    ASSERT_GT(ai, 0) << "the AI finishes";
    EXPECT_EQ(track->touge.GetRewardIndex(ai), 0) << "the AI's run reaches the best tier";
  }
}

}  // namespace
}  // namespace cs
