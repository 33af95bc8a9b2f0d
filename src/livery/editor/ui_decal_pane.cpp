/*
 * Runs one editing session on a car's livery: Show decodes the stored livery into a layer tree and
 * puts a live texture on the car, and Close takes that texture back and has the car load its own
 * livery again. Changes only raise the dirty flag; Update calls Redraw every second frame, which
 * draws the tree and lowers it. A separate flag, decalChanged, marks work to be saved: it makes
 * leaving ask first, and Apply clears it as it writes the tree into the livery. Adding and
 * replacing share one library panel through a stored pair of preview and confirm callbacks. Show
 * has to come before the editing methods, as it sets the root, the drawer and the window flag they
 * depend on.
 */
#include "livery/editor/ui_decal_pane.h"

#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/command_list.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "garage/page_garage.h"
#include "garage/ui_infobar.h"
#include "livery/editor/d_layer_toolbar.h"
#include "livery/editor/decal_code_dialog.h"
#include "livery/editor/decal_commands.h"
#include "livery/editor/decal_editor_panels.h"
#include "livery/editor/decal_library.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_queue_drawer.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace cs {

using namespace DecalCommands;

namespace {

std::string Upper(std::string text) {
  // std::toupper is undefined for negative values other than EOF, and bytes above 127 are negative
  // where char is signed, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// The preview and new layers turn with the camera's side so that they stand upright as seen.
constexpr float kSideAngles[4] = {0, 90, 180, -90};

}  // namespace

void UI_DecalPane::OnCreate() {
  list.master = this;
  if (list.header.Live()) list.header->master = &list;
  controls.Init(*this);
  if (toolbar.Live()) {
    toolbar->master = this;
    toolbar->SetTarget(nullptr);
  }
  if (title.Live()) title->master = this;
  if (exitDialog.Live()) exitDialog->GetNode().SetActive(false);
  Bind();
  commandSystem_.OnChanged.Add([this] { __CommandSystemChanged(); }, Token());
  // No change has been announced yet, so the undo and redo buttons are set once by hand.
  __CommandSystemChanged();
}

void UI_DecalPane::Bind() {
  // The handlers hold a Ref instead of this, so a click that arrives after the pane is gone does
  // nothing.
  Ref<UI_DecalPane> self(*this);
  auto wire = [self](const Ref<ui::Button>& button, void (UI_DecalPane::*action)()) {
    if (!button.Live()) return;
    button->onClick.Connect(std::function<void()>([self, action] {
      if (UI_DecalPane* pane = self.TryGet()) (pane->*action)();
    }));
  };
  wire(applyButton, &UI_DecalPane::__Apply);
  wire(exportButton, &UI_DecalPane::__Export);
  wire(importButton, &UI_DecalPane::__Import);
  wire(clearButton, &UI_DecalPane::__Clear);
}

void UI_DecalPane::__CommandSystemChanged() {
  if (!title.Live()) return;
  if (title->undoButton.Live()) title->undoButton->SetInteractable(commandSystem_.IsUndoable());
  if (title->redoButton.Live()) title->redoButton->SetInteractable(commandSystem_.IsRedoable());
}

void UI_DecalPane::Init(PageGarage* garage) {
  page = garage;
}

int UI_DecalPane::MaxmizedLayerCapacity() const {
  return isWindow ? DecalDrawer::MAX_WINDOW_LAYER_COUNT : DecalDrawer::MAX_BODY_LAYER_COUNT;
}

// Without a page or its orbit the override answers, so the pane also works outside the garage. The
// angle and the distance below follow the same rule.
int UI_DecalPane::side() const {
  if (page && page->orbit()) return static_cast<int>(page->orbit()->side());
  return sideOverride;
}

float UI_DecalPane::orbitAngle() const {
  if (page && page->orbit()) return page->orbit()->XAngle();
  return orbitAngleOverride;
}

float UI_DecalPane::LookDistanceRatio() const {
  const float distance = page && page->orbit() ? page->orbit()->OrbitDistance() : distanceOverride;
  // A distance of 5 gives a ratio of 1.
  return distance * 0.2f;
}

// The text is kept and logged in every case, but a dialog opens only when an editor view is
// attached.
void UI_DecalPane::Message(std::string text) {
  lastMessage = std::move(text);
  Log::Info("livery editor: {}", lastMessage);
  if (editor.Live()) MessageBox::ShowDialog(lastMessage);
}

void UI_DecalPane::ShowCapacityReached() {
  Message(fmt::format("{} : {}", ScriptLocalization::Get("Dialogs/Reached the maximized layer capacity"),
                      MaxmizedLayerCapacity()));
}

void UI_DecalPane::__Clear() {
  Ref<UI_DecalPane> self(*this);
  // The first callback leaves the layers alone and the second clears them.
  MessageBox::ShowDialog(
      ScriptLocalization::Get("Dialogs/Clear all layers in the list") + "?", [] {},
      [self] {
        if (UI_DecalPane* pane = self.TryGet()) pane->DoClear();
      });
}

void UI_DecalPane::__Export() {
  if (!list.Group) return;
  DecalCodeDialog::ShowExport(Export(), *list.Group);
}

void UI_DecalPane::__Import() {
  Ref<UI_DecalPane> self(*this);
  DecalCodeDialog::ShowImport([self](const std::shared_ptr<DLayerRoot>& r, bool addon) {
    UI_DecalPane* pane = self.TryGet();
    // The dialog can answer late, so the pane must still exist and a session must still be running
    // before the tree is touched.
    if (pane && r && UI_DecalPane::isEditing) pane->Import(r, addon);
  });
}

void UI_DecalPane::Show(CarStructure& structure, const std::shared_ptr<CarDecal>& livery) {
  decal = livery;
  isEditing = true;
  car = Ref<CarStructure>(structure);
  // A livery without stored data, or one that decodes to null, starts as an empty root, so the
  // code below can count on having one.
  std::shared_ptr<DLayerRoot> root = decal && decal->binary ? CarDecal::Decode(*decal->binary) : DLayerRoot::Create();
  if (!root) root = DLayerRoot::Create();
  if (page && page->coingoldInfo.Live()) page->coingoldInfo->SetEditorMode(true);
  const auto& data = structure.data();
  // Decided by identity: the livery is the window one only if it is the same object the car holds
  // as windowDecal. Set early because the drawer, the capacity and the textures below depend on
  // it.
  isWindow = data && decal && decal == data->windowDecal;

  DecalQueueDrawer::Init();
  DecalQueueDrawer* queue = DecalQueueDrawer::Ins();
  // Without a device there is no drawer; Update and Redraw then return early, while the layer tree
  // is still set up.
  if (queue && queue->device()) {
    drawer = std::make_unique<DecalDrawer>(*queue->device(), queue->pools(), GetWorld().GetResources());
    drawer->InitAsEditor(isWindow);
    if (isWindow) {
      drawer->SetBackgroundColor(Vec4(1));
      drawer->SetApplique(nullptr);
    } else {
      // Body layers are drawn over the paint colour, brought from bytes to the range 0 to 1 and
      // multiplied by the model's colour: a red of 255 with a factor of 0.5 gives 0.5. Missing
      // paint or model data leaves its factor at 1.
      Vec4 background(1);
      if (const auto& paint = structure.colorData()) {
        background = Vec4(paint->body.r, paint->body.g, paint->body.b, paint->body.a) / 255.0f;
      }
      if (const CarDefine* model = data ? data->def() : nullptr) {
        background *= Vec4(model->colorAdd.r, model->colorAdd.g, model->colorAdd.b, model->colorAdd.a);
      }
      drawer->SetBackgroundColor(background);
      drawer->SetApplique(structure.appliqueApplier());
    }
  }
  if (DecalLibrary* panel = library.TryGet()) panel->isGlass = isWindow;
  if (focusCanvas.Live() && drawer) focusCanvas->Init(*drawer);
  exitDialogShown = false;
  applyButtonShown = false;
  libraryShown = false;
  if (exitDialog.Live()) exitDialog->Close();
  if (focusCanvas.Live()) focusCanvas->GetNode().SetActive(false);
  if (applyButton.Live()) applyButton->GetNode().SetActive(false);
  GetNode().SetActive(true);
  if (editor.Live()) editor->SetActive(true);
  if (DecalLibrary* panel = library.TryGet()) panel->GetNode().SetActive(false);

  list.SetRoot(root);
  list.SetLayers(root, false);
  list.SetSelection(nullptr, true);
  // Redraw's title reads the limit from the livery, so it is stored there.
  if (decal) decal->capacity = MaxmizedLayerCapacity();

  if (previewImage.Live()) {
    std::shared_ptr<Texture> tip;
    if (isWindow) {
      tip = structure.GetGlassTexture();
    } else {
      const CarDefine* model = data ? data->def() : nullptr;
      std::string name = model ? model->uvtip : std::string();
      // The extension is dropped, so "a.png" is looked up as "UI/_UVTip/a". An empty name, a path
      // the check rejects or a failed load falls back to the car's main texture.
      if (const auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
      const std::string path = "UI/_UVTip/" + name;
      if (!name.empty() && Resources::IsSafePath(path)) tip = GetWorld().GetResources().Load<Texture>(path);
      if (!tip) tip = structure.GetMainTexture();
    }
    previewImage->SetUVTip(tip);
  }

  // The car shows the editor's picture. Handing it over recycles the car's former texture, once.
  if (drawer && drawer->targetTexture) {
    queue->Track(drawer->targetTexture);
    structure.ApplyDecal(drawer->targetTexture->Colour(), isWindow);
    if (previewImage.Live()) previewImage->SetRendered(drawer->targetTexture->Colour());
  }
  // The first redraw has to happen although nothing was edited, and the freshly loaded tree counts
  // as unmodified.
  dirty = true;
  decalChanged = false;
  __orbitSideChanged();
  // Commands of an earlier session refer to its layers, so the history is emptied before this one
  // can undo anything.
  commandSystem_.Clear();
}

void UI_DecalPane::__orbitSideChanged() {
  // The clamp keeps a side outside 0 to 3 within the four angles; side 3 gives -90 degrees.
  previewAngle = kSideAngles[std::clamp(side(), 0, 3)];
  if (previewImage.Live()) {
    previewImage->GetNode().SetLocalRotation(glm::angleAxis(glm::radians(previewAngle), Vec3(0, 0, 1)));
  }
}

// Drops whatever was not saved. Saving is Apply's work, and Return decides whether to ask before
// coming here.
void UI_DecalPane::Close() {
  if (CarStructure* structure = car.TryGet()) {
    // One owner: the car gives the editor's texture back before the drawer lets go of it.
    structure->ApplyDecal(nullptr, isWindow);
    if (drawer) drawer->targetTexture.reset();
    if (isWindow) {
      structure->LoadWindowPaper(true);
    } else {
      structure->LoadBodyDecal(true);
    }
  }
  if (drawer) drawer->Release();
  drawer.reset();
  if (page && page->coingoldInfo.Live()) page->coingoldInfo->SetEditorMode(false);
  // The tree goes last, after the drawer that draws from it has been released.
  if (list.Root) list.Root->Dispose();
  GetNode().SetActive(false);
  isEditing = false;
}

// Goes back one level per call: first the library, then the open group, then the question about
// unsaved changes. It returns true only when the pane has really closed.
bool UI_DecalPane::Return() {
  if (libraryShown) {
    if (DecalLibrary* panel = library.TryGet()) panel->GetNode().SetActive(false);
    // The same answer as the library's cancel: it removes the placeholder layer or puts the old
    // picture back, and clears libraryShown.
    if (libraryConfirm) libraryConfirm(nullptr, false);
    return false;
  }
  if (list.Group && list.Group != list.Root) {
    list.OutGroup();
    return false;
  }
  if (!decalChanged) {
    Close();
    return true;
  }
  exitDialogShown = true;
  if (exitDialog.Live()) {
    Ref<UI_DecalPane> self(*this);
    auto discard = [self] {
      if (UI_DecalPane* pane = self.TryGet()) pane->ExitDialogNo();
    };
    exitDialog->Show(discard, [self] {
      if (UI_DecalPane* pane = self.TryGet()) pane->ExitDialogYes();
    });
  }
  return false;
}

void UI_DecalPane::ExitDialogCancel() {
  exitDialogShown = false;
  if (exitDialog.Live()) exitDialog->Close();
}

void UI_DecalPane::ExitDialogNo() {
  exitDialogShown = false;
  if (exitDialog.Live()) exitDialog->GetNode().SetActive(false);
  // Cleared before going back, or Return would open the dialog again. The dialog is reached only
  // at the root with the library closed, so the next Return goes straight to Close.
  decalChanged = false;
  if (page) {
    page->BackButtonClicked();
  } else {
    Return();
  }
}

void UI_DecalPane::ExitDialogYes() {
  exitDialogShown = false;
  if (exitDialog.Live()) exitDialog->GetNode().SetActive(false);
  // Apply calls the handler before it returns, so capturing this is enough here.
  Apply([this] {
    if (page) {
      page->BackButtonClicked();
    } else {
      Return();
    }
  });
}

// Saves the session and then runs the handler, if there is one. The changed flag falls first, so a
// handler that calls Return closes the pane without a question. With no livery nothing is encoded,
// but the save and the handler still run.
void UI_DecalPane::Apply(const std::function<void()>& handler) {
  decalChanged = false;
  list.ClearSelection();
  applyButtonShown = false;
  if (applyButton.Live()) applyButton->GetNode().SetActive(false);
  if (decal) decal->UpdateData(CarDecal::EncodeToBytes(list.Root));
  if (CarStructure* structure = car.TryGet(); structure && structure->data()) structure->data()->PlusLiverySyn();
  DataManager::Ins().Save(true);
  if (handler) handler();
}

void UI_DecalPane::DoClear() {
  // Works on the group that is open, which is the root only when no group has been entered.
  if (!list.Group) return;
  commandSystem_.Do(std::make_shared<CmdClear>(*this, list.Group, *list.Group->children));
}

// Encodes the open group, so an export made inside a group leaves out the layers around it.
std::string UI_DecalPane::Export() const {
  return CarDecal::EncodeToString(list.Group.get());
}

void UI_DecalPane::Import(const std::shared_ptr<DLayerRoot>& r, bool addon) {
  // Replacing frees the open group's layers first. With 30 incoming layers, 50 in the tree and 20
  // of those in the group, adding needs 80 and replacing 60.
  int needed = r->childrenCount + list.Root->childrenCount;
  if (!addon) needed -= list.Group->childrenCount;
  if (needed > MaxmizedLayerCapacity()) {
    ShowCapacityReached();
    return;
  }
  commandSystem_.Do(std::make_shared<CmdImport>(*this, list.Group, *r->children, !addon));
}

// Text that makes the decoder throw and text that decodes to no layers get different messages.
// True means the code was readable; Import may still turn it down for lack of capacity.
bool UI_DecalPane::ImportCode(const std::string& text, bool addon) {
  std::shared_ptr<DLayerRoot> r;
  try {
    r = CarDecal::Decode(text);
  } catch (const std::exception&) {
    Message(ScriptLocalization::Get("Garage/CODE ERROR"));
    return false;
  }
  if (!r || r->childrenCount <= 0) {
    Message(ScriptLocalization::Get("Garage/No valid livery code"));
    return false;
  }
  Import(r, addon);
  return true;
}

// Shows the message itself, so callers just return when this is true.
bool UI_DecalPane::CheckLayerCapacityFull() {
  if (list.Root->childrenCount < MaxmizedLayerCapacity()) return false;
  ShowCapacityReached();
  return true;
}

void UI_DecalPane::TryDuplicate() {
  if (CheckLayerCapacityFull()) return;
  const auto sel = list.SelectedLayer();
  if (!sel) return;
  // A group costs one layer for itself plus its children: with a limit of 100 and 95 in use, a
  // group of 5 needs 6 and is refused.
  if (list.Root->childrenCount + sel->childrenCount + 1 > MaxmizedLayerCapacity()) {
    Message(ScriptLocalization::Get("Dialogs/Will break out the max layer capacity"));
    return;
  }
  // The copy is placed directly after its original.
  commandSystem_.Do(std::make_shared<CmdAddLayer>(*this, sel, list.SelectedIndex() + 1, sel->Clone()));
}

// Puts an empty placeholder layer into the list while the library is open, so that each pick can
// be seen in place. Confirming takes it out again and adds it through a command, which makes the
// whole choice a single undo step.
void UI_DecalPane::ShowLibraryAdd() {
  if (CheckLayerCapacityFull()) return;
  libraryPrevSelection_ = list.SelectedLayer();
  libraryPlaceholder_ = list.AddEmptyLayer();
  libraryPlaceholder_->Rotate(kSideAngles[std::clamp(side(), 0, 3)]);
  libraryShown = true;
  libraryPreview = [this](const DecalDefine* def) {
    if (libraryPlaceholder_) libraryPlaceholder_->Replace(def);
    dirty = true;
  };
  libraryConfirm = [this](const DecalDefine* def, bool group) {
    libraryShown = false;
    // Moved to a local and emptied, so a preview that comes later finds no layer to change.
    auto placeholder = std::move(libraryPlaceholder_);
    libraryPlaceholder_.reset();
    // Read before the removal, after which the layer's place could no longer be found.
    const int index = list.Group->IndexOfChild(placeholder.get());
    list.RemoveLayer(placeholder, false);
    if (group) {
      placeholder->MakeGroup();
      // A group confirmed without a picture stays empty.
      if (def) placeholder->AddChild(DecalData::CreateData(def));
    } else if (!def) {
      // On cancel the placeholder is already gone; the former selection returns and no command is
      // recorded.
      list.SetSelection(libraryPrevSelection_, true);
      return;
    } else {
      placeholder->Replace(def);
    }
    commandSystem_.Do(std::make_shared<CmdAddLayer>(*this, libraryPrevSelection_, index, placeholder));
  };
  // Groups are offered only while the nesting limit leaves room: with a limit of 4, the open
  // group's ParentCount may be 2 but not 3.
  OpenLibrary(list.Group && list.Group->ParentCount() < DecalData::MaxSupportParentCount - 1);
}

// Opens the panel for the callbacks stored in libraryPreview and libraryConfirm, so these have to
// be set first. They are looked up at the moment of each pick or answer, not copied into the
// panel.
void UI_DecalPane::OpenLibrary(bool enableGroup) {
  DecalLibrary* panel = library.TryGet();
  if (!panel) return;
  // Set before Show, which compares it with the last load to decide whether the folders must be
  // read again.
  panel->isGlass = isWindow;
  Ref<UI_DecalPane> self(*this);
  panel->Show(
      [self](const DecalDefine* def, bool group) {
        UI_DecalPane* pane = self.TryGet();
        if (!pane) return;
        if (DecalLibrary* shown = pane->library.TryGet()) shown->GetNode().SetActive(false);
        if (pane->libraryConfirm) pane->libraryConfirm(def, group);
      },
      [self](const DecalDefine* def) {
        if (UI_DecalPane* pane = self.TryGet(); pane && pane->libraryPreview) pane->libraryPreview(def);
      },
      enableGroup);
}

void UI_DecalPane::ShowLibraryReplace() {
  const auto sel = list.SelectedLayer();
  if (!sel || sel->IsGroup()) return;
  // Previews overwrite the layer's picture, so the old one is kept for cancelling and for the undo
  // command.
  libraryOldDefine_ = sel->GetDef();
  libraryShown = true;
  libraryPreview = [this, sel](const DecalDefine* def) {
    sel->Replace(def);
    dirty = true;
  };
  libraryConfirm = [this, sel](const DecalDefine* def, bool) {
    libraryShown = false;
    if (def) {
      sel->Replace(def);
      SetDirty(true);
      // Confirming the picture the layer already had adds no undo step.
      if (def != libraryOldDefine_) {
        commandSystem_.Do(std::make_shared<CmdReplaceImage>(*this, sel, libraryOldDefine_, def));
      }
    } else {
      // Cancelling restores the picture and asks for a redraw only; the livery does not count as
      // changed.
      sel->Replace(libraryOldDefine_);
      dirty = true;
    }
  };
  OpenLibrary(false);
}

void UI_DecalPane::SetSelection(const std::shared_ptr<DecalData>& t) {
  controls.SetTarget(t);
  if (toolbar.Live()) toolbar->SetTarget(t);
}

void UI_DecalPane::SetEditingGroup(const std::shared_ptr<DecalData>& g) {
  // Assigned first, because both focus updates below read it.
  editingGroup = g;
  if (title.Live()) title->SetTarget(g);
  FocusModeChanged();
  FocusBGChanged();
}

// False asks for a redraw only, while true also marks unsaved work and brings up the apply button.
void UI_DecalPane::SetDirty(bool modified) {
  dirty = true;
  if (modified) {
    decalChanged = true;
    applyButtonShown = true;
    if (applyButton.Live()) applyButton->GetNode().SetActive(true);
  }
}

// Focus mode holds only inside a group that is not the root. The focus canvas and the preview's
// parent node are shown in turn, one or the other.
void UI_DecalPane::FocusModeChanged() {
  focusShown_ = editingGroup && editingGroup->IsGroup() && !editingGroup->IsRoot() && editingGroup->focusMode;
  if (focusCanvas.Live()) focusCanvas->GetNode().SetActive(focusShown_);
  if (previewImage.Live()) {
    if (Node* parent = previewImage->GetNode().Parent()) parent->SetActive(!focusShown_);
  }
  if (focusShown_ && focusCanvas.Live()) focusCanvas->SetBG(editingGroup->focusBG);
}

void UI_DecalPane::FocusBGChanged() {
  if (!editingGroup || !editingGroup->IsGroup() || editingGroup->IsRoot() || !editingGroup->focusMode) return;
  if (focusCanvas.Live()) focusCanvas->SetBG(editingGroup->focusBG);
}

void UI_DecalPane::SetFocusMode(bool on) {
  if (!editingGroup || editingGroup->IsRoot()) return;
  // When the title already shows this group, the change goes through the title's own handler and
  // the assignment below is skipped.
  if (title.Live() && title->target == editingGroup) {
    title->__FocusChanged(on);
    return;
  }
  editingGroup->focusMode = on;
  FocusModeChanged();
  dirty = true;
}

void UI_DecalPane::Redraw() {
  if (!drawer) return;
  const auto sel = list.SelectedLayer();
  // A new selection forces a full draw, since the drawer is told the selected layer only there.
  if (sel != _lastSelection) {
    _lastSelection = sel;
    _selectionFlashTime = 0;
    dirty = true;
  }
  if (!_cmd) _cmd = std::make_unique<CommandList>();
  bool drew = false;
  if (dirty) {
    titleText = fmt::format("{} {}/{}", Upper(ScriptLocalization::Layer()), list.Root ? list.Root->childrenCount : 0,
                            decal ? decal->capacity : MaxmizedLayerCapacity());
    drawer->SetSelectedLayer(sel.get());
    drawer->SetGroup(list.Group.get());
    if (list.Root) drawer->Draw(*_cmd, *list.Root, drawer->bufferTexture);
    dirty = false;
    drew = true;
  }
  if (sel) {
    // Counts redraws, not seconds: it falls by one per call while a layer is selected, and the
    // highlight is asked for only while it is above zero.
    --_selectionFlashTime;
    drawer->UpdateHighlight(*_cmd, _selectionFlashTime > 0);
  }
  // A selected layer needs this step even when the tree was not redrawn, because its highlight may
  // have changed. After deselecting, the draw forced above brings one last pass without the
  // highlight.
  if (sel || drew) drawer->DumpBuffer(*_cmd, sel != nullptr);
  if (DecalQueueDrawer* queue = DecalQueueDrawer::Ins()) queue->RenderOnce(*_cmd);
  // The list is kept for reuse, so it is emptied once the queue has been given its turn with it.
  _cmd->Clear();
}

void UI_DecalPane::Update() {
  // Copied each frame because the dialog can close by itself, and done before the drawer test so
  // that it also holds without a drawer.
  if (exitDialog.Live()) exitDialogShown = exitDialog->Shown();
  if (!drawer) return;
  const auto& touches = Input::Current().State().Touches();
  DLayerControl* shown = controls.pedals()[static_cast<std::size_t>(std::clamp(controls.tag, 0, 3))];
  // Touches and held arrows are handled every frame; only the drawing below is halved.
  shown->Touches(touches);
  controls.mover.ArrowHeld();
  // The editor redraws at most every second frame.
  if (Clock::Current().FrameCount() % 2 != 0) return;
  Redraw();
}

void UI_DecalPane::LateUpdate() {
  if (!drawer) return;
  controls.colorer.LateTouches(Input::Current().State().Touches(), Clock::Current().FrameCount());
}

// Covers a pane destroyed in mid-session; after Close there is no drawer left and this part is
// skipped. As there, the car lets go of the texture before the drawer does, but its own livery is
// not loaded again.
void UI_DecalPane::OnDestroy() {
  _cmd.reset();
  if (drawer) {
    if (CarStructure* structure = car.TryGet()) structure->ApplyDecal(nullptr, isWindow);
    drawer->targetTexture.reset();
    drawer->Release();
  }
  drawer.reset();
  if (isEditing) isEditing = false;
}

}  // namespace cs
