/*
 * Plays the resume countdown frame by frame and checks its lamps, the steps it reports, its
 * removal and its early completion. Start builds a countdown with a one-second interval and
 * subscribes to its step event, so steps holds the events in the order they were raised. The
 * countdown destroys itself, so the tests ask handle, not a plain reference, whether it still
 * exists.
 */
#include "ui/hud/pause_countdown.h"
#include "engine/ui/graphic.h"
#include "hud_fixture.h"
#include "ui/hud/hud_templates.h"

#include <vector>

namespace cs::test {
namespace {

class CountdownTest : public HudTest {
 protected:
  PauseCountdown& Start() {
    auto& countdown = Make<PauseCountdown>(PauseCountdown::kTemplate);
    countdown.Init("RESUME", 1.0f);
    countdown.onCountdown.Add([this](int step) { steps.push_back(step); });
    handle = countdown;
    return countdown;
  }
  /// Which of red 1-3 and the greens are lit.
  std::vector<bool> Lamps() const {
    const PauseCountdown& c = handle.Get();
    return {c.red1->Active(),   c.red2->Active(),   c.red3->Active(),
            c.green1->Active(), c.green2->Active(), c.green3->Active()};
  }

  Ref<PauseCountdown> handle;
  std::vector<int> steps;
};

TEST_F(CountdownTest, LightsRedLampsSinglyASecondApartThenGreenAtThreeSeconds) {
  Start();
  // Frames are absolute, so the loop steps just the difference: from 59 to 62 it runs 3 frames.
  // The samples at 62, 122 and 182 stand two frames past a whole second, which leaves room for
  // rounding in the summed frame time.
  struct Moment {
    int frames;  // since the start, at 60 per second
    std::vector<bool> lamps;
    std::vector<int> steps;
  };
  const Moment moments[] = {
      {1, {true, false, false, false, false, false}, {}},
      {59, {true, false, false, false, false, false}, {}},
      {62, {false, true, false, false, false, false}, {1}},
      {122, {false, false, true, false, false, false}, {1, 2}},
      {182, {false, false, false, true, true, true}, {1, 2, 3}},
  };
  int run = 0;
  for (const Moment& moment : moments) {
    Step(moment.frames - run);
    run = moment.frames;
    EXPECT_EQ(Lamps(), moment.lamps) << "after " << moment.frames << " frames";
    EXPECT_EQ(steps, moment.steps) << "after " << moment.frames << " frames";
  }
  EXPECT_EQ(handle->titleText->GetText(), "RESUME") << "the title shows from the first lamp";
}

TEST_F(CountdownTest, EndsWithStepFourThenFliesOffAndDestroysItself) {
  Start();
  // Four seconds and two frames: step 4 has marked the countdown for removal, but it is still
  // alive while it flies off.
  Step(242);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(handle->remove);
  Step(60);
  EXPECT_FALSE(handle) << "gone once above the removal height";
  EXPECT_EQ(steps.size(), 4u);
}

TEST_F(CountdownTest, KeepsCountingWhileTheRaceIsPaused) {
  RaceFlags::Paused = true;
  Start();
  Step(122);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(CountdownTest, ForceCompleteGoesGreenRaisesItsStepOnceAndClearsTheCountdownFlag) {
  RaceFlags::PauseCountdowning = true;
  PauseCountdown& countdown = Start();
  Step(62);
  countdown.ForceComplete(3);
  EXPECT_EQ(steps, (std::vector<int>{1, 3}));
  EXPECT_EQ(Lamps(), (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_FALSE(RaceFlags::PauseCountdowning) << "pausing must be allowed again";
  countdown.ForceComplete(3);
  // Two more intervals, in which an unforced countdown would have gone on to raise steps 2 and 3.
  Step(120);
  EXPECT_EQ(steps, (std::vector<int>{1, 3})) << "no second event and never step 4";
}

TEST_F(CountdownTest, ForceCompleteAfterTheNaturalEndDoesNothing) {
  PauseCountdown& countdown = Start();
  Step(242);
  // Set again after the end, so a late ForceComplete that cleared the flag would be caught here.
  RaceFlags::PauseCountdowning = true;  // a newer countdown's
  countdown.ForceComplete(3);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(RaceFlags::PauseCountdowning);
}

TEST_F(CountdownTest, StartsBelowTheRemovalHeightOnEveryScreen) {
  for (Vec2 screen : {Vec2{853, 480}, Vec2{1280, 720}, Vec2{2400, 1080}}) {
    ui.SetScreenSize(screen);
    Start();
    Step();
    EXPECT_LT(handle->GetNode().Position().y, PauseCountdown::kRemoveHeight) << screen.x << "x" << screen.y;
    // Start points handle at a new countdown each round, so the old one goes before the next
    // screen size.
    handle->GetNode().Destroy();
    Step();
  }
}

}  // namespace
}  // namespace cs::test
