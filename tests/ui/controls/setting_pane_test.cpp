/*
 * Plays the game through its main scene and checks what the settings pane writes, shows, saves and
 * applies. Most tests start from the fixture's Open, which answers the name dialog and taps the
 * settings button, then mix real taps through the driver with direct calls on the pane's controls.
 * Results are read from process-wide objects (settings, player data, term table, caption texture)
 * that outlive a single game, so the tests that change the language set English again at the end.
 * Frames are run after an action because scenes, dialogs and panes come and go over several
 * frames.
 */
#include "data/data_manager.h"
#include "data/setting_data.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "events/replay/text_to_texture.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace cs::test {
namespace {

// Null means that no such component is in the world, which the tests also use as proof that a pane
// has closed. With several matches the first one found is returned, so a caller that wants a later
// dialog has to let the earlier one go first.
template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// The game at its main screen with the settings pane opened from its button.
class SettingPaneTest : public testing::Test {
 protected:
  SettingPaneTest() : driver(game) {}
  // The name dialog covers the way to the button, so it is waited for, filled in and confirmed,
  // and 30 frames pass before the tap. The checks are EXPECT because gtest's ASSERT macros return
  // without a value and cannot be used in a function that returns a reference. The result is valid
  // only until the pane is closed; after that it must be looked up again.
  UISettingPane& Open() {
    EXPECT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    EXPECT_TRUE(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }));
    FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    FindComponent<InputBox>(game.GetWorld())->__OK();
    driver.Frames(30);
    EXPECT_TRUE(driver.Tap("Main/Settings")) << driver.LastError();
    driver.Frames(2);
    return *FindComponent<UISettingPane>(game.GetWorld());
  }
  // Must stay declared before driver, which is constructed from it; members are built in
  // declaration order and destroyed in reverse.
  GameHarness game;
  UiDriver driver;
};

TEST_F(SettingPaneTest, ChoicesWriteTheSettingsAndLabelsRoundHalvesToEven) {
  UISettingPane& pane = Open();
  // On a straight line between the two end labels checked below, this start value lies a quarter
  // of the way along: 200 + 0.25 × 1800 = 650.
  EXPECT_EQ(pane.recordLengthText->GetText(), "650s");
  ASSERT_TRUE(driver.Tap("Settings/Very low")) << "the game tab is shown first: " << driver.LastError();
  EXPECT_EQ(SettingData::Instance().quality, 0);
  EXPECT_FALSE(pane.graphicsHigh->IsOn() || pane.graphicsMedium->IsOn()) << "one choice per setting";
  pane.smokeLess->SetIsOn(true);
  EXPECT_EQ(SettingData::Instance().smoke, 2);
  pane.fpsOn->SetIsOn(true);
  EXPECT_EQ(SettingData::Instance().fps, 1);
  // 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to 12 and 37.5
  // goes up to 38, the even neighbour both times. Rounding halves up would fail the first case and
  // cutting off the fraction would fail the second.
  struct Case {
    float volume;
    const char* label;
  } volumes[] = {{0.125f, "12%"}, {0.375f, "38%"}, {1, "100%"}};
  for (const Case& c : volumes) {
    pane.volumeSlider->SetValue(c.volume);
    EXPECT_EQ(pane.volumeText->GetText(), c.label);
  }
  pane.recordLengthSlider->SetValue(0);
  EXPECT_EQ(pane.recordLengthText->GetText(), "200s");
  pane.recordLengthSlider->SetValue(1);
  EXPECT_EQ(pane.recordLengthText->GetText(), "2000s");
}

TEST_F(SettingPaneTest, TheLayoutButtonOpensTheChosenSchemesEditorAndClosingSavesAndApplies) {
  UISettingPane& pane = Open();
  // The game tab is the one shown first, so the control choices need a switch of tab, and two
  // frames, before their button can be tapped.
  pane.GotoTag(1);
  driver.Frames(2);
  pane.controlC->SetIsOn(true);
  EXPECT_EQ(SettingData::Instance().control, 2);
  ASSERT_TRUE(driver.Tap("Settings/Edit layout")) << driver.LastError();
  driver.Frames(2);
  // The editor type depends on the scheme chosen just before: control 2 leads to the steering
  // wheel's editor.
  auto* editor = FindComponent<UIInputSteerWheelConfig>(game.GetWorld());
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver.Tap("Touch/Done")) << driver.LastError();
  driver.Frames(2);
  EXPECT_TRUE(SettingData::Instance().inputSteerWheelData->valid);
  bool closed = false;
  pane.SetCloseCallback([&] { closed = true; });
  // Read before the pane closes, so that the later comparison proves exactly one apply. The touch
  // schemes take up a stored layout when this counter changes.
  const int applied = SettingData::updateInputConfigNumber;
  ASSERT_TRUE(driver.Tap("Settings/Done")) << driver.LastError();
  driver.Frames(2);
  EXPECT_TRUE(closed);
  EXPECT_EQ(SettingData::updateInputConfigNumber, applied + 1);
  EXPECT_EQ(FindComponent<UISettingPane>(game.GetWorld()), nullptr);
  // Loading again makes the next two checks read what was stored, not what was still in memory
  // from the toggles.
  ASSERT_TRUE(SettingData::Load());
  EXPECT_EQ(SettingData::Instance().control, 2) << "the file holds the choice";
  EXPECT_TRUE(SettingData::Instance().inputSteerWheelData->valid);
}

TEST_F(SettingPaneTest, TheDeleteWordIsTakenInAnyCaseButNotWithABlank) {
  UISettingPane& pane = Open();
  // The expected state flips with every case, so a button that stopped following the text would be
  // caught. Case is ignored, but the trailing blank in the second case is not trimmed away.
  struct Case {
    const char* typed;
    bool enabled;
  } cases[] = {{"delete", true}, {"DELETE ", false}, {"DELETE", true}, {"", false}};
  for (const Case& c : cases) {
    pane.daInput->SetText(c.typed);
    EXPECT_EQ(pane.daConfirmButton->Interactable(), c.enabled) << '"' << c.typed << '"';
  }
}

TEST_F(SettingPaneTest, ARenameToABlankKeepsTheDriversName) {
  UISettingPane& pane = Open();
  // A reference into the player data, so the checks below see each rename without fetching the
  // name again.
  const std::string& name = DataManager::Ins().playerData->playerName;
  ASSERT_EQ(name, "Kei");
  // The last entry is not empty as typed, but nothing is left of it once its tags are removed, so
  // it counts as blank too.
  for (const char* blank : {"", "  ", "<i></i>"}) {
    UISettingPane::__EnterName(&pane, blank);
    EXPECT_EQ(name, "Kei") << '"' << blank << '"';
  }
  UISettingPane::__EnterName(&pane, "<b>Ren</b>");
  EXPECT_EQ(name, "Ren");
  EXPECT_EQ(pane.driverNameText->GetText(), "Ren");
}

TEST_F(SettingPaneTest, DeletingTheProgressStartsAFreshProfileOnTheSameBackendAccount) {
  UISettingPane& pane = Open();
  auto& profile = *DataManager::Ins().playerData;
  profile.SetBackendID("0123456789ABCDEF");
  profile.playerName = "Kei";
  pane.__Delete_Progress();
  driver.Frames(30);
  // Two dialogs are confirmed in turn. The frames between them matter, because the lookup takes
  // the first box it finds and the second call is meant for the follow-up.
  FindComponent<MessageBox>(game.GetWorld())->__OK();
  driver.Frames(30);
  FindComponent<MessageBox>(game.GetWorld())->__OK();
  driver.Frames(5);
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
  // Fetched through the manager again, because profile was bound before the deletion. The account
  // survives while the empty name shows that the rest began anew.
  EXPECT_EQ(DataManager::Ins().playerData->backendID, "0123456789ABCDEF");
  EXPECT_EQ(DataManager::Ins().playerData->playerName, "");
}

TEST_F(SettingPaneTest, ChoosingAnotherLanguageDrawsTheRaceCaptionsAgainAndKeepingItDoesNot) {
  auto& terms = i18n::Localization::Instance();
  // ImportCsv returns an error when it fails, so false is success. The German word is clearly
  // longer than the English one, which lets the sprite width show later which language was drawn.
  ASSERT_FALSE(terms.ImportCsv("Key,English,Deutsch\n\"Race/Score\",\"Score\",\"Punktestand\"\n", "test"));
  UISettingPane* pane = &Open();
  ASSERT_TRUE(driver.WaitFor([] { return TextToTexture::IsCompleted(); }, 30)) << "start-up draws the captions";
  const auto english = TextToTexture::texture;
  const float englishWidth = TextToTexture::GetSprite("Race/Score")->nativeSize.x;

  ASSERT_TRUE(driver.Tap("Settings/Done")) << driver.LastError();
  driver.Frames(6);
  EXPECT_EQ(TextToTexture::texture, english) << "the same language is not drawn again";

  ASSERT_TRUE(driver.Tap("Main/Settings")) << driver.LastError();
  driver.Frames(2);
  // Closing destroyed the first pane, so the old pointer must be replaced before it is used again.
  pane = FindComponent<UISettingPane>(game.GetWorld());
  ASSERT_TRUE(pane && driver.Tap("Language")) << driver.LastError();
  driver.Frames(2);
  const auto& tags = pane->languagePane->tags;
  // The index is worked out from the tag's name, so the test does not depend on the order in which
  // the languages are listed.
  pane->languagePane->__SelectionTag(static_cast<int>(std::find(tags.begin(), tags.end(), "Deutsch") - tags.begin()),
                                     nullptr);
  ASSERT_EQ(terms.CurrentLanguage(), "Deutsch");
  pane->languagePane->GetNode().SetActive(false);  // as its own close button does
  driver.Frames(1);
  ASSERT_TRUE(driver.Tap("Settings/Done")) << driver.LastError();
  // Checked with no frame in between: the drawing is spread over later frames, and the wait below
  // gives it time to finish.
  EXPECT_FALSE(TextToTexture::IsCompleted()) << "closing starts the new captions";
  ASSERT_TRUE(driver.WaitFor([] { return TextToTexture::IsCompleted(); }, 30));
  EXPECT_NE(TextToTexture::texture, english);
  EXPECT_GT(TextToTexture::GetSprite("Race/Score")->nativeSize.x, englishWidth) << "\"Punktestand\" is drawn";
  terms.SetLanguage("English");
}

TEST_F(SettingPaneTest, TheLanguageButtonNamesTheLanguageBesideItsGlobe) {
  UISettingPane& pane = Open();
  ASSERT_TRUE(pane.languageButton.Live());
  Node& button = pane.languageButton->GetNode();
  ASSERT_TRUE(button.Find("Icon") && button.Find("Label"));
  EXPECT_EQ(button.Find("Icon")->Get<ui::Text>()->GetText(), theme::kIconGlobe);
  EXPECT_EQ(button.Find("Label")->Get<ui::Text>()->GetText(), "English");
}

TEST_F(SettingPaneTest, EveryLanguageTagTakesItsOwnTap) {
  auto& terms = i18n::Localization::Instance();
  Open();
  ASSERT_TRUE(driver.Tap("Language")) << driver.LastError();
  driver.Frames(2);
  auto* tab = FindComponent<UISettingPaneLanguage>(game.GetWorld());
  ASSERT_TRUE(tab);
  ASSERT_GE(tab->tags.size(), 4u) << "the shipped table has four languages";
  // Gives every tag a name of its own, so that the driver can aim at one particular tag.
  for (std::size_t i = 0; i < tab->tags.size(); ++i) tab->tagTs[i]->SetName("Tag " + std::to_string(i));
  // Counts down with an unsigned index: the test comes before the decrement, so four tags are
  // visited as 3, 2, 1, 0 and the loop ends without using a wrapped value.
  for (std::size_t i = tab->tags.size(); i-- > 0;) {
    ASSERT_TRUE(driver.Tap("Tag " + std::to_string(i))) << driver.LastError();
    driver.Frames(1);
    EXPECT_EQ(terms.CurrentLanguage(), tab->tags[i]);
  }
  terms.SetLanguage("English");
}

// A plain test, not the fixture, because it runs two games one after the other on the same data
// directory.
TEST(SettingPaneLanguage, TheChosenLanguageIsStillChosenAfterARestart) {
  auto& terms = i18n::Localization::Instance();
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto data = std::filesystem::temp_directory_path() / ("cs-language-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  {
    // The inner block ends the first game completely before the second one opens the same data.
    GameHarness game(HarnessOptions{.dataDir = data});
    UiDriver driver(game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    ASSERT_TRUE(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }));
    FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    FindComponent<InputBox>(game.GetWorld())->__OK();
    driver.Frames(30);
    ASSERT_TRUE(driver.Tap("Main/Settings")) << driver.LastError();
    driver.Frames(2);
    ASSERT_TRUE(driver.Tap("Language")) << driver.LastError();
    driver.Frames(2);
    auto* tab = FindComponent<UISettingPaneLanguage>(game.GetWorld());
    ASSERT_TRUE(tab);
    const auto spanish = std::find(tab->tags.begin(), tab->tags.end(), "Spanish");
    ASSERT_NE(spanish, tab->tags.end());
    tab->tagTs[static_cast<std::size_t>(spanish - tab->tags.begin())]->SetName("Spanish tag");
    ASSERT_TRUE(driver.Tap("Spanish tag")) << driver.LastError();
    tab->GetNode().SetActive(false);  // as its own close button does
    driver.Frames(1);
    ASSERT_TRUE(driver.Tap("Settings/Done")) << driver.LastError();
    driver.Frames(2);
  }
  terms.Clear();  // a new start reads the table afresh
  {
    GameHarness again(HarnessOptions{.scene = "Scenes/UI/Main", .dataDir = data});
    again.Frames(10);
    EXPECT_EQ(terms.CurrentLanguage(), "Spanish");
  }
  terms.SetLanguage("English");
  // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

}  // namespace
}  // namespace cs::test
