#pragma once
// The tutorial: pages on how to drift and how a run is scored, closable once the last page was reached.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace cs {

class PanelTutorial : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/TutorialCanvas";

  std::vector<Ref<Node>> pages;
  Ref<ui::Button> NEXT, PREV, backButton;
  Ref<ui::Text> pageNumber;
  int index = 0;
  bool reachedLast = false;
  std::function<void()> onClosed;

  /// Shows the tutorial; `closed` runs when the player closes it, which counts it as played.
  static PanelTutorial& ShowTutorial(std::function<void()> closed);
  void Goto(int page);
  void __Close();

 protected:
  void OnCreate() override;
};

}  // namespace cs
