/*
 * Exercises the ready-made widgets on one screen: toggles, sliders, text fields, layout groups,
 * labels and the canvas that holds them. Most tests build a widget through the screen's body, step
 * a frame to lay it out, send taps, drags or keys, then compare its state with the changes its
 * signals reported. Others check canvas scaling, draw batches, translated labels and interface
 * tweens. The sprite test at the end needs no screen.
 */
#include "engine/i18n/localization.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace cs::ui::test {
namespace {

class WidgetTest : public UiTest {
 protected:
  // Built after the base fixture's members, so the world and its root already exist when the
  // screen is added.
  ScreenLayout screen = Screen(Root(), "Widgets");
};

TEST_F(WidgetTest, ToggleGroupsKeepOneOnAndRefuseSwitchingOff) {
  auto row = screen.body.Row();
  // The false forbids switching the active toggle off by tapping it again.
  auto group = row.Group(false);
  auto a = row.Tab("A", group), b = row.Tab("B", group);
  std::vector<bool> aChanges;
  a->onValueChanged.Connect([&](bool on) { aChanges.push_back(on); });
  Step();
  Tap(ElementOf(a->GetNode()));
  EXPECT_TRUE(a->IsOn());
  Tap(ElementOf(b->GetNode()));
  EXPECT_FALSE(a->IsOn());
  EXPECT_TRUE(b->IsOn());
  EXPECT_EQ(group->ActiveToggle(), &*b);
  Tap(ElementOf(b->GetNode()));
  EXPECT_TRUE(b->IsOn()) << "switching off is not allowed";
  // A reports twice, on at its own tap and off when B takes over; the refused tap on B tells A
  // nothing.
  EXPECT_EQ(aChanges, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, SlidersFollowThePointerAndReportCodeChanges) {
  auto slider = screen.body.Row().Centred().Slider(0, 10, 5);
  slider->SetWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.Connect([&](float v) { values.push_back(v); });
  Step();
  auto* track = slider->GetNode().Find("Track")->Get<Element>();
  const auto corners = track->WorldCorners();
  // Presses one unit inside the track's left end and drags to 40 units past its right end. Whole
  // numbers round the first value to 0, and the overshoot is held at the maximum, 10.
  Drag(Vec2(corners[0]) + Vec2{1, 4}, Vec2(corners[3]) + Vec2{40, 4});
  EXPECT_EQ(slider->Value(), 10);
  EXPECT_EQ(values.front(), 0) << "the press jumps to where it lands";
  values.clear();
  slider->SetRange(0, 4);  // re-ranging clamps and reports
  // The value was 10, so the new range pulls it to 4 and reports that once.
  EXPECT_EQ(values, (std::vector<float>{4}));
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(WidgetTest, FieldsTypeWithinTheirLimitAndContentType) {
  auto row = screen.body.Column();
  auto name = row.Field("Name");
  auto pin = row.Field("PIN", ContentType::Integer);
  auto secret = row.Field("Password", ContentType::Password);
  std::string clipboard = "paste me\nnow";
  // The clipboard goes through these two functions, so a local string can stand for the system's.
  ui.readClipboard = [&] { return clipboard; };
  ui.writeClipboard = [&](const std::string& text) { clipboard = text; };
  name->SetCharacterLimit(8);
  std::vector<std::string> ended;
  name->onEndEdit.Connect([&](const std::string& text) { ended.push_back(text); });
  Step();

  Tap(ElementOf(name->GetNode()));
  ASSERT_EQ(ui.Focused(), &*name);
  ui.TypeText("涂装");
  ui.PressKey(EditKey::Paste);
  Step();
  // The limit counts characters, not bytes: two Chinese ones leave room for six more, "paste" and
  // its space.
  EXPECT_EQ(name->GetText(), "涂装paste ") << "the newline dropped, cut at eight characters";
  // Delete at the start removes the first Chinese character, and Backspace at the end removes the
  // trailing space.
  ui.PressKey(EditKey::Home);
  ui.PressKey(EditKey::Delete);
  ui.PressKey(EditKey::End);
  ui.PressKey(EditKey::Backspace);
  Step();
  EXPECT_EQ(name->GetText(), "装paste");
  // Positions count characters, so 1 to 6 skips the Chinese one and covers "paste".
  name->Select(1, 6);
  ui.PressKey(EditKey::Copy);
  Step();
  EXPECT_EQ(clipboard, "paste");

  // Tapping another field ends the edit in this one, which sends onEndEdit its final text.
  Tap(ElementOf(pin->GetNode()));
  EXPECT_EQ(ended, (std::vector<std::string>{"装paste"}));
  ui.TypeText("-12a-3.4");
  Step();
  // An integer field keeps a minus sign only at the front, so the letter, the second minus and the
  // point are dropped one by one while the digits stay.
  EXPECT_EQ(pin->GetText(), "-1234");

  Tap(ElementOf(secret->GetNode()));
  ui.TypeText("hunter2");
  ui.PressKey(EditKey::SelectAll);
  ui.PressKey(EditKey::Copy);
  Step();
  EXPECT_EQ(secret->GetText(), "hunter2");
  EXPECT_EQ(secret->TextView()->GetText(), "•••••••");
  EXPECT_EQ(clipboard, "paste") << "a password is never copied out";
}

TEST_F(WidgetTest, MultiLineFieldsTakeEnterAsANewLine) {
  auto field = screen.body.Column().Field("Bulletin", ContentType::Standard, true);
  Step();
  Tap(ElementOf(field->GetNode()));
  ui.TypeText("one");
  ui.PressKey(EditKey::Enter);
  ui.TypeText("two");
  // The caret moves from the end of "two" to the same column in the line above, the end of "one",
  // where the mark is then typed.
  ui.PressKey(EditKey::Up);
  ui.TypeText("!");
  Step(2);
  EXPECT_EQ(field->GetText(), "one!\ntwo");
  EXPECT_EQ(ui.Focused(), &*field);
}

TEST_F(WidgetTest, LayoutGroupsPlaceChildrenAndFitTheirContent) {
  auto column = screen.body.Column().Gap(10).Pad(20);
  column.Spacer().Size({100, 50});
  column.Spacer().Size({200, 30});
  Step();
  auto* first = column.GetNode().Children().begin()->Get<Element>();
  const auto corners = first->WorldCorners();
  const auto top = column.GetElement().WorldCorners()[1];
  EXPECT_NEAR(corners[1].x, top.x + 20, 0.01f);
  // Corner 1 is the top left and y grows upwards, so padding at the top lowers the child by 20.
  EXPECT_NEAR(corners[1].y, top.y - 20, 0.01f);
  auto* group = column.GetNode().Get<LayoutGroup>();
  std::vector<Element*> children;
  for (Node& child : column.GetNode().Children()) children.push_back(child.Get<Element>());
  // The width is the widest child plus padding on both sides, 20 + 200 + 20. The height adds up
  // the children, the gap and the padding: 20 + 50 + 10 + 30 + 20.
  EXPECT_EQ(group->ContentSize(children), (Vec2{240, 130}));
}

TEST_F(WidgetTest, CanvasesKeepTheReferenceFromFourThirdsToUltraWide) {
  const struct {
    Vec2 screen;
    float width, height;  // canvas units
  } cases[] = {
      {{1280, 720}, 1280, 720},
      {{2560, 1440}, 1280, 720},
      {{1024, 768}, 1280, 960},
      {{2520, 1080}, 1680, 720},
  };
  // A screen narrower than 16:9 keeps the width of 1280 and gains height: 768 * 1280 / 1024 = 960.
  // A wider one keeps the height of 720 and gains width: 2520 * 720 / 1080 = 1680.
  for (const auto& c : cases) {
    ui.SetScreenSize(c.screen);
    Step();
    const Vec2 units = screen.root->Get<Canvas>()->UnitSize();
    EXPECT_NEAR(units.x, c.width, 0.5f) << c.screen.x;
    EXPECT_NEAR(units.y, c.height, 0.5f) << c.screen.x;
  }
}

TEST_F(WidgetTest, AScreenOfWidgetsDrawsInOneBatch) {
  auto row = screen.body.Row().Gap(theme::kGap);
  for (int i = 0; i < 4; ++i) row.Button("Start", theme::kIconPlay);
  row.Toggle("Sound");
  row.Slider(0, 1, 0.5f);
  Step();
  DrawList list;
  ui.BuildDrawList(*screen.root->Get<Canvas>(), list);
  EXPECT_EQ(list.Batches().size(), 1u);
  // An empty or nearly empty list could also count few batches, so the vertices show that the
  // widgets were really drawn.
  EXPECT_GT(list.Vertices().size(), 100u);
}

TEST_F(WidgetTest, TextsFollowTheLanguage) {
  auto& terms = i18n::Localization::Instance();
  ASSERT_FALSE(terms.ImportCsv("Key,English,French\nRace/Pause,PAUSE,PAUSE FR\n", "test.csv"));
  auto label = screen.body.Label("Race/Pause");
  Step();
  EXPECT_EQ(label->GetText(), "PAUSE");
  ASSERT_TRUE(terms.SetLanguage("French"));
  Step();
  EXPECT_EQ(label->GetText(), "PAUSE FR");
  // The localization instance is shared by the whole process, so the language is put back for the
  // tests that follow.
  terms.SetLanguage("English");
}

}  // namespace
}  // namespace cs::ui::test

namespace cs::ui::test {
namespace {

TEST_F(WidgetTest, FadesAndSlidesEndWhereAskedAndDieWithTheirPart) {
  auto label = screen.body.Label("Race/Pause");
  Element& element = *label->GetNode().Get<Element>();
  int done = 0;
  Fade(world.Tweens(), *label, 0, 0.2f).SetEase(Ease::QuadIn).OnComplete([&] { ++done; });
  MoveAnchored(world.Tweens(), element, {0, 700}, 0.2f).SetEase(Ease::BackIn);
  // The tweens last 12 frames, so 15 finish both. The end values are compared exactly, because
  // even a curve that overshoots must land on its target.
  Step(15);
  EXPECT_EQ(label->Alpha(), 0);
  EXPECT_EQ(element.AnchoredPosition(), (Vec2{0, 700}));
  EXPECT_EQ(done, 1);

  Fade(world.Tweens(), *label, 1, 1).OnComplete([&] { ++done; });
  // Destroyed before the fade has had a frame; 70 frames outlast its 60, yet the count must not
  // rise.
  label->Destroy();
  Step(70);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(world.Tweens().Count(), 0u);
}

TEST(Sprite, SubRectanglesOfATextureCountFromTheBottomLeft) {
  // The rectangle is the bottom right quarter, so dividing by 256 gives an offset of 0.5, 0 and a
  // size of 0.5 each way. The texture may be null here because its size is passed separately.
  const Sprite sprite = Sprite::FromTexture(nullptr, 256, 256, Rect{128, 0, 128, 128});
  EXPECT_EQ(sprite.uv, (Rect{0.5f, 0, 0.5f, 0.5f}));
  EXPECT_EQ(sprite.nativeSize, (Vec2{128, 128}));
}

}  // namespace
}  // namespace cs::ui::test
