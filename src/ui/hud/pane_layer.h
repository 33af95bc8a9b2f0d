#pragma once
// Result panes stand on a dialog layer of their own, so that closing one takes its layer with it.
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "ui/framework/message_box.h"

#include <optional>

namespace cs {

/// The pane of template `path` on a new dialog layer, with that layer's sorting order set when `order` is given;
/// none on a rig without the interface templates. The pane keeps its layer in `canvas`.
template <class P>
P* OnOwnLayer(World& world, const char* path, std::optional<int> order = std::nullopt) {
  if (!world.GetResources().FindTemplate(MessageBox::CANVAS_PATH) || !world.GetResources().FindTemplate(path))
    return nullptr;
  Node& layer = world.Instantiate(MessageBox::CANVAS_PATH);
  if (ui::Canvas* c = layer.Get<ui::Canvas>(); c && order) c->SetSortingOrder(*order);
  P* pane = world.Instantiate(path, &layer).template Get<P>();
  if (!pane) {
    Log::Error("{} has no pane", path);
    layer.Destroy();
    return nullptr;
  }
  pane->canvas = layer;
  return pane;
}

}  // namespace cs
