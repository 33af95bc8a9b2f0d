#pragma once
// The tool panes that edit the selected layer: move, scale, rotate (driven by finger drags, arrows and numeric
// entry), colour with its blend mode, and the mirror toggles. Every finished change becomes one command.
#include "engine/input/input_state.h"
#include "engine/scene/ref.h"
#include "livery/model/decal_data.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class ColorPicker;
class DLayerInputDialog;
class ToggleButtonGroup;
class UI_DecalPane;
class UIStepper;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

/// A tool pane's value text, whose first child button opens the numeric entry, and its option group, in which
/// no option selected is a mode too.
class DLayerControlInfo {
 public:
  virtual ~DLayerControlInfo() = default;
  Ref<ui::Text> infoText;
  Ref<ToggleButtonGroup> options;
  /// The selected option while there is no option group on the screen; -1 for none.
  int option = -1;

  int SelectedOption() const;
  void SetText(const std::string& text);
  /// The button among the value text's children, if any.
  ui::Button* EntryButton() const;
};

class DLayerMoverInfo final : public DLayerControlInfo {
 public:
  bool IsXEnabled() const { return SelectedOption() != 1; }
  bool IsYEnabled() const { return SelectedOption() != 0; }
};

class DLayerRotatorInfo final : public DLayerControlInfo {
 public:
  bool Is45() const { return SelectedOption() == 0; }
  bool Is5() const { return SelectedOption() == 1; }
};

class DLayerScalerInfo final : public DLayerControlInfo {
 public:
  DLayerScalerInfo() { option = 0; }
  bool IsFixedScale() const { return SelectedOption() == 0; }
  /// Widths change: width-only, or the free mode.
  bool IsXEnabled() const { return SelectedOption() == 1 || SelectedOption() < 0; }
  bool IsYEnabled() const { return SelectedOption() == 2 || SelectedOption() < 0; }
};

/// The base of every tool pane: its target, and the drag of one finger that started inside its rectangle.
class DLayerControl {
 public:
  virtual ~DLayerControl() = default;
  std::shared_ptr<DecalData> target;
  UI_DecalPane* master = nullptr;
  /// The touch the mouse stands for when the platform gives none.
  Touch mouseT{-1};
  int controlID = -1;
  /// The pane's rectangle on the screen (x, y, width, height), bottom-left origin.
  Vec4 rect{0, 0, 0, 0};
  Vec2 startTPos{0};
  Vec2 startDPos{0};
  bool shown = false;
  /// Screen height in pixels: drags are measured in screen heights.
  float screenHeight = 720;

  void SetTarget(std::shared_ptr<DecalData> d);
  void Show();
  void Hide();
  /// One frame's touches (the drag protocol of the move, scale and rotate tools).
  void Touches(const std::vector<Touch>& touches);

  virtual std::string GetValueInfo() = 0;
  virtual void OnTargetChanged();
  virtual void UpdateInfo() {}
  virtual void OnShow() { UpdateInfo(); }
  virtual void OnHide() { controlID = -1; }

 protected:
  virtual bool Drags() const { return false; }
  virtual bool CanStartDrag() const { return true; }
  virtual void DragStart() {}
  /// The touch moved by `offset` pixels from where the drag began.
  virtual void DragMove(Vec2 /*position*/) {}
  virtual void DragEnd() {}
  Matrix3x3 oldMatrix;
  Vec2 _lastMousePos{0};
};

class DLayerMover final : public DLayerControl {
 public:
  DLayerMoverInfo info;
  DLayerInputDialog* inputer = nullptr;
  /// Shows a repeating picture shifted by the layer's place on the car.
  Ref<ui::Image> indicator;
  Matrix3x3 parentMatrix, parentMatrixInverse;
  bool focusMode = false;
  std::int16_t ax = 0, ay = 0;
  std::int64_t arrowStartTime = 0;
  bool arrowPressing = false;
  int arrowMovedTimes = 0;

  std::string GetValueInfo() override;
  void OnTargetChanged() override;
  void UpdateInfo() override;
  /// The indicator's picture offset for the camera side.
  Vec2 IndicatorOffset() const;
  void InitiateMove();
  void Move(Vec2 dp);
  void OnLeftArrowDown() { ArrowDown(-1, 0); }
  void OnRightArrowDown() { ArrowDown(1, 0); }
  void OnUpArrowDown() { ArrowDown(0, -1); }
  void OnDownArrowDown() { ArrowDown(0, 1); }
  void OnArrowUp();
  /// Each frame after the touches: a held arrow steps again.
  void ArrowHeld();
  void Enter(int px, int py);
  /// The value text's button: the numeric entry with the layer's position.
  void __Input();

 protected:
  bool Drags() const override { return true; }
  bool CanStartDrag() const override { return !arrowPressing; }
  void DragStart() override { InitiateMove(); }
  void DragMove(Vec2 position) override;
  void DragEnd() override;

 private:
  void ArrowDown(std::int16_t x, std::int16_t y);
};

class DLayerRotator final : public DLayerControl {
 public:
  DLayerRotatorInfo info;
  DLayerInputDialog* inputer = nullptr;
  Ref<ui::Image> indicator;
  float directionModifier = 1;

  std::string GetValueInfo() override;
  void OnTargetChanged() override;
  void UpdateInfo() override;
  float IndicatorAngle() const;
  void Enter(int rt);
  void __Input();

 protected:
  bool Drags() const override { return true; }
  void DragStart() override;
  void DragMove(Vec2 position) override;
  void DragEnd() override;
};

class DLayerScaler final : public DLayerControl {
 public:
  DLayerScalerInfo info;
  DLayerInputDialog* inputer = nullptr;
  Ref<ui::Image> indicator;
  bool swap = false;

  std::string GetValueInfo() override;
  void UpdateInfo() override;
  /// The part of the indicator's picture shown: (x, y, width, height), a window that narrows as the layer grows.
  Vec4 IndicatorRect() const;
  void Enter(int sx, int sy);
  void __Input();

 protected:
  bool Drags() const override { return true; }
  void DragStart() override;
  void DragMove(Vec2 position) override;
  void DragEnd() override;
};

class DLayerMirror final : public DLayerControl {
 public:
  bool mirrorXToggle = false, mirrorYToggle = false;
  std::string GetValueInfo() override { return {}; }
  void UpdateInfo() override;
  /// A toggle changed by the player.
  void Changed(bool x, bool y);
};

class DLayerColorer final : public DLayerControl {
 public:
  DLayerControlInfo info;
  Ref<ColorPicker> colorPicker;
  Ref<UIStepper> stepper;
  std::int64_t lastMouseUpFrame = 0;
  std::int64_t continuseFrame = 0;
  bool _colorChanging = false;
  /// What the picker and the stepper show.
  Vec4 pickerColour{1};
  Vec4 oldColour{1};
  int stepperValue = 0;

  std::string GetValueInfo() override;
  void OnTargetChanged() override;
  void UpdateInfo() override;
  /// The late pass: an ended touch closes the current colour drag.
  void LateTouches(const std::vector<Touch>& touches, std::int64_t frame);
  void ColourChanged(Vec4 c);
  void BlendChanged(int mode);
  /// Wires the picker and the stepper once they are on the screen.
  void Bind(ColorPicker& picker, UIStepper& blend);
};

/// The tool panel under the tabs move, scale, rotate and colour.
class DLayerControls {
 public:
  static constexpr int kMove = 0, kScale = 1, kRotate = 2, kColour = 3;
  UI_DecalPane* master = nullptr;
  std::shared_ptr<DecalData> target;
  DLayerMover mover;
  DLayerScaler scaler;
  DLayerRotator rotator;
  DLayerColorer colorer;
  DLayerMirror mirrorPane;
  int tag = 0;
  bool Visible = false;
  bool visibleToggle = true, mipmapToggle = false, mipmapToggleShown = false, intoGroupShown = false;

  void Init(UI_DecalPane& m);
  std::array<DLayerControl*, 4> pedals() { return {&mover, &scaler, &rotator, &colorer}; }
  void SetTarget(const std::shared_ptr<DecalData>& d);
  void GotoTag(int i);
  void UpdateInfo();
  void IntoGroup();
  void VisibleChanged(bool b);
  void MipmapChanged(bool b);
};

/// Numeric entry: the fields' texts parsed as 32-bit integers; none when one is not.
std::optional<Vec2> ParseEntry(const std::string& x, const std::string* y);

}  // namespace cs
