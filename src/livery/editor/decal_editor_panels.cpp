/*
 * Click handlers on these panels pass a tap on to the panel's owner or to handlers given earlier,
 * and the panels show state read back from the current decal. Wiring is done once per component
 * through weak references, so a callback that arrives after its panel is gone does nothing. The
 * title and the focus canvas share one mapping from background number to picture and tint, and
 * both keep the original picture aside because applying a plain background removes it.
 */
#include "livery/editor/decal_editor_panels.h"

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/decal_data.h"
#include "livery/render/decal_drawer.h"
#include "ui/framework/toggle_button.h"

namespace cs {
namespace {

template <class T>
void Wire(const Ref<ui::Button>& button, Ref<T> self, void (T::*action)()) {
  if (!button.Live()) return;
  button->onClick.Connect(std::function<void()>([self, action] {
    if (T* owner = self.TryGet()) (owner->*action)();
  }));
}

// Plain backgrounds clear the image's sprite, so the caller must hold the original in own to bring
// the picture back for number 0.
void Look(ui::Image& image, const ui::Sprite& own, int bg) {
  const FocusBackground look = FocusBackgroundOf(bg);
  image.SetSprite(look.picture ? own : ui::Sprite{});
  image.SetColour(look.colour);
}

}  // namespace

FocusBackground FocusBackgroundOf(int bg) {
  switch (bg) {
    case 0:
      return {true, Vec4(1)};
    case 1:
      return {false, Vec4(0, 0, 0, 1)};
    case 2:
      return {false, Vec4(1)};
    default:
      return {false, Vec4(0.5f, 0.5f, 0.5f, 1)};
  }
}

// ---- title ----

void DecalEditorTitle::OnCreate() {
  // A second call would connect each handler twice, and one tap on undo would then undo two steps.
  if (wired_) return;
  wired_ = true;
  Ref<DecalEditorTitle> self(*this);
  Wire(addButton, self, &DecalEditorTitle::__Capacity);
  Wire(undoButton, self, &DecalEditorTitle::__Undo);
  Wire(redoButton, self, &DecalEditorTitle::__Redo);
  Wire(focusBGButton, self, &DecalEditorTitle::__ChangeBG);
  if (focusToggle.Live()) {
    focusToggle->onValueChanged.Connect(std::function<void(bool)>([self](bool b) {
      if (DecalEditorTitle* title = self.TryGet()) title->__FocusChanged(b);
    }));
    focusToggle->GetNode().SetActive(false);
  }
  if (bgImage.Live()) bgSprite = bgImage->GetSprite();
  if (focusBGButton.Live()) focusBGButton->GetNode().SetActive(false);
}

void DecalEditorTitle::SetTarget(const std::shared_ptr<DecalData>& d) {
  // Setting the same decal again refreshes nothing; after changing its focus fields, call
  // UpdateFocusStatus directly.
  if (d == target) return;
  target = d;
  if (!d) {
    if (focusToggle.Live()) focusToggle->GetNode().SetActive(false);
    if (focusBGButton.Live()) focusBGButton->GetNode().SetActive(false);
    return;
  }
  UpdateFocusStatus();
}

void DecalEditorTitle::UpdateFocusStatus() {
  // Focus applies to groups below the root; a single layer, the root or no target hides the
  // switch.
  const bool a = target && target->IsGroup() && !target->IsRoot();
  if (focusToggle.Live()) {
    focusToggle->GetNode().SetActive(a);
    if (target) focusToggle->SetSelected(target->focusMode, false);
  }
  // The background switch stays hidden: a group's focus view keeps its default background.
  if (focusBGButton.Live()) focusBGButton->GetNode().SetActive(false);
  if (a && bgImage.Live()) Look(*bgImage, bgSprite, target->focusBG);
}

void DecalEditorTitle::__FocusChanged(bool b) {
  if (!target) return;
  // The decal is written first because UpdateFocusStatus reads the mode back from it to set the
  // switch.
  target->focusMode = b;
  UpdateFocusStatus();
  if (master) {
    master->FocusModeChanged();
    master->dirty = true;
  }
}

void DecalEditorTitle::__ChangeBG() {
  if (!target) return;
  // Steps 0, 1, 2, 3 and back to 0; 3 has no case of its own in FocusBackgroundOf and gives the
  // plain grey.
  target->focusBG = target->focusBG >= 3 ? 0 : target->focusBG + 1;
  UpdateFocusStatus();
  if (master) master->FocusBGChanged();
}

void DecalEditorTitle::__Undo() {
  if (master) master->commandSystem().Undo();
}

void DecalEditorTitle::__Redo() {
  if (master) master->commandSystem().Redo();
}

void DecalEditorTitle::__Capacity() {
  if (master) master->ShowCapacityReached();
}

// ---- exit dialog ----

void DecalExitDialog::OnCreate() {
  if (wired_) return;
  wired_ = true;
  Ref<DecalExitDialog> self(*this);
  Wire(yesButton, self, &DecalExitDialog::__Yes);
  Wire(noButton, self, &DecalExitDialog::__No);
  Wire(cancelButton, self, &DecalExitDialog::__Cancel);
}

bool DecalExitDialog::Shown() const {
  return GetNode().Active();
}

void DecalExitDialog::Show(std::function<void()> no, std::function<void()> yes) {
  noHanlder = std::move(no);
  yesHandler = std::move(yes);
  GetNode().SetActive(true);
}

void DecalExitDialog::__Yes() {
  // The handler runs from a copy, so it stays alive even if it closes the dialog and so clears the
  // member.
  if (auto handler = yesHandler) handler();
  Close();
}

void DecalExitDialog::__No() {
  if (auto handler = noHanlder) handler();
  Close();
}

void DecalExitDialog::Close() {
  GetNode().SetActive(false);
  noHanlder = nullptr;
  yesHandler = nullptr;
}

// ---- focus canvas ----

void DecalFocusCanvas::OnCreate() {
  if (taken_) return;
  taken_ = true;
  if (bgImage.Live()) bgTexture = bgImage->GetSprite();
}

void DecalFocusCanvas::Init(DecalDrawer& drawer) {
  // Taking the background first, whether or not the engine has already done so, means SetBG cannot
  // replace the picture before it is saved.
  OnCreate();
  if (!renderImage.Live()) return;
  renderImage->SetEnabled(true);
  ui::Sprite sprite;
  // Without a focus texture the sprite stays empty; a texture the drawer makes later needs another
  // Init.
  if (drawer.focusTexture) sprite.texture = drawer.focusTexture->Colour();
  renderImage->SetSprite(sprite);
}

void DecalFocusCanvas::SetBG(int bg) {
  OnCreate();
  if (bgImage.Live()) Look(*bgImage, bgTexture, bg);
}

// ---- preview ----

void PreviewTexture::OnStart() {
  if (Node* parent = GetNode().Parent()) ui::ElementOf(*parent).SetSizeDelta({128, 128});
}

float PreviewTexture::ParentWidth() const {
  Node* parent = GetNode().Parent();
  return parent ? ui::ElementOf(*parent).SizeDelta().x : 0;
}

void PreviewTexture::Cycle() {
  Node* parent = GetNode().Parent();
  if (!parent) return;
  const float width = ParentWidth();
  // From 128 the side becomes 256, from 256 it becomes 512, and from 512 it returns to 128. The
  // limits lie between the sizes, so the comparison needs no exact width.
  const float side = width < 200 ? 256 : width < 500 ? 512 : 128;
  ui::ElementOf(*parent).SetSizeDelta({side, side});
}

void PreviewTexture::OnPointerClick(ui::PointerEvent&) {
  Cycle();
}

void PreviewTexture::SetRendered(const std::shared_ptr<Texture>& texture) {
  if (!rendered.Live()) return;
  ui::Sprite sprite;
  sprite.texture = texture;
  rendered->SetSprite(sprite);
}

void PreviewTexture::SetUVTip(const std::shared_ptr<Texture>& texture) {
  if (!uvTip.Live()) return;
  ui::Sprite sprite;
  sprite.texture = texture;
  uvTip->SetSprite(sprite);
  // Without a layout texture the overlay is hidden, not left as a blank tinted square.
  uvTip->GetNode().SetActive(static_cast<bool>(texture));
}

}  // namespace cs
