/*
 * Checks the player's profile on its way to disk and back, and what happens when that way is
 * blocked. A profile becomes JSON, is compressed and masked into one binary file, and is parsed
 * again by InitLoad or directly by ParseData, which returns null and fills an error text when the
 * content is unusable. DataManager holds the current profile, so tests clear playerData before
 * InitLoad to make the file the source. Messages, uploads and car reloads are recorded by the fake
 * services and read from there.
 */
#include "core/file_utils.h"
#include "data/data_fixture.h"
#include "data/data_resources.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "support/log_guard.h"

#include <fstream>

namespace cs::test {
namespace {

class Storage : public DataTest {
 protected:
  void WriteSave(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileAtomic(SavePath(), std::span<const std::uint8_t>(bytes)).Ok());
  }
  // The dot at the end of the prefix keeps the live save, tx.dat, out of the list, so only copies
  // with a further suffix count.
  std::vector<std::string> SetAsideFiles() const {
    std::vector<std::string> names;
    for (const std::string& name : ListFolder(folder.string())) {
      if (name.starts_with("tx.dat.")) names.push_back(name);
    }
    return names;
  }
};

TEST_F(Storage, FittedPaintedDentedCarComesBackAfterRestart) {
  auto profile = NewProfile();
  auto car = profile->mainCar();
  const PartDefine* spoiler = Db().GetPartDefine("_Spoilers/SPOILER_6.prefab");
  ASSERT_NE(spoiler, nullptr);
  car->Equip(PartData::Create(*spoiler), PositionType::NA);
  car->color->body = Color32{10, 20, 30, 255};
  car->color->matPath = "CarPaintMatte.mat";
  DamageData dent;
  dent.point = Vec3(0.5f, 0.25f, -1);
  dent.damage = 0.75f;
  auto bumper = car->GetPart(PartType::Front_Bumper, PositionType::NA);
  bumper->health = 62.5f;
  // Writing index 2 of a part without dents has to grow the list to three entries, which is the
  // size checked after the reload. The hood is never dented and must come back with no list at
  // all, not an empty one.
  bumper->SetDeform(dent, 2);
  car->mainBody->health = 80;

  auto reloaded = SaveAndReload();
  // A different object proves that the profile was rebuilt from the file and that the checks below
  // do not look at the one still in memory.
  ASSERT_NE(reloaded, profile);
  auto back = reloaded->mainCar();
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->GetPart(PartType::Spoiler, PositionType::NA), nullptr);
  EXPECT_EQ(back->color->body, (Color32{10, 20, 30, 255}));
  EXPECT_EQ(back->color->matPath, "CarPaintMatte.mat");
  auto backBumper = back->GetPart(PartType::Front_Bumper, PositionType::NA);
  EXPECT_EQ(backBumper->health, 62.5f);
  ASSERT_TRUE(backBumper->deforms);
  ASSERT_EQ(backBumper->deforms->size(), 3u);
  EXPECT_EQ((*backBumper->deforms)[2].damage, 0.75f);
  EXPECT_EQ((*backBumper->deforms)[2].point.z, -1);
  EXPECT_FALSE(back->GetPart(PartType::Hood, PositionType::NA)->deforms.has_value());
  EXPECT_EQ(back->mainBody->health, 80);
  EXPECT_EQ(back->mainBody->type(), PartType::BodyMain);
  EXPECT_EQ(reloaded->coins, 9999);
}

TEST_F(Storage, SaveFileIsMaskedGzipOfJsonAndEachMetadataSaveRaisesRevision) {
  auto profile = NewProfile();
  DataManager::Ins().Save(true);
  const auto first = ReadAllBytes(SavePath());
  // Guards the fixed indices below, which reach up to byte 6.
  ASSERT_TRUE(first && first->size() > 10);
  const std::uint8_t mask = (*first)[0];
  EXPECT_GE(mask, 2);
  EXPECT_LE(mask, 254);
  std::vector<std::uint8_t> plain(*first);
  // Byte 0 holds the mask in the clear and is skipped; XOR with the same value a second time
  // restores the other bytes.
  for (std::size_t i = 1; i < plain.size(); ++i) plain[i] ^= mask;
  // The length of the uncompressed text, lowest byte first: bytes 10 27 00 00 in hex would mean
  // 10000. The gzip stream starts right after it at byte 5, with its usual signature 1f 8b.
  const std::int32_t length = plain[1] | plain[2] << 8 | plain[3] << 16 | plain[4] << 24;
  EXPECT_EQ(plain[5], 0x1f);
  EXPECT_EQ(plain[6], 0x8b);
  // Takes the file's bytes still masked, since unmasking is part of decompressing.
  const std::string text = FileUtils::DecompressBinary(*first);
  EXPECT_EQ(static_cast<std::int32_t>(text.size()), length);
  EXPECT_NE(text.find("\"mcoins\": 9999"), std::string::npos);
  EXPECT_LT(text.find("\"gameVersion\""), text.find("\"carIDGenerator\""));
  EXPECT_EQ(profile->revision, 1);
  DataManager::Ins().Save(true);
  EXPECT_EQ(profile->revision, 2);
  // Saving with false leaves the revision at 2, and that is also what the file yields below.
  DataManager::Ins().Save(false);
  EXPECT_EQ(profile->revision, 2);
  DataManager::Ins().playerData = nullptr;
  EXPECT_EQ(DataManager::Ins().InitLoad()->revision, 2);
}

TEST_F(Storage, SignedInSaveIsQueuedForTheCloudAndStampsTheAccount) {
  auto profile = NewProfile();
  DataManager::Ins().Save(true);
  // Without a sign-in the save stays local and the account fields remain empty. The same call
  // after signing in queues one upload and stamps the profile.
  EXPECT_TRUE(services->uploads.empty());
  EXPECT_EQ(profile->backendID, "");
  services->signedIn = true;
  DataManager::Ins().Save(true);
  ASSERT_EQ(services->uploads.size(), 1u);
  EXPECT_EQ(services->uploads[0].first, "pd");
  EXPECT_EQ(services->uploads[0].second, profile->tempBinary.size());
  EXPECT_EQ(profile->backendID, "C0FFEE");
  // The numeric id is the text id read as hexadecimal.
  EXPECT_EQ(profile->backendID64, 0xC0FFEEu);
  EXPECT_EQ(profile->deviceID, "device-7");
  EXPECT_EQ(profile->savedTime, clock->UtcNow());
}

TEST_F(Storage, TruncatedSaveGivesANewProfileAndIsSetAside) {
  NewProfile();
  DataManager::Ins().Save(true);
  auto bytes = *ReadAllBytes(SavePath());
  // Five bytes are just the mask and the length, with no compressed data behind them, which is why
  // the message speaks of empty data.
  bytes.resize(5);
  WriteSave(bytes);
  DataManager::Ins().playerData = nullptr;
  auto profile = DataManager::Ins().InitLoad();
  EXPECT_EQ(services->messages, std::vector<std::string>{"Parse data error : Empty data"});
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->coins, 9999);
  EXPECT_NE(profile->mainCar(), nullptr);
  const auto kept = SetAsideFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAllBytes((folder / kept[0]).string())->size(), 5u);
  // The new profile's first save no longer destroys the old bytes.
  DataManager::Ins().Save(true);
  EXPECT_EQ(ReadAllBytes((folder / kept[0]).string())->size(), 5u);
}

TEST_F(Storage, DamagedSaveIsReportedAndSetAside) {
  NewProfile();
  DataManager::Ins().Save(true);
  auto bytes = *ReadAllBytes(SavePath());
  // Damage starts past the five leading bytes and the ten-byte fixed gzip header, so the file
  // still looks like a save and fails only while its content is read. The rest of the message
  // depends on where that happens, so only its start is compared.
  for (std::size_t i = 20; i < bytes.size(); ++i) bytes[i] ^= 0x5a;
  WriteSave(bytes);
  DataManager::Ins().playerData = nullptr;
  auto profile = DataManager::Ins().InitLoad();
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_TRUE(services->messages[0].starts_with("Parse data error : "));
  EXPECT_EQ(profile->coins, 9999);
  EXPECT_EQ(SetAsideFiles().size(), 1u);
}

TEST_F(Storage, CarWithoutEngineIsAParseErrorNotACrash) {
  auto profile = NewProfile();
  profile->mainCar()->engine = nullptr;
  const auto bytes = FileUtils::CompressToBinary(ToJson(*profile));
  std::string error;
  EXPECT_EQ(DataManager::Ins().ParseData(bytes, error), nullptr);
  EXPECT_NE(error.find("has no engine"), std::string::npos);
  // The engine has to be put back first, otherwise parsing would stop at the engine again and
  // never get to the rims. One missing rim out of the set is enough to reject the car.
  profile->mainCar()->engine = EngineData::CreateData(*Db().GetEngineDefine(Db().GetCarDefine("S13")->defaultEngine));
  profile->mainCar()->rimRL = nullptr;
  EXPECT_EQ(DataManager::Ins().ParseData(FileUtils::CompressToBinary(ToJson(*profile)), error), nullptr);
  EXPECT_NE(error.find("has no rims"), std::string::npos);
}

TEST_F(Storage, CarWithoutPaintGetsTheDefaultPaint) {
  auto profile = NewProfile();
  // Paint is treated differently from engine and rims: its absence is repaired with white and does
  // not reject the profile.
  profile->mainCar()->color = nullptr;
  std::string error;
  auto loaded = DataManager::Ins().ParseData(FileUtils::CompressToBinary(ToJson(*profile)), error);
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_NE(loaded->mainCar()->color, nullptr);
  EXPECT_EQ(loaded->mainCar()->color->body, (Color32{255, 255, 255, 255}));
}

TEST_F(Storage, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  // A car with an empty model name stands for an empty slot: it takes a place in the list, but
  // IsNullCar is true for it and CarCount leaves it out.
  const std::string text = R"({"mcoins": 5, "mgems": 6, "somethingNew": [1, 2], "cars": [{"modelName": ""}]})";
  std::string error;
  auto profile = DataManager::Ins().ParseData(FileUtils::CompressToBinary(text), error);
  ASSERT_NE(profile, nullptr) << error;
  EXPECT_EQ(profile->coins, 5);
  EXPECT_EQ(profile->carport, 1);
  EXPECT_TRUE(PlayerData::IsNullCar(profile->mainCar()));
  EXPECT_EQ(profile->CarCount(), 0);
  EXPECT_NE(profile->store, nullptr);
  EXPECT_TRUE(profile->unlockedTracks.has_value());
}

TEST_F(Storage, SaveFromANewerVersionLoadsAndSaysSo) {
  auto profile = NewProfile();
  profile->gameVersion = DataManager::IntVersion + 1;
  std::string error;
  auto loaded = DataManager::Ins().ParseData(FileUtils::CompressToBinary(ToJson(*profile)), error);
  ASSERT_NE(loaded, nullptr);
  // The notice goes through a channel of its own, apart from the parse errors, because the profile
  // is still accepted.
  EXPECT_EQ(services->newerVersionMessages, std::vector<std::string>{"Your data is saved by newer version!"});
}

TEST_F(Storage, EmptySlotIsWrittenAsADefaultCar) {
  auto profile = NewProfile();
  // Adds a second, empty slot at index 1. In the file it is an object with an empty model name and
  // not a JSON null, and reading must turn it back into an empty slot without losing the carport
  // size of 2.
  profile->AddCarport(1);
  const std::string text = ToJson(*profile);
  JsonValue document;
  ASSERT_TRUE(JsonValue::Parse(text, document).Ok());
  const JsonValue& slot = document.Find("cars")->Items().at(1);
  ASSERT_TRUE(slot.IsObject());
  EXPECT_EQ(slot.Find("modelName")->AsString(), "");
  std::string error;
  auto loaded = DataManager::Ins().ParseData(FileUtils::CompressToBinary(text), error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->carport, 2);
  EXPECT_TRUE(PlayerData::IsNullCar(loaded->cars[1]));
}

TEST_F(Storage, FailedWriteIsShownAndTheProfileStays) {
  auto profile = NewProfile();
  // Neither folder exists, so the write has nowhere to go. The path is switched after the profile
  // was made, which leaves the save as the one step that can fail.
  SetPersistentDataPath((folder / "missing" / "deeper").string());
  DataManager::Ins().Save(true);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_TRUE(services->messages[0].starts_with("Write save to storage error : "));
  EXPECT_EQ(DataManager::Ins().playerData, profile);
}

TEST_F(Storage, ReplacingTheProfileRebuildsTheMainCar) {
  NewProfile();
  auto other = DataManager::Ins().CreateData();
  DataManager::Ins().ReLoad(other);
  EXPECT_EQ(DataManager::Ins().playerData, other);
  EXPECT_EQ(services->mainCarReloads, 1);
}

TEST_F(Storage, MissingDatabaseIsShownAndTriedAgain) {
  DataManager::Reset();
  Resources empty;
  RegisterData(empty, (folder / "no-assets").string());
  {
    // Both expectations must be alive while Init logs its errors, hence the block around the call.
    ExpectedError missing("Can not load Data/TX Database!");
    ExpectedError file("data/database.json: missing");
    DataManager::Ins().Init();
  }
  EXPECT_EQ(DataManager::Database(), nullptr);
  EXPECT_EQ(services->messages, std::vector<std::string>{"Can not load Data/TX Database!"});
  Resources again;
  RegisterData(again, AssetRoot());
  // A failed Init must not be remembered as done: once the real assets are registered, the same
  // call loads the database.
  DataManager::Ins().Init();
  EXPECT_NE(DataManager::Database(), nullptr);
}

TEST(AppVersion, CountsMajorMinorPatch) {
  // Major × 10000 + minor × 100 + patch, so 2.10 gives 20000 + 1000 = 21000. Missing parts count
  // as zero and a fourth part is ignored.
  EXPECT_EQ(DataManager::CountIntVersion("1.2.3"), 10203);
  EXPECT_EQ(DataManager::CountIntVersion("2.10"), 21000);
  EXPECT_EQ(DataManager::CountIntVersion("3"), 30000);
  EXPECT_EQ(DataManager::CountIntVersion("1.2.3.4"), 10203);
  EXPECT_EQ(DataManager::CountIntVersion("1.0.0"), 10000);
}

}  // namespace
}  // namespace cs::test
