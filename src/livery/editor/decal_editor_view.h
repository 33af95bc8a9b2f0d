#pragma once
// The livery editor's page inside the garage: the panels, buttons and rows that show the editor's state and hand
// the player's presses to it. Template "UI/DecalEditor"; the garage pushes it on its page stack.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "ui/framework/page_stack.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class DLayer;
class Resources;
class UI_DecalPane;

/// A button that acts while it is held: pressed and released, as the move tool's arrows need.
class HoldButton : public Component, public ui::PointerHandler {
 public:
  std::function<void()> onPress, onRelease;
  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown | ui::kPointerUp; }
  void OnPointerDown(ui::PointerEvent& e) override;
  void OnPointerUp(ui::PointerEvent& e) override;

 protected:
  void OnDisable() override;

 private:
  bool held_ = false;
};

class DecalEditorView : public Component, public IPage {
 public:
  static constexpr const char* kTemplate = "UI/DecalEditor";
  static constexpr int kRows = 7;

  Ref<UI_DecalPane> pane;
  std::vector<Ref<DLayer>> rows;
  /// The rows' scroll bar: 1 shows the first layers.
  Ref<ui::Slider> scrollBar;
  std::vector<Ref<ui::Toggle>> tabs;
  /// One pane per tool tab.
  std::vector<Ref<Node>> toolPanes;
  Ref<ui::Toggle> mirrorX, mirrorY, visibleToggle, mipmapToggle;
  Ref<ui::Button> intoGroupButton;
  Ref<Node> dragArea, toolPanel, layersPanel;

  void Show() override;
  void Hide() override;
  bool Return() override;
  /// The exit dialog: 0 yes, 1 no, 2 cancel.
  void Answer(int answer);
  /// Rows, texts and toggles again from the editor's state.
  void Refresh();
  /// The first row shown, from the scroll bar.
  int FirstRow() const;

 protected:
  void OnCreate() override;
  void LateUpdate() override { Refresh(); }
};

void BuildDecalEditor(Node& root);
void RegisterDecalEditor(Resources& resources);

}  // namespace cs
