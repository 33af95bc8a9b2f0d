/*
 * Tests the livery editor pane on a real car: importing and exporting codes, layer tools, groups,
 * undo, leaving the editor, the layer limit and texture use. Tests open the pane on the car's body
 * or window decal, import a code to get layers, select a row and then use the tools as their
 * widgets would. Edits go through one command system, so much of the checking is done by undoing,
 * redoing or peeking at its cursor. Applying writes the result to the car's decal, while leaving
 * without it must keep the stored one.
 */
#include "livery/editor/ui_decal_pane.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "livery/editor/decal_commands.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_queue_drawer.h"
#include "livery/render/livery_render_fixture.h"
#include "support/log_guard.h"
#include "ui/framework/script_localization.h"

#include <functional>

namespace cs {
namespace {

using test::LiveryRenderTest;

// One layer as a line of code, newline included, so tests can join copies to get several layers. A
// "<" line and a ">" line around some of them make these the children of the layer before.
constexpr const char* kCode = "07D4FDEE0000006E006EFEF2FFFFFFFF0001\n";

class LiveryEditorTest : public LiveryRenderTest {
 protected:
  void SetUp() override {
    DataManager::Ins().Init();
    World& world = Game().GetWorld();
    auto data = DataManager::Database()->GetCarDefine(0, true).CreateCar();
    std::string error;
    // A car that already has a live player link is not initialised a second time.
    if (data->player.expired()) data->InitRuntime(nullptr, &error);
    car = car_objects::CreateCarObject(world, data, false, false);
    ASSERT_TRUE(car);
    pane = &world.SceneRoot().AddChild("Livery").Add<UI_DecalPane>();
  }
  void TearDown() override {
    // isEditing is static and outlives the pane, so a test that ends with the editor open must not
    // leave it set for the next one.
    if (UI_DecalPane::isEditing) pane->Return();
    // The pane works on the car, so it is destroyed first.
    pane->GetNode().Destroy();
    car->GetNode().Destroy();
    Game().Frames(1);
  }

  void Open(bool window = false) {
    pane->Show(*car, window ? car->data()->windowDecal : Body());
    // Redrawing straight away lets a test read the title without running a frame.
    pane->Redraw();
  }
  // Makes an empty decal when the car has none and returns the car's own pointer, so the pane
  // edits the livery the car really holds.
  const std::shared_ptr<CarDecal>& Body() {
    if (!car->data()->bodyDecal) car->data()->bodyDecal = std::make_shared<CarDecal>();
    return car->data()->bodyDecal;
  }
  // Encodes the whole layer tree, which lets two states be compared by value instead of layer by
  // layer.
  std::optional<std::vector<std::uint8_t>> Bytes() { return CarDecal::EncodeToBytes(pane->layerRoot()); }
  DecalCommandSystem& Commands() { return pane->commandSystem(); }

  CarStructure* car = nullptr;
  UI_DecalPane* pane = nullptr;
};

TEST_F(LiveryEditorTest, TitleCountsLayersAgainstTheKindsCapacity) {
  Open();
  EXPECT_EQ(pane->titleText, "LAYER 0/1300");
  EXPECT_FALSE(Commands().IsUndoable());
  // Nothing has been edited, so the pane closes without asking and can be opened again on the
  // window decal.
  EXPECT_TRUE(pane->Return());
  if (!car->data()->windowDecal) car->data()->windowDecal = std::make_shared<CarDecal>();
  Open(true);
  EXPECT_EQ(pane->titleText, "LAYER 0/500");
}

TEST_F(LiveryEditorTest, ImportedCodeReadsInTheToolsAndExportsAsItCame) {
  Open();
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  const auto layer = pane->layerRoot()->children->front();
  pane->list.TapRow(layer);
  EXPECT_EQ(pane->controls.mover.GetValueInfo(), "-530, 0");
  EXPECT_EQ(pane->controls.scaler.GetValueInfo(), "110, 110");
  EXPECT_EQ(pane->controls.rotator.GetValueInfo(), "-270");
  EXPECT_EQ(pane->Export(), kCode);
  // This line has the length of a proper one but no hexadecimal digits, so a check of the length
  // alone would let it through.
  EXPECT_FALSE(pane->ImportCode(std::string(36, 'Z') + "\n", true));
  EXPECT_EQ(pane->lastMessage, ScriptLocalization::Get("Garage/CODE ERROR"));
  EXPECT_FALSE(pane->ImportCode("", true));
}

TEST_F(LiveryEditorTest, UndoingAndRedoingEveryEditGivesTheSameTree) {
  Open();
  const auto before = Bytes();
  ASSERT_TRUE(pane->ImportCode(std::string(kCode) + kCode + kCode, true));
  // A copy of the child list, not a reference: the indices below keep meaning the same layers
  // after rows are moved, duplicated or deleted.
  auto layers = *pane->layerRoot()->children;
  pane->list.TapRow(layers[0]);
  pane->controls.mover.Enter(100, -200);
  pane->controls.rotator.Enter(45);
  pane->controls.scaler.Enter(50, 80);
  pane->controls.colorer.ColourChanged({1, 0, 0, 1});
  pane->controls.colorer.BlendChanged(3);
  pane->controls.mirrorPane.Changed(false, true);
  pane->list.SelectionMoveDown();
  pane->list.TapRow(layers[2]);
  pane->controls.VisibleChanged(false);
  pane->TryDuplicate();
  pane->list.SelectionInGroup();  // no group before it: nothing
  pane->list.TapRow(layers[1]);
  pane->list.SelectionDelete();
  pane->DoClear();
  ASSERT_TRUE(
      pane->ImportCode(std::string("FFFF0000000000640064000000000000FF0001\n<\n") + kCode + kCode + ">\n", true));
  const auto group = pane->layerRoot()->children->back();
  pane->list.TapRow(group);
  pane->controls.MipmapChanged(true);
  pane->controls.IntoGroup();
  pane->list.TapRow(group->children->front());
  pane->controls.rotator.Enter(-90);
  pane->list.SelectionOutGroup();
  const auto after = Bytes();
  int steps = 0;
  while (Commands().IsUndoable()) {
    Commands().Undo();
    ++steps;
  }
  // Guards against a hollow pass: if the edits had not been recorded, undoing nothing would also
  // give the same tree.
  EXPECT_GE(steps, 20);
  // The first import is undone as well, so this is the tree from before any edit.
  EXPECT_EQ(Bytes(), before);
  while (Commands().IsRedoable()) Commands().Redo();
  EXPECT_EQ(Bytes(), after);
  EXPECT_TRUE(pane->decalChanged);  // undoing everything still counts as a change
}

TEST_F(LiveryEditorTest, GroupRowsAndHeadersCountTheirLayers) {
  Open();
  ASSERT_TRUE(pane->ImportCode(
      std::string("FFFF0000000000640064000000000000FF0001\n<\n") + kCode + kCode + ">\n" + kCode, true));
  const auto group = pane->layerRoot()->children->front();
  // The group is number 1 and holds two layers. These take numbers 2 and 3, which is why the layer
  // after the group is 4.
  EXPECT_EQ(group->IndexString(), "1<2>");
  EXPECT_EQ(pane->layerRoot()->children->back()->IndexString(), "4");
  pane->list.IntoGroup(group);
  EXPECT_EQ(pane->list.HeaderText(), "\u25B2.2");
  pane->SetFocusMode(true);
  EXPECT_TRUE(pane->focusCanvasShown());
  // A single undo takes the list back out of the group, so turning on focus mode in between has
  // added no step of its own.
  Commands().Undo();
  EXPECT_EQ(pane->list.Group, pane->layerRoot());
}

TEST_F(LiveryEditorTest, UndoingADeletionAwayFromItsGroupChangesNothingAndKeepsTheCursor) {
  Open();
  ASSERT_TRUE(pane->ImportCode(std::string("FFFF0000000000640064000000000000FF0001\n<\n") + kCode + ">\n", true));
  const auto group = pane->layerRoot()->children->front();
  pane->list.IntoGroup(group);
  pane->list.TapRow(group->children->front());
  pane->list.SelectionDelete();
  pane->list.SetLayers(pane->layerRoot(), false);  // the list left the group outside the undo list
  const auto deletion = Commands().Peek();
  {
    // The undo is expected to log this error; the braces limit the allowance to that one call.
    test::ExpectedError guard("Wrong imp!!!");
    Commands().Undo();
  }
  // A refused undo must not move the cursor, otherwise the deletion would be offered for redo
  // although the layer never came back.
  EXPECT_EQ(Commands().Peek(), deletion);
  EXPECT_TRUE(group->children->empty());
  EXPECT_FALSE(Commands().IsRedoable());
}

TEST_F(LiveryEditorTest, BackWithEditsAsksAndNoKeepsTheStoredLivery) {
  Open();
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  pane->Apply(nullptr);
  const auto stored = Body()->binary;
  // A second import after applying leaves an edit that is not stored, which is what makes Return
  // ask.
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  EXPECT_FALSE(pane->Return());
  EXPECT_TRUE(pane->exitDialogShown);
  pane->ExitDialogCancel();
  EXPECT_TRUE(UI_DecalPane::isEditing);
  // Cancelling only closed the question, so Return has to raise it again before No can be
  // answered.
  EXPECT_FALSE(pane->Return());
  pane->ExitDialogNo();
  EXPECT_FALSE(UI_DecalPane::isEditing);
  EXPECT_EQ(Body()->binary, stored);
}

TEST_F(LiveryEditorTest, ReplacingAnImageMarksTheLiveryChangedBothWays) {
  Open();
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  // Applying comes before the replacement and again before its undo, so each check is about that
  // one step and not about the import.
  pane->Apply(nullptr);
  const auto layer = pane->layerRoot()->children->front();
  const DBDecal& decals = DataManager::Database()->dBDecal;
  Commands().Do(
      std::make_shared<DecalCommands::CmdReplaceImage>(*pane, layer, layer->GetDef(), decals.GetDecalDefine(3)));
  EXPECT_TRUE(pane->decalChanged);
  pane->Apply(nullptr);
  Commands().Undo();
  EXPECT_TRUE(pane->decalChanged);
  EXPECT_EQ(layer->id, 0x07D4);
}

TEST_F(LiveryEditorTest, AColourDragIsOneUndoStepAndALiftedFingerStartsAnother) {
  Open();
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  pane->list.TapRow(pane->layerRoot()->children->front());
  DLayerColorer& colour = pane->controls.colorer;
  for (float red : {0.2f, 0.4f, 0.6f}) colour.ColourChanged({red, 0, 0, 1});
  Touch lifted;
  lifted.phase = TouchPhase::Ended;
  // The lifted finger ends the merging. The three reds before it make one step and the two greens
  // after it another.
  colour.LateTouches({lifted}, 77);
  for (float green : {0.5f, 1.0f}) colour.ColourChanged({0, green, 0, 1});
  const auto layer = pane->layerRoot()->children->front();
  EXPECT_EQ(layer->cl, (Color32{0, 255, 0, 255}));
  Commands().Undo();
  // The first undo returns to the last red of the first drag, 0.6 of 255, which is 153. The second
  // goes back to the white from before any drag.
  EXPECT_EQ(layer->cl.r, 153);
  Commands().Undo();
  EXPECT_EQ(layer->cl, (Color32{255, 255, 255, 255}));
}

TEST_F(LiveryEditorTest, DragsMoveTheLayerAsTheCameraSeesIt) {
  Open();
  ASSERT_TRUE(pane->ImportCode("00010000000000640064000000000000FF0001\n", true));
  const auto layer = pane->layerRoot()->children->front();
  pane->list.TapRow(layer);
  DLayerMover& mover = pane->controls.mover;
  // The pad covers the whole screen, so the touch at 400, 300 begins inside it.
  mover.rect = {0, 0, 1280, 720};
  mover.screenHeight = 720;
  pane->distanceOverride = 5;  // ratio 1, times 1.5 for moves
  struct Case {
    int side;
    Vec2 moved;
  };
  // The finger travels from 400 to 544, that is 144 of 720 pixels or 0.2 of the height; times 1.5
  // this makes 0.3.
  const float d = 144.0f / 720 * 1.5f;
  // The same drag to the right means another direction on each side of the car: +x, +y, -x and -y
  // for sides 0 to 3.
  for (const Case c : {Case{0, {d, 0}}, Case{1, {0, d}}, Case{2, {-d, 0}}, Case{3, {0, -d}}}) {
    pane->sideOverride = c.side;
    // Starting from the centre again keeps the cases from adding up.
    layer->Position({0, 0});
    Touch t;
    t.fingerId = 0;
    t.phase = TouchPhase::Began;
    t.position = {400, 300};
    mover.Touches({t});
    t.phase = TouchPhase::Moved;
    t.position = {544, 300};
    mover.Touches({t});
    t.phase = TouchPhase::Ended;
    mover.Touches({t});
    EXPECT_NEAR(layer->Position().x, c.moved.x, 1.0f / 1024) << "side " << c.side;
    EXPECT_NEAR(layer->Position().y, c.moved.y, 1.0f / 1024) << "side " << c.side;
  }
}

TEST_F(LiveryEditorTest, AHeldArrowStepsOnceThenAfter30FramesThenEvery5) {
  Open();
  ASSERT_TRUE(pane->ImportCode("00010000000000640064000000000000FF0001\n", true));
  const auto layer = pane->layerRoot()->children->front();
  pane->list.TapRow(layer);
  pane->sideOverride = 0;
  DLayerMover& mover = pane->controls.mover;
  // Pressing moves the layer at once. Frame 30 brings the second step and frames 35 and 40 the
  // next two, so px reads 1, 2, 3, 4.
  mover.OnRightArrowDown();
  EXPECT_EQ(layer->px, 1);
  Game().Frames(29);
  EXPECT_EQ(layer->px, 1);
  Game().Frames(1);
  EXPECT_EQ(layer->px, 2);
  Game().Frames(5);
  EXPECT_EQ(layer->px, 3);
  Game().Frames(5);
  EXPECT_EQ(layer->px, 4);
  const bool undoableBefore = Commands().IsUndoable();
  mover.OnArrowUp();
  // One undo takes back all four steps, because a held arrow counts as a single edit.
  Commands().Undo();
  EXPECT_EQ(layer->px, 0);
  EXPECT_TRUE(undoableBefore);  // the tap on the row
}

TEST_F(LiveryEditorTest, AFullLiveryRefusesEveryWayToAddALayer) {
  Open();
  std::string full;
  // Exactly the body's capacity, which must still be accepted; only a layer beyond it is refused.
  for (int i = 0; i < 1300; ++i) full += kCode;
  ASSERT_TRUE(pane->ImportCode(full, true));
  pane->Redraw();
  EXPECT_EQ(pane->titleText, "LAYER 1300/1300");
  const std::string reached = ScriptLocalization::Get("Dialogs/Reached the maximized layer capacity") + " : 1300";
  // Duplicating needs a selected layer, otherwise it could fail for a reason other than the limit.
  pane->list.SetSelection(pane->layerRoot()->children->at(0), true);
  const auto cursor = Commands().Peek();
  const auto add = [&] { pane->ShowLibraryAdd(); };
  const auto duplicate = [&] { pane->TryDuplicate(); };
  const auto import = [&] { pane->ImportCode(kCode, true); };
  for (const auto& attempt :
       {std::function<void()>(add), std::function<void()>(duplicate), std::function<void()>(import)}) {
    // Cleared before each attempt, so that every way of adding has to produce the message itself.
    pane->lastMessage.clear();
    attempt();
    EXPECT_EQ(pane->lastMessage, reached);
    EXPECT_EQ(pane->layerRoot()->childrenCount, 1300);
    // An unchanged cursor shows that a refused attempt leaves no step to undo.
    EXPECT_EQ(Commands().Peek(), cursor);
  }
  EXPECT_FALSE(pane->libraryShown);
}

TEST_F(LiveryEditorTest, OpeningAndClosingKeepsTheTextureCountFlat) {
  DecalQueueDrawer::Init();
  DecalQueueDrawer* queue = DecalQueueDrawer::Ins();
  // Adds the four kinds of pool and the textures handed out, so a texture that merely passes from
  // pool to user does not change the sum.
  auto count = [&] {
    LiveryTexturePools& pools = queue->pools();
    return pools.Count(false, false) + pools.Count(false, true) + pools.Count(true, false) + pools.Count(true, true) +
           queue->HandedOutCount();
  };
  Body()->UpdateData(CarDecal::EncodeToBytes(CarDecal::Decode(kCode)));
  car->LoadBodyDecal(true);
  Game().Frames(2);
  // Measured after the car's own livery has been loaded and drawn, so that its texture belongs to
  // the starting figure.
  const auto start = count();
  for (int i = 0; i < 20; ++i) {
    Open();
    // While the editor is open, the car wears the pane's own target texture and so shows edits
    // directly.
    EXPECT_EQ(car->decalTexture(), pane->drawer->targetTexture->Colour());
    Game().Frames(2);
    EXPECT_TRUE(pane->Return());
    Game().Frames(2);
  }
  EXPECT_EQ(count(), start);
  EXPECT_TRUE(car->decalTexture());
  // After the last close the car is back on a texture that the queue knows as its own, not on the
  // editor's target.
  EXPECT_TRUE(queue->Owner(car->decalTexture()));
}

}  // namespace
}  // namespace cs
