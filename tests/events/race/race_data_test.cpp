/*
 * Checks the rules a race request carries on its own, without a scene: power classes, type
 * predicates, defaults, type names and when an opponent is drawn. The type tests walk the raw
 * values 0 to 10, so a reordered or inserted type shows up here as a wrong answer.
 */
#include "events/race/race_data.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(RaceData, DifficultyClassesAreStrictAbove350And500) {
  // Each limit is tried on the value and just above it, so 350 is still EASY and 350.01 is already
  // NORMAL.
  const std::pair<float, LevelDifficulty> table[] = {{0, LevelDifficulty::EASY},
                                                     {350, LevelDifficulty::EASY},
                                                     {350.01f, LevelDifficulty::NORMAL},
                                                     {500, LevelDifficulty::NORMAL},
                                                     {500.01f, LevelDifficulty::HARD}};
  for (const auto& [hp, expected] : table) EXPECT_EQ(RaceData::GetDifficult(hp), expected) << hp;
}

TEST(RaceData, BattleAndOnlineTypes) {
  for (int t = 0; t <= 10; ++t) {
    RaceData rd;
    rd.type = static_cast<RaceType>(t);
    // Written as raw numbers to be independent of the predicates under test. Type 10 is both a
    // battle and online, while 9 is online only.
    const bool battle = t == 2 || t == 5 || t == 10;
    EXPECT_EQ(rd.IsBattle(), battle) << t;
    EXPECT_EQ(rd.IsOnline(), t == 9 || t == 10) << t;
  }
}

TEST(RaceData, ANewRequestLeadsFirstAndLetsCarsCollide) {
  RaceData rd;
  EXPECT_EQ(rd.type, RaceType::FreeRun);
  EXPECT_TRUE(rd.firstHead);
  EXPECT_TRUE(rd.carCollision());
  EXPECT_FALSE(rd.IsReplayRace());
}

TEST(RaceData, CommandLineNamesRoundTripAndUnknownOnesAreRefused) {
  for (int t = 0; t <= 10; ++t) {
    const auto type = static_cast<RaceType>(t);
    EXPECT_EQ(ParseRaceType(RaceTypeName(type)), type);
  }
  // Parsing yields an empty optional for a name it does not know, so callers have to check before
  // using the result.
  EXPECT_EQ(ParseRaceType("solo"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(ParseRaceType("Length"), std::nullopt);
}

TEST(RaceData, OpponentsAreLeftAloneWhereTheModeDrawsNone) {
  RaceData online;
  online.type = RaceType::Online_Battle;
  auto rival = std::make_shared<AIPlayer>();
  online.aiPlayer = rival;
  online.LoadCompetitor();
  // Compares pointers, so a newly drawn rival with equal data would fail too.
  EXPECT_EQ(online.aiPlayer, rival);

  RaceData practice;
  practice.type = RaceType::FreeRun;
  practice.difficulty = LevelDifficulty::HARD;
  practice.aiList.push_back(rival);
  practice.LoadCompetitor();
  EXPECT_EQ(practice.difficulty, LevelDifficulty::HARD);
  EXPECT_EQ(practice.aiList.size(), 1u);
}

}  // namespace
}  // namespace cs
