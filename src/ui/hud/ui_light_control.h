#pragma once
// The race HUD's light buttons: each holds one of the player car's lights on while pressed.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer.h"

namespace cs {

/// The pressable part; a child of its UILightControl, which shows it only when the car has that light.
class UILightControlButton final : public Component, public ui::PointerHandler {
 public:
  int index = 0;  // 0 the switchable light, 1 the pop-up headlights

  void Init(int i) { index = i; }
  /// Writes the light flag that the player's driver copies into the car's controls.
  void SetValue(bool on) const;
  /// Shows or hides the button; a hidden button lets go of its light.
  void SetEnabled(bool shown);

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerDown(ui::PointerEvent& event) override;
  void OnPointerUp(ui::PointerEvent& event) override;
};

/// Stays active while its button comes and goes, so that it notices a car gaining or losing the light.
class UILightControl final : public Component {
 public:
  static constexpr int kCheckEvery = 10;  // frames

  int index = 0;
  Ref<UILightControlButton> button;

  /// Shows the button when the player's main car has this light.
  void CheckValid();

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
