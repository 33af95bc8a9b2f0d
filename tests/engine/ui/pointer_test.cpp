/*
 * Builds small screens and sends pointer presses, moves, lifts and wheel turns at them, then
 * checks which buttons clicked. The tests mostly follow one path: build the widgets, step a frame
 * so they are laid out, aim at an element's centre, and step again for the system to act on the
 * pointer. Clicks are counted by handlers connected to the buttons. The last test feeds an Input
 * object instead of setting pointers directly, and so covers mouse, text and keys as well.
 */
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace cs::ui::test {
namespace {

class PointerTest : public UiTest {};

TEST_F(PointerTest, AButtonUnderAModalDialogCannotBeTapped) {
  auto screen = Screen(Root(), "Play");
  auto row = screen.body.Row().Centred();
  Ref<ui::Button> start = row.Button("Start");
  int starts = 0, oks = 0;
  start->onClick.Connect([&] { ++starts; });
  Step();
  Tap(ElementOf(start->GetNode()));
  // Shows that the button works uncovered, so a count still at 1 later can only mean the dialog
  // took the tap.
  ASSERT_EQ(starts, 1);

  auto dialog = Dialog(Root(), "Dialogs/Not Enough Cash");
  Ref<ui::Button> ok = dialog.buttons.Button("OK");
  ok->onClick.Connect([&] { ++oks; });
  Step();
  Tap(ElementOf(start->GetNode()));
  EXPECT_EQ(starts, 1) << "the scrim must take the tap";
  Tap(ElementOf(ok->GetNode()));
  EXPECT_EQ(oks, 1);

  // With the dialog gone the same button must click again: it was covered, not switched off.
  dialog.root->Destroy();
  Step();
  Tap(ElementOf(start->GetNode()));
  EXPECT_EQ(starts, 2);
}

TEST_F(PointerTest, AButtonScrolledOutOfItsViewCannotBeTapped) {
  auto screen = Screen(Root(), "Garage");
  Layout list = screen.body.Scroll();
  std::vector<Ref<ui::Button>> rows;
  std::vector<int> clicks(30, 0);
  for (int i = 0; i < 30; ++i) {
    rows.push_back(list.QuietButton("Row"));
    rows.back()->onClick.Connect([&clicks, i] { ++clicks[i]; });
  }
  Step(2);
  Element& last = ElementOf(rows.back()->GetNode());
  const Vec2 lastCentre = UiSystem::ScreenCentre(last);
  // Screen y grows upwards, so a centre below zero is off the bottom of the screen.
  ASSERT_LT(lastCentre.y, 0) << "the last row starts below the screen";

  // A row below the view's bottom edge but still on the screen is clipped away.
  Element& view = *list.GetNode().Parent()->Get<Element>();
  // Corner 0 is the bottom left one, so its y is the view's lower edge.
  const float viewBottom = view.WorldCorners()[0].y;
  int below = -1;
  // Keeps the last match, which is the lowest row still on the screen; -1 means there was none,
  // and the assertion below stops the test before it is used as an index.
  for (int i = 0; i < 30; ++i) {
    const Vec2 c = UiSystem::ScreenCentre(ElementOf(rows[i]->GetNode()));
    if (c.y < viewBottom && c.y > 0) below = i;
  }
  ASSERT_GE(below, 0) << "some row lies between the view's bottom and the screen's";
  Tap(ElementOf(rows[below]->GetNode()));
  EXPECT_EQ(clicks[below], 0) << "clipped away by the view";

  auto* scroll = list.GetNode().Parent()->Get<ScrollView>();
  scroll->SetNormalisedPosition({0, 0});  // the bottom end
  Step(2);
  // The tap reads the element's centre afresh, so it lands where scrolling has brought the row and
  // not at lastCentre.
  Tap(last);
  EXPECT_EQ(clicks.back(), 1);
}

TEST_F(PointerTest, DraggingAScrollViewMovesItWithoutClickingAndGlidesOn) {
  auto screen = Screen(Root(), "Garage");
  Layout list = screen.body.Scroll();
  int clicks = 0;
  Ref<ui::Button> first;
  for (int i = 0; i < 30; ++i) {
    auto row = list.QuietButton("Row");
    if (i == 0) first = row;
    row->onClick.Connect([&] { ++clicks; });
  }
  Step(2);
  auto* scroll = list.GetNode().Parent()->Get<ScrollView>();
  const Vec2 at = UiSystem::ScreenCentre(ElementOf(first->GetNode()));
  // The pointer is held at offsets 0, 50, 100, 150 and 200, a frame each, then lifted. Dragging up
  // pulls the content up, so the position falls from 1, the top, towards 0.
  Drag(at, at + Vec2{0, 200}, 4);
  EXPECT_EQ(clicks, 0);
  const float afterDrag = scroll->NormalisedPosition().y;
  EXPECT_LT(afterDrag, 1.0f);
  Step(10);
  EXPECT_LT(scroll->NormalisedPosition().y, afterDrag) << "inertia carries it on";
  // Read after the glide, so the wheel is measured against where inertia left the view.
  const Vec2 before = scroll->NormalisedPosition();
  ui.SetPointers({{0, at, false, {0, 3}}});  // wheel up: back towards the top
  Step();
  EXPECT_GT(scroll->NormalisedPosition().y, before.y);
}

TEST_F(PointerTest, ReleaseOutsideSendsUpButNoClick) {
  auto screen = Screen(Root(), "Play");
  Ref<ui::Button> button = screen.body.Row().Centred().Button("Start");
  int clicks = 0;
  button->onClick.Connect([&] { ++clicks; });
  Step();
  const Vec2 centre = UiSystem::ScreenCentre(ElementOf(button->GetNode()));
  ui.SetPointers({{0, centre, true}});
  Step();
  EXPECT_EQ(button->State(), SelectionState::Pressed);
  // The pointer leaves while still held and lifts a frame later, so press and release fall on
  // different places.
  ui.SetPointers({{0, {5, 5}, true}});
  Step();
  ui.SetPointers({{0, {5, 5}, false}});
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(button->State(), SelectionState::Pressed);
}

TEST_F(PointerTest, DisabledHiddenAndZeroScaledButtonsTakeNoTap) {
  auto screen = Screen(Root(), "Play");
  auto row = screen.body.Row().Centred();
  Ref<ui::Button> disabled = row.Button("A"), hidden = row.Button("B"), flat = row.Button("C");
  int clicks = 0;
  for (auto& b : {disabled, hidden, flat}) b->onClick.Connect([&] { ++clicks; });
  Step();
  // Both centres are taken while the buttons are still shown at full size; the taps then go to
  // where the buttons used to be.
  const Vec2 hiddenAt = UiSystem::ScreenCentre(ElementOf(hidden->GetNode()));
  const Vec2 flatAt = UiSystem::ScreenCentre(ElementOf(flat->GetNode()));
  disabled->SetInteractable(false);
  hidden->GetNode().SetActive(false);
  flat->GetNode().SetLocalScale({0, 0, 1});
  Step();
  Tap(ElementOf(disabled->GetNode()));
  Tap(hiddenAt);
  Tap(flatAt);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(disabled->State(), SelectionState::Disabled);
}

TEST_F(PointerTest, HigherSortingOrderTakesThePointerFirst) {
  auto low = Screen(Root(), "Low", 0);
  auto high = Screen(Root(), "High", 5);
  Ref<ui::Button> under = low.body.Row().Centred().Button("Under");
  Ref<ui::Button> over = high.body.Row().Centred().Button("Over");
  Step();
  // The two screens are laid out alike, so the centre of the lower button lies on the upper one
  // too.
  const Vec2 centre = UiSystem::ScreenCentre(ElementOf(under->GetNode()));
  Graphic* hit = ui.HitTest(centre);
  ASSERT_NE(hit, nullptr);
  // The hit is a graphic, which may be a part inside the button, so the owning button is looked up
  // through its parents.
  EXPECT_EQ(hit->GetNode().GetInParent<ui::Button>(), &*over);
  EXPECT_EQ(ui.Layers().back()->SortingOrder(), 5);
}

}  // namespace
}  // namespace cs::ui::test

namespace cs::ui::test {
namespace {

TEST_F(PointerTest, TheInputSnapshotClicksAndTypes) {
  Input input;
  // Starts a new input frame in the world's input stage, so each Step takes in the events sent
  // since the last one.
  world.AddHook(Stage::Input, [&](const FrameTime& time) { input.NewFrame(time.realDelta); });
  ui.ConnectInput(input);
  auto screen = Screen(Root(), "Play");
  auto column = screen.body.Column();
  Ref<ui::Button> start = column.Button("Start");
  Ref<InputField> name = column.Field("Name");
  int clicks = 0;
  start->onClick.Connect([&] { ++clicks; });
  Step();
  // Clicks the button, then the field. Press and release get a frame each, and the field comes
  // last so that it holds the focus for the typing below.
  for (Element* target : {start->GetNode().Get<Element>(), name->GetNode().Get<Element>()}) {
    const Vec2 at = UiSystem::ScreenCentre(*target);
    input.OnMouseMove(at);
    input.OnMouseButton(MouseButton::Left, true, at);
    Step();
    input.OnMouseButton(MouseButton::Left, false, at);
    Step();
  }
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(ui.Focused(), &*name);
  EXPECT_TRUE(input.TextEntryActive());
  // Text and keys arrive within one frame and must be applied in the order sent: "Kei" loses its
  // last letter to give "Ke", then "ji" makes "Keji".
  input.OnText("Kei");
  input.OnKey(Key::Backspace, true, false);
  input.OnKey(Key::Backspace, false, false);
  input.OnText("ji");
  Step();
  EXPECT_EQ(name->GetText(), "Keji");
  // In a single-line field Enter ends the editing, which drops the focus and text entry with it.
  input.OnKey(Key::Enter, true, false);
  Step();
  EXPECT_EQ(ui.Focused(), nullptr);
  EXPECT_FALSE(input.TextEntryActive());
}

}  // namespace
}  // namespace cs::ui::test
