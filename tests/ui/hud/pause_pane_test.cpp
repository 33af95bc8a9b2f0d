/*
 * Taps the pause pane's buttons and checks which race operation each one calls, that the pane
 * still stands during the call and that it goes afterwards. RecordingRace keeps a log of the
 * operations, and Open gives it a handle to the new pane so that it can tell a call made too late.
 * The tests compare the whole log, so an extra or repeated call fails too.
 */
#include "ui/hud/pause_pane.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "events/race/race.h"
#include "hud_fixture.h"

#include <string>
#include <vector>

namespace cs::test {
namespace {

/// Records the operations the pane calls, and whether the pane still stood when each ran.
class RecordingRace final : public Race {
 public:
  std::vector<std::string> calls;
  Ref<PausePane> pane;

  void DoInit() override {}
  void Begin() override {}
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
  void DoLateUpdate(float) override {}
  void PlaybackClick() override { Record("playback"); }
  void ResumeClick() override { Record("resume"); }
  void ReStartClick() override { Record("restart"); }
  void ReturnGarageClick() override { Record("garage"); }

 private:
  // A late call gets a suffix, so "resume" becomes "resume (after the pane went)" and no longer
  // equals the expected word.
  void Record(const char* what) { calls.push_back(std::string(what) + (pane.Live() ? "" : " (after the pane went)")); }
};

class PausePaneTest : public HudTest {
 protected:
  PausePaneTest() : race(Root().AddChild("Race").Add<RecordingRace>()) {}
  PausePane& Open(bool playbackEnabled) {
    PausePane* pane = PausePane::Show(race, playbackEnabled, *raceUi);
    // Renewed on each opening; otherwise Record would ask about the previous pane, which has
    // already gone.
    race.pane = *pane;
    Step();
    return *pane;
  }
  void Press(const Ref<ui::Button>& button) { Tap(ui::ElementOf(button->GetNode())); }

  RecordingRace& race;
};

TEST_F(PausePaneTest, EachExitCallsTheRaceFirstThenClosesThePane) {
  struct Case {
    // A pointer to member lets the table name a button before any pane exists; pane.*c.button then
    // picks it from the pane of that round.
    Ref<ui::Button> PausePane::*button;
    const char* call;
  };
  const Case cases[] = {{&PausePane::resumeControl, "resume"},
                        {&PausePane::restartButton, "restart"},
                        {&PausePane::homeButton, "garage"},
                        {&PausePane::playbackButton, "playback"}};
  for (const Case& c : cases) {
    race.calls.clear();
    PausePane& pane = Open(true);
    Ref<PausePane> handle(pane);
    Press(pane.*c.button);
    EXPECT_EQ(race.calls, std::vector<std::string>{c.call});
    Step();
    EXPECT_FALSE(handle) << c.call << " leaves the pane open";
  }
}

TEST_F(PausePaneTest, WithPlaybackDisabledTheOtherButtonsStillWork) {
  PausePane& pane = Open(false);
  Ref<PausePane> handle(pane);
  EXPECT_FALSE(pane.playbackButton->Interactable());
  // The tap must neither reach the race nor close the pane; the restart press below then shows
  // that the pane still takes input.
  Press(pane.playbackButton);
  EXPECT_TRUE(race.calls.empty());
  EXPECT_TRUE(handle);
  Press(pane.restartButton);
  EXPECT_EQ(race.calls, std::vector<std::string>{"restart"});
}

TEST_F(PausePaneTest, SettingsLeaveThePaneOpenAndDestroyCallsNothing) {
  PausePane& pane = Open(true);
  Ref<PausePane> handle(pane);
  Press(pane.settingButton);
  EXPECT_TRUE(handle);
  pane.Destroy();
  Step();
  EXPECT_FALSE(handle);
  EXPECT_TRUE(race.calls.empty());
}

}  // namespace
}  // namespace cs::test
