/*
 * Checks the message box, the input box and the wait overlay on the bare world of the shared
 * fixture, without a running game. Dialogs are opened by static calls that return the live object;
 * the tests then tap through the driver or call its confirm method directly, and count what the
 * callbacks report. Time is counted in frames of 1/60 second, so Step(30) is half a second, long
 * enough for a box to flip in or out.
 */
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"

#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "framework_fixture.h"
#include "support/log_guard.h"

namespace cs::test {
namespace {

TEST_F(FrameworkTest, PressingOkTwiceRunsItsHandlerOnceEvenDuringTheFlipOut) {
  int oks = 0;
  MessageBox::ShowDialog("Saved", [&] { ++oks; }).AnimateShow();
  Step(30);
  ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
  ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();  // still flipping out
  Step(30);
  EXPECT_EQ(oks, 1);
  // Finding no button any more shows that the box itself has gone, not only that its handler
  // stayed quiet.
  EXPECT_EQ(driver.Find("OK"), nullptr);
}

TEST_F(FrameworkTest, AOneButtonBoxHasItsOkCentredAndNoCancel) {
  MessageBox& box = MessageBox::ShowDialog("Hello");
  EXPECT_FALSE(box.cancelButton->GetNode().Active());
  EXPECT_EQ(ui::ElementOf(box.okButton->GetNode()).AnchoredPosition().x, 0);
  EXPECT_EQ(box.okButton->GetNode().GetInChildren<ui::Text>()->GetText(), "OK");
}

TEST_F(FrameworkTest, AnOpenBoxBlocksTheScreenBehindItWhileItFlipsIn) {
  Node& screen = world.SceneRoot().AddChild("Screen");
  ui::ElementOf(screen);
  screen.Add<ui::Canvas>();
  ui::Layout(screen).Button("Start");
  Step();
  MessageBox::ShowDialog("Wait a moment").AnimateShow();
  Step(3);
  // Reachable answers with the reason why a tap would not arrive, and an empty string means that
  // it would. Three frames in, the box is still flipping and must already block.
  EXPECT_NE(driver.Reachable("Start"), "");
}

TEST_F(FrameworkTest, NotEnoughMoneyPicksTheGoldBoxForAnyGoldAndOpensTheMatchingStoreTab) {
  int tab = -1;
  // The hook is static and captures a local by reference, so it is reset before the test returns.
  MessageBox::openStore = [&](int t) { tab = t; };
  // Only the sign of the gold part decides: above zero gives the gold box and tab 0, otherwise
  // cash and tab 1. Neither the negative cash in the third case nor the negative gold in the
  // fourth changes that.
  const struct {
    Price price;
    std::string message;
    int tab;
  } cases[] = {{{500, 0}, "Dialogs/Not Enough Cash", 1},
               {{500, 10}, "Dialogs/Not Enough Gold", 0},
               {{-5, 1}, "Dialogs/Not Enough Gold", 0},
               {{500, -3}, "Dialogs/Not Enough Cash", 1}};
  for (const auto& c : cases) {
    MessageBox& box = MessageBox::ShowNotEnoughMoney(c.price);
    EXPECT_EQ(box.text->GetText(), ScriptLocalization::Get(c.message));
    box.__OK();
    EXPECT_EQ(tab, c.tab);
    Step();
  }
  MessageBox::openStore = nullptr;
}

TEST_F(FrameworkTest, AnInputBoxHandsOverWhatWasTypedAndKeepsItsFieldWithoutADefault) {
  std::string got = "none";
  InputBox& box = InputBox::ShowDialog(
      "Name?", [&](const std::string& s) { got = s; }, "");
  EXPECT_EQ(box.inputer->GetText(), "");
  box.inputer->SetText("Kei");
  box.__OK();
  box.__OK();
  EXPECT_EQ(got, "Kei");
  InputBox& second = InputBox::ShowDialog(
      "Name?", nullptr, [&](const std::string& s) { got = s; }, "Aki");
  EXPECT_EQ(second.inputer->GetText(), "Aki");
}

TEST_F(FrameworkTest, OneWaitOverlayPerOwnerUntilItIsDisposed) {
  Node& owner = world.SceneRoot().AddChild("Owner");
  UIPleaseWait& first = UIPleaseWait::Show(Ref<SceneObject>(owner), "One");
  UIPleaseWait& again = UIPleaseWait::Show(Ref<SceneObject>(owner), "Two");
  // The owner is the key: a second call finds the overlay already open and only replaces its text.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(first.text->GetText(), "Two");
  UIPleaseWait::Dispose(Ref<SceneObject>(owner));
  Step();
  UIPleaseWait& fresh = UIPleaseWait::Show(Ref<SceneObject>(owner), "Three");
  EXPECT_EQ(fresh.text->GetText(), "Three");
  UIPleaseWait::Dispose(Ref<SceneObject>(owner));
}

TEST_F(FrameworkTest, AWaitOverlayThatWentWithItsSceneIsNotWrittenTo) {
  Node& owner = world.SceneRoot().AddChild("Owner");
  UIPleaseWait& wait = UIPleaseWait::Show(Ref<SceneObject>(owner), "Loading");
  // The overlay goes without Dispose being called, so the entry kept for this owner now points to
  // a dead object. The next Show has to notice that and build a new one.
  wait.GetNode().Destroy();  // as a scene change would
  Step();
  UIPleaseWait& next = UIPleaseWait::Show(Ref<SceneObject>(owner), "Again");
  EXPECT_EQ(next.text->GetText(), "Again");
  EXPECT_FALSE(next.disposed);
  UIPleaseWait::Dispose(Ref<SceneObject>(owner));
}

TEST_F(FrameworkTest, AnOrdinaryWaitClosesAfterTwelveSecondsOrTheSixthTap) {
  int closed = 0;
  UIPleaseWait& timed = UIPleaseWait::Show(std::nullopt);
  EXPECT_EQ(timed.text->GetText(), "Please wait ...");
  timed.onClosed = [&] { ++closed; };
  // 660 frames are 11 seconds. The 61 that follow make 721, one more than the 720 of the
  // twelve-second limit.
  Step(11 * 60);
  EXPECT_EQ(closed, 0);
  Step(61);
  EXPECT_EQ(closed, 1);

  UIPleaseWait& tapped = UIPleaseWait::ShowProcessing();
  tapped.onClosed = [&] { ++closed; };
  Step();
  // Five taps leave it open and the sixth closes it. The counter runs on through the whole test,
  // so each overlay adds exactly one.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver.Tap("Background"));
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(driver.Tap("Background"));
  EXPECT_EQ(closed, 2);

  UIPleaseWait& once = UIPleaseWait::Show(std::string("Hold on")).MakeClickToClose();
  once.onClosed = [&] { ++closed; };
  Step();
  ASSERT_TRUE(driver.Tap("Background"));
  EXPECT_EQ(closed, 3);

  UIPleaseWait& kept = UIPleaseWait::Show(std::string("Stay")).MakeConsist();
  // 20 seconds is well past the limit at which an ordinary overlay closes.
  Step(20 * 60);
  EXPECT_FALSE(kept.disposed);
}

}  // namespace
}  // namespace cs::test
