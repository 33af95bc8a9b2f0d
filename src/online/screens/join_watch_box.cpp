#include "online/screens/join_watch_box.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "ui/framework/message_box.h"

#include <stdexcept>

namespace cs::Online {

void RegisterJoinWatchBox(Resources& resources) {
  resources.AddTemplate(kJoinWatchBoxPath, [](Node& root) {
    const BuildFn* box = root.GetWorld().GetResources().FindTemplate(MessageBox::PREFAB_PATH);
    if (!box) throw std::logic_error("the join or watch box needs the message box template");
    (*box)(root);
    // The box shows Join and Watch in place of OK and Cancel; its opener writes their labels.
    if (auto* made = root.Get<MessageBox>()) {
      if (made->okButton.Live()) made->okButton->GetNode().SetName("JoinRace");
      if (made->cancelButton.Live()) made->cancelButton->GetNode().SetName("WatchRace");
    }
  });
}

}  // namespace cs::Online
