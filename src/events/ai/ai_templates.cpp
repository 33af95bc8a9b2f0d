/*
 * Registers builders under names their own classes define; each fills the root node it is handed.
 */
#include "events/ai/ai_templates.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "events/ai/ai_drive_rig.h"
#include "events/ai/debug_ai_info_pane.h"

namespace cs {

void RegisterAI(Resources& resources) {
  resources.AddTemplate(DebugAI_InfoPane::kTemplate, [](Node& root) { BuildAIInfoPane(root); });
  // The rig goes on a child node, not on the root itself.
  resources.AddScene(AIDriveRig::kScene, [](Node& root) { root.AddChild("AI Drive Rig").Add<AIDriveRig>(); });
}

}  // namespace cs
