/*
 * Declares a dialog that takes two handlers and runs at most one of them, as either button goes
 * through the same Close.
 */
#pragma once
// The service cannot be reached: try again, or play offline.
#include "engine/scene/component.h"
#include "engine/ui/selectable.h"

#include <functional>

namespace cs {

class ReconnectDialog : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/ReconnectDialog";
  static constexpr int kCanvasLowering = 110;

  Ref<ui::Button> reconnectButton, offlineButton;
  std::function<void()> reconnectHandler, offlineHandler;
  Ref<Node> canvas;

  static ReconnectDialog& Show(std::function<void()> reconnect, std::function<void()> offline);
  void __Reconnect() { Close(reconnectHandler); }
  void __Offline() { Close(offlineHandler); }

 protected:
  void OnCreate() override;

 private:
  // Takes the chosen member by reference and empties both, so a second press finds nothing to run.
  void Close(std::function<void()>& handler);
};

}  // namespace cs
