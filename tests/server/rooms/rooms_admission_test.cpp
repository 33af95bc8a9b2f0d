// The room server beside the backend service: a player checks in only from where his account logged in.
#include "engine/base/json_value.h"
#include "server/rooms/remote_admission.h"
#include "server/rooms/rooms_fixture.h"
#include "server/service.h"

#include <httplib.h>

#include <filesystem>
#include <thread>

namespace cs::test {
namespace {

class RoomsWithServiceTest : public RoomsTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("cs-rooms-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    ServiceConfig config;
    config.dataDir = dir_.string();
    config.httpPort = 0;
    config.echoPort = -1;
    config.roomsKey = "rooms-key-for-tests";
    service_ = std::make_unique<Service>(config);
    ASSERT_TRUE(service_->Start());
    running_ = std::thread([this] { service_->Run(); });
    Start([this](std::uint64_t player, std::uint32_t address) {
      return service_->LoggedInFrom(player, address) ? rooms::Admit::Yes : rooms::Admit::No;
    });
  }
  void TearDown() override {
    server_.reset();
    service_->Stop();
    running_.join();
    std::filesystem::remove_all(dir_);
  }

  /// A room server as on another host, asking the service over HTTP with this key.
  void StartAlone(const std::string& key) {
    auto remote =
        std::make_shared<rooms::RemoteAdmission>("http://127.0.0.1:" + std::to_string(service_->HttpPort()), key);
    Start(
        [remote](std::uint64_t player, std::uint32_t address) {
          const auto now = std::chrono::steady_clock::now().time_since_epoch();
          return remote->Check(player, address, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        },
        [remote] { remote->Poll(); });
  }

  /// Logs in by a new device; the account id as a player id.
  std::uint64_t Login(const std::string& device) {
    httplib::Client http("127.0.0.1", service_->HttpPort());
    auto answer = http.Post("/api/login/device", R"({"kind":"custom","create":true,"deviceId":")" + device + "\"}",
                            "application/json");
    EXPECT_TRUE(answer && answer->status == 200);
    if (!answer) return 0;
    JsonValue doc;
    EXPECT_TRUE(JsonValue::Parse(answer->body, doc));
    const JsonValue* id = doc.Find("data")->Find("entity")->Find("id");
    return std::stoull(id->AsString(), nullptr, 16);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Service> service_;
  std::thread running_;
};

TEST_F(RoomsWithServiceTest, OnlyALoggedInAccountChecksIn) {
  const std::uint64_t player = Login("phone-1");
  RoomsClient owner(Lobby(), player);
  EXPECT_TRUE(owner.Checkin());
  // Someone who read the id from a room list cannot take the player's place.
  RoomsClient stranger(Lobby(), player + 1);
  EXPECT_FALSE(stranger.Checkin());
  EXPECT_EQ(server_->Counts().players, 1);
}

TEST_F(RoomsWithServiceTest, AloneOnAnotherHostTheRoomServerAsksTheBackend) {
  StartAlone("rooms-key-for-tests");
  const std::uint64_t player = Login("phone-2");
  RoomsClient owner(Lobby(), player);
  EXPECT_TRUE(owner.Checkin());
  RoomsClient stranger(Lobby(), player + 1);
  EXPECT_FALSE(stranger.Checkin());
}

TEST_F(RoomsWithServiceTest, ARoomServerWithoutTheRightKeyAdmitsNobody) {
  StartAlone("guessed");
  RoomsClient owner(Lobby(), Login("phone-3"));
  EXPECT_FALSE(owner.Checkin());
}

}  // namespace
}  // namespace cs::test
