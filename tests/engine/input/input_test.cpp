/*
 * Feeds events into Input by hand and checks the snapshot made from them. The On... calls report
 * what happened since the last frame, NewFrame turns that into state, and State gives access to
 * it, so events show only after Frame() has run. Presses, releases, typed text and axis motion
 * last one frame, while down holds until the release. Mouse and touch mirror each other: the left
 * button appears as finger 0, and the first finger moves the mouse.
 */
#include "engine/input/input.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

constexpr float kFrame = 1 / 60.0f;

class Injected : public testing::Test {
 protected:
  // The result is a reference into input, so a later call may change what it shows. Read what a
  // frame has to say before asking for the next one.
  const InputState& Frame() {
    input.NewFrame(kFrame);
    return input.State();
  }

  Input input;
};

// The two events cancel out if only the final key state is looked at, and a quick tap would be
// lost. So pressed, down and released are all true for this one frame and all false in the next.
TEST_F(Injected, KeyPressAndReleaseWithinOneFrameStillCountsAsPressed) {
  input.OnKey(Key::Space, true, false);
  input.OnKey(Key::Space, false, false);
  const InputState& tapped = Frame();
  EXPECT_TRUE(tapped.KeyPressed(Key::Space));
  EXPECT_TRUE(tapped.KeyDown(Key::Space));
  EXPECT_TRUE(tapped.KeyReleased(Key::Space));
  const InputState& after = Frame();
  EXPECT_FALSE(after.KeyDown(Key::Space) || after.KeyPressed(Key::Space) || after.KeyReleased(Key::Space));
}

TEST_F(Injected, HeldKeyIsPressedOnceAndDownUntilReleased) {
  input.OnKey(Key::Up, true, false);
  EXPECT_TRUE(Frame().KeyPressed(Key::Up));
  input.OnKey(Key::Up, true, true);  // the system's auto-repeat
  // The repeat keeps the key down but is no new press, so an action bound to the press fires once.
  const InputState& held = Frame();
  EXPECT_TRUE(held.KeyDown(Key::Up));
  EXPECT_FALSE(held.KeyPressed(Key::Up));
  input.OnKey(Key::Up, false, false);
  const InputState& released = Frame();
  EXPECT_FALSE(released.KeyDown(Key::Up));
  EXPECT_TRUE(released.KeyReleased(Key::Up));
}

TEST_F(Injected, MouseDoublesAsFingerZeroThroughItsPhases) {
  // The steps run in turn on the same Input, each starting from the state the one before left, so
  // their order matters.
  struct Step {
    const char* what;
    void (*act)(Input&);
    TouchPhase phase;
    Vec2 delta;
  } steps[] = {
      {"press",
       [](Input& in) {
         in.OnMouseButton(MouseButton::Left, true, {100, 50});
       },
       TouchPhase::Began,
       {0, 0}},
      {"hold", [](Input&) {}, TouchPhase::Stationary, {0, 0}},
      {"drag",
       [](Input& in) {
         in.OnMouseMove({130, 40});
       },
       TouchPhase::Moved,
       {30, -10}},
      {"lift",
       [](Input& in) {
         in.OnMouseButton(MouseButton::Left, false, {130, 40});
       },
       TouchPhase::Ended,
       {0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(input);
    const InputState& state = Frame();
    ASSERT_EQ(state.Touches().size(), 1u);
    const Touch& touch = state.Touches()[0];
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_TRUE(touch.fromMouse);
    EXPECT_EQ(touch.phase, step.phase);
    // The drag goes from (100, 50) to (130, 40), a delta of (30, -10). The lift happens at the
    // same spot and has none.
    EXPECT_EQ(touch.deltaPosition, step.delta);
  }
  // An ended touch is reported for one frame and then leaves the list.
  EXPECT_TRUE(Frame().Touches().empty());
  input.OnMouseMove({10, 10});
  EXPECT_TRUE(Frame().Touches().empty()) << "a mouse moved without a button is no touch";
}

TEST_F(Injected, FingerIdsAreSmallReusedAndInTheOrderTheyWentDown) {
  // The system's ids can be any 64-bit number; this one does not fit an int, so it cannot serve as
  // the finger id itself.
  constexpr std::uint64_t kThumb = 0x7fff'1234'5678'9abcull, kIndex = 42, kMiddle = 9;
  input.OnTouch(kThumb, TouchAction::Down, {10, 10});
  input.OnTouch(kIndex, TouchAction::Down, {500, 10});
  const auto& two = Frame().Touches();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].fingerId, 0);
  EXPECT_EQ(two[1].fingerId, 1);

  input.OnTouch(kThumb, TouchAction::Up, {10, 10});
  // The lifted finger keeps its place for this last frame, and its id is free only afterwards.
  const auto& lifting = Frame().Touches();
  ASSERT_EQ(lifting.size(), 2u);
  EXPECT_EQ(lifting[0].phase, TouchPhase::Ended);
  EXPECT_EQ(lifting[1].phase, TouchPhase::Stationary);

  // The new finger gets id 0 but comes second in the list: the order follows the time of touching
  // down, not the id.
  input.OnTouch(kMiddle, TouchAction::Down, {300, 300});
  const auto& again = Frame().Touches();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].fingerId, 1);
  EXPECT_EQ(again[1].fingerId, 0) << "the lowest free id is taken again";
  EXPECT_EQ(again[1].phase, TouchPhase::Began);
}

// A touch has only one phase per frame, so the lift waits for the next one. Code that looks for
// Began sees even the shortest tap.
TEST_F(Injected, TapWithinOneFrameBeginsThenEnds) {
  input.OnTouch(5, TouchAction::Down, {20, 20});
  input.OnTouch(5, TouchAction::Up, {20, 20});
  ASSERT_EQ(Frame().Touches().size(), 1u);
  EXPECT_EQ(input.State().Touches()[0].phase, TouchPhase::Began);
  ASSERT_EQ(Frame().Touches().size(), 1u);
  EXPECT_EQ(input.State().Touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().Touches().empty());
}

TEST_F(Injected, MouseFollowsTheFirstFingerWithoutAddingATouch) {
  input.OnTouch(77, TouchAction::Down, {200, 100});
  input.OnTouch(78, TouchAction::Down, {600, 100});
  const InputState& down = Frame();
  EXPECT_EQ(down.Touches().size(), 2u);
  EXPECT_TRUE(down.MousePressed(MouseButton::Left));
  EXPECT_EQ(down.MousePosition(), Vec2(200, 100));
  // The second finger's move arrives first and must not pull the mouse along; only finger 77
  // steers it.
  input.OnTouch(78, TouchAction::Move, {650, 100});
  input.OnTouch(77, TouchAction::Move, {220, 90});
  EXPECT_EQ(Frame().MousePosition(), Vec2(220, 90));
  input.OnTouch(77, TouchAction::Up, {220, 90});
  EXPECT_TRUE(Frame().MouseReleased(MouseButton::Left));
}

TEST_F(Injected, LosingFocusLetsGoOfKeysButtonsAndFingers) {
  input.OnKey(Key::W, true, false);
  input.OnMouseButton(MouseButton::Right, true, {5, 5});
  input.OnTouch(3, TouchAction::Down, {50, 50});
  // Takes one frame with all three held, so that the loss of focus ends something already under
  // way.
  Frame();
  // The releases may never reach a window without focus, and keys would stay stuck down. Keys
  // report a release as usual, but the touch ends as Canceled, so it can be told from a real lift.
  input.OnFocusLost();
  const InputState& state = Frame();
  EXPECT_FALSE(state.KeyDown(Key::W));
  EXPECT_TRUE(state.KeyReleased(Key::W));
  EXPECT_FALSE(state.MouseDown(MouseButton::Right));
  ASSERT_EQ(state.Touches().size(), 1u);
  EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Canceled);
  EXPECT_FALSE(state.Touches()[0].Live());
}

TEST_F(Injected, TypingKeepsItsOrderAndTheInputMethodComposes) {
  // Text still being composed is shown apart from typed text until OnText commits it.
  input.OnComposition("にほ", 2, 0);
  EXPECT_EQ(Frame().Composition().text, "にほ");
  EXPECT_EQ(input.State().Composition().cursor, 2);
  input.OnText("日本");
  input.OnKey(Key::LeftCtrl, true, false);
  input.OnKey(Key::V, true, false);
  input.OnKey(Key::LeftCtrl, false, false);
  input.OnKey(Key::Backspace, true, false);
  input.OnKey(Key::Backspace, true, true);
  input.OnText("a");
  const InputState& state = Frame();
  EXPECT_TRUE(state.Composition().text.empty()) << "committing ends the composition";
  const auto& typed = state.Typed();
  // The committed text, the Ctrl press, V, two Backspaces and "a" make six; key releases add no
  // entry.
  ASSERT_EQ(typed.size(), 6u);
  EXPECT_EQ(typed[0].text, "日本");
  EXPECT_EQ(typed[2].key, Key::V);
  // Each stroke keeps the modifiers held at its own moment. Ctrl is up again by the end of the
  // frame, yet V still counts as Ctrl+V and the Backspace after it does not.
  EXPECT_TRUE(typed[2].ctrl);
  EXPECT_EQ(typed[3].key, Key::Backspace);
  EXPECT_FALSE(typed[3].ctrl);
  EXPECT_TRUE(typed[4].repeat);
  EXPECT_EQ(typed[5].text, "a");
  EXPECT_TRUE(Frame().Typed().empty());
}

TEST_F(Injected, MouseAxesReadATenthPerPixelAndPerNotch) {
  input.OnMouseMove({100, 100});
  // Makes (100, 100) the starting point, so that the next frame measures only the move from there.
  Frame();
  input.OnMouseMove({130, 80});
  input.OnMouseWheel({0, 2});
  const InputState& state = Frame();
  // 30 pixels right give 3, 20 down give -2, and two wheel notches give 0.2.
  EXPECT_FLOAT_EQ(state.Axis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(state.Axis("Mouse Y"), -2.0f);
  EXPECT_FLOAT_EQ(state.Axis("Mouse ScrollWheel"), 0.2f);
  // Motion belongs to its frame: with no new events the axis drops back to 0.
  EXPECT_EQ(Frame().Axis("Mouse X"), 0.0f);
  // An axis that is not known reads as 0, and the error this raises has to fall within the guard's
  // lifetime.
  test::ExpectedError guard("Horizontal");
  EXPECT_EQ(state.Axis("Horizontal"), 0.0f);
}

TEST_F(Injected, TiltClipboardAndDensityAreThere) {
  // This Input was made without a platform, yet the density must still be usable as a divisor.
  EXPECT_GT(Frame().Dpi(), 0.0f);
  input.OnAcceleration({0.5f, -0.2f, -0.8f});
  EXPECT_EQ(Frame().Acceleration(), Vec3(0.5f, -0.2f, -0.8f));
  input.SetClipboard("3F00AA");
  EXPECT_EQ(input.Clipboard(), "3F00AA");
}

TEST(CurrentInput, IsTheFirstMadeAndAnIdleOneWhenNoneIsAlive) {
  {
    // Both are gone at the closing brace, so the code after it runs with no Input alive.
    Input first, second;
    EXPECT_EQ(&Input::Current(), &first);
  }
  // With none alive there is still an object to ask, and it works like any other but has no input
  // to report.
  Input& idle = Input::Current();
  idle.NewFrame(kFrame);
  EXPECT_TRUE(idle.State().Touches().empty());
  // A newly made Input takes over from the idle one at once.
  Input app;
  EXPECT_EQ(&Input::Current(), &app);
}

}  // namespace
}  // namespace cs
