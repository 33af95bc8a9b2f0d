/*
 * Shows the dialog on its own canvas and turns each button into one of two handlers, run after the
 * dialog has closed.
 */
#include "backend/account/reconnect_dialog.h"

#include "backend/account/pane_canvas.h"

namespace cs {

ReconnectDialog& ReconnectDialog::Show(std::function<void()> reconnect, std::function<void()> offline) {
  Ref<Node> made;
  auto& dialog = ShowOnPaneCanvas<ReconnectDialog>(PREFAB_PATH, kCanvasLowering, made);
  dialog.canvas = made;
  dialog.reconnectHandler = std::move(reconnect);
  dialog.offlineHandler = std::move(offline);
  return dialog;
}

void ReconnectDialog::OnCreate() {
  Ref<ReconnectDialog> self(*this);
  if (reconnectButton.Live()) reconnectButton->onClick.Connect(self, [this] { __Reconnect(); });
  if (offlineButton.Live()) offlineButton->onClick.Connect(self, [this] { __Offline(); });
}

void ReconnectDialog::Close(std::function<void()>& handler) {
  // handler refers to one of the two members cleared below, so it must be moved out before they
  // are set to null.
  auto run = std::move(handler);
  reconnectHandler = nullptr;
  offlineHandler = nullptr;
  ClosePane(*this, canvas);
  if (run) run();
}

}  // namespace cs
