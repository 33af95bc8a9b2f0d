#pragma once
// The livery editor: one livery of the car on display, decoded into a working tree that only undoable commands
// change, drawn live onto the car by an editor drawer, and written back as new layer bytes when applied.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "livery/editor/d_layer_list.h"
#include "livery/editor/d_layer_tools.h"
#include "livery/editor/decal_command_system.h"
#include "livery/render/decal_drawer.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class CarDecal;
class CarStructure;
class CommandList;
class PageGarage;
class DecalDefine;
class DecalEditorTitle;
class DecalExitDialog;
class DecalFocusCanvas;
class DecalLibrary;
class DLayerToolbar;
class PreviewTexture;

class UI_DecalPane : public Component {
 public:
  static inline bool isEditing = false;

  DLayerList list;
  DLayerControls controls;
  /// The garage page, when the editor lives in one; its orbit camera gives the side the player looks from.
  PageGarage* page = nullptr;
  Ref<CarStructure> car;
  std::unique_ptr<DecalDrawer> drawer;
  bool dirty = false;
  bool decalChanged = false;
  std::shared_ptr<CarDecal> decal;
  bool isWindow = false;
  std::shared_ptr<DecalData> editingGroup;
  bool applyButtonShown = false;
  bool exitDialogShown = false;
  /// The title: "LAYER 12/1300".
  std::string titleText;
  /// What the preview is turned by, in degrees, for the camera's side.
  float previewAngle = 0;
  /// The page's panels, when it is on the screen; the state above and below works without them.
  Ref<Node> editor;
  Ref<DecalLibrary> library;
  Ref<DecalEditorTitle> title;
  Ref<DecalExitDialog> exitDialog;
  Ref<DLayerToolbar> toolbar;
  Ref<ui::Button> applyButton, exportButton, importButton, clearButton;
  Ref<PreviewTexture> previewImage;
  Ref<DecalFocusCanvas> focusCanvas;
  /// Library state while a pick is being previewed.
  bool libraryShown = false;
  std::function<void(const DecalDefine*, bool)> libraryConfirm;
  std::function<void(const DecalDefine*)> libraryPreview;
  /// Messages shown to the player (the last one), for the view and tests.
  std::string lastMessage;

  void Init(PageGarage* garage);
  /// Opens a livery of `structure`'s car.
  void Show(CarStructure& structure, const std::shared_ptr<CarDecal>& livery);
  bool Return();
  void Apply(const std::function<void()>& handler);
  void ExitDialogYes();
  void ExitDialogNo();
  void ExitDialogCancel();

  /// Wires the page's buttons once its panels are set.
  void Bind();
  void __Apply() { Apply(nullptr); }
  void __ApplyAndReturn() { ExitDialogYes(); }
  /// Asks before emptying the shown group.
  void __Clear();
  void __Export();
  void __Import();
  void __CommandSystemChanged();
  /// The reached-maximum message.
  void ShowCapacityReached();
  /// A one-button message to the player (also kept in `lastMessage`).
  void Message(std::string text);
  void DoClear();
  std::string Export() const;
  /// The import dialog's result: a decoded root, added to or replacing the shown group.
  void Import(const std::shared_ptr<DLayerRoot>& r, bool addon);
  /// Pasted text: false (and the message) when it holds no layer or cannot be read.
  bool ImportCode(const std::string& text, bool addon);
  void ShowLibraryAdd();
  void TryDuplicate();
  void ShowLibraryReplace();
  bool CheckLayerCapacityFull();

  void SetSelection(const std::shared_ptr<DecalData>& t);
  void SetEditingGroup(const std::shared_ptr<DecalData>& g);
  void SetDirty(bool modified);
  void FocusModeChanged();
  void FocusBGChanged();
  void SetFocusMode(bool on);

  int MaxmizedLayerCapacity() const;
  const std::shared_ptr<DLayerRoot>& layerRoot() const { return list.Root; }
  DecalCommandSystem& commandSystem() { return commandSystem_; }
  int side() const;
  float orbitAngle() const;
  float LookDistanceRatio() const;
  bool focusCanvasShown() const { return focusShown_; }

  /// One redraw (the frame step does it on even frames).
  void Redraw();
  /// The orbit camera's side changed.
  void __orbitSideChanged();

  /// The side, yaw and distance used when no garage page is there (tests, tools).
  int sideOverride = 0;
  float orbitAngleOverride = 90;
  float distanceOverride = 5;

 protected:
  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Close();
  void OpenLibrary(bool enableGroup);

  DecalCommandSystem commandSystem_;
  std::shared_ptr<DecalData> _lastSelection;
  int _selectionFlashTime = 0;
  std::unique_ptr<CommandList> _cmd;
  bool focusShown_ = false;
  std::shared_ptr<DecalData> libraryPlaceholder_;
  std::shared_ptr<DecalData> libraryPrevSelection_;
  const DecalDefine* libraryOldDefine_ = nullptr;
};

}  // namespace cs
