#pragma once
// The credits: a panel with the makers of the game, opened and closed from its buttons.
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

namespace cs {

class PanelCredits : public Component {
 public:
  Ref<ui::Image> img;
  Ref<ui::Element> rt;

  void open();
  void close();
};

}  // namespace cs
