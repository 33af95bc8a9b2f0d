#pragma once
// Numeric entry for the move, rotate and scale tools: one or two integer fields, reset, OK and cancel. OK hands
// the two values on only when every field holds a 32-bit integer.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <functional>

namespace cs {

class DLayerInputDialog : public Component {
 public:
  Ref<ui::InputField> inputX, inputY;
  Ref<ui::Button> resetButton, okButton, cancelButton;
  std::function<void(Vec2)> callback;

  /// Opens the dialog with the fields holding `initialValue`.
  void Show(std::function<void(Vec2)> handler, Vec2 initialValue);
  virtual void ResetValue() {}
  void __OK();
  void __Reset() { ResetValue(); }
  void __Cancel();
  bool Shown() const;

 protected:
  void OnCreate() override;
  void Write(const char* x, const char* y);

 private:
  bool wired_ = false;
};

class DLayerMoverInput final : public DLayerInputDialog {
 public:
  void ResetValue() override { Write("0", "0"); }
};

class DLayerRotatorInput final : public DLayerInputDialog {
 public:
  void ResetValue() override { Write("0", nullptr); }
};

class DLayerScalerInput final : public DLayerInputDialog {
 public:
  void ResetValue() override { Write("100", "100"); }
};

}  // namespace cs
