// The whole game as a new player meets it, through the real interface against the real service: the first start
// asks for ad consent and offers a new game, the driver is named, the solo tutorial and a driven run pay a reward,
// the garage sells a part, the livery editor paints a layer, a battle against the AI goes to its final pane and
// its replay is saved; a restart keeps all of it and plays the replay; the account registers and a second device
// logs in to it with the same cars and money; then the two devices race each other online through the service's
// own room server. Each device is a game in a process of its own, forked before anything starts a thread.
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/pf_account.h"
#include "backend/upload_queuer.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/part.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/color_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/part_define.h"
#include "data/player_data.h"
#include "events/race/battle_ai_race.h"
#include "events/race/race_manager.h"
#include "events/race/replay_race.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_file.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_part_item.h"
#include "garage/ui_part_item_list.h"
#include "livery/editor/d_layer_toolbar.h"
#include "livery/editor/decal_library.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/car_decal.h"
#include "livery/model/decal_data.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "online/screens/net_create.h"
#include "online/screens/net_list.h"
#include "online/screens/net_main.h"
#include "online/screens/net_room.h"
#include "online/screens/region_chooser.h"
#include "scenarios/accounts_support.h"
#include "support/game_processes.h"
#include "support/garage_walk.h"
#include "support/key_driver.h"
#include "support/log_guard.h"
#include "support/member_game.h"
#include "support/menu_walk.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace cs::test {
namespace {

using namespace std::chrono_literals;

constexpr int kLongestRun = 240 * 60;  // frames of driving before a run is given up
constexpr auto kStepLimit = 600s;      // the longest step: a battle's two runs on a loaded machine
constexpr auto kOnlineWait = 120s;     // for an answer over the network, frames paced as real ones
constexpr const char* kEmail = "kei@countersteer.example";
constexpr const char* kPassword = "sideways99";

RaceManager* Manager() {
  return RaceManager::instance.TryGet();
}

template <class R>
R* CurrentRace() {
  RaceManager* manager = Manager();
  return manager ? dynamic_cast<R*>(manager->currentRace.TryGet()) : nullptr;
}

/// One device: a game in its own process with a data folder of its own, started, restarted and played step by
/// step on the test's word. Each step answers "done STEP" with what it saw, or "fail STEP: why".
class Device final : public MemberGame {
 public:
  Device(ProcessLink& link, const std::string& name) : MemberGame(link), folder_(name) {}

 protected:
  GameHarness* Game() override { return game_.get(); }

  bool Do(const std::string& command, std::istringstream& words) override {
    step_ = command;
    return Carry(command, words);
  }

 private:
  bool Carry(const std::string& command, std::istringstream& words) {
    using Action = bool (Device::*)();
    static const std::map<std::string, Action> plain = {{"consent", &Device::Consent},
                                                        {"new-game", &Device::NewGame},
                                                        {"solo", &Device::Solo},
                                                        {"buy", &Device::Buy},
                                                        {"livery", &Device::Livery},
                                                        {"battle", &Device::Battle},
                                                        {"save-replay", &Device::SaveReplay},
                                                        {"quit", &Device::Quit},
                                                        {"kept", &Device::Kept},
                                                        {"play-replay", &Device::PlayReplay},
                                                        {"register", &Device::Register},
                                                        {"log-in", &Device::LogIn},
                                                        {"online", &Device::GoOnline},
                                                        {"create-room", &Device::CreateRoom},
                                                        {"join-room", &Device::JoinRoom},
                                                        {"members", &Device::Members},
                                                        {"start-race", &Device::StartRace},
                                                        {"racing", &Device::Racing},
                                                        {"own-car", &Device::OwnCar},
                                                        {"other-car", &Device::OtherCar},
                                                        {"see-moving", &Device::SeeMoving}};
    if (const auto it = plain.find(command); it != plain.end()) return (this->*it->second)();
    const auto word = [&] {
      std::string next;
      words >> next;
      return next;
    };
    if (command == "first-start") return FirstStart(word());
    if (command == "name") return Name(word());
    if (command == "restart") return Restart(word());
    if (command == "own-game") {
      const std::string url = word();
      return OwnGame(url, word());
    }
    return Fail("unknown step");
  }

  /// The step's answer; a failed check or a logged error on the way fails it.
  bool Done(const std::string& what = {}) {
    if (::testing::Test::HasFailure()) return Fail("an error was logged");
    return Reply("done " + step_ + (what.empty() ? "" : " " + what));
  }
  bool Fail(const std::string& why) { return MemberGame::Fail(step_ + ": " + why); }

  GameHarness& G() { return *game_; }
  PlayerData& Profile() { return *DataManager::Ins().playerData; }
  CarData& Car() { return *Profile().mainCar(); }

  /// Taps a widget by name or the one held; false, with the reason said to the test, when a finger could not.
  bool Tap(const std::string& name) {
    UiDriver ui(G());
    if (ui.Tap(name)) return true;
    return Fail(ui.LastError());
  }
  bool Tap(const Node& node) {
    UiDriver ui(G());
    if (ui.Tap(node)) return true;
    return Fail(ui.LastError());
  }
  template <class W>
  bool Tap(const Ref<W>& widget) {
    if (!widget.Live()) return Fail("the widget is gone");
    return Tap(widget->GetNode());
  }
  /// A tap at a point of the screen, such as a pane's backdrop beside its panel.
  void TapAt(Vec2 at) {
    UiDriver ui(G());
    ui.Drag(at, at, 1);
  }
  bool WaitScene(const std::string& path, double seconds = 60) {
    return WaitReal(
        G(), [&] { return G().GetWorld().ScenePath() == path && !PageManager::isLoading; }, seconds);
  }

  // ---- The first start ----

  /// A new install on `folder`, started against the service, up to its consent form; what went wrong, if anything.
  std::string Install(const std::string& url, const std::filesystem::path& folder) {
    game_.reset();
    DataManager::Reset();
    PageManager::isLoading = false;
    RaceManager::raceData.reset();
    noAccountYet_.emplace("no account for this device");  // a new device's login finds no account
    HarnessOptions options;
    options.server = url;
    options.dataDir = folder;
    options.consentAnswered = false;
    game_ = std::make_unique<GameHarness>(options);
    UiDriver ui(G());
    if (!WaitReal(
            G(), [&] { return ui.Find("Ads/Consent decline") != nullptr; }, 30))
      return "no consent form";
    return {};
  }

  bool FirstStart(const std::string& url) {
    const std::string error = Install(url, folder_.Path());
    return error.empty() ? Done() : Fail(error);
  }

  bool Consent() {
    if (!Tap("Ads/Consent decline")) return false;
    G().Frames(5);
    UiDriver ui(G());
    if (ui.Find("Ads/Consent decline")) return Fail("the consent form stays");
    return Done();
  }

  bool NewGame() {
    UiDriver ui(G());
    if (!WaitReal(G(), [&] { return ui.Find("Account/Create game") != nullptr; })) {
      return Fail("the new-device pane never opened");
    }
    if (!Tap("Account/Create game")) return false;
    if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen");
    if (!PFAccount::IsAuthenticated()) return Fail("not logged in");
    noAccountYet_.reset();
    return Done(PFAccount::GetBackendID());
  }

  bool Name(const std::string& name) {
    UiDriver ui(G());
    if (const std::string error = NameTheDriver(G(), ui, name); !error.empty()) return Fail(error);
    if (Profile().playerName != name) return Fail("the driver is called \"" + Profile().playerName + "\"");
    return Done();
  }

  // ---- Solo, the garage and the livery ----

  /// The intro's full-screen catcher, then the run driven with the keys until `ended`.
  bool DriveRun(DriftCarV4& car, const std::function<bool()>& ended) {
    RaceManager* manager = Manager();
    const auto path = manager ? manager->scorerPath() : nullptr;
    if (!path || !path->points) return Fail("no course path");
    KeyDriver keys(G(), car, *path->points, 0.2f);
    int frames = 0;
    const bool done = keys.DriveUntil(
        [&] {
          ++frames;
          return ended();
        },
        kLongestRun);
    keys.ReleaseAll();
    driven_ += frames / 60.0f;
    return done || Fail("the run never ended");
  }

  /// From the main screen through the mode's card and tutorial onto its first track, and the intro tapped; the
  /// race, or none when that failed (and was said).
  template <class R>
  R* Enter(const std::string& modeButton) {
    UiDriver ui(G());
    if (const std::string error = ChooseFirstTrack(G(), ui, modeButton); !error.empty()) {
      Fail(error);
      return nullptr;
    }
    if (!ui.WaitFor([] { return CurrentRace<R>() && !PageManager::isLoading; }, 1200)) {
      Fail(modeButton + ": the track did not load");
      return nullptr;
    }
    G().Seconds(1);
    return Tap("tap") ? CurrentRace<R>() : nullptr;
  }

  bool Solo() {
    const int before = Profile().coins;
    SoloRace* entered = Enter<SoloRace>("RaceType/SOLO");
    if (!entered) return false;
    SoloRace& race = *entered;
    if (!race.car.Live()) return Fail("no car");
    UiDriver ui(G());
    G().Seconds(3.1f);
    if (race.state != SoloRace::State::InTrack) return Fail("no go after the countdown");
    if (!DriveRun(race.car.Get(), [&] { return race.finished; })) return false;
    if (!ui.WaitFor([&] { return FindShown<SoloScorePane>(G().GetWorld()) != nullptr; }, 300)) {
      return Fail("no result pane");
    }
    G().Seconds(3);  // rows, total and reward have shown
    const int paid = Profile().coins - before;
    if (paid <= 0) return Fail("no reward for " + std::to_string(race.scorer->leadScore->finalScore) + " points");
    return Done("paid " + std::to_string(paid) + " for " +
                std::to_string(static_cast<int>(race.scorer->leadScore->finalScore)) + " points after " +
                std::to_string(static_cast<int>(driven_)) + " s of driving");
  }

  PageGarage* Garage() { return FindShown<PageGarage>(G().GetWorld()); }

  /// From the result pane into the garage, the car's front bumper, and the first bumper of the shop bought with
  /// the pane's buy button: the money goes down by its price and the car wears it.
  bool Buy() {
    if (!Tap("Main/Garage")) return false;
    if (!WaitScene("Scenes/UI/Garage")) return Fail("no garage");
    G().Frames(60);
    PageGarage* page = Garage();
    if (!page) return Fail("no garage page");
    if (const std::string error = TapTheCar(G(), *page); !error.empty()) return Fail(error);
    std::string note;
    if (const std::string error = OpenPart(G(), *page, PartType::Front_Bumper, PositionType::NA, false, note);
        !error.empty()) {
      return Fail(error);
    }
    // The first bumper of the shop that the money buys, tapped to try it on.
    UI_GarageItemPane& pane = *page->itemPane;
    std::string path;
    Price price;
    for (auto& item : pane.itemList->storeItems) {
      if (!item.Live() || item->Disabled() || !item->Define()) continue;
      if (!Tap(item->GetNode())) return false;
      G().Frames(60);
      price = pane.GetBuyPrice();
      if (price.gold == 0 && price.cash > 0 && price.cash <= Profile().coins) {
        path = item->Define()->path;
        break;
      }
    }
    if (path.empty()) return Fail("no bumper in the shop for " + std::to_string(Profile().coins));
    const int before = Profile().coins;
    if (!pane.buyButton.Live() || !pane.buyButton->GetNode().ActiveInHierarchy()) return Fail("no buy button");
    if (!Tap(pane.buyButton)) return false;
    G().Seconds(2);
    if (Profile().coins != before - price.cash) {
      return Fail("paid " + std::to_string(before - Profile().coins) + " for " + std::to_string(price.cash));
    }
    const auto fitted = Car().GetPart(PartType::Front_Bumper, PositionType::NA);
    if (!fitted || fitted->path != path) return Fail("the bought bumper is not on the car");
    bumper_ = path;
    if (!Tap(page->backButton)) return false;
    G().Frames(60);
    return Done(path + " for " + std::to_string(price.cash));
  }

  /// The paint section's body livery button, the toolbar's add button, the library's first sticker and its OK,
  /// then the editor's apply: the car's livery has one layer.
  bool Livery() {
    PageGarage* page = Garage();
    if (!page) return Fail("not in the garage");
    if (page->pageStack().Count() < 2) {
      if (const std::string error = TapTheCar(G(), *page); !error.empty()) return Fail(error);
    }
    if (!Tap(page->colorTab)) return false;
    G().Frames(40);
    if (!Tap(page->decalButton)) return false;
    G().Frames(20);
    UI_DecalPane* pane = FindShown<UI_DecalPane>(G().GetWorld());
    if (!pane) return Fail("the livery editor did not open");
    if (!pane->toolbar.Live()) return Fail("no toolbar");
    if (!Tap(pane->toolbar->addButton)) return false;
    G().Frames(10);
    DecalLibrary* library = pane->library.TryGet();
    if (!library || !library->GetNode().ActiveInHierarchy()) return Fail("the library did not open");
    const auto first = std::find_if(library->items.begin(), library->items.end(), [](const auto& item) {
      return item.button.Live() && item.button->GetNode().ActiveInHierarchy();
    });
    if (first == library->items.end()) return Fail("the library shows nothing");
    if (!Tap(first->button)) return false;
    G().Frames(5);
    if (!Tap(library->okButton)) return false;
    G().Frames(10);
    if (!Tap(pane->applyButton)) return false;
    G().Frames(10);
    const auto decal = Car().bodyDecal;
    const auto root = decal && decal->binary ? CarDecal::Decode(*decal->binary) : nullptr;
    if (!root || root->childrenCount != 1) return Fail("the car's livery has no layer");
    livery_ = *decal->binary;
    page->BackButtonClicked();
    G().Frames(30);
    return Done();
  }

  // ---- A battle and its replay ----

  /// Taps a run's pane on its backdrop, beside the panel, until it has shown everything and closed.
  bool TapThroughRunPane() {
    for (int tap = 0; tap < 20; ++tap) {
      if (!FindShown<BattleTurnScorePane>(G().GetWorld())) return true;
      TapAt({24, 24});
      G().Frames(20);
    }
    return Fail("the run's pane never closed");
  }

  bool Battle() {
    // Back to the main screen from the garage.
    PageGarage* page = Garage();
    while (page && page->pageStack().Count() > 1) {
      page->BackButtonClicked();
      G().Frames(20);
    }
    if (page && !Tap(page->backButton)) return false;
    if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen");
    G().Frames(10);
    BattleAIRace* entered = Enter<BattleAIRace>("RaceType/BATTLE");
    if (!entered) return false;
    BattleAIRace& race = *entered;
    if (!race.heroCar.Live()) return Fail("no car");
    UiDriver ui(G());
    for (int run = 1; run <= 2; ++run) {
      G().Seconds(3.1f);
      if (race.state != BattleAIRace::State::InTrack) return Fail("run " + std::to_string(run) + " did not start");
      if (!DriveRun(race.heroCar.Get(), [&] { return race.state == BattleAIRace::State::AfterTrack; })) return false;
      if (!ui.WaitFor([&] { return FindShown<BattleTurnScorePane>(G().GetWorld()) != nullptr; }, 600)) {
        return Fail("no pane after run " + std::to_string(run));
      }
      G().Seconds(2);
      if (!TapThroughRunPane()) return false;
    }
    if (!ui.WaitFor([&] { return FindShown<BattleFinalScorePane>(G().GetWorld()) != nullptr; }, 600)) {
      return Fail("no final pane");
    }
    G().Seconds(4);
    BattleFinalScorePane& pane = *FindShown<BattleFinalScorePane>(G().GetWorld());
    return Done(std::string(pane.PlayerWon() ? "won" : "lost") + " after " + std::to_string(static_cast<int>(driven_)) +
                " s of driving in all");
  }

  /// The final pane's replay, the replay bar's save; the file is written where the settings find it.
  bool SaveReplay() {
    std::error_code ignored;
    std::filesystem::remove(PlaybackFile::DEFAULT_PATH(), ignored);
    if (!Tap("Replay")) return false;
    G().Frames(30);
    if (!Tap("Replay/Save")) return false;
    UIPleaseWait* wait = FindShown<UIPleaseWait>(G().GetWorld());
    if (!wait) return Fail("no saving notice");
    if (!WaitReal(
            G(), [&] { return wait->clickToForceClose == 0; }, 60))
      return Fail("the write never finished");
    if (!wait->text.Live() || wait->text->GetText() != "Saved") return Fail("the notice does not say Saved");
    if (!std::filesystem::exists(PlaybackFile::DEFAULT_PATH())) return Fail("no replay file");
    TapAt({640, 360});
    G().Frames(10);
    return Done();
  }

  /// The game is closed as a player closes it; its data folder stays.
  bool Quit() {
    record_ = {Profile().playerName, Profile().coins, Profile().cars.size()};
    game_.reset();
    DataManager::Reset();
    PageManager::isLoading = false;
    RaceManager::raceData.reset();
    return Done();
  }

  bool Restart(const std::string& url) {
    HarnessOptions options;
    options.server = url;
    options.dataDir = folder_.Path();
    options.consentAnswered = false;  // answered once, never asked again
    game_ = std::make_unique<GameHarness>(options);
    UiDriver ui(G());
    if (!WaitReal(
            G(), [&] { return G().GetWorld().ScenePath() == "Scenes/UI/Main" || ui.Find("Ads/Consent decline"); },
            60)) {
      return Fail("no main screen");
    }
    if (ui.Find("Ads/Consent decline")) return Fail("the consent form asks again");
    return Done();
  }

  bool Kept() {
    G().Frames(30);
    if (FindShown<InputBox>(G().GetWorld())) return Fail("the name prompt asks again");
    if (Profile().playerName != record_.name) return Fail("the driver is called \"" + Profile().playerName + "\"");
    if (Profile().coins != record_.coins) {
      return Fail("money " + std::to_string(Profile().coins) + ", was " + std::to_string(record_.coins));
    }
    const auto fitted = Car().GetPart(PartType::Front_Bumper, PositionType::NA);
    if (!fitted || fitted->path != bumper_) return Fail("the bought bumper is gone");
    if (!Car().bodyDecal || Car().bodyDecal->binary != livery_) return Fail("the livery is not as applied");
    if (!std::filesystem::exists(PlaybackFile::DEFAULT_PATH())) return Fail("the saved replay is gone");
    return Done();
  }

  bool OpenSettings(const char* tab) {
    if (!Tap("Main/Settings")) return false;
    G().Frames(5);
    if (!Tap(tab)) return false;
    G().Frames(5);
    return true;
  }

  bool PlayReplay() {
    if (!OpenSettings("Settings/Replay")) return false;
    if (!Tap("Settings/Play replay")) return false;
    UiDriver ui(G());
    if (!WaitReal(
            G(), [] { return CurrentRace<ReplayRace>() != nullptr && !PageManager::isLoading; }, 60)) {
      return Fail("the replay did not open");
    }
    ReplayRace& race = *CurrentRace<ReplayRace>();
    G().Seconds(1);
    if (!Tap("tap")) return false;
    if (race.cars.empty() || !race.cars[0].Live()) return Fail("no recorded car");
    const Vec3 early = race.cars[0]->GetNode().Position();
    G().Seconds(3);
    if (glm::distance(early, race.cars[0]->GetNode().Position()) < 3) return Fail("the recorded car stands still");
    return Done(std::to_string(race.cars.size()) + " cars");
  }

  // ---- The account on two devices ----

  /// Back on the main screen: the settings' profile tab links the guest account to an e-mail and a password.
  bool Register() {
    if (!G().GetWorld().ScenePath().ends_with("Main")) {
      PageManager::LoadScene("Scenes/UI/Main");
      if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen");
    }
    if (!OpenSettings("Settings/Profile")) return false;
    if (!Tap("Settings/Link")) return false;
    G().Frames(5);
    LinkAccountPane* pane = FindShown<LinkAccountPane>(G().GetWorld());
    if (!pane) return Fail("no sign-up pane");
    pane->inputUsername->SetText("Kei");
    pane->inputEmail->SetText(kEmail);
    pane->inputPS->SetText(kPassword);
    pane->inputPsRe->SetText(kPassword);
    G().Frames(2);
    if (!Tap("Account/Sign up")) return false;
    if (!WaitReal(G(), [] { return PFAccount::IsLinked; })) return Fail("not registered");
    // "Account linked" and OK, then the settings close.
    UiDriver ui(G());
    if (!WaitReal(G(), [&] { return FindShown<MessageBox>(G().GetWorld()) != nullptr; })) return Fail("no word of it");
    G().Frames(30);
    if (!Tap("OK")) return false;
    G().Frames(30);
    if (ui.Find("Settings/Done") && !Tap("Settings/Done")) return false;
    G().Frames(30);
    if (const std::string covered = ui.Reachable("Main/Play"); !covered.empty()) return Fail(covered);
    // The progress reaches the service before the other device asks for it.
    if (!WaitReal(G(), [] {
          UploadQueuer* queue = UploadQueuer::Ins();
          return queue && !queue->IsUploading() && !queue->IsDataWaiting();
        })) {
      return Fail("the progress was not uploaded");
    }
    return Done(Holdings());
  }

  std::string Holdings() {
    return "coins " + std::to_string(Profile().coins) + " cars " + std::to_string(Profile().cars.size());
  }

  bool LogIn() {
    UiDriver ui(G());
    if (!WaitReal(G(), [&] { return ui.Find("Account/Log in") != nullptr; })) return Fail("no new-device pane");
    if (!Tap("Account/Log in")) return false;
    G().Frames(2);
    LoginAccountPane* pane = FindShown<LoginAccountPane>(G().GetWorld());
    if (!pane) return Fail("no log-in pane");
    pane->inputUsername->SetText(kEmail);
    pane->inputPS->SetText(kPassword);
    if (!Tap("Account/Log in now")) return false;
    if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen after the log-in");
    noAccountYet_.reset();
    return Done(Holdings());
  }

  /// The device starts again from nothing, for a player of its own: consent, a new game and a name.
  bool OwnGame(const std::string& url, const std::string& name) {
    own_.emplace(folder_.Path().filename().string() + "-own");
    if (const std::string error = Install(url, own_->Path()); !error.empty()) return Fail(error);
    UiDriver ui(G());
    if (!ui.Tap("Ads/Consent decline")) return Fail(ui.LastError());
    if (!WaitReal(G(), [&] { return ui.Find("Account/Create game") != nullptr; })) return Fail("no new-device pane");
    if (!Tap("Account/Create game")) return false;
    if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen");
    noAccountYet_.reset();
    if (const std::string error = NameTheDriver(G(), ui, name); !error.empty()) return Fail(error);
    return Done(PFAccount::GetBackendID());
  }

  // ---- Online ----

  bool GoOnline() {
    if (!G().GetWorld().ScenePath().ends_with("Main")) {
      PageManager::LoadScene("Scenes/UI/Main");
      if (!WaitScene("Scenes/UI/Main")) return Fail("no main screen");
    }
    if (!Tap("Main/Play")) return false;
    if (!WaitScene("Scenes/UI/Play")) return Fail("no play screen");
    G().Frames(2);
    if (!Tap("Play/Multiplayer")) return false;
    G().Frames(5);
    // A guest account registers first; the online screens follow the sign-up.
    if (LinkAccountPane* pane = FindShown<LinkAccountPane>(G().GetWorld())) {
      const std::string name = Profile().playerName;
      pane->inputUsername->SetText(name);
      pane->inputEmail->SetText(name + "@countersteer.example");
      pane->inputPS->SetText(kPassword);
      pane->inputPsRe->SetText(kPassword);
      G().Frames(2);
      if (!Tap("Account/Sign up")) return false;
      if (!WaitReal(G(), [] { return PFAccount::IsLinked; })) return Fail("not registered for online play");
    }
    // A first visit asks for the region, the fastest chosen.
    UiDriver ui(G());
    const auto signedIn = [] { return Online::Lobby::Exists() && Online::Lobby::Ins().IsSignin; };
    const auto chooser = [&] { return FindShown<Online::RegionChooser>(G().GetWorld()); };
    // Its OK waits for a region, which the first ping answer chooses.
    const auto asked = [&] { return chooser() && chooser()->okButton.Live() && chooser()->okButton->Interactable(); };
    if (!Until([&] { return signedIn() || asked(); }, kOnlineWait)) return Fail("no region chosen and no check-in");
    if (!signedIn() && !Tap(chooser()->okButton)) return false;
    if (!Until(signedIn, kOnlineWait)) return Fail("no check-in at the room server");
    return Done(std::string(Online::RegionName(Online::OnlineManager::Ins().ChoosedRegion())));
  }

  bool CreateRoom() {
    if (!Tap("Online/Join")) return false;
    if (!Until([&] { return Screen<Online::NetList>() && !PageManager::isLoading; }, kOnlineWait))
      return Fail("no room list");
    Frames(10);
    if (!Tap(Screen<Online::NetList>()->createButton)) return false;
    if (!Until([&] { return Screen<Online::NetCreate>() && !PageManager::isLoading; }, kOnlineWait))
      return Fail("no room form");
    Frames(10);
    Online::NetCreate& form = *Screen<Online::NetCreate>();
    if (!Tap(form.modeTag[0])) return false;
    if (!Tap(form.nextButton)) return false;
    if (!Until([&] { return G().GetWorld().ScenePath() == "Scenes/UI/Track" && !PageManager::isLoading; },
               kOnlineWait)) {
      return Fail("no track screen");
    }
    Frames(5);
    UI_TrackItem* first = FindShown<UI_TrackItem>(G().GetWorld());
    if (!first) return Fail("no track to choose");
    if (!Tap(first->GetNode())) return false;
    if (!Tap("Track/Next")) return false;
    if (!Until([&] { return Screen<Online::NetRoom>() && Room() && !PageManager::isLoading; }, kOnlineWait)) {
      return Fail("no room screen");
    }
    Frames(10);
    return Done(Room()->name);
  }

  bool JoinRoom() {
    if (!Tap("Online/Join")) return false;
    if (!Until([&] { return Screen<Online::NetList>() && !PageManager::isLoading; }, kOnlineWait))
      return Fail("no room list");
    Online::NetList& list = *Screen<Online::NetList>();
    std::vector<Online::RoomListItem*> rows;
    if (!Until(
            [&] {
              rows.clear();
              G().GetWorld().FindAll(rows);
              std::erase_if(rows, [](auto* row) { return !row->GetNode().ActiveInHierarchy() || !row->Data(); });
              return !list.waitingFreshBack && !rows.empty();
            },
            kOnlineWait)) {
      return Fail("the room list stays empty");
    }
    if (!Tap(rows.front()->button)) return false;
    if (!Tap(list.joinButton)) return false;
    if (!Until([&] { return Screen<Online::NetRoom>() && Room() && !PageManager::isLoading; }, kOnlineWait)) {
      return Fail("no room screen");
    }
    Frames(10);
    return Done(Room()->name);
  }

  /// The room's member rows: each shows its player's name.
  bool Members() {
    if (!Until([] { return Room() && Room()->players.size() == 2; }, kOnlineWait)) return Fail("not two in the room");
    Frames(30);
    std::vector<Online::PlayerListItem*> rows;
    G().GetWorld().FindAll(rows);
    std::vector<std::string> names;
    for (Online::PlayerListItem* row : rows) {
      if (row->GetNode().ActiveInHierarchy() && row->Data() && row->driverText.Live()) {
        names.push_back(row->driverText->GetText() + " in " + row->carNameText->GetText());
      }
    }
    std::sort(names.begin(), names.end());
    std::string shown;
    for (const std::string& name : names) shown += (shown.empty() ? "" : ", ") + name;
    return Done(shown);
  }

  bool StartRace() {
    Online::NetRoom* screen = Screen<Online::NetRoom>();
    if (!screen || !screen->startButton.Live()) return Fail("no room screen");
    if (!Until([&] { return screen->startButton->Interactable(); }, kOnlineWait)) return Fail("start stays disabled");
    if (!Tap(screen->startButton)) return false;
    return Racing();
  }

  bool Racing() {
    if (!Until([] { return FreeRace() && FreeRace()->hasBegin; }, kOnlineWait)) return Fail("the race did not begin");
    Online::FreeRunOnline& race = *FreeRace();
    RaceManager* rm = Manager();
    const auto path = rm ? rm->scorerPath() : nullptr;
    if (!race.car.Live() || !path || !path->points) return Fail("no own car on the course");
    Drive(race.car.Get(), *path->points);
    return Done();
  }

  /// What a car wears that its player chose: the front bumper, the livery and the body colour.
  static std::string Looks(const CarData& car) {
    const auto bumper = car.GetPart(PartType::Front_Bumper, PositionType::NA);
    const Color32 body = car.color ? car.color->body : Color32{};
    return (bumper ? bumper->path : std::string("no bumper")) + ", livery of " +
           std::to_string(car.bodyDecal ? car.bodyDecal->BinaryLength() : 0) + " bytes, body " +
           std::to_string(body.r) + "." + std::to_string(body.g) + "." + std::to_string(body.b);
  }
  /// The same of a car as built: its data, and the bumper model it was built with.
  static std::string Looks(DriftCarV4& car) {
    CarStructure* structure = car.GetNode().Get<CarStructure>();
    if (!structure || !structure->data()) return "no car data";
    Part* bumper = structure->GetPart(PartType::Front_Bumper);
    const Node* model = bumper ? bumper->transform() : nullptr;
    return Looks(*structure->data()) + ", built with " + (model ? model->Name() : std::string("no bumper"));
  }

  /// The own car in the race wears what the garage fitted.
  bool OwnCar() {
    Online::FreeRunOnline* race = FreeRace();
    if (!race || !race->car.Live()) return Fail("no own car");
    const std::string looks = Looks(race->car.Get());
    if (looks.rfind(Looks(Car()), 0) != 0) return Fail("the own car wears " + looks + " instead of " + Looks(Car()));
    if (!looks.ends_with("built with " + std::filesystem::path(bumper_).stem().string())) {
      return Fail("the own car is not built with the bought bumper: " + looks);
    }
    return Done(looks);
  }

  /// The other driver's car, as this game draws it.
  bool OtherCar() {
    Online::FreeRunOnline* race = FreeRace();
    DriftCarV4* other = nullptr;
    if (!Until(
            [&] {
              race = FreeRace();
              for (const auto& [sceneId, player] : race ? race->netPlayers : decltype(race->netPlayers){}) {
                if (player->car.Live() && player->HasDataRecieved()) other = player->car.TryGet();
              }
              return other != nullptr;
            },
            kOnlineWait)) {
      return Fail("no other car");
    }
    return Done(Looks(*other));
  }

  bool SeeMoving() {
    // Generous: on a busy machine the other game's frames come seldom.
    const auto moved = SeeOthersMove(kOnlineWait);
    return moved ? Done("moving " + std::to_string(*moved)) : Fail("the other car did not move");
  }

  struct Record {
    std::string name;
    int coins = 0;
    std::size_t cars = 0;
  };

  TempFolder folder_;
  std::optional<TempFolder> own_;
  std::unique_ptr<GameHarness> game_;
  std::optional<ExpectedError> noAccountYet_;
  std::string step_;
  std::string bumper_;
  float driven_ = 0;  // s of game time driven
  std::optional<std::vector<std::uint8_t>> livery_;
  Record record_;
};

/// The test's end of a device.
class Player {
 public:
  Player(ProcessLink& link, std::string name) : link_(link), name_(std::move(name)) {}

  /// Sends a step and waits for its answer; the assertion names the device and the step.
  ::testing::AssertionResult Step(const std::string& command) {
    link_.Send(command);
    return Await(command.substr(0, command.find(' ')));
  }
  /// Waits for the answer to a step sent before.
  ::testing::AssertionResult Await(const std::string& step) {
    std::string error;
    const auto answer = AskMember(link_, {}, "done " + step, kStepLimit, error);
    if (!answer) return ::testing::AssertionFailure() << name_ << ", " << step << ": " << error;
    said[step] = answer->empty() ? *answer : answer->substr(1);
    std::printf("%s, %s: done %s\n", name_.c_str(), step.c_str(), said[step].c_str());
    return ::testing::AssertionSuccess();
  }
  /// Sends a step without waiting, for two devices that act at once.
  void Send(const std::string& command) { link_.Send(command); }

  std::map<std::string, std::string> said;

 private:
  ProcessLink& link_;
  std::string name_;
};

TEST(WholeGame, ANewPlayerPlaysEverythingKeepsItOverARestartAndASecondDeviceAndRacesThatDeviceOnline) {
  // Both games fork before this process starts anything that runs a thread.
  GameProcesses games(1800s);
  const int first = games.Spawn([](ProcessLink& link) { return Device(link, "whole-a").Run(600s) ? 0 : 1; });
  const int second = games.Spawn([](ProcessLink& link) { return Device(link, "whole-b").Run(1500s) ? 0 : 1; });
  ASSERT_GE(second, 0);
  LiveService live(RoomPorts::Free());
  ASSERT_FALSE(live.Url().empty()) << "the service did not start";
  Player a(games.Link(first), "device A"), b(games.Link(second), "device B");

  // The first start, its account and the offline road.
  ASSERT_TRUE(a.Step("first-start " + live.Url()));
  ASSERT_TRUE(a.Step("consent"));
  ASSERT_TRUE(a.Step("new-game"));
  ASSERT_TRUE(a.Step("name Kei"));
  ASSERT_TRUE(a.Step("solo"));
  ASSERT_TRUE(a.Step("buy"));
  ASSERT_TRUE(a.Step("livery"));
  ASSERT_TRUE(a.Step("battle"));
  ASSERT_TRUE(a.Step("save-replay"));
  ASSERT_TRUE(a.Step("quit"));

  // A restart keeps it all.
  ASSERT_TRUE(a.Step("restart " + live.Url()));
  ASSERT_TRUE(a.Step("kept"));
  ASSERT_TRUE(a.Step("play-replay"));

  // The account on a second device.
  ASSERT_TRUE(a.Step("register"));
  ASSERT_TRUE(b.Step("first-start " + live.Url()));
  ASSERT_TRUE(b.Step("consent"));
  ASSERT_TRUE(b.Step("log-in"));
  EXPECT_EQ(b.said["log-in"], a.said["register"]) << "the second device has the same money and cars";

  // The two devices race each other online. One account holds one place at the room server (a second check-in
  // takes it over), so the second device's player starts a game of their own for it.
  ASSERT_TRUE(b.Step("own-game " + live.Url() + " Rin"));
  ASSERT_NE(b.said["own-game"], a.said["new-game"]);
  ASSERT_TRUE(a.Step("online"));
  ASSERT_TRUE(b.Step("online"));
  ASSERT_TRUE(b.Step("create-room"));
  ASSERT_TRUE(a.Step("join-room"));
  EXPECT_EQ(a.said["join-room"], b.said["create-room"]) << "the room joined from the list is the one made";
  ASSERT_TRUE(b.Step("members"));
  EXPECT_EQ(b.said["members"], "Kei in 13, Rin in 13") << "each member row names its player and car";
  ASSERT_TRUE(a.Step("members"));
  EXPECT_EQ(a.said["members"], b.said["members"]);
  a.Send("racing");
  ASSERT_TRUE(b.Step("start-race"));
  ASSERT_TRUE(a.Await("racing"));
  // The guest's car wears its bumper and livery in its own game and in the host's.
  ASSERT_TRUE(a.Step("own-car"));
  ASSERT_TRUE(b.Step("other-car"));
  EXPECT_EQ(b.said["other-car"], a.said["own-car"]);
  b.Send("see-moving");
  ASSERT_TRUE(a.Step("see-moving"));
  ASSERT_TRUE(b.Await("see-moving"));
  EXPECT_EQ(a.said["see-moving"], "moving 1");
  EXPECT_EQ(b.said["see-moving"], "moving 1");

  for (int i = 0; i < games.Count(); ++i) games.Link(i).Send("bye");
  const auto codes = games.WaitAll(60s);
  for (int code : codes) EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace cs::test
