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

  std::vector<Ref<Node>> tutorials;
  Ref<ui::Button> backButton, nextButton, prevButton;
  Ref<ui::Text> pageNumber;
  int currentIndex = 0;
  std::function<void()> OnFinish;

  /// Shows the tutorial; `callback` runs when the player closes it, which counts it as played.
  static PanelTutorial& ShowTutorial(std::function<void()> callback);
  /// The next page, wrapping to the first after the last.
  void NEXT();
  /// The previous page, wrapping to the last before the first.
  void PREV();
  void __Back();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ShowPage();
};

}  // namespace cs
