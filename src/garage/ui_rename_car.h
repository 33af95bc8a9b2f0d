#pragma once
// The rename dialog of an owned car: a new name and the slot it stands in, for two gold.
#include "core/price.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "ui/framework/ui_stepper.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class CarData;
class PlayerData;

class UIRenameCar : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/UIRenameCar";
  static constexpr Price PRICE{0, 2};

  Ref<ui::InputField> inputer;
  Ref<UIStepper> stepper;
  Ref<ui::Button> cancelButton, okButton;
  std::shared_ptr<CarData> cd;
  std::shared_ptr<PlayerData> pd;
  std::function<void(const std::string& name, int slot)> callback;

  static UIRenameCar* Show(Node& parent, std::function<void(const std::string&, int)> callback);
  void Destroy();
  void __OK();

 protected:
  void OnStart() override;
};

}  // namespace cs
