// A large livery goes online as a hosted picture: uploaded once per livery version, its URL kept fresh, and
// fetched by other players from the service's file host only.
#include "backend/account_storage.h"
#include "backend/livery_server.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/livery_image_bytes.h"
#include "car/assembly/main_car.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "livery/model/car_decal.h"
#include "livery/model/decal_data.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/screens/page_main.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

/// `count` small squares: 49 of them make 905 layer bytes, just over the hosting threshold.
std::optional<std::vector<std::uint8_t>> Layers(int count) {
  std::vector<std::shared_ptr<DecalData>> layers;
  for (int i = 0; i < count; ++i) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = 1;
    leaf->sx = leaf->sy = 4;
    leaf->Position({-0.9f + 0.035f * static_cast<float>(i), 0});
    leaf->UpdateMatrix();
    layers.push_back(leaf);
  }
  return CarDecal::EncodeToBytes(DLayerRoot::Create(layers));
}

class GrantsLivery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service.Url().empty()) << "the service did not start";
    game = std::make_unique<GameHarness>(HarnessOptions{.draw = draw, .width = 640, .height = 360});
    ASSERT_TRUE(UiDriver(*game).WaitForScene("Scenes/UI/Main"));
    account = SignIn(*game, service, "livery-device");
    ASSERT_TRUE(account);
  }
  void TearDown() override {
    account.reset();
    game.reset();
  }

  /// Paints `layers` onto the main car's body and rebuilds it until the livery is baked.
  CarStructure& Paint(int layers) {
    auto car = DataManager::Ins().playerData->mainCar();
    car->bodyDecal->UpdateData(Layers(layers));
    car->PlusLiverySyn();
    MainCar::ReloadMainCar(game->GetWorld());
    EXPECT_TRUE(game->WaitFor([] { return MainCar::mainCar.Live() && MainCar::mainCar->decalTexture() != nullptr; }));
    return *MainCar::mainCar;
  }
  /// Goes online as the play screen does; true when the car was let through.
  bool GoOnline() {
    bool through = false;
    ScreenHooks::startLiveryCycle([&] { through = true; });
    return Answered([&] { return through; });
  }
  bool Answered(const std::function<bool()>& done) { return RunUntil(*game, done); }
  std::vector<AccountFile> Files() {
    std::vector<AccountFile> files;
    bool answered = false;
    AccountStorage::Current()->ListFiles([&](const std::optional<BackendError>&, std::vector<AccountFile> list) {
      files = std::move(list);
      answered = true;
    });
    EXPECT_TRUE(Answered([&] { return answered; }));
    return files;
  }
  std::string Record() {
    std::string value = "<none>";
    bool answered = false;
    AccountStorage::Current()->GetUserData({"lv"}, [&](const std::optional<BackendError>&, auto records) {
      if (records.contains("lv")) value = records["lv"];
      answered = true;
    });
    EXPECT_TRUE(Answered([&] { return answered; }));
    return value;
  }

  /// Baking a livery needs drawing; the URL checks do not.
  bool draw = true;
  LiveService service;
  std::unique_ptr<GameHarness> game;
  std::unique_ptr<SignedIn> account;
};

TEST_F(GrantsLivery, ALargeLiveryIsUploadedOnceAndAnotherPlayerSeesItByItsUrl) {
  CarStructure& car = Paint(49);
  ASSERT_GE(car.data()->bodyDecal->BinaryLength(), LiveryServer::kHostedSize);
  ASSERT_TRUE(GoOnline());
  const auto files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "lvy");
  ASSERT_TRUE(LiveryServer::currentCycle);
  const std::string url = LiveryServer::currentCycle->url;
  EXPECT_FALSE(url.empty());
  EXPECT_TRUE(LiveryServer::currentCycle->IsValid());
  const std::string info = car.data()->GetServerLiveryInfo().ToString();
  EXPECT_EQ(DataManager::Ins().playerData->uploadedLiveryCache, info);
  EXPECT_EQ(Record(), info);

  // Going online again with the same livery reuses the cycle at once: no upload, no fetch.
  const auto cycle = LiveryServer::currentCycle;
  bool through = false;
  ScreenHooks::startLiveryCycle([&] { through = true; });
  EXPECT_TRUE(through);
  EXPECT_EQ(LiveryServer::currentCycle, cycle);
  EXPECT_FALSE(cycle->updating);

  // Another player's copy of the car carries only the URL and shows the hosted picture.
  auto peer = std::make_shared<CarData>(*car.data());
  peer->bodyDecal = std::make_shared<CarDecal>();
  peer->liveryUrl = url;
  CarStructure* shown = car_objects::CreateCarObject(game->GetWorld(), peer, false, false);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(Answered([&] { return !shown->loadedServerLiveryBytes().empty(); }));
  const auto& bytes = shown->loadedServerLiveryBytes();
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_GT(bytes[0] | bytes[1] << 8, 0) << "the body picture is there";

  // A URL of any other host is never fetched.
  auto stranger = std::make_shared<CarData>(*peer);
  stranger->liveryUrl = "http://203.0.113.9/files/lvy";
  CarStructure* elsewhere = car_objects::CreateCarObject(game->GetWorld(), stranger, false, false);
  ASSERT_TRUE(elsewhere);
  RunUntil(*game, {}, 0.5);
  EXPECT_TRUE(elsewhere->loadedServerLiveryBytes().empty());
}

TEST_F(GrantsLivery, AnEditedLiveryIsUploadedAgainAndASmallOneNever) {
  Paint(49);
  ASSERT_TRUE(GoOnline());
  const std::string first = DataManager::Ins().playerData->uploadedLiveryCache;
  CarStructure& edited = Paint(50);
  ASSERT_TRUE(GoOnline());
  const std::string second = edited.data()->GetServerLiveryInfo().ToString();
  EXPECT_NE(second, first);
  EXPECT_EQ(DataManager::Ins().playerData->uploadedLiveryCache, second);
  EXPECT_EQ(Record(), second);

  Paint(48);  // 887 bytes: the car goes with its layer bytes
  bool through = false;
  ScreenHooks::startLiveryCycle([&] { through = true; });
  EXPECT_TRUE(through);
  EXPECT_FALSE(LiveryServer::currentCycle);
  EXPECT_EQ(DataManager::Ins().playerData->uploadedLiveryCache, second);
}

TEST_F(GrantsLivery, AFailedUploadStillLetsTheCarGoOnlineWithItsLayers) {
  Paint(49);
  ASSERT_EQ(service.Operator("fault files/initiate 1123 1"), 0);
  ASSERT_TRUE(GoOnline());
  EXPECT_FALSE(LiveryServer::currentCycle);
  EXPECT_TRUE(DataManager::Ins().playerData->uploadedLiveryCache.empty());
  EXPECT_TRUE(Files().empty());
}

TEST_F(GrantsLivery, TheHostedPictureIsTheBodyAsPaintedAndACarWithoutLiveryHasNone) {
  ASSERT_TRUE(MainCar::mainCar.Live());
  ASSERT_FALSE(MainCar::mainCar->decalTexture());
  EXPECT_EQ(LiveryImageBytes::EncodeLiveryToImageBytes(*MainCar::mainCar), std::vector<std::uint8_t>(8, 0));

  CarStructure& car = Paint(49);
  const auto bytes = LiveryImageBytes::EncodeLiveryToImageBytes(car);
  ASSERT_GT(bytes.size(), 8u);
  const std::int32_t bodyLength = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
  ASSERT_EQ(static_cast<std::size_t>(bodyLength) + 8, bytes.size()) << "no window livery, so no window picture";
  std::string error;
  const auto body = DecodeImage(std::span(bytes).subspan(4, bodyLength), ImageFormat::Jpeg, error);
  ASSERT_TRUE(body) << error;
  EXPECT_EQ(body->width, car.decalTexture()->Width());
  // Away from the squares the picture is the paint times the model's colour tint.
  const Color32 paint = car.colorData()->body;
  const ColorF tint = car.data()->def()->colorAdd;
  const Rgba8 corner = body->At(8, 8);
  EXPECT_NEAR(corner.r, paint.r * tint.r, 6);
  EXPECT_NEAR(corner.g, paint.g * tint.g, 6);
  EXPECT_NEAR(corner.b, paint.b * tint.b, 6);
}

class GrantsLiveryUrl : public GrantsLivery {
 protected:
  GrantsLiveryUrl() { draw = false; }
};

TEST_F(GrantsLiveryUrl, ARecordWithoutItsFileLetsTheCarThroughAndAsksForTheUrlEveryThreeSeconds) {
  auto car = DataManager::Ins().playerData->mainCar();
  car->bodyDecal->UpdateData(Layers(49));
  // The account says this livery is hosted, but the file is not there.
  DataManager::Ins().playerData->uploadedLiveryCache = car->GetServerLiveryInfo().ToString();
  ASSERT_TRUE(GoOnline());
  ASSERT_TRUE(LiveryServer::currentCycle);
  const auto cycle = LiveryServer::currentCycle;
  EXPECT_TRUE(cycle->url.empty());
  const float firstExpiry = cycle->expireTime;
  EXPECT_NEAR(firstExpiry - LiveryServer::Now(), LiveryUrlCycle::kRetryDelay, 0.5f);
  ASSERT_TRUE(Answered([&] { return cycle->expireTime > firstExpiry; }));
  EXPECT_TRUE(cycle->url.empty());

  // Ending the cycle stops the asking; it is kept as the last one.
  LiveryServer::EndCycle();
  EXPECT_EQ(LiveryServer::lastCycle, cycle);
  const float stoppedAt = cycle->expireTime;
  game->Frames(200);
  RunUntil(*game, {}, 0.5);
  EXPECT_EQ(cycle->expireTime, stoppedAt);
}

TEST_F(GrantsLiveryUrl, TheAccountsRecordReplacesTheCachedLiveryOncePerRun) {
  std::string& cache = DataManager::Ins().playerData->uploadedLiveryCache;
  cache = "00010001";
  LiveryServer::CheckServerFileInfo();  // the account holds no record: nothing is hosted
  ASSERT_TRUE(Answered([&] { return cache.empty(); }));

  LiveryServer::RecordServerFileInfo(ServerLiveryInfo(2, 5));
  ASSERT_TRUE(Answered([&] { return Record() == "00020005"; }));
  LiveryServer::CheckServerFileInfo();  // asked once per run only
  RunUntil(*game, {}, 0.5);
  EXPECT_TRUE(cache.empty());
  LiveryServer::serverFileChecked = false;
  LiveryServer::CheckServerFileInfo();
  EXPECT_TRUE(Answered([&] { return cache == "00020005"; }));
}

}  // namespace
}  // namespace cs::test
