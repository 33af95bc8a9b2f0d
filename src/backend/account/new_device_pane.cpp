/*
 * Shows the first choice on a new device and acts on it. Creating a game closes the pane and then
 * runs the handler given to Show; logging in opens another pane and keeps the handler for later.
 */
#include "backend/account/new_device_pane.h"

#include "backend/account/login_account_pane.h"
#include "backend/account/pane_canvas.h"

namespace cs {

NewDevicePane& NewDevicePane::Show(std::function<void()> handler) {
  Ref<Node> made;
  auto& pane = ShowOnPaneCanvas<NewDevicePane>(PREFAB_PATH, kCanvasLowering, made);
  pane.canvas = made;
  pane.newGameHandler = std::move(handler);
  return pane;
}

void NewDevicePane::OnCreate() {
  Ref<NewDevicePane> self(*this);
  if (createButton.Live()) createButton->onClick.Connect(self, [this] { __Create(); });
  if (loginButton.Live()) loginButton->onClick.Connect(self, [this] { __Login(); });
}

void NewDevicePane::__Create() {
  // Taken out first, because ClosePane destroys the pane that owns it.
  auto handler = std::move(newGameHandler);
  newGameHandler = nullptr;
  ClosePane(*this, canvas);
  if (handler) handler();
}

void NewDevicePane::__Login() {
  // The log-in pane goes over this one, which stays for a player who comes back.
  LoginAccountPane::Show();
}

}  // namespace cs
