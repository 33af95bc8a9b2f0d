// One account on two devices: registered on the first, logged in to on the second with the same cars and money,
// and back on the first the player chooses between the two progresses.
#include "backend/account/conflix_pd_chooser.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/pf_account.h"
#include "data/data_services.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/framework/message_box.h"
#include "ui/framework/toggle_button.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

// Returns void because ASSERT_TRUE leaves the function it stands in with a plain return. A
// reference that is no longer live thus ends Fill before the field is dereferenced.
void Fill(const Ref<ui::InputField>& field, const std::string& text) {
  ASSERT_TRUE(field.Live());
  field->SetText(text);
}

// Gives the last match of the world's search, or null when there is none, which lets it double as
// a wait condition. The world keeps ownership, so look the object up again after frames that may
// have destroyed it.
template <class T>
T* Find(test::GameHarness& game) {
  std::vector<T*> found;
  game.GetWorld().FindAll(found);
  return found.empty() ? nullptr : found.back();
}

// Three game runs share one service, each in its own block so that one game is gone before the
// next starts. The first registers with 123456 coins, the second logs in from another folder and
// uploads 5000, and the third reopens the first folder, where the local save and the cloud now
// disagree. The service and both folders live outside the blocks because they carry the state from
// run to run.
TEST(AccountsScenario, ARegisteredAccountCarriesItsProgressToASecondDeviceAndBackAsAChoice) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder first("first"), second("second");
  test::ExpectedError notFound("no account for this device");
  std::size_t cars = 0;
  {
    auto game = test::StartGame(live, first.Path());
    ASSERT_TRUE(test::CreateNewGame(*game));
    auto& profile = *DataManager::Ins().playerData;
    profile.coins = 123456;
    profile.gems = 77;
    profile.totalPlayedTime = 600;
    // Kept outside the block because the profile goes with this game; the second device compares
    // its number of cars with it.
    cars = profile.cars.size();
    ASSERT_TRUE(test::SaveAndFlush(*game));

    // The main screen asks a new driver's name first; that is not what this test is about.
    std::vector<InputBox*> boxes;
    game->GetWorld().FindAll(boxes);
    // The boxes are removed before the link pane opens, so that the driver's tap on the sign-up
    // button is not competing with the name prompt.
    for (InputBox* box : boxes) box->Destroy();
    bool registered = false;
    // The callback writes to a local by reference, so the flag must stay in scope until the wait
    // below has seen it set.
    LinkAccountPane& pane = LinkAccountPane::ShowLinkPane([&](bool ok) { registered = ok; });
    Fill(pane.inputUsername, "sideways");
    Fill(pane.inputEmail, "side@ways.example");
    Fill(pane.inputPS, "secret99");
    Fill(pane.inputPsRe, "secret99");
    game->Frames(2);
    test::UiDriver ui(*game);
    ASSERT_TRUE(ui.Tap("Account/Sign up")) << ui.LastError();
    ASSERT_TRUE(test::WaitReal(*game, [&] { return registered; }));
    EXPECT_EQ(Services().AccountDisplayName(), "sideways");
  }
  {
    auto game = test::StartGame(live, second.Path());
    test::UiDriver ui(*game);
    ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Log in") != nullptr; }));
    ASSERT_TRUE(ui.Tap("Account/Log in")) << ui.LastError();
    game->Frames(2);
    LoginAccountPane* pane = Find<LoginAccountPane>(*game);
    ASSERT_NE(pane, nullptr);
    // The login field takes the e-mail address here, although the account was registered with a
    // separate user name.
    Fill(pane->inputUsername, "side@ways.example");
    Fill(pane->inputPS, "secret99");
    ASSERT_TRUE(ui.Tap("Account/Log in now")) << ui.LastError();
    ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
    auto& profile = *DataManager::Ins().playerData;
    EXPECT_EQ(profile.coins, 123456);
    EXPECT_EQ(profile.gems, 77);
    EXPECT_EQ(profile.cars.size(), cars);
    // This upload creates the conflict for the last run: the cloud goes to 5000 coins while the
    // first folder still holds 123456. The gems stay at 77, so the two summaries there differ only
    // in the money.
    profile.coins = 5000;
    ASSERT_TRUE(test::SaveAndFlush(*game));
  }
  {
    auto game = test::StartGame(live, first.Path());
    test::UiDriver ui(*game);
    ASSERT_TRUE(test::WaitReal(*game, [&] { return Find<ConflixPDChooser>(*game) != nullptr; }))
        << "the progress of another device must be offered as a choice";
    game->Frames(2);
    ConflixPDChooser* chooser = Find<ConflixPDChooser>(*game);
    ASSERT_NE(chooser, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test: it gives 0 on a
    // match and npos otherwise. What follows the money and gems is left open, and the whole text
    // is printed on failure.
    EXPECT_EQ(chooser->remoteText->GetText().rfind("Remote - $5000 ^77", 0), 0u) << chooser->remoteText->GetText();
    EXPECT_EQ(chooser->localText->GetText().rfind("Local  - $123456 ^77", 0), 0u) << chooser->localText->GetText();
    EXPECT_FALSE(chooser->continueButton->Interactable()) << "nothing is chosen yet";
    // Local is chosen first so that the tap on Remote has something to switch off; tapping Remote
    // alone would not show that the choices exclude each other.
    ASSERT_TRUE(ui.Tap("Local")) << ui.LastError();
    ASSERT_TRUE(ui.Tap("Remote")) << ui.LastError();
    game->Frames(1);
    EXPECT_TRUE(chooser->remoteToggle->Selected());
    EXPECT_FALSE(chooser->localToggle->Selected()) << "the two choices exclude each other";
    ASSERT_TRUE(ui.Tap("Remote")) << ui.LastError();
    game->Frames(1);
    EXPECT_FALSE(chooser->continueButton->Interactable()) << "switched off again, continue waits";
    // The tap before this one cleared the selection, so Remote has to be chosen once more before
    // continue can be pressed.
    ASSERT_TRUE(ui.Tap("Remote")) << ui.LastError();
    game->Frames(1);
    ASSERT_TRUE(ui.Tap("Account/Continue")) << ui.LastError();
    ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
    EXPECT_EQ(DataManager::Ins().playerData->coins, 5000);
    EXPECT_EQ(test::ReadBytes(first.Path() / "tx.dat"), DataManager::Ins().playerData->tempBinary)
        << "the chosen cloud bytes are the local save";
  }
}

}  // namespace
}  // namespace cs
