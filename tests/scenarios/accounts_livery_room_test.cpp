// A large livery between two real games, each in its own process with its own data folder and account on the
// real service, in a room of the room server on loopback: the painter goes online with 49 layers, which the
// service hosts as one "lvy" file; the other player's game shows the painter's car in that livery. That player
// blocks the painter from the chat, finds him still in the block list after a restart, and removes him there.
// With COUNTERSTEER_TEST_PICTURES set to a folder, the second player's views are written there.
#include "backend/account_storage.h"
#include "backend/backend_service.h"
#include "backend/blacklist.h"
#include "backend/blacklist_canvas.h"
#include "backend/livery_server.h"
#include "backend/pf_account.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "events/race/race_manager.h"
#include "livery/model/car_decal.h"
#include "livery/model/decal_data.h"
#include "online/chat/chat_canvas.h"
#include "online/chat/chat_text.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "online/screens/net_list.h"
#include "online/screens/net_room.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/game_processes.h"
#include "support/live_service.h"
#include "support/member_game.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

namespace cs::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStepTimeout = 120s;

/// A chequer of 49 coloured squares over the whole body: past the hosting threshold of layer bytes.
std::optional<std::vector<std::uint8_t>> Layers() {
  const Color32 colours[] = {{255, 200, 0, 255}, {0, 90, 255, 255}, {20, 20, 20, 255}, {255, 255, 255, 255}};
  std::vector<std::shared_ptr<DecalData>> layers;
  for (int i = 0; i < 49; ++i) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = 1;
    leaf->sx = leaf->sy = 110;
    leaf->cl = colours[i % 4];
    const int column = i % 7, row = i / 7;  // a seven-by-seven grid
    leaf->Position({-0.84f + 0.28f * static_cast<float>(column), -0.84f + 0.28f * static_cast<float>(row)});
    leaf->UpdateMatrix();
    layers.push_back(leaf);
  }
  return CarDecal::EncodeToBytes(DLayerRoot::Create(layers));
}

/// One player's game in its own process, driven by lines from the test; it starts the game again on a restart.
class Member final : public MemberGame {
 public:
  Member(ProcessLink& link, fs::path dataDir, std::string driver)
      : MemberGame(link), dataDir_(std::move(dataDir)), driver_(std::move(driver)) {
    Start();
  }

 protected:
  GameHarness* Game() override { return game_.get(); }

  bool Do(const std::string& command, std::istringstream& words) override {
    if (command == "sign-in") {
      words >> url_ >> device_;
      std::string name;
      std::getline(words >> std::ws, name);
      return SignIn(name);
    }
    if (command == "server") {
      int lobbyPort = 0, gamePort = 0;
      words >> lobbyPort >> gamePort;
      Online::OnlineManager::Ins().OnRegions(
          Online::GetAvaliableRegionsResult{"b1", {"EastUs"}, {Online::Region::EastUs}});
      Online::OnlineManager::Ins().OnProbeServers(std::vector<Online::QosServer>{}, "");
      return CheckIn(lobbyPort, gamePort);
    }
    if (command == "paint") return Paint();
    if (command == "online") return GoOnline();
    if (command == "create") return CreateRoom(Online::GameMode::Free, "Paint shop", 4);
    if (command == "join") {
      int id = 0;
      words >> id;
      return JoinRoom(static_cast<std::uint16_t>(id));
    }
    if (command == "start") return TapStart(ui()) && Racing();
    if (command == "racing") return Racing();
    if (command == "see-livery") return SeeLivery();
    if (command == "shot") {
      std::string name;
      words >> name;
      return Shot(name);
    }
    if (command == "block") return Block();
    if (command == "restart") {
      Start();
      return SignIn("") && Reply("restarted");
    }
    if (command == "block-list") return BlockList();
    if (command == "remove-block") return RemoveBlock();
    return Fail("unknown command " + command);
  }

 private:
  /// A game on this member's data folder, past the name prompt of a new profile.
  void Start() {
    account_.reset();
    ui_.reset();
    game_.reset();
    game_ =
        std::make_unique<GameHarness>(HarnessOptions{.draw = true, .width = 853, .height = 480, .dataDir = dataDir_});
    ui_ = std::make_unique<UiDriver>(*game_);
    ui_->WaitForScene("Scenes/UI/Main");
    Until([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); });
    game_->Frames(30);
    std::vector<InputBox*> prompts;
    game_->GetWorld().FindAll(prompts);
    if (!prompts.empty()) {
      prompts.front()->inputer->SetText(driver_);
      game_->Frames(30);
      ui_->Tap("OK");
      game_->Frames(30);
    }
  }

  bool SignIn(const std::string& name) {
    account_ = test::SignIn(*game_, url_, device_);
    if (!account_) return Fail("sign-in");
    if (!name.empty()) {
      bool named = false;
      account_->service->Call("account/displayName", "{\"displayName\":\"" + name + "\"}",
                              [&](const auto&, const auto&) { named = true; });
      if (!Until([&] { return named; })) return Fail("display name");
    }
    Online::Lobby::Ins().SetPlayerId(ParseAccountId(account_->accountId));
    if (name.empty()) return true;
    return Reply("signed-in " + account_->accountId);
  }

  /// The layers on the main car's body, rebuilt until the livery is baked.
  bool Paint() {
    auto car = DataManager::Ins().playerData->mainCar();
    car->bodyDecal->UpdateData(Layers());
    car->PlusLiverySyn();
    MainCar::ReloadMainCar(game_->GetWorld());
    if (!Until([] { return MainCar::mainCar.Live() && MainCar::mainCar->decalTexture() != nullptr; })) {
      return Fail("the livery was not baked");
    }
    return Reply("painted " + std::to_string(car->bodyDecal->BinaryLength()));
  }

  /// Goes online as the play screen does, twice: the second time the hosted livery is reused. Replies with the
  /// account's files on the service.
  bool GoOnline() {
    for (int time = 0; time < 2; ++time) {
      bool through = false;
      ScreenHooks::startLiveryCycle([&] { through = true; });
      if (!Until([&] { return through; })) return Fail("the car was not let online");
    }
    if (!LiveryServer::currentCycle || LiveryServer::currentCycle->url.empty()) return Fail("no hosted livery");
    std::string names;
    bool answered = false;
    AccountStorage::Current()->ListFiles([&](const std::optional<BackendError>&, const std::vector<AccountFile>& list) {
      for (const auto& file : list) names += " " + file.name;
      answered = true;
    });
    if (!Until([&] { return answered; })) return Fail("no file list");
    return Reply("files" + names);
  }

  bool Racing() {
    if (!Until([] { return FreeRace() && FreeRace()->hasBegin; }, 80s)) return Fail("the race did not begin");
    return Reply("racing");
  }

  /// The other driver's car shows the livery fetched from the service; the camera turns to it.
  bool SeeLivery() {
    CarStructure* shown = nullptr;
    const bool done = Until(
        [&] {
          Online::FreeRunOnline* race = FreeRace();
          if (!race) return false;
          for (const auto& [sceneId, player] : race->netPlayers) {
            DriftCarV4* other = player->car.TryGet();
            CarStructure* structure = other ? other->GetNode().Get<CarStructure>() : nullptr;
            if (structure && !structure->loadedServerLiveryBytes().empty()) {
              shown = structure;
              return true;
            }
          }
          return false;
        },
        80s);
    if (!done) {
      std::string seen;
      if (Online::FreeRunOnline* race = FreeRace()) {
        for (const auto& [sceneId, player] : race->netPlayers) {
          DriftCarV4* other = player->car.TryGet();
          CarStructure* structure = other ? other->GetNode().Get<CarStructure>() : nullptr;
          seen += " [" + std::to_string(sceneId) + (other ? " car" : " no car") +
                  (structure && structure->data() ? " url '" + structure->data()->liveryUrl + "'" : "") + "]";
        }
      }
      return Fail("the other car shows no hosted livery:" + seen);
    }
    RaceManager* rm = RaceManager::instance.TryGet();
    if (!rm || !rm->driftCamera.Live()) return Fail("no race camera");
    rm->driftCamera->SetMainTarget(shown->GetNode());
    rm->driftCamera->SetCamera();
    Frames(90);
    const std::string url = shown->data() ? shown->data()->liveryUrl : std::string();
    return Reply("livery " + std::to_string(shown->loadedServerLiveryBytes().size()) + " from " + url);
  }

  bool Shot(const std::string& name) {
    const char* folder = std::getenv("COUNTERSTEER_TEST_PICTURES");
    if (!folder) return Reply("shot");
    Frames(2);
    const fs::path file = fs::path(folder) / ("accounts-" + name + ".png");
    if (!game_->Screenshot(file)) return Fail("shot " + name);
    return Reply("shot " + file.string());
  }

  /// The chat's block command on the other driver.
  bool Block() {
    Online::FreeRunOnline* race = FreeRace();
    Online::ChatCanvas* chat = Online::ChatCanvas::Instance();
    if (!race || race->netPlayers.empty() || !chat) return Fail("nobody to block");
    const auto other = race->netPlayers.begin()->second;
    chat->__Popup();
    Frames(10);
    chat->inputField->SetText("block#" + std::to_string(other->id_scene));
    if (!ui().Tap("Send")) return Fail("send: " + ui().LastError());
    if (!Until([&] { return PFAccount::Blacklist.IsBlocking(other->id); })) return Fail("not blocked");
    return Reply("blocked " + Online::HexId(other->id));
  }

  /// The block list opened from the settings, as the player does: its rows.
  bool BlockList() {
    for (const char* name : {"Main/Settings", "Settings/Replay", "Settings/Block list"}) {
      if (!ui().Tap(name)) return Fail(std::string(name) + ": " + ui().LastError());
      Frames(20);
    }
    BlacklistCanvas* window = nullptr;
    Until([&] {
      window = FindFirst<BlacklistCanvas>();
      return window && window->listView.Count() > 0;
    });
    if (!window) return Fail("no block list");
    std::string rows;
    for (int i = 0; i < window->listView.Count(); ++i) {
      FriendListItem* row = window->listView.GetItem(i);
      rows += " " + row->idText->GetText() + "=" + row->nameText->GetText();
    }
    return Reply("listed" + rows);
  }

  bool RemoveBlock() {
    BlacklistCanvas* window = FindFirst<BlacklistCanvas>();
    if (!window || window->listView.Count() == 0) return Fail("no row to remove");
    if (!ui().Tap("FriendRow")) return Fail("row: " + ui().LastError());
    if (!ui().Tap("Online/Remove block")) return Fail("remove: " + ui().LastError());
    if (!Until([&] { return window->listView.Count() == 0; })) return Fail("the row stays");
    return Reply("removed " + std::to_string(PFAccount::Blacklist.Count()));
  }

  template <class T>
  T* FindFirst() {
    std::vector<T*> found;
    game_->GetWorld().FindAll(found);
    return found.empty() ? nullptr : found.front();
  }
  UiDriver& ui() { return *ui_; }

  fs::path dataDir_;
  std::string driver_, url_, device_;
  std::unique_ptr<GameHarness> game_;
  std::unique_ptr<UiDriver> ui_;
  std::unique_ptr<SignedIn> account_;
};

/// Sends a command and waits for the reply that starts with `expect`; a child's failure fails the test.
std::string Ask(ProcessLink& link, const std::string& command, const std::string& expect) {
  std::string error;
  const auto answer = AskMember(link, command, expect, kStepTimeout, error);
  if (!answer) ADD_FAILURE() << command << ": " << error;
  return answer.value_or("");
}

TEST(AccountsLiveryRoom, ASecondPlayerSeesTheHostedLiveryAndTheBlockHeKeepsOutlastsARestart) {
  const fs::path root = fs::temp_directory_path() / ("cs-livery-room-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "painter");
  fs::create_directories(root / "viewer");
  // The games fork before this process starts any thread of its own.
  GameProcesses games(600s);
  const int painter =
      games.Spawn([&](ProcessLink& link) { return Member(link, root / "painter", "Lou").Run() ? 0 : 1; });
  const int viewer = games.Spawn([&](ProcessLink& link) { return Member(link, root / "viewer", "Wes").Run() ? 0 : 1; });
  ASSERT_GE(viewer, 0);

  LiveService service;
  ASSERT_FALSE(service.Url().empty()) << "the service did not start";
  rooms::RoomServerOptions options;
  options.lobbyPort = 0;
  options.gamePort = 0;
  rooms::RoomServer server(options);
  ASSERT_TRUE(server.Start());
  ProcessLink& paint = games.Link(painter);
  ProcessLink& view = games.Link(viewer);

  const std::string painterId = Ask(paint, "sign-in " + service.Url() + " painter-device Livery Lou", "signed-in ");
  Ask(view, "sign-in " + service.Url() + " viewer-device Watching Wes", "signed-in ");
  ASSERT_FALSE(HasFailure());

  // The painter goes online twice with 49 layers, as the play screen does before the online screens: one
  // hosted file.
  EXPECT_GE(std::stoi("0" + Ask(paint, "paint", "painted ")), 900);
  EXPECT_EQ(Ask(paint, "online", "files"), " lvy");
  ASSERT_FALSE(HasFailure());
  const std::string ports =
      "server " + std::to_string(server.LobbyEndpoint().port) + " " + std::to_string(server.GameEndpoint().port);
  Ask(paint, ports, "checked-in");
  Ask(view, ports, "checked-in");
  ASSERT_FALSE(HasFailure());

  const std::string roomId = Ask(view, "create", "room ");
  ASSERT_FALSE(roomId.empty());
  Ask(paint, "join " + roomId, "joined");
  ASSERT_FALSE(HasFailure());
  paint.Send("racing");
  Ask(view, "start", "racing");
  Ask(paint, "", "racing");
  ASSERT_FALSE(HasFailure());

  Ask(paint, "shot livery-seen-by-its-painter", "shot");
  const std::string seen = Ask(view, "see-livery", "livery ");
  ASSERT_FALSE(HasFailure());
  EXPECT_NE(seen.find(" from " + service.Url()), std::string::npos) << seen;
  Ask(view, "shot livery-seen-by-second-player", "shot");

  EXPECT_EQ(Ask(view, "block", "blocked "), painterId);
  ASSERT_FALSE(HasFailure());
  Ask(view, "restart", "restarted");
  EXPECT_EQ(Ask(view, "block-list", "listed"), " " + painterId + "=Livery Lou");
  Ask(view, "shot block-list-after-restart", "shot");
  EXPECT_EQ(Ask(view, "remove-block", "removed "), "0");
  Ask(view, "shot block-list-emptied", "shot");

  for (int i = 0; i < games.Count(); ++i) games.Link(i).Send("bye");
  const auto codes = games.WaitAll(30s);
  server.Stop();
  for (int code : codes) EXPECT_EQ(code, 0);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace cs::test
