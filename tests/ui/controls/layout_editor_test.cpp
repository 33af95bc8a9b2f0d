/*
 * Checks the touch layout editor against the live arrow controls it edits. The fixture builds the
 * HUD with the arrow scheme selected; each test opens the editor over it, drags handles with a
 * simulated mouse and compares areas by their world corners. Edits reach the stored settings on
 * Back, and the live controls after the settings' update number changes. Those settings are
 * global, so the fixture resets them before each test.
 */
#include "data/setting_data.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "ui/controls/layouts/touch_layouts.h"
#include "ui/controls/ui_input_config.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_scaler.h"
#include "ui/controls/ui_virtual_arrow.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

constexpr float kDt = 1.0f / 60;

/// The race HUD's touch layer and the arrow scheme's editor on one 1280 × 720 screen.
class LayoutEditorTest : public testing::Test {
 protected:
  LayoutEditorTest() {
    SettingData::Instance() = SettingData{};
    // Both prefabs must be registered before they are asked for by path, the manager's below and
    // the editor's in Open.
    resources.AddTemplate(UIInputManager::PREFAB_PATH, BuildTouchControls);
    resources.AddTemplate(UIInputVirtualArrowConfig::PREFAB_PATH, BuildInputVirtualArrowConfig);
    ui.SetScreenSize({1280, 720});
    canvas = &world.SceneRoot().AddChild("HUD");
    ui::ElementOf(*canvas);
    canvas->Add<ui::Canvas>();
    manager = world.Instantiate(UIInputManager::PREFAB_PATH, canvas).Get<UIInputManager>();
    Step();
    // Entry 1 is expected to be the arrow scheme; the cast gives null for another type. Until this
    // line `arrows` is null, which is why Step tests it.
    arrows = dynamic_cast<UIVirtualArrow*>(manager->inputers[1].TryGet());
    manager->SetInputer(arrows);
    Step();
  }
  // `ui` and `input` are declared after `world` and so are destroyed before it; clearing here
  // removes the nodes while both still exist.
  ~LayoutEditorTest() override { world.Clear(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      input.NewFrame(kDt);
      world.Step(kDt);
      if (arrows) arrows->Tick(kDt);
    }
  }
  UIInputVirtualArrowConfig& Open() {
    auto* editor = UIInputVirtualArrowConfig::Show(*canvas);
    Step();
    return *editor;
  }
  /// Presses a handle at `from`, drags the mouse to `to` and lets go.
  template <class Handle>
  void Drag(Handle& handle, Vec2 from, Vec2 to) {
    ui::PointerEvent press;
    press.position = from;
    input.OnMouseMove(from);
    // The press goes straight to the handle, without a hit test, so overlapping areas cannot take
    // it. The mouse is moved to `from` beforehand so that the drag starts there.
    handle.OnPointerDown(press);
    input.OnMouseMove(to);
    Step(2);
    // The drag itself ran with no mouse button down, so a press and release are sent together at
    // `to` to give the input a release to report.
    input.OnMouseButton(MouseButton::Left, true, to);
    input.OnMouseButton(MouseButton::Left, false, to);
    Step(2);
  }
  static Vec2 Centre(const ui::Element& area) {
    // Corners 0 and 2 are opposite, bottom left and top right, so their mean is the centre.
    const auto corners = area.WorldCorners();
    return Vec2(corners[0] + corners[2]) * 0.5f;
  }

  Resources resources;
  World world{resources};
  ui::UiSystem ui{world, nullptr, ui::FontLibrary::Shared()};
  Input input;
  Node* canvas = nullptr;
  UIInputManager* manager = nullptr;
  UIVirtualArrow* arrows = nullptr;
};

TEST_F(LayoutEditorTest, AMovedAndShrunkThrottleIsStoredAndTheLivePedalFollowsAtTheNextApply) {
  UIInputVirtualArrowConfig& editor = Open();
  ui::Element& area = editor.throttle.Get();
  EXPECT_EQ(Centre(area), Centre(arrows->throttle.Get())) << "the editor's area lies over the live one";
  auto* move = area.GetNode().Find("Move")->Get<UIScaler>();
  const Vec2 from = Centre(area);
  Drag(*move, from, from + Vec2{-300, -100});
  EXPECT_EQ(Centre(area), (from + Vec2{-300, -100}));
  // The bottom-left handle dragged far up and right: the area stops at 100 × 100, its top and right edges kept.
  auto* corner = area.GetNode().Find("Move/BottomLeft")->Get<UIScalerThumb>();
  const auto before = area.WorldCorners();
  // 400 units each way is more than the area can shrink, so the minimum size decides the result
  // and not the mouse.
  Drag(*corner, Vec2(before[0]), Vec2(before[0]) + Vec2{400, 400});
  EXPECT_EQ(area.SizeDelta(), (Vec2{100, 100}));
  const auto after = area.WorldCorners();
  EXPECT_NEAR(after[2].x, before[2].x, 1e-3f);
  EXPECT_NEAR(after[2].y, before[2].y, 1e-3f);

  const Vec2 edited = Centre(area);
  editor.__Back();
  Step();
  const auto& stored = *SettingData::Instance().inputVirtualArrowData;
  EXPECT_TRUE(stored.valid);
  EXPECT_EQ(stored.throttleRect.width, 100);
  // A rectangle the test did not touch stays equal to a default one, although the stored data as a
  // whole is marked valid.
  EXPECT_EQ(stored.upheadlight, ConfigRect{});
  EXPECT_NE(Centre(arrows->throttle.Get()), edited) << "the race keeps its layout until the settings apply";
  // The changed number is what tells the live controls to read the stored layout again; the
  // comparison above shows that saving alone does not move them.
  SettingData::updateInputConfigNumber += 1;
  Step(2);
  EXPECT_EQ(Centre(arrows->throttle.Get()), edited);
  EXPECT_EQ(arrows->throttle->SizeDelta(), (Vec2{100, 100}));
}

TEST_F(LayoutEditorTest, AnAreaStopsAtTheScreenEdgeAndResetBringsBackTheDesign) {
  UIInputVirtualArrowConfig& editor = Open();
  ui::Element& area = editor.left.Get();
  const ConfigRect designed = UIInputBehavior::GetConfigRect(area);
  auto* move = area.GetNode().Find("Move")->Get<UIScaler>();
  // 2000 units exceeds both screen dimensions, so the area must be held back on both axes and its
  // bottom-left corner ends at (0, 0).
  Drag(*move, Centre(area), Centre(area) + Vec2{-2000, -2000});
  const auto corners = area.WorldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-3f);
  EXPECT_NEAR(corners[0].y, 0, 1e-3f);
  editor.__Reset();
  // Compared as configuration rectangles, the form in which layouts are stored, with the one taken
  // before the drag.
  EXPECT_EQ(UIInputBehavior::GetConfigRect(area), designed);
}

}  // namespace
}  // namespace cs::test
