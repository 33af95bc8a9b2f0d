/*
 * Gives a pane its own lowered canvas and takes both away again.
 */
#include "backend/account/pane_canvas.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "ui/framework/message_box.h"

namespace cs {

Node& MakePaneCanvas(World& world, int lowering) {
  Node& canvas = world.Instantiate(MessageBox::CANVAS_PATH);
  if (auto* c = canvas.Get<ui::Canvas>()) c->SetSortingOrder(c->SortingOrder() - lowering);
  return canvas;
}

void ClosePane(Component& pane, Ref<Node>& canvas) {
  // The pane is a child of its canvas, so destroying the canvas removes both; without one, the
  // pane's own node goes.
  if (canvas.Live()) {
    canvas->Destroy();
  } else {
    pane.GetNode().Destroy();
  }
  canvas.Reset();
}

}  // namespace cs
