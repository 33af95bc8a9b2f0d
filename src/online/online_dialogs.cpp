/*
 * Gives each message to the hook when one is set, else to the message box, where a std::exception
 * ends as a warning in the log.
 */
#include "online/online_dialogs.h"

#include "engine/base/log.h"
#include "ui/framework/message_box.h"

#include <exception>

namespace cs::Online {

void OnlineDialogs::Show(const std::string& text, bool keepAcrossScenes) {
  if (hook) {
    hook(text, keepAcrossScenes);
    return;
  }
  try {
    auto& box = MessageBox::ShowDialog(text);
    if (keepAcrossScenes) box.MakeDontDestroy();
  } catch (const std::exception& e) {
    Log::Warning("No dialog for \"{}\": {}", text, e.what());
  }
}

}  // namespace cs::Online
