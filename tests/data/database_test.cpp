/*
 * Tests for the game database, covering loading, validation, lookups and the rules of its tables.
 * Read-only checks use the database that the fixture prepared through DataManager. Tests that
 * damage content load a separate copy, change it, call InitRuntime and then look at what the
 * validator or the log reports. Many expected values come from the shipped assets, so changing
 * those files can require changes here.
 */
#include "content/tracks/track_scene.h"
#include "data/content_validator.h"
#include "data/data_fixture.h"
#include "data/database_loader.h"
#include "engine/scene/resources.h"
#include "support/log_guard.h"

#include <functional>

namespace cs::test {
namespace {

class Database : public DataTest {
 protected:
  // Returns a database that InitRuntime has not yet been called on, so a test can change the
  // tables first. If sources is given, it receives the file names that the validator uses in its
  // messages.
  std::unique_ptr<TXDatabase> LoadFresh(DatabaseSources* sources = nullptr) {
    std::string error;
    auto database = LoadTXDatabase(AssetRoot(), error, sources);
    EXPECT_NE(database, nullptr) << error;
    return database;
  }
};

TEST_F(Database, AuthoredContentHasNoBrokenReference) {
  DatabaseSources sources;
  auto database = LoadFresh(&sources);
  database->InitRuntime();
  Resources scenes;
  RegisterTracks(scenes, AssetRoot() + "/tracks/");
  // Each problem becomes its own failure, so one run lists them together.
  for (const ContentProblem& problem : ValidateDatabase(*database, sources, &scenes))
    ADD_FAILURE() << problem.ToString();
}

TEST_F(Database, OfferedTracksNeedTheirSceneAndFiveRewardTiersInOrder) {
  struct Row {
    const char* fault;
    std::function<void(TrackDefine&)> breakIt;
    std::string expected;
    bool gymkhana = false;  // broken on the first gymkhana track rather than on the first track
  };
  // Each row makes one change and names the single message it must lead to.
  const std::vector<Row> rows = {
      {"no scene", [](TrackDefine& t) { t.scenePath = "Nowhere.scene"; },
       "scenePath: no scene \"Scenes/Map/Nowhere\" for an offered track"},
      {"three touge tiers", [](TrackDefine& t) { t.touge.rewards.resize(3); },
       "touge.rewards: a touge track needs five tiers"},
      {"touge times descending", [](TrackDefine& t) { std::swap(t.touge.rewards[0], t.touge.rewards[1]); },
       "touge.rewards: times must ascend"},
      {"three gymkhana tiers", [](TrackDefine& t) { t.gymk.rewards.resize(3); },
       "gymk.rewards: a gymkhana track needs five tiers", true},
      {"gymkhana scores ascending", [](TrackDefine& t) { std::swap(t.gymk.rewards[0], t.gymk.rewards[1]); },
       "gymk.rewards: scores must descend", true},
  };
  Resources scenes;
  RegisterTracks(scenes, AssetRoot() + "/tracks/");
  for (const Row& row : rows) {
    DatabaseSources sources;
    // Loaded anew for each row, so that changes do not add up.
    auto database = LoadFresh(&sources);
    auto& tracks = database->dBTracks.tracks;
    ASSERT_EQ(tracks.front().id, 1);
    const auto at =
        row.gymkhana ? std::find_if(tracks.begin(), tracks.end(), [](const TrackDefine& t) { return t.validGymkhana; })
                     : tracks.begin();
    ASSERT_NE(at, tracks.end());
    // The position in the table also picks the file name, because trackFiles runs parallel to
    // tracks.
    const auto index = static_cast<std::size_t>(at - tracks.begin());
    row.breakIt(*at);
    database->InitRuntime();
    std::vector<std::string> found;
    for (const ContentProblem& problem : ValidateDatabase(*database, sources, &scenes))
      found.push_back(problem.ToString());
    // Comparing the whole list also shows that the change causes no second message.
    EXPECT_EQ(found, std::vector<std::string>{sources.trackFiles.at(index) + ": " + row.expected}) << row.fault;
  }
}

TEST_F(Database, BrokenReferenceNamesItsFileAndKey) {
  DatabaseSources sources;
  auto database = LoadFresh(&sources);
  database->dbCars.carDefines[0].defaultRim = "_Rims/NOWHERE.prefab";
  database->dBTracks.tracks.back().battle.hard.driverID = {99};
  database->InitRuntime();
  std::vector<std::string> found;
  for (const ContentProblem& problem : ValidateDatabase(*database, sources)) found.push_back(problem.ToString());
  // One change in a car and one in a track give two problems. The checks below search for them, so
  // their order does not matter.
  EXPECT_EQ(found.size(), 2u);
  EXPECT_NE(
      std::find(found.begin(), found.end(), "data/cars/S13.json: defaultRim: no valid rim \"_Rims/NOWHERE.prefab\""),
      found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), sources.trackFiles.back() + ": battle.hard.driverID: no driver 99"),
            found.end());
}

TEST_F(Database, MissingTableFileIsNamed) {
  std::string error;
  EXPECT_EQ(LoadTXDatabase(AssetRoot() + "/nowhere", error), nullptr);
  EXPECT_NE(error.find("data/database.json: missing"), std::string::npos);
}

TEST_F(Database, DuplicatePartKeepsTheFirstDefinition) {
  auto database = LoadFresh();
  auto& folders = *database->dbParts.partFolders;
  // Copied by value, because the push into the same folder further down can move its elements.
  PartDefine copy = (*folders[0].parts)[0];
  copy.title = "second";
  folders[1].parts->push_back(copy);
  PartDefine invalid = copy;
  invalid.valid = false;
  invalid.path = "S13/INVALID.prefab";
  // The invalid part gets no entry in the part map, but its link to the folder is still set.
  folders[0].parts->push_back(invalid);
  ExpectedError duplicate("Duplicate defined part : " + copy.path);
  database->InitRuntime();
  EXPECT_NE(database->partMap.at(copy.path)->title, "second");
  EXPECT_FALSE(database->ContainsPart("S13/INVALID.prefab"));
  // The link is the address of the folder entry, so the folder list must not be moved after
  // InitRuntime.
  EXPECT_EQ(folders[0].parts->back().folderDefine, &folders[0]);
  ExpectedError again("Already inited!");
  // A second call logs an error and returns without throwing.
  database->InitRuntime();
}

TEST_F(Database, LookupsAndListings) {
  EXPECT_EQ(Db().GetTireDefine("")->tireName, "Stock");
  EXPECT_FALSE(Db().HasCarDefine(-1, false));
  EXPECT_FALSE(Db().HasCarDefine(Db().CarCount(), false));
  EXPECT_EQ(Db().GetCarDefine("x"), nullptr);
  // One car of the table is not offered in the shop.
  EXPECT_EQ(Db().CarCountInShop(), Db().CarCount() - 1);
  const auto spoilers = Db().GetPartDefines("S13", PartType::Spoiler, PositionType::NA);
  ASSERT_FALSE(spoilers.empty());
  // Shared spoilers are listed after the car's own, so the last one must be shared.
  EXPECT_TRUE(DBSpoilers::IsSharedSpoiler(spoilers.back()->path));
  EXPECT_EQ(Db().GetPartDefines("E36", PartType::Hood, PositionType::NA).size(), 3u);      // one per body kit
  EXPECT_EQ(Db().GetPartDefines("S13", PartType::Plugin, PositionType::Tow1).size(), 2u);  // hook and loop
  // Comparing addresses shows that the call returns the table entry itself, not a copy.
  EXPECT_EQ(&Db().GetTireSideMesh(static_cast<RimSize>(7), TireSide::N), &Db().tireMeshL[1]);
  const CarDefine* s13 = Db().GetCarDefine("S13");
  EXPECT_TRUE(s13->IsTypeAvailiable(PartType::Seat));
  EXPECT_TRUE(s13->IsTypeAvailiable(PartType::Hood));
  EXPECT_FALSE(s13->IsTypeAvailiable(PartType::Front_Face));
  EXPECT_EQ(Db().dbCars.GetCarModelIndex("E36"), 1);
}

TEST_F(Database, FileNamesSteerTheTypeOfNewParts) {
  PartFolderDefine folder;
  // The name is searched for markers regardless of case. Where two could apply, the order of the
  // tests decides: DOOR_BARS is a roll cage and ROOF_SPOILER is a spoiler. A name without a known
  // marker gives Unknown.
  const std::pair<const char*, PartType> table[] = {
      {"S13/S13_fender_fl_x.prefab", PartType::FL_Fender}, {"S13/S13_DOOR_BARS.prefab", PartType::RollCage},
      {"S13/S13_ROOF_SPOILER.prefab", PartType::Spoiler},  {"S13/S13_HOOD.prefab", PartType::Hood},
      {"S13/S13_THING.prefab", PartType::Unknown},         {"S13/S13_TAIL_LIGHT.prefab", PartType::Tail_Light}};
  for (auto [path, type] : table) EXPECT_EQ(folder.AutoType(path), type) << path;
  BumperFolderDefine bumpers;
  EXPECT_EQ(bumpers.AutoType("_Bumpers/Aero_Rear.prefab"), PartType::Rear_Bumper);
  // In the bumper folder, a name that does not mention the rear counts as a front bumper.
  EXPECT_EQ(bumpers.AutoType("_Bumpers/Aero.prefab"), PartType::Front_Bumper);
}

TEST_F(Database, RefreshKeepsAuthoredDefinitionsAndDropsGoneFiles) {
  PartFolderDefine folder;
  folder.folder = "S13";
  folder.ParseFileNames({"S13/A_HOOD.prefab", "S13/B_MIRROR.prefab"});
  (*folder.parts)[0].coins = 900;
  // The second listing lacks the mirror, so its entry goes. The hood keeps the 900 coins set by
  // hand, and it stays invalid, as a newly found part starts out that way.
  folder.ParseFileNames({"S13/A_HOOD.prefab"});
  ASSERT_EQ(folder.parts->size(), 1u);
  EXPECT_EQ((*folder.parts)[0].coins, 900);
  EXPECT_FALSE((*folder.parts)[0].valid);
  DecalFolderDefine decals;
  // The extension is compared without regard to case, and icon images are passed over.
  EXPECT_TRUE(decals.FilterFile("STAR.PNG"));
  EXPECT_FALSE(decals.FilterFile("star_icon.png"));
  AppliqueFolderDefine appliques;
  EXPECT_FALSE(appliques.FilterFile("STAR.PNG"));
}

TEST_F(Database, PartsSuitModelsByTheirListsAndFolder) {
  PartDefine part;
  // The list is split at commas, and its names are trimmed and compared without regard to case.
  part.exclusiveCar = " s13 , e36";
  EXPECT_TRUE(part.IsSuitForModel("S13"));
  EXPECT_TRUE(part.IsSuitForModel("e36"));
  EXPECT_FALSE(part.IsSuitForModel("FC3S-VOSK"));
  const PartDefine* shared = Db().GetPartDefine("_Spoilers/SPOILER_6.prefab");
  // A copy is changed, since the shared database is handed out as const.
  PartDefine excluded = *shared;
  excluded.excludeCar = "E36";
  EXPECT_FALSE(excluded.IsSuitForModel("E36"));
  EXPECT_TRUE(excluded.IsSuitForModel("S13"));
  // A part in a car's own folder does not suit another car even without an exclusion list.
  EXPECT_FALSE(Db().GetPartDefine("S13/S13_HOOD_STOCK.prefab")->IsSuitForModel("E36"));
  PartDefine plugin;
  plugin.type = PartType::Plugin;
  // A plugin without a list of plugs fits no mount. Other parts answer to NA, as the two checks on
  // the shared spoiler show.
  EXPECT_FALSE(plugin.IsSuitForPlug(PositionType::Mount1));
  plugin.plugs = std::vector<PositionType>{PositionType::Mount1};
  EXPECT_TRUE(plugin.IsSuitForPlug(PositionType::Mount1));
  EXPECT_TRUE(shared->IsSuitForPlug(PositionType::NA));
  EXPECT_FALSE(shared->IsSuitForPlug(PositionType::Tow1));
}

TEST_F(Database, FenderTwinsComeFromSuitsAndMarkers) {
  const PartDefine* left = Db().GetPartDefine("S13/S13_FENDER_FL_STOCK.prefab");
  EXPECT_EQ(Db().pair().GetPair(*left), "S13/S13_FENDER_FR_STOCK.prefab");
  PartDefine unlisted = *left;
  unlisted.path = "S13/S13_FENDER_RL_STOCK.prefab";
  unlisted.type = PartType::RL_Fender;
  // This path has its RL marker swapped for RR. The next case keeps the fender type and also has
  // RL in its name, yet gets no twin, so type and marker alone are not enough.
  EXPECT_EQ(Db().pair().GetPair(unlisted), "S13/S13_FENDER_RR_STOCK.prefab");
  unlisted.path = "S13/S13_WING_RL.prefab";
  EXPECT_EQ(Db().pair().GetPair(unlisted), std::nullopt);
}

TEST_F(Database, DecalTagsMatchTrimmedPieces) {
  const DBDecal& decals = Db().dBDecal;
  // Ids are returned in list order, so the comparisons below check the order as well as the
  // content.
  auto names = [](const std::vector<const DecalDefine*>& list) {
    std::vector<std::uint32_t> ids;
    ids.reserve(list.size());
    for (const DecalDefine* decal : list) ids.push_back(decal->id);
    return ids;
  };
  // "round" follows ", " in the circle's tags (and begins "rounded"); "box" is the square's second tag.
  EXPECT_EQ(names(decals.GetDecals("round", false)), (std::vector<std::uint32_t>{3, 6, 7, 15, 30, 203}));
  EXPECT_EQ(names(decals.GetDecals("box", false)), std::vector<std::uint32_t>{1});
  EXPECT_EQ(names(decals.GetDecals("spark", false)), (std::vector<std::uint32_t>{5, 12, 13, 14}));
  EXPECT_EQ(decals.GetDecals("Letters", true).size(), 26u);
  EXPECT_EQ(decals.GetDecals("sponsor", true).size(), 0u);
  const auto tags = decals.GetAllTags(false);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_NE(std::find(tags.begin(), tags.end(), "round"), tags.end());
  DBDecal copy = decals;
  // Two calls on one object return the same list, so callers can hold the reference between calls.
  EXPECT_EQ(&copy.GetBodyTags(), &copy.GetBodyTags());
}

TEST_F(Database, DecalTagFoundInsideAnEarlierTagStillMatchesALaterOne) {
  DBDecal decals;
  DecalFolderDefine folder;
  folder.category = "Arrows";
  DecalDefine arrow;
  arrow.valid = true;
  arrow.id = 7;
  arrow.tags = "bar,arrow";
  folder.decals = std::vector<DecalDefine>{arrow};
  decals.decalFolders = std::vector<DecalFolderDefine>{folder};
  // The first hit for "ar" is inside "bar", where no tag starts. The search must go on to "arrow",
  // which does start with it.
  ASSERT_EQ(decals.GetDecals("ar", false).size(), 1u);
  // "row" occurs only inside a tag, never at its start.
  EXPECT_TRUE(decals.GetDecals("row", false).empty());
}

TEST_F(Database, RepeatedDecalIdIsShownOnce) {
  DBDecal decals = Db().dBDecal;
  // The first decal, with id 1, is repeated in two later folders, so the id occurs three times.
  DecalDefine twin = (*(*decals.decalFolders)[0].decals)[0];
  twin.path = "_Decals/Letters/twin.png";
  (*decals.decalFolders)[1].decals->push_back(twin);
  (*decals.decalFolders)[2].decals->push_back(twin);
  ExpectedError logged("贴花ID重复：_Decals/Letters/twin.png, id = 1");
  decals.CheckIDDuplication();
  // Two repeats lead to one message on screen, and the first definition keeps the id.
  EXPECT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(decals.GetDecalDefine(1)->path, "_Decals/Shapes/square.png");
}

TEST_F(Database, BattleRewardsRoundToTensHalfToEven) {
  TrackDefine track;
  // The share of the solo reward is rounded to tens: 5 is half a ten and goes to 0, 15 goes to 20,
  // and 25 goes back to 20. 15 percent of 170 is 25.5, which is no tie and goes up to 30.
  const std::tuple<int, int, int> table[] = {{1000, 25, 250}, {100, 5, 0}, {100, 15, 20}, {100, 25, 20}, {170, 15, 30}};
  for (auto [solo, percent, reward] : table) {
    track.solo.rewards = {solo};
    track.battle.easy.rewardPercent = percent;
    EXPECT_EQ(track.GetBattleRewards(true, 0, LevelDifficulty::EASY), reward) << solo << " " << percent;
  }
  track.solo.rewards = {30, 20, 10};
  // A place past the end of the table gets the last reward, here 10.
  EXPECT_EQ(track.GetSoloRewards(true, 5), 10);
  EXPECT_EQ(track.GetSoloRewards(false, 0), 0);
}

TEST_F(Database, TrackFamiliesAndBattleBits) {
  const DBTracks& tracks = Db().dBTracks;
  EXPECT_EQ(tracks.GetTotalUnlockCount(2), 2);
  EXPECT_EQ(tracks.GetTotalUnlockCount(3), 2);
  EXPECT_EQ(tracks.GetTotalUnlockCount(1), 1);
  // The bits depend on the current profile, so a new one is made current before they are read.
  auto profile = NewProfile();
  // The battle tracks in table order are 1, 2, 3, 4, 21, 6, 7 and 9; 1, 21 and 6 are free.
  EXPECT_EQ(tracks.GetBattleTrackIndexBits(), 0b110001);
  profile->UnlockTrack(2);
  // Bits count positions in the battle list, not track ids. Unlocking 2 sets bit 1 and also bit 2,
  // because track 3 belongs to the same family; that is why both have an unlock count of 2.
  EXPECT_EQ(tracks.GetBattleTrackIndexBits(), 0b110111);
  EXPECT_EQ(tracks.GetBattleTrackId(1), 2);
  EXPECT_EQ(tracks.GetBattleTrackId(-1), -1);
  EXPECT_EQ(tracks.GetBattleTrackId(3), 4) << "the mountain pass hosts battles; the gymkhana lot does not";
  // The list has eight entries, so 7 is the last valid index.
  EXPECT_EQ(tracks.GetBattleTrackId(8), -1);
}

TEST_F(Database, DriversFallBackToTheFirst) {
  const DBAIDrivers& drivers = Db().dBAIDrivers;
  EXPECT_EQ(drivers.GetDriver(99)->id, drivers.drivers.front().id);
  EXPECT_EQ(GetDifficult(drivers.GetRandomDriver(LevelDifficulty::HARD)->torque), LevelDifficulty::HARD);
  // With no driver of the wanted class in the table, the draw falls back to one that is there.
  DBAIDrivers easyOnly;
  easyOnly.drivers = {drivers.drivers.front()};
  EXPECT_EQ(easyOnly.GetRandomDriver(LevelDifficulty::HARD), &easyOnly.drivers.front());
  AIDriverTuning tuning;
  // Starts at a value other than 0, so that the check can tell whether ConfigAI overwrote it.
  tuning.steerCD = 5;
  drivers.drivers.front().ConfigAI(tuning);
  EXPECT_EQ(tuning.steerCD, 0);
  EXPECT_EQ(tuning.throttleCD, drivers.drivers.front().throttleCD);
}

TEST_F(Database, ADrawnDriverPassesOverTakenOnesWhileAnotherIsLeft) {
  const DBAIDrivers& drivers = Db().dBAIDrivers;
  std::vector<std::int32_t> easy;
  for (const AIDriverDefine& d : drivers.drivers) {
    if (GetDifficult(d.torque) == LevelDifficulty::EASY) easy.push_back(d.id);
  }
  ASSERT_GE(easy.size(), 2u);
  // Leaving a single easy driver free makes the outcome of a random draw certain.
  const std::vector<std::int32_t> allButLast(easy.begin(), easy.end() - 1);
  // Repeated because one draw could give the right driver by chance.
  for (int draw = 0; draw < 50; ++draw) {
    EXPECT_EQ(drivers.GetRandomDriver(LevelDifficulty::EASY, allButLast)->id, easy.back());
    // With every one of the class taken, the draw still comes from the class.
    const AIDriverDefine* any = drivers.GetRandomDriver(LevelDifficulty::EASY, easy);
    EXPECT_EQ(GetDifficult(any->torque), LevelDifficulty::EASY);
  }
}

TEST_F(Database, PaintTypesNameTheirMaterials) {
  ColorDefine glass;
  glass.type = 2;
  EXPECT_EQ(glass.matPath(), "CarPaintGlass.mat");
  EXPECT_EQ(glass.cover(), "Paint_Glass");
  // An unknown type falls back to the default material and has no cover.
  glass.type = 7;
  EXPECT_EQ(glass.matPath(), "CarPaintDefault.mat");
  EXPECT_EQ(glass.cover(), "");
  glass.coins = 100;
  glass.gems = 5;
  EXPECT_EQ(glass.GetBuyPrice(), Price(100, 5));
  SimpleColorDefine simple;
  simple.coins = 100;
  // This kind of colour costs cash alone, so the gold part stays 0.
  EXPECT_EQ(simple.GetBuyPrice(), Price(100, 0));
}

TEST_F(Database, EngineTablesClampAndValidate) {
  // Bound as a reference to the table's own engine, because the last check compares its address
  // with the link kept in the intake kit.
  const EngineDefine& engine = *Db().GetEngineDefine("_Engines/TK20.prefab");
  // Levels below or above the table give its first or last entry.
  EXPECT_EQ(engine.GetECULevel(-1).rpmAdd, engine.ecuLevels[0].rpmAdd);
  EXPECT_EQ(engine.GetECULevel(99).rpmAdd, engine.ecuLevels.back().rpmAdd);
  EXPECT_EQ(engine.Validate(), std::nullopt);
  EngineDefine broken = engine;
  // Validate returns a text naming the engine and the short table, and an empty optional when it
  // finds nothing.
  broken.camshaftsLevels.resize(1);
  EXPECT_EQ(broken.Validate(), "TK20 camshaftsLevels < 2");
  EXPECT_EQ(Db().GetIntakeKitDefine(engine.intakes[1].path)->engine, &engine);
}

}  // namespace
}  // namespace cs::test
