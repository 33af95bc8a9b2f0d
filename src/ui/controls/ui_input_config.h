#pragma once
// The layout editors of the three touch schemes, opened from the settings pane over copies of the scheme's
// areas: move and resize the areas, set the sensitivity (and the tilt range, or the wheel's mode), go back to
// store the layout, or reset it to the design.
#include "data/input_layouts.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <memory>

namespace cs {

class Node;

/// What the three editors share: the buttons and the sensitivity slider.
class UIInputConfigBase : public Component {
 public:
  Ref<ui::Button> backButton, resetButton;
  Ref<ui::Slider> sensitiveSlider;

 protected:
  /// Binds the buttons to __Back and __Reset.
  void BindButtons();
  virtual void __Back() = 0;
  virtual void __Reset() = 0;
  float Sensitive() const { return sensitiveSlider.Live() ? sensitiveSlider->Value() : 1.0f; }
  void SetSensitive(float v) {
    if (sensitiveSlider.Live()) sensitiveSlider->SetValue(v);
  }
};

class UIInputGravityConfig final : public UIInputConfigBase {
 public:
  static constexpr const char* PREFAB_PATH = "UI/InputGravityConfig";
  Ref<ui::Slider> rotatorySlider;
  Ref<ui::Element> throttle, brake, handbrake, reverseCam;
  std::shared_ptr<InputGravityData> defaultData;

  static UIInputGravityConfig* Show(Node& parent);
  void Init(const std::shared_ptr<InputGravityData>& data);
  std::shared_ptr<InputGravityData> GenerateData() const;
  void ApplyData(const InputGravityData& d);
  void __Back() override;
  void __Reset() override;
};

class UIInputSteerWheelConfig final : public UIInputConfigBase {
 public:
  static constexpr const char* PREFAB_PATH = "UI/InputSteerWheelConfig";
  Ref<ui::Element> throttle, brake, handbrake, wheel, reverseCam;
  Ref<ui::Toggle> fixedStrickToggle;
  std::shared_ptr<InputSteerWheelData> defaultData;

  static UIInputSteerWheelConfig* Show(Node& parent);
  void Init(const std::shared_ptr<InputSteerWheelData>& data);
  std::shared_ptr<InputSteerWheelData> GenerateData() const;
  void ApplyData(const InputSteerWheelData& d);
  void __Back() override;
  void __Reset() override;
};

class UIInputVirtualArrowConfig final : public UIInputConfigBase {
 public:
  static constexpr const char* PREFAB_PATH = "UI/InputVirtualArrowConfig";
  Ref<ui::Element> throttle, brake, handbrake, left, right, reverseCam;
  std::shared_ptr<InputVirtualArrowData> defaultData;

  static UIInputVirtualArrowConfig* Show(Node& parent);
  void Init(const std::shared_ptr<InputVirtualArrowData>& data);
  std::shared_ptr<InputVirtualArrowData> GenerateData() const;
  void ApplyData(const InputVirtualArrowData& d);
  void __Back() override;
  void __Reset() override;
};

/// Opens the editor of the scheme the control setting names, under `parent`.
void ShowInputConfig(Node& parent);

}  // namespace cs
