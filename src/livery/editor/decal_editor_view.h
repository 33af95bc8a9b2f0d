#pragma once
// The livery editor's page inside the garage: the panels, buttons and rows that show the editor's state and hand
// the player's presses to it. Template "UI/DecalEditor"; the garage pushes it on its page stack.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/page_stack.h"

#include <memory>
#include <string>
#include <vector>

namespace cs {

class Resources;
class UI_DecalPane;

class DecalEditorView : public Component, public IPage {
 public:
  static constexpr const char* kTemplate = "UI/DecalEditor";
  static constexpr int kRows = 7;

  struct Row {
    Ref<ui::Button> button;
    Ref<ui::Image> background;
    Ref<ui::Image> icon;
    Ref<ui::Text> label;
  };

  Ref<UI_DecalPane> pane;
  /// Opens the window livery instead of the body's.
  bool window = false;
  Ref<ui::Text> title, header, value, blendName, message;
  Ref<ui::Button> undoButton, redoButton, applyButton;
  std::vector<Row> rows;
  std::vector<Ref<ui::Toggle>> tabs;
  Ref<ui::Toggle> mirrorX, mirrorY, visibleToggle;
  Ref<ui::Image> preview;
  Ref<Node> dragArea, exitDialog, toolPanel, layersPanel;

  void Show() override;
  void Hide() override;
  bool Return() override;
  /// The exit dialog: 0 yes, 1 no, 2 cancel.
  void Answer(int answer);
  /// Rows, texts and toggles again from the editor's state.
  void Refresh();

 protected:
  void OnCreate() override;
  void LateUpdate() override { Refresh(); }

 private:
  int firstRow_ = 0;
};

void BuildDecalEditor(Node& root);
void RegisterDecalEditor(Resources& resources);

}  // namespace cs
