#pragma once
// The livery editor's smaller panels: the title bar with the layer count, undo, redo and the focus switch; the
// exit dialog; the focus canvas that shows one group alone; and the preview of the baked livery over the car's
// UV layout, which grows with each tap.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

#include <functional>
#include <memory>

namespace cs {

class DecalData;
class DecalDrawer;
class Texture;
class ToggleButton;
class UI_DecalPane;

/// How a focus background looks: picture kept (0) or none, and the colour.
struct FocusBackground {
  bool picture = true;
  Vec4 colour{1};
};
FocusBackground FocusBackgroundOf(int bg);

class DecalEditorTitle : public Component {
 public:
  Ref<ui::Text> text;
  /// Shows the layer count; a tap says how many layers the livery holds at most.
  Ref<ui::Button> addButton;
  Ref<ui::Button> undoButton, redoButton;
  Ref<ToggleButton> focusToggle;
  Ref<ui::Button> focusBGButton;
  std::shared_ptr<DecalData> target;
  Ref<ui::Image> bgImage;
  ui::Sprite bgSprite;
  UI_DecalPane* master = nullptr;

  void SetTarget(const std::shared_ptr<DecalData>& d);
  void UpdateFocusStatus();
  void __FocusChanged(bool b);
  void __ChangeBG();
  void __Undo();
  void __Redo();
  void __Capacity();

 protected:
  void OnCreate() override;

 private:
  bool wired_ = false;
};

class DecalExitDialog : public Component {
 public:
  Ref<ui::Button> noButton, yesButton, cancelButton;
  std::function<void()> noHanlder, yesHandler;

  void Show(std::function<void()> no, std::function<void()> yes);
  void __Yes();
  void __No();
  void __Cancel() { Close(); }
  void Close();
  bool Shown() const;

 protected:
  void OnCreate() override;

 private:
  bool wired_ = false;
};

class DecalFocusCanvas : public Component {
 public:
  Ref<ui::Image> bgImage;
  Ref<ui::Image> renderImage;
  ui::Sprite bgTexture;

  void Init(DecalDrawer& drawer);
  void SetBG(int bg);

 protected:
  void OnCreate() override;

 private:
  bool taken_ = false;
};

class PreviewTexture : public Component, public ui::PointerHandler {
 public:
  Ref<ui::Image> rendered;
  Ref<ui::Image> uvTip;

  void SetRendered(const std::shared_ptr<Texture>& texture);
  void SetUVTip(const std::shared_ptr<Texture>& texture);
  /// 128, 256, 512 and back to 128 by the parent's present width.
  void Cycle();
  float ParentWidth() const;

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerClick; }
  void OnPointerClick(ui::PointerEvent& e) override;

 protected:
  void OnStart() override;
};

}  // namespace cs
