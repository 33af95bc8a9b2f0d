// The livery editor inside the running garage: the paint section's two livery buttons, the share-code dialog,
// the toolbar, the numeric entry and the preview, pressed as a player would.
#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/setting_data.h"
#include "garage/page_garage.h"
#include "livery/editor/d_layer_input_dialog.h"
#include "livery/editor/d_layer_toolbar.h"
#include "livery/editor/decal_code_dialog.h"
#include "livery/editor/decal_commands.h"
#include "livery/editor/decal_editor_panels.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/car_decal.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

// Opens the livery editor from the garage's paint section and works its dialogs, toolbar, entry
// fields and preview. The fixture brings the game to the paint tab, Open presses one of the two
// livery buttons, and the tests act on the pane's own parts, stepping frames where the interface
// has to catch up. Share codes like this one-layer line fill the editor with known content. Edits
// are checked on the layer data and then taken back through the undo list. An editor left open is
// closed in the teardown, because its editing flag is shared by the whole process.
constexpr const char* kCode = "07D4FDEE0000006E006EFEF2FFFFFFFF0001\n";

// Gives the first object of the type, or null when there is none; tests use the null to see that a
// dialog has closed. Where the number of objects matters, FindAll is used directly.
template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

class LiveryEditorScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // These two are static and would otherwise carry the player data and loading state of an
    // earlier test into this one.
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>(HarnessOptions{.draw = true});
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
    game->Frames(10);
    // A plain pointer into the garage scene: valid while that scene stays loaded, and not to be
    // deleted here.
    page = Find<PageGarage>(game->GetWorld());
    ASSERT_NE(page, nullptr);
    // The paint tab is reached through the car menu, so the click comes first and the tab is
    // checked before it is switched on.
    page->ClickedCar();
    game->Frames(5);
    ASSERT_TRUE(page->colorTab.Live());
    page->colorTab->SetIsOn(true);
    game->Frames(5);
  }
  void TearDown() override {
    if (UI_DecalPane::isEditing) {
      if (UI_DecalPane* pane = Find<UI_DecalPane>(game->GetWorld())) {
        // With changes pending, Return would show the exit dialog and leave the editor open;
        // clearing the flag lets it close at once.
        pane->decalChanged = false;
        pane->Return();
      }
    }
    game.reset();
  }

  /// Presses one of the paint section's livery buttons and returns the editor it opened.
  UI_DecalPane* Open(bool windows) {
    const Ref<ui::Button>& button = windows ? page->windowButton : page->decalButton;
    // Null means that either the button is missing or no editor appeared, so callers check the
    // result before using it.
    if (!button.Live()) return nullptr;
    button->Press();
    game->Frames(4);
    return Find<UI_DecalPane>(game->GetWorld());
  }
  DecalCodeDialog* CodeDialog() { return Find<DecalCodeDialog>(game->GetWorld()); }
  MessageBox* Box() { return Find<MessageBox>(game->GetWorld()); }

  std::unique_ptr<GameHarness> game;
  PageGarage* page = nullptr;
};

TEST_F(LiveryEditorScenario, EachLiveryButtonOpensItsOwnLiveryAndTheFloorLosesItsReflectionMeanwhile) {
  UI_DecalPane* pane = Open(true);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isWindow);
  EXPECT_EQ(pane->titleText, "LAYER 0/500");
  // Compares the pointers, not the contents: the editor must work on the car's own livery object
  // and not on a copy.
  EXPECT_EQ(pane->decal, page->structure()->data()->windowDecal);
  EXPECT_TRUE(page->decalPane.Live());
  ASSERT_TRUE(page->floorMirror.Live());
  EXPECT_FALSE(page->floorMirror->Active());
  // A second press while it is open makes no second editor.
  page->windowButton->Press();
  game->Frames(2);
  std::vector<UI_DecalPane*> panes;
  game->GetWorld().FindAll(panes);
  // Counted with FindAll, because a search for the first pane would not notice a second one.
  EXPECT_EQ(panes.size(), 1u);

  page->BackButtonClicked();
  game->Frames(3);
  EXPECT_FALSE(UI_DecalPane::isEditing);
  // The mirror was switched off by a temporary flag; leaving the editor must clear it as well as
  // bring the mirror back, or the floor would stay dull.
  EXPECT_FALSE(SettingData::tempDisabledFloorMirror);
  EXPECT_TRUE(page->floorMirror->Active());

  pane = Open(false);
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->isWindow);
  // The body allows 1300 layers and the windows 500, so the title also tells which livery was
  // opened.
  EXPECT_EQ(pane->titleText, "LAYER 0/1300");
  EXPECT_EQ(pane->decal, page->structure()->data()->bodyDecal);
}

TEST_F(LiveryEditorScenario, TheShareCodeDialogImportsAndExportsThroughItsButtons) {
  UI_DecalPane* pane = Open(false);
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->importButton.Live());

  // A code with no full line is refused, and the dialog stays for another try.
  pane->importButton->Press();
  game->Frames(1);
  DecalCodeDialog* dialog = CodeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText->GetText(), ScriptLocalization::Get("Garage/Livery Import"));
  EXPECT_FALSE(dialog->copyToClipboardButton->GetNode().Active());
  // The first 10 of the 36 characters of a full line, so there is no complete layer to import.
  dialog->input->SetText("07D4FDEE00");
  dialog->addonImportButton->Press();
  game->Frames(1);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->text->GetText(), ScriptLocalization::Get("Garage/No valid livery code"));
  Box()->__OK();
  // The same pointer as before: the refused dialog stayed open and was not replaced by a new one.
  EXPECT_EQ(CodeDialog(), dialog);

  dialog->input->SetText(kCode);
  dialog->addonImportButton->Press();
  game->Frames(2);
  EXPECT_EQ(CodeDialog(), nullptr);
  // The refused attempt must have added nothing, so the one good line makes exactly one layer.
  EXPECT_EQ(pane->layerRoot()->childrenCount, 1);
  EXPECT_TRUE(pane->decalChanged);

  // Export shows the same line with the layer count in the title, and offers no import.
  pane->exportButton->Press();
  game->Frames(1);
  dialog = CodeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText->GetText(), ScriptLocalization::Get("Garage/Export all") + " 1");
  // What was imported comes out again character for character, including the line break at the
  // end.
  EXPECT_EQ(dialog->input->GetText(), kCode);
  EXPECT_FALSE(dialog->addonImportButton->GetNode().Active());
  EXPECT_FALSE(dialog->pasteButton->GetNode().Active());
  dialog->closeButton->Press();
  game->Frames(2);
  EXPECT_EQ(CodeDialog(), nullptr);
}

TEST_F(LiveryEditorScenario, TheToolbarFollowsTheSelectionAndTheEntryDialogsWriteThroughTheUndoList) {
  UI_DecalPane* pane = Open(false);
  ASSERT_NE(pane, nullptr);
  // The angle brackets enclose a group's children. The import below therefore gives the root two
  // entries, a layer and a group, with a copy of the same layer inside the group.
  const std::string groupLine = "FFFF00000000006400640000FFFFFFFF0001\n<\n";
  ASSERT_TRUE(pane->ImportCode(std::string(kCode) + groupLine + kCode + ">\n", true));
  game->Frames(2);
  DLayerToolbar& bar = *pane->toolbar;
  EXPECT_TRUE(bar.addButton->Interactable());
  // Nothing is selected yet, so there is nothing to duplicate, while adding is possible at any
  // rate.
  EXPECT_FALSE(bar.dupButton->Interactable());

  const auto layer = pane->layerRoot()->children->at(0);
  const auto group = pane->layerRoot()->children->at(1);
  // One row of the table: the node to select and whether replacing it, moving it into a group and
  // moving it out are offered.
  struct Case {
    std::shared_ptr<DecalData> selected;
    bool replace, into, out;
  };
  // The group stands after the layer, so only a node behind a group could go into it.
  const auto inner = group->children->at(0);
  for (const Case& c : {Case{layer, true, false, false}, Case{group, false, false, false}}) {
    pane->list.SetSelection(c.selected, true);
    EXPECT_TRUE(bar.dupButton->Interactable());
    EXPECT_EQ(bar.repButton->Interactable(), c.replace);
    EXPECT_EQ(bar.ingButton->Interactable(), c.into);
    EXPECT_EQ(bar.ougButton->Interactable(), c.out);
  }
  // The view must enter the group before its child is selected; there, moving out becomes
  // possible.
  pane->list.IntoGroup(group);
  pane->list.SetSelection(inner, true);
  EXPECT_TRUE(bar.ougButton->Interactable());
  // Goes back to the root's list, where the layer selected next is found.
  pane->list.OutGroup();
  game->Frames(2);

  // The scale entry: reset writes 100 twice; a field that is no number keeps the dialog; OK is one undo step.
  pane->list.SetSelection(layer, true);
  pane->controls.GotoTag(DLayerControls::kScale);
  pane->controls.scaler.__Input();
  DLayerInputDialog& entry = *pane->controls.scaler.inputer;
  ASSERT_TRUE(entry.Shown());
  // The entry opens with the layer's present scale; 110 is also what the undo further down must
  // bring back.
  EXPECT_EQ(entry.inputX->GetText(), "110");
  entry.resetButton->Press();
  EXPECT_EQ(entry.inputX->GetText(), "100");
  EXPECT_EQ(entry.inputY->GetText(), "100");
  // With one field empty OK must not close the entry, although the other field holds a valid
  // number.
  entry.inputY->SetText("");
  entry.okButton->Press();
  EXPECT_TRUE(entry.Shown());
  // A negative scale is accepted and stored as it is.
  entry.inputY->SetText("-40");
  entry.okButton->Press();
  EXPECT_FALSE(entry.Shown());
  EXPECT_EQ(layer->sx, 100);
  EXPECT_EQ(layer->sy, -40);
  // One undo has to restore both axes, from 100 and -40 to 110 and 110; if the axes were written
  // as separate steps, one of them would stay changed.
  pane->commandSystem().Undo();
  EXPECT_EQ(layer->sx, 110);
  EXPECT_EQ(layer->sy, 110);

  // The move entry's reset is the origin; the rotate entry has one field.
  pane->controls.mover.__Input();
  pane->controls.mover.inputer->ResetValue();
  EXPECT_EQ(pane->controls.mover.inputer->inputX->GetText(), "0");
  EXPECT_EQ(pane->controls.mover.inputer->inputY->GetText(), "0");
  // Cancel closes the move entry without confirming the zeros that the reset put in.
  pane->controls.mover.inputer->__Cancel();
  EXPECT_FALSE(pane->controls.rotator.inputer->inputY.Live());
}

TEST_F(LiveryEditorScenario, EachTapOnTheColourFieldIsOneUndoStep) {
  UI_DecalPane* pane = Open(false);
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  const auto layer = pane->layerRoot()->children->at(0);
  pane->list.SetSelection(layer, true);
  pane->controls.GotoTag(DLayerControls::kColour);
  game->Frames(3);
  // Copied by value, because the taps change the layer's own colour.
  const Color32 before = layer->cl;
  UiDriver driver(*game);
  ASSERT_TRUE(driver.Tap("Field")) << driver.LastError();
  game->Frames(2);
  const Color32 picked = layer->cl;
  EXPECT_NE(picked.r + picked.g + picked.b, before.r + before.g + before.b);
  ASSERT_TRUE(driver.Tap("Field")) << driver.LastError();
  game->Frames(2);
  // The first undo must stop at the colour of the first tap. Had the two taps been merged into one
  // step, it would jump straight back to the colour before both.
  pane->commandSystem().Undo();
  EXPECT_EQ(layer->cl.r, picked.r);
  EXPECT_EQ(layer->cl.b, picked.b);
  pane->commandSystem().Undo();
  EXPECT_EQ(layer->cl.r, before.r);
  EXPECT_EQ(layer->cl.b, before.b);
}

TEST_F(LiveryEditorScenario, APreviewTapCyclesItsSizeAndTheExitDialogsCancelKeepsTheEdits) {
  UI_DecalPane* pane = Open(false);
  ASSERT_NE(pane, nullptr);
  game->Frames(2);
  PreviewTexture& preview = *pane->previewImage;
  // The order matters: two steps enlarge the preview to 256 and 512, and the third brings it round
  // to 128.
  for (const float side : {256.0f, 512.0f, 128.0f}) {
    preview.Cycle();
    EXPECT_EQ(preview.ParentWidth(), side);
  }
  ASSERT_TRUE(pane->ImportCode(kCode, true));
  // False means the editor did not close: the import left unsaved changes, so the exit dialog
  // opens instead.
  EXPECT_FALSE(pane->Return());
  ASSERT_TRUE(pane->exitDialog->Shown());
  pane->exitDialog->cancelButton->Press();
  game->Frames(1);
  EXPECT_FALSE(pane->exitDialog->Shown());
  // The flag must fall together with the dialog, so that the next Return can ask again, as it does
  // below.
  EXPECT_FALSE(pane->exitDialogShown);
  EXPECT_TRUE(UI_DecalPane::isEditing);
  EXPECT_EQ(pane->layerRoot()->childrenCount, 1);
  EXPECT_FALSE(pane->Return());
  // No leaves without keeping the edits, unlike Cancel, which returned to the editor with the
  // layer still there.
  pane->exitDialog->noButton->Press();
  game->Frames(3);
  EXPECT_FALSE(UI_DecalPane::isEditing);
  // The car may have no body livery at all or one without stored bytes; either shows that the
  // imported layer was not kept.
  EXPECT_FALSE(page->structure()->data()->bodyDecal && page->structure()->data()->bodyDecal->binary);
}

}  // namespace
}  // namespace cs::test
