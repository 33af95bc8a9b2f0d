/*
 * Shows and hides the panel through its node's active state.
 */
#include "ui/screens/panel_credits.h"

#include "engine/scene/node.h"

namespace cs {

void PanelCredits::open() {
  GetNode().SetActive(true);
}

void PanelCredits::close() {
  GetNode().SetActive(false);
}

}  // namespace cs
