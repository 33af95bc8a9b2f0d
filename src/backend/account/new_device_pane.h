#pragma once
// Offered to a device with no account: start a new game here, or log in to an existing account.
#include "engine/scene/component.h"
#include "engine/ui/selectable.h"

#include <functional>

namespace cs {

class NewDevicePane : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/NewDevicePane";
  static constexpr int kCanvasLowering = 110;

  Ref<ui::Button> createButton, loginButton;
  Ref<Node> canvas;
  std::function<void()> newGameHandler;

  static NewDevicePane& Show(std::function<void()> newGameHandler);
  void __Create();
  void __Login();

 protected:
  void OnCreate() override;
};

}  // namespace cs
