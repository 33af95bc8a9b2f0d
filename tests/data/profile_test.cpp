/*
 * Covers the player profile as a whole: what a new one contains, how balances change, how car ids,
 * tracks, scores and the backend id behave, and what InitRuntime does to the name. Two ways of
 * changing money are compared: ChangeCoinGold refuses a change it cannot make in full, while
 * ChangeCoinGoldUncheck applies what fits. Time comes from the fixture's clock, which the tests
 * advance frame by frame.
 */
#include "data/data_fixture.h"
#include "data/player_data.h"
#include "support/log_guard.h"

#include <limits>

namespace cs::test {
namespace {

class Profile : public DataTest {};

TEST_F(Profile, NewPlayerStartsWithTheStarterCarNamed13) {
  auto profile = NewProfile();
  EXPECT_EQ(profile->coins, 9999);
  EXPECT_EQ(profile->gems, 19);
  EXPECT_EQ(profile->carport, 1);
  ASSERT_EQ(profile->cars.size(), 1u);
  EXPECT_EQ(profile->mainIndex, 0);
  EXPECT_TRUE(profile->defaultTougeGhost);
  EXPECT_EQ(profile->lastCamType, CAMERA_TYPE::FOLLOW_NEAR);
  // Exact equality works because the clock does not run on by itself.
  EXPECT_EQ(profile->backup1day, clock->UtcNow());
  auto car = profile->mainCar();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->carName, "13");
  EXPECT_EQ(car->modelName, Db().GetCarDefine(0, true).modelName);
  EXPECT_EQ(car->carSynID, 1u);
  // Complete: rims, tire, engine with kit, every suit part, interiors and chassis parts.
  for (const auto& rim : car->GetRims()) EXPECT_TRUE(rim && rim->IsValid());
  ASSERT_NE(car->tire, nullptr);
  EXPECT_EQ(car->tire->tireName, "Stock");
  ASSERT_NE(car->engine, nullptr);
  ASSERT_NE(car->engine->intakeKit, nullptr);
  const CarDefine* model = car->def();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(car->parts);
  // The suit parts, then five interior and three chassis parts; adding a kind of either changes
  // this sum.
  EXPECT_EQ(static_cast<int>(car->parts->size()), model->defaultSuit.Count() + 5 + 3);
  EXPECT_EQ(car->parts->front()->path, model->defaultSuit.frontLamp);
  EXPECT_EQ(car->GetPart(PartType::Seat, PositionType::NA)->path, model->defaultInteriors.seat);
  EXPECT_FALSE(car->IsNeedRepair());
}

TEST_F(Profile, CheckedChangeIsAllOrNothingAndRaisesOnce) {
  auto profile = NewProfile();
  profile->coins = 50;
  profile->gems = 10;
  std::vector<std::pair<int, int>> seen;
  profile->coinGoldChanged.Add([&](std::int32_t c, std::int32_t g) { seen.emplace_back(c, g); });
  // The 10 gems would cover the 5, but 50 coins do not cover 100, so neither balance may move.
  EXPECT_FALSE(profile->ChangeCoinGold(-100, -5));
  EXPECT_EQ(profile->coins, 50);
  // A change of nothing succeeds without raising the event.
  EXPECT_TRUE(profile->ChangeCoinGold(0, 0));
  EXPECT_TRUE(seen.empty());
  profile->coins = 100;
  profile->gems = 5;
  EXPECT_TRUE(profile->ChangeCoinGold(-Price(100, 5)));
  // Listeners get the new balances, not the amounts, and one call covers both currencies. Spending
  // down to exactly zero is allowed.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(Profile, UncheckedChangeFloorsAtZeroAndCapsInsteadOfWrapping) {
  auto profile = NewProfile();
  profile->coins = 200;
  profile->gems = 0;
  // 200 - 500 stops at 0, and the gems are still added.
  profile->ChangeCoinGoldUncheck(-500, 3);
  EXPECT_EQ(profile->coins, 0);
  EXPECT_EQ(profile->gems, 3);
  // An overflowing grant used to wrap negative and zero the balance.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  profile->coins = kMax - 10;
  profile->ChangeCoinGoldUncheck(100, 0);
  EXPECT_EQ(profile->coins, kMax);
  // At the cap the checked variant refuses the grant instead of cutting it short.
  EXPECT_FALSE(profile->ChangeCoinGold(100, 0));
  EXPECT_EQ(profile->coins, kMax);
}

TEST_F(Profile, NewProfileTakesTheStarterIdFromItselfNotTheLoadedProfile) {
  auto loaded = NewProfile();
  loaded->carIDGenerator = 41;
  auto fresh = PlayerData::CreatePlayer("");
  EXPECT_EQ(loaded->carIDGenerator, 41u);
  EXPECT_EQ(fresh->cars[0]->carSynID, 1u);
  EXPECT_EQ(fresh->carIDGenerator, 1u);
  // The starter car took id 1 from the new profile's own counter, so the next id is 2 and not 42.
  EXPECT_EQ(fresh->GenerateCarID(), 2u);
}

TEST_F(Profile, UnlockingAPricedTrackOpensItsVariants) {
  auto profile = NewProfile();
  const TrackDefine* priced = nullptr;
  const TrackDefine* variant = nullptr;
  // Starting from a variant and going up to its parent ensures that the priced track chosen has
  // one. The last match wins.
  for (const TrackDefine& track : Db().dBTracks.tracks) {
    if (track.parent > 0) variant = &track;
  }
  ASSERT_NE(variant, nullptr);
  priced = Db().dBTracks.GetTrack(variant->parent);
  ASSERT_TRUE(priced && priced->coins > 0);
  EXPECT_TRUE(profile->IsTrackPlayable(1));
  EXPECT_FALSE(profile->IsTrackPlayable(priced));
  EXPECT_FALSE(profile->IsTrackPlayable(variant));
  profile->UnlockTrack(priced->id);
  // Unlocking twice must leave a single entry.
  profile->UnlockTrack(priced->id);
  EXPECT_EQ(profile->unlockedTracks->size(), 1u);
  // The variant has no entry of its own; it opens through its parent.
  EXPECT_TRUE(profile->IsTrackPlayable(variant->id));
  EXPECT_TRUE(profile->IsTrackPlayable(priced));
  EXPECT_FALSE(profile->IsTrackPlayable(nullptr));
}

TEST_F(Profile, ScoreRecordsPadWithMinusOne) {
  ScoreRecords records;
  records.SetTougeSeconds(3, 42.5f);
  // Index 3 is the first one set, so 0 to 2 are filled with -1, which keeps a track without a
  // record apart from a real time of 0. Reads past the end give -1 too.
  EXPECT_EQ(*records.tougev2_seconds, (std::vector<float>{-1, -1, -1, 42.5f}));
  EXPECT_EQ(records.GetTougeSeconds(7), -1);
  EXPECT_EQ(records.GetGymkScore(0), -1);
}

TEST_F(Profile, BackendIdReadsAsHexadecimal) {
  PlayerData profile;
  profile.SetBackendID("1A2B");
  // 1 * 4096 + 10 * 256 + 2 * 16 + 11 = 6699.
  EXPECT_EQ(profile.backendID64, 6699u);
  profile.SetBackendID(" ff ");
  EXPECT_EQ(profile.backendID64, 255u);
  // Text that is not hexadecimal resets the id to 0 rather than keeping the earlier 255.
  profile.SetBackendID("XYZ");
  EXPECT_EQ(profile.backendID64, 0u);
}

TEST_F(Profile, PreparingStripsTagsFromTheName) {
  auto profile = NewProfile();
  profile->playerName = "<b>Ace</b> <color=red>X";
  ASSERT_TRUE(profile->InitRuntime());
  EXPECT_EQ(profile->playerName, "Ace X");
  // A lone < with no closing > is not a tag and has to stay.
  profile->playerName = "a < b";
  ASSERT_TRUE(profile->InitRuntime());
  EXPECT_EQ(profile->playerName, "a < b");
}

TEST_F(Profile, PlayedTimeCountsGameTimeSincePreparing) {
  auto profile = NewProfile();
  EXPECT_TRUE(profile->justCreated());
  // Sixty frames add up to one second of game time.
  for (int frame = 0; frame < 60; ++frame) clock->BeginFrame();
  EXPECT_NEAR(profile->UpdatePlayedTime(), 1.0f, 1e-3f);
  EXPECT_FALSE(profile->justCreated());
}

}  // namespace
}  // namespace cs::test
