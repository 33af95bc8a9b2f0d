// The operators' grants reach the player in the garage: granted once, with one message per grant, and kept in
// the save even when the game ends while a message is still up.
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace cs::test {
namespace {

namespace fs = std::filesystem;

// Runs the game against a live test service, queues grants with operator commands and checks what
// the garage pays and shows. A test starts the game, notes the purse, grants, opens the garage and
// then reads the open message boxes and the purse again. Calling Start a second time acts as a
// restart: the save folder and the service stay, while the game and the signed-in account are
// rebuilt. Grants are addressed by account id, so signing in has to come before them.
struct Purse {
  int cash = 0, gold = 0, slots = 0;
  std::string mainCarName, mainModel;
};

// Returns copies, so a purse taken before a grant keeps its numbers while the live player data
// moves on. A player without a main car gives two empty names.
Purse PurseOf(const PlayerData& player) {
  auto car = player.mainCar();
  return {player.coins, player.gems, player.carport, car ? car->carName : "", car ? car->modelName : ""};
}

/// The message boxes still open, oldest first.
std::vector<MessageBox*> OpenBoxes(GameHarness& game) {
  std::vector<MessageBox*> boxes;
  game.GetWorld().FindAll(boxes);
  // A closed box can still be found in the world; without this step a box already answered would
  // count as open.
  std::erase_if(boxes, [](MessageBox* box) { return box->closed; });
  return boxes;
}

// A null box, or one whose text is gone, gives a readable placeholder, so a comparison fails with
// a message rather than a crash.
std::string BoxText(MessageBox* box) {
  return box && box->text.Live() ? box->text->GetText() : std::string("<no box>");
}

class GrantsCompensation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service.Url().empty()) << "the service did not start";
    // The random number keeps test runs on the same machine from sharing a save.
    dir = fs::temp_directory_path() / ("cs-grants-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing, so leftover files do
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  /// Starts the game on the kept save, signed in as the same device, on the main screen.
  void Start() {
    // The account is dropped before the game it was signed in on. The game is then reset by itself
    // because assigning a new one would build it while the old one still had the same folder open.
    account.reset();
    game.reset();
    game = std::make_unique<GameHarness>(HarnessOptions{.draw = false, .dataDir = dir});
    ASSERT_TRUE(UiDriver(*game).WaitForScene("Scenes/UI/Main"));
    account = SignIn(*game, service, "grants-device");
    ASSERT_TRUE(account);
  }
  void OpenGarage() {
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(UiDriver(*game).WaitForScene("Scenes/UI/Garage"));
  }
  bool WaitForBox() {
    return RunUntil(*game, [&] { return !OpenBoxes(*game).empty(); });
  }
  /// Once the garage's reload has settled and the box has flipped in, as a player would.
  void TapOk() {
    ASSERT_TRUE(game->WaitFor([] { return !PageManager::isLoading; }));
    game->Frames(30);
    UiDriver driver(*game);
    ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
  }
  /// Long enough for the garage's check to have answered.
  void Settle() { RunUntil(*game, {}, 1.5); }
  // Ends the run but leaves the folder and the service, so the next Start finds the same save.
  void Stop() {
    account.reset();
    game.reset();
  }

  // Members are destroyed in reverse order: the account goes first, then the game, and the service
  // outlives both.
  LiveService service;
  fs::path dir;
  std::unique_ptr<GameHarness> game;
  std::unique_ptr<SignedIn> account;
};

TEST_F(GrantsCompensation, ProductsAreGrantedOnceWithAMessageEachAndTheCarBecomesTheMainCar) {
  Start();
  const Purse before = PurseOf(*DataManager::Ins().playerData);
  // The list has stray spaces and an unknown name. Two messages are expected from it, gold60 first
  // and voskfc second, and none for the unknown one.
  ASSERT_EQ(service.Operator("grant " + account->accountId + " products \" gold60 , voskfc,unknown\""), 0);
  OpenGarage();

  ASSERT_TRUE(WaitForBox());
  EXPECT_EQ(BoxText(OpenBoxes(*game).front()), "Compensation\n+<color=#FFEE00>^60</color>");
  TapOk();
  // Waits for an open box with a different text, so neither a moment without boxes nor the first
  // box still standing ends the wait.
  ASSERT_TRUE(RunUntil(*game, [&] {
    auto boxes = OpenBoxes(*game);
    return !boxes.empty() && BoxText(boxes.front()) != "Compensation\n+<color=#FFEE00>^60</color>";
  }));
  EXPECT_EQ(BoxText(OpenBoxes(*game).front()),
            "Compensation\n+<color=#FFFFFF>$100000</color> +<color=#FFEE00>^100</color> +1slot +car");
  TapOk();
  ASSERT_TRUE(game->WaitFor([&] { return OpenBoxes(*game).empty(); }));

  const PlayerData& player = *DataManager::Ins().playerData;
  const Purse after = PurseOf(player);
  // 60 from gold60 and 100 from the voskfc pack make 160; the cash and the slot come from the pack
  // alone.
  EXPECT_EQ(after.gold, before.gold + 160);
  EXPECT_EQ(after.cash, before.cash + 100000);
  EXPECT_EQ(after.slots, before.slots + 1);
  EXPECT_EQ(after.mainCarName, "Grimblehawker");
  EXPECT_EQ(after.mainModel, "FC3S-VOSK");
  // Compared with plain totals rather than a difference, so these two count what was granted and
  // not what the player already had.
  EXPECT_EQ(player.givenGold, 160);
  EXPECT_EQ(player.givenCash, 100000);

  // A restart on the same save and account grants nothing again.
  Start();
  OpenGarage();
  Settle();
  // The text after << is built only when the check fails, and then the list has a front box to
  // read.
  EXPECT_TRUE(OpenBoxes(*game).empty()) << BoxText(OpenBoxes(*game).front());
  const Purse restarted = PurseOf(*DataManager::Ins().playerData);
  EXPECT_EQ(restarted.gold, after.gold);
  EXPECT_EQ(restarted.cash, after.cash);
  EXPECT_EQ(restarted.mainCarName, "Grimblehawker");

  // Granting the car again to its owner grants nothing of that pack.
  ASSERT_EQ(service.Operator("grant " + account->accountId + " products voskfc"), 0);
  Start();
  OpenGarage();
  ASSERT_TRUE(WaitForBox());
  EXPECT_EQ(BoxText(OpenBoxes(*game).front()), "You already has Grimblehawker!");
  // The pack would also bring $100000, 100 gold and a slot; an owner of the car gets none of
  // these, just the message.
  const Purse owned = PurseOf(*DataManager::Ins().playerData);
  EXPECT_EQ(owned.cash, after.cash);
  EXPECT_EQ(owned.gold, after.gold);
  EXPECT_EQ(owned.slots, after.slots);
}

TEST_F(GrantsCompensation, GrantsAreSavedBeforeTheirMessagesSoQuittingUnderAMessageKeepsThem) {
  Start();
  const Purse before = PurseOf(*DataManager::Ins().playerData);
  ASSERT_EQ(service.Operator("grant " + account->accountId + " cash 2500"), 0);
  // Two grants wait at once, so the run can be ended while the first message is up and the second
  // has not been read.
  ASSERT_EQ(service.Operator("grant " + account->accountId + " products cash30k"), 0);
  OpenGarage();
  ASSERT_TRUE(WaitForBox());
  EXPECT_EQ(BoxText(OpenBoxes(*game).front()), "Compensation\n+<color=#FFFFFF>$2500</color>");
  Stop();  // no OK pressed

  Start();
  const Purse after = PurseOf(*DataManager::Ins().playerData);
  // Read before the garage is opened again, so the 2500 + 30000 = 32500 must come from the save
  // and not from a second visit.
  EXPECT_EQ(after.cash, before.cash + 2500 + 30000);
  OpenGarage();
  Settle();
  EXPECT_TRUE(OpenBoxes(*game).empty());
}

TEST_F(GrantsCompensation, WhenTheKeysCannotBeRemovedNothingIsGrantedAndTheyWaitForTheNextRun) {
  Start();
  const Purse before = PurseOf(*DataManager::Ins().playerData);
  ASSERT_EQ(service.Operator("grant " + account->accountId + " gold 7"), 0);
  // Makes the update call fail that would remove the granted keys from the account.
  ASSERT_EQ(service.Operator("fault userData/update 1123 1"), 0);
  OpenGarage();
  Settle();
  EXPECT_TRUE(OpenBoxes(*game).empty());
  // Gold paid while its key stayed on the account would be paid again in the next run, so a failed
  // removal must pay nothing.
  EXPECT_EQ(PurseOf(*DataManager::Ins().playerData).gold, before.gold);

  Start();
  OpenGarage();
  ASSERT_TRUE(WaitForBox());
  EXPECT_EQ(BoxText(OpenBoxes(*game).front()), "Compensation\n+<color=#FFEE00>^7</color>");
  EXPECT_EQ(PurseOf(*DataManager::Ins().playerData).gold, before.gold + 7);
}

}  // namespace
}  // namespace cs::test
