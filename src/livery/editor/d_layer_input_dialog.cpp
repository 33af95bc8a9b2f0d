/*
 * Collects integers typed by the player and passes them to a handler. Show stores the handler,
 * opens the node and fills the fields; OK parses them through ParseEntry, and Cancel only closes.
 */
#include "livery/editor/d_layer_input_dialog.h"

#include "engine/scene/node.h"
#include "livery/editor/d_layer_tools.h"

#include <fmt/format.h>

#include <cmath>

namespace cs {

void DLayerInputDialog::OnCreate() {
  // Show also calls this, so without the flag a second run would connect each button again and one
  // press would act twice.
  if (wired_) return;
  wired_ = true;
  Ref<DLayerInputDialog> self(*this);
  auto wire = [self](const Ref<ui::Button>& button, void (DLayerInputDialog::*action)()) {
    if (!button.Live()) return;
    button->onClick.Connect(std::function<void()>([self, action] {
      if (DLayerInputDialog* dialog = self.TryGet()) (dialog->*action)();
    }));
  };
  wire(resetButton, &DLayerInputDialog::__Reset);
  wire(okButton, &DLayerInputDialog::__OK);
  wire(cancelButton, &DLayerInputDialog::__Cancel);
  for (const auto& field : {inputX, inputY}) {
    if (field.Live()) field->SetContentType(ui::ContentType::Integer);
  }
}

bool DLayerInputDialog::Shown() const {
  return GetNode().Active();
}

void DLayerInputDialog::Show(std::function<void(Vec2)> handler, Vec2 initialValue) {
  callback = std::move(handler);
  GetNode().SetActive(true);
  OnCreate();
  if (inputX.Live()) inputX->SetText(fmt::format("{}", static_cast<long long>(std::lround(initialValue.x))));
  if (inputY.Live()) inputY->SetText(fmt::format("{}", static_cast<long long>(std::lround(initialValue.y))));
}

void DLayerInputDialog::Write(const char* x, const char* y) {
  if (x && inputX.Live()) inputX->SetText(x);
  if (y && inputY.Live()) inputY->SetText(y);
}

void DLayerInputDialog::__OK() {
  const std::string x = inputX.Live() ? inputX->GetText() : std::string();
  const std::string y = inputY.Live() ? inputY->GetText() : std::string();
  // Without a live y field ParseEntry gets null and answers 0 for y; a missing x field reads as
  // empty text, which is refused.
  const auto value = ParseEntry(x, inputY.Live() ? &y : nullptr);
  if (!value) return;  // not an integer: the dialog stays open
  GetNode().SetActive(false);
  // Runs from a copy, so a handler that calls Show again can replace `callback` without destroying
  // the function being executed.
  if (auto handler = callback) handler(*value);
}

void DLayerInputDialog::__Cancel() {
  GetNode().SetActive(false);
}

}  // namespace cs
