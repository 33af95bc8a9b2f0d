#include "livery/editor/decal_editor_view.h"

#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/sprite.h"
#include "engine/ui/theme.h"
#include "garage/page_garage.h"
#include "livery/editor/decal_library.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_drawer.h"
#include "ui/framework/script_localization.h"

#include <algorithm>

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

constexpr float kPanelWidth = 46 * theme::kGrid;
constexpr float kRowHeight = 51;
constexpr float kIconSide = 50;
constexpr Vec4 kRowNormal{0.12f, 0.13f, 0.16f, 0.92f};    // under white and black labels alike
constexpr Vec4 kRowSelected{0.05f, 0.45f, 0.55f, 0.95f};  // the cool accent, dark enough for white, light for black
constexpr const char* kTabIcons[4] = {"\uf047", "\uf065", "\uf01e", "\uf1fc"};  // move, scale, rotate, colour
constexpr const char* kTabNames[4] = {"Move", "Scale", "Rotate", "Colour"};

Ref<ui::Text> PlainText(Node& parent, std::string name, float size, Vec4 colour) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node);
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return Ref<ui::Text>(text);
}

Node& Panel(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node).Pin(anchor, position, size);
  ElementOf(node).SetPivot(anchor);
  auto& back = node.Add<ui::Image>();
  back.SetColour(theme::kPanel);
  return node;
}

template <class F>
void OnClick(const Ref<ui::Button>& button, F action) {
  if (button.Live()) button->onClick.Connect(std::function<void()>(std::move(action)));
}

UI_DecalPane* PaneOf(Node& root) {
  return root.Get<UI_DecalPane>();
}

}  // namespace

void BuildDecalEditor(Node& root) {
  ElementOf(root).Fill();
  auto& pane = root.Add<UI_DecalPane>();
  auto& view = root.Add<DecalEditorView>();
  view.pane = Ref<UI_DecalPane>(pane);
  Node* self = &root;

  // Left: the title, the layer rows and the toolbar.
  const float listHeight =
      DecalEditorView::kRows * (kRowHeight + 4) + 2 * theme::kTouchTarget + 28 + 5 * 4 + 2 * theme::kGrid;
  Node& left = Panel(root, "Layers", {0, 1}, {theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                     {kPanelWidth, listHeight});
  Layout column = Layout(left).Column().Gap(4).Pad(theme::kGrid);
  column.GetElement().Fill();
  Layout titleRow = column.Row().Gap(theme::kGap);
  titleRow.Size({kPanelWidth - 2 * theme::kGrid, theme::kTouchTarget});
  Node& titleNode = titleRow.GetNode().AddChild("Title");
  ElementOf(titleNode).SetPreferredSize(
      {kPanelWidth - 2 * theme::kTouchTarget - 5 * theme::kGrid, theme::kTouchTarget});
  view.title = PlainText(titleNode, "Text", theme::kBodySize, theme::kText);
  ElementOf(view.title->GetNode()).Fill();
  view.title->SetRole(ui::FontRole::Heading);
  view.title->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  view.undoButton = titleRow.IconButton("\uf0e2");
  view.redoButton = titleRow.IconButton("\uf01e");
  OnClick(view.undoButton, [self] { PaneOf(*self)->commandSystem().Undo(); });
  OnClick(view.redoButton, [self] { PaneOf(*self)->commandSystem().Redo(); });

  Node& headerNode = column.GetNode().AddChild("Header");
  ElementOf(headerNode).SetPreferredSize({kPanelWidth - 2 * theme::kGrid, 28});
  view.header = PlainText(headerNode, "Text", theme::kSmallSize, theme::kCool);
  ElementOf(view.header->GetNode()).Fill();
  view.header->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);

  for (int i = 0; i < DecalEditorView::kRows; ++i) {
    Node& rowNode = column.GetNode().AddChild("Row" + std::to_string(i));
    ElementOf(rowNode).SetPreferredSize({kPanelWidth - 2 * theme::kGrid, kRowHeight});
    DecalEditorView::Row row;
    auto& bg = rowNode.Add<ui::Image>();
    bg.SetColour(kRowNormal);
    row.background = Ref<ui::Image>(bg);
    row.button = Ref<ui::Button>(rowNode.Add<ui::Button>());
    Node& iconNode = rowNode.AddChild("Icon");
    ElementOf(iconNode).Pin({0, 0.5f}, {4, 0}, {kIconSide, kIconSide});
    ElementOf(iconNode).SetPivot({0, 0.5f});
    auto& icon = iconNode.Add<ui::Image>();
    icon.SetTakesPointer(false);
    row.icon = Ref<ui::Image>(icon);
    row.label = PlainText(rowNode, "Label", theme::kBodySize, theme::kText);
    ElementOf(row.label->GetNode()).Pin({0, 0.5f}, {kIconSide + 16, 0}, {kPanelWidth - kIconSide - 40, kRowHeight});
    ElementOf(row.label->GetNode()).SetPivot({0, 0.5f});
    row.label->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    const int index = i;
    OnClick(row.button, [self, index] {
      auto* v = self->Get<DecalEditorView>();
      UI_DecalPane* p = PaneOf(*self);
      const auto& group = p->list.Group;
      if (!group || !group->children) return;
      const int at = static_cast<int>(group->children->size()) - 1 - index;  // the top row is the top layer
      if (at >= 0 && v) p->list.TapRow((*group->children)[at]);
    });
    view.rows.push_back(row);
  }

  // The toolbar: add, duplicate, replace, up, down, into and out of a group, delete.
  Layout tools = column.Row().Gap(2);
  tools.Size({kPanelWidth - 2 * theme::kGrid, theme::kTouchTarget});
  const char* toolIcons[8] = {"\uf067", "\uf0c5", "\uf03e", "\uf062", "\uf063", "\uf090", "\uf08b", "\uf1f8"};
  std::function<void(UI_DecalPane&)> toolActions[8] = {
      [](UI_DecalPane& p) { p.ShowLibraryAdd(); },         [](UI_DecalPane& p) { p.TryDuplicate(); },
      [](UI_DecalPane& p) { p.ShowLibraryReplace(); },     [](UI_DecalPane& p) { p.list.SelectionMoveUp(); },
      [](UI_DecalPane& p) { p.list.SelectionMoveDown(); }, [](UI_DecalPane& p) { p.list.SelectionInGroup(); },
      [](UI_DecalPane& p) { p.list.SelectionOutGroup(); }, [](UI_DecalPane& p) { p.list.SelectionDelete(); }};
  for (int i = 0; i < 8; ++i) {
    auto button = tools.IconButton(toolIcons[i]);
    ElementOf(button->GetNode()).SetPreferredSize({(kPanelWidth - 2 * theme::kGrid - 14) / 8, theme::kTouchTarget});
    auto action = toolActions[i];
    OnClick(button, [self, action] { action(*PaneOf(*self)); });
  }

  // Right top: the livery as baked, and the page's actions.
  constexpr float kPreview = 200;
  Node& right = Panel(root, "Preview", {1, 1}, {-theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                      {256 + 2 * theme::kGrid, kPreview + theme::kTouchTarget + 3 * theme::kGrid});
  // The livery's own alpha shows against a dark backing, as the paint beneath is not part of it.
  Node& backing = right.AddChild("Backing");
  ElementOf(backing).Pin({0.5f, 1}, {0, -theme::kGrid}, {kPreview, kPreview});
  ElementOf(backing).SetPivot({0.5f, 1});
  backing.Add<ui::Image>().SetColour({0.22f, 0.23f, 0.26f, 1});
  Node& previewNode = backing.AddChild("Picture");
  ElementOf(previewNode).Fill();
  view.preview = Ref<ui::Image>(previewNode.Add<ui::Image>());
  view.preview->SetTakesPointer(false);
  Node& actionsNode = right.AddChild("Actions");
  ElementOf(actionsNode).Pin({0.5f, 0}, {0, theme::kGrid}, {256, theme::kTouchTarget});
  ElementOf(actionsNode).SetPivot({0.5f, 0});
  Layout actions = Layout(actionsNode).Row().Gap(4);
  actions.GetElement().Fill();
  view.applyButton = actions.IconButton(theme::kIconCheck);
  auto exportButton = actions.IconButton("\uf093");
  auto importButton = actions.IconButton("\uf019");
  auto clearButton = actions.IconButton("\uf12d");
  OnClick(view.applyButton, [self] { PaneOf(*self)->Apply(nullptr); });
  OnClick(clearButton, [self] { PaneOf(*self)->DoClear(); });
  // The share code goes through the clipboard: exported there, and imported from it as an add-on.
  OnClick(exportButton, [self] {
    UI_DecalPane* p = PaneOf(*self);
    Input::Current().SetClipboard(p->Export());
    p->lastMessage = ScriptLocalization::Get("Garage/Copied tip");
  });
  OnClick(importButton, [self] { PaneOf(*self)->ImportCode(Input::Current().Clipboard(), true); });

  // Right bottom: the tool tabs over the drag area, the arrows, the mirrors and the blend stepper.
  Node& panel = Panel(root, "Tools", {1, 0}, {-theme::kPadding, theme::kPadding}, {520, 292});
  view.toolPanel = Ref<Node>(panel);
  Node& tabsNode = panel.AddChild("Tabs");
  ElementOf(tabsNode).Pin({0, 1}, {theme::kGrid, -theme::kGrid}, {4 * 70 + 3 * 4, theme::kTouchTarget});
  ElementOf(tabsNode).SetPivot({0, 1});
  Layout tabRow = Layout(tabsNode).Row().Gap(4);
  tabRow.GetElement().Fill();
  auto group = tabRow.Group(false);
  for (int i = 0; i < 4; ++i) {
    auto tab = tabRow.Tab("", group);
    if (auto* label = tab->GetNode().GetInChildren<ui::Text>()) label->SetText(kTabIcons[i]);
    ElementOf(tab->GetNode()).SetPreferredSize({70, theme::kTouchTarget});
    const int tag = i;
    tab->onValueChanged.Connect(std::function<void(bool)>([self, tag](bool on) {
      if (on) PaneOf(*self)->controls.GotoTag(tag);
    }));
    view.tabs.push_back(tab);
  }
  Node& drag = panel.AddChild("DragArea");
  ElementOf(drag).Pin({0, 0}, {theme::kGrid, theme::kGrid}, {300, 292 - theme::kTouchTarget - 3 * theme::kGrid});
  auto& dragBack = drag.Add<ui::Image>();
  dragBack.SetColour(theme::kPanelRaised);
  view.dragArea = Ref<Node>(drag);
  view.value = PlainText(drag, "Value", theme::kTitleSize, theme::kText);
  ElementOf(view.value->GetNode()).Fill();
  view.value->SetRole(ui::FontRole::Heading);
  view.value->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);

  Node& side = panel.AddChild("Side");
  ElementOf(side).Pin({1, 0}, {-theme::kGrid, theme::kGrid}, {200, 292 - 2 * theme::kGrid});
  ElementOf(side).SetPivot({1, 0});
  Layout sideColumn = Layout(side).Column().Gap(4);
  sideColumn.GetElement().Fill();
  Layout arrows = sideColumn.Row().Gap(4);
  arrows.Size({200, theme::kTouchTarget});
  const char* arrowIcons[4] = {"\uf053", "\uf054", "\uf077", "\uf078"};
  for (int i = 0; i < 4; ++i) {
    auto button = arrows.IconButton(arrowIcons[i]);
    ElementOf(button->GetNode()).SetPreferredSize({47, theme::kTouchTarget});
    const int which = i;
    OnClick(button, [self, which] {
      DLayerMover& mover = PaneOf(*self)->controls.mover;
      if (which == 0) mover.OnLeftArrowDown();
      if (which == 1) mover.OnRightArrowDown();
      if (which == 2) mover.OnUpArrowDown();
      if (which == 3) mover.OnDownArrowDown();
      mover.OnArrowUp();
    });
  }
  Layout mirrors = sideColumn.Row().Gap(4);
  mirrors.Size({200, theme::kTouchTarget});
  view.mirrorX = mirrors.Toggle("");
  view.mirrorY = mirrors.Toggle("");
  view.visibleToggle = mirrors.Toggle("");
  const char* toggleIcons[3] = {"\uf07e", "\uf07d", "\uf06e"};
  const Ref<ui::Toggle> toggles[3] = {view.mirrorX, view.mirrorY, view.visibleToggle};
  for (int i = 0; i < 3; ++i) {
    if (auto* label = toggles[i]->GetNode().GetInChildren<ui::Text>()) {
      label->SetText(toggleIcons[i]);
    }
    ElementOf(toggles[i]->GetNode()).SetPreferredSize({64, theme::kTouchTarget});
  }
  view.mirrorX->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->mirrorX)
      p->controls.mirrorPane.Changed(on, p->controls.target->mirrorY);
  }));
  view.mirrorY->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->mirrorY)
      p->controls.mirrorPane.Changed(p->controls.target->mirrorX, on);
  }));
  view.visibleToggle->onValueChanged.Connect(std::function<void(bool)>([self](bool on) {
    UI_DecalPane* p = PaneOf(*self);
    if (p->controls.target && on != p->controls.target->visible) p->controls.VisibleChanged(on);
  }));
  Layout stepper = sideColumn.Row().Gap(4);
  stepper.Size({200, theme::kTouchTarget});
  auto previous = stepper.IconButton("\uf053");
  Node& nameNode = stepper.GetNode().AddChild("Blend");
  ElementOf(nameNode).SetPreferredSize({200 - 2 * 44 - 8, theme::kTouchTarget});
  view.blendName = PlainText(nameNode, "Text", theme::kSmallSize, theme::kText);
  ElementOf(view.blendName->GetNode()).Fill();
  view.blendName->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  auto next = stepper.IconButton("\uf054");
  for (const auto& b : {previous, next}) ElementOf(b->GetNode()).SetPreferredSize({44, theme::kTouchTarget});
  auto step = [self](int delta) {
    UI_DecalPane* p = PaneOf(*self);
    if (!p->controls.target) return;
    const int mode = (p->controls.target->bm + delta + DecalDrawer::kBlendModeCount) % DecalDrawer::kBlendModeCount;
    p->controls.colorer.BlendChanged(mode);
  };
  OnClick(previous, [step] { step(-1); });
  OnClick(next, [step] { step(1); });
  // The colour pane's presets: a row of swatches.
  Layout swatches = sideColumn.Row().Gap(4);
  swatches.Size({200, 36});
  const Vec4 presets[5] = {
      {1, 1, 1, 1}, {0.08f, 0.08f, 0.1f, 1}, {1, 0.42f, 0.06f, 1}, {0.1f, 0.84f, 1, 1}, {0.85f, 0.1f, 0.12f, 1}};
  for (const Vec4& colour : presets) {
    Node& swatch = swatches.GetNode().AddChild("Swatch");
    ElementOf(swatch).SetPreferredSize({36, 36});
    auto& image = swatch.Add<ui::Image>();
    image.SetColour(colour);
    auto& button = swatch.Add<ui::Button>();
    OnClick(Ref<ui::Button>(button), [self, colour] { PaneOf(*self)->controls.colorer.ColourChanged(colour); });
  }

  pane.library = Ref<DecalLibrary>(BuildDecalLibrary(root));

  // Back with unapplied edits: yes applies and leaves, no leaves without them, cancel stays.
  Node& scrim = root.AddChild("ExitDialog");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& box = Panel(scrim, "Box", {0.5f, 0.5f}, {0, 0},
                    {3 * theme::kButtonWidth + 4 * theme::kGap, theme::kTouchTarget + 2 * theme::kGap});
  box.Get<ui::Image>()->SetColour(theme::kDialog);
  Layout answers = Layout(box).Row().Gap(theme::kGap).Pad(theme::kGap);
  answers.GetElement().Fill();
  auto yes = answers.Button("Yes", theme::kIconCheck);
  auto no = answers.QuietButton("No", theme::kIconClose);
  auto cancel = answers.QuietButton("Cancel");
  for (const auto& b : {yes, no, cancel})
    ElementOf(b->GetNode()).SetPreferredSize({theme::kButtonWidth, theme::kTouchTarget});
  OnClick(yes, [self] { self->Get<DecalEditorView>()->Answer(0); });
  OnClick(no, [self] { self->Get<DecalEditorView>()->Answer(1); });
  OnClick(cancel, [self] { self->Get<DecalEditorView>()->Answer(2); });
  scrim.SetActive(false);
  view.exitDialog = Ref<Node>(scrim);
  view.layersPanel = Ref<Node>(left);

  Node& messageNode = root.AddChild("Message");
  ElementOf(messageNode).Pin({0.5f, 1}, {0, -theme::kPadding - theme::kTouchTarget - theme::kGap}, {600, 40});
  ElementOf(messageNode).SetPivot({0.5f, 1});
  view.message = PlainText(messageNode, "Text", theme::kSmallSize, theme::kAccent);
  ElementOf(view.message->GetNode()).Fill();
  view.message->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
}

void RegisterDecalEditor(Resources& resources) {
  resources.AddTemplate(DecalEditorView::kTemplate, [](Node& root) { BuildDecalEditor(root); });
}

void DecalEditorView::OnCreate() {
  GetNode().SetActive(true);
}

void DecalEditorView::Show() {
  GetNode().SetActive(true);
  UI_DecalPane* p = pane.TryGet();
  if (!p || UI_DecalPane::isEditing) return;
  std::vector<PageGarage*> pages;
  GetWorld().FindAll(pages);
  PageGarage* garage = pages.empty() ? nullptr : pages.front();
  CarStructure* car = garage && garage->structure().Live() ? &garage->structure().Get() : nullptr;
  if (!car || !car->data()) return;
  p->Init(garage);
  auto& livery = window ? car->data()->windowDecal : car->data()->bodyDecal;
  if (!livery) livery = std::make_shared<CarDecal>();
  p->Show(*car, livery);
  Refresh();
}

void DecalEditorView::Hide() {
  GetNode().SetActive(false);
}

bool DecalEditorView::Return() {
  UI_DecalPane* p = pane.TryGet();
  if (p && !p->Return()) return false;
  GetNode().Destroy();
  return true;
}

void DecalEditorView::Answer(int answer) {
  UI_DecalPane* p = pane.TryGet();
  if (!p) return;
  // The page closes through the garage's back action, which pops this page once the editor agrees.
  if (answer == 0) p->ExitDialogYes();
  if (answer == 1) p->ExitDialogNo();
  if (answer == 2) p->ExitDialogCancel();
}

void DecalEditorView::Refresh() {
  UI_DecalPane* p = pane.TryGet();
  if (!p) return;
  if (title.Live()) title->SetText(p->titleText);
  if (header.Live()) {
    header->SetText(p->list.Group && !p->list.Group->IsRoot() ? p->list.HeaderText() : "");
  }
  if (undoButton.Live()) undoButton->SetInteractable(p->commandSystem().IsUndoable());
  if (redoButton.Live()) redoButton->SetInteractable(p->commandSystem().IsRedoable());
  if (applyButton.Live()) applyButton->SetInteractable(p->applyButtonShown);
  if (message.Live()) message->SetText(p->lastMessage);
  if (exitDialog.Live()) exitDialog->SetActive(p->exitDialogShown);
  // Rows from the top layer down.
  const auto& group = p->list.Group;
  const int count = group && group->children ? static_cast<int>(group->children->size()) : 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    Row& row = rows[static_cast<std::size_t>(i)];
    const int at = count - 1 - i;
    const bool used = at >= 0;
    row.button->GetNode().SetActive(used);
    if (!used) continue;
    const auto& layer = (*group->children)[static_cast<std::size_t>(at)];
    row.label->SetText(layer->IndexString());
    row.label->SetColour(layer->visible ? Vec4(1) : Vec4(0, 0, 0, 1));
    row.background->SetColour(layer == p->list.SelectedLayer() ? kRowSelected : kRowNormal);
    std::shared_ptr<Texture> icon;
    if (layer->IsGroup()) {
      if (auto rt = layer->IconRT()) icon = rt->Colour();
    } else {
      const std::string path = layer->texturePath();
      icon = Resources::IsSafePath(path) ? GetWorld().GetResources().Load<Texture>(path) : nullptr;
      if (!icon) icon = GetWorld().GetResources().Load<Texture>("Part/default_icon");
    }
    if (icon) {
      ui::Sprite sprite;
      sprite.texture = icon;
      row.icon->SetSprite(sprite);
      const float w = static_cast<float>(icon->Width()), h = static_cast<float>(icon->Height());
      const Vec2 size = h > w ? Vec2(kIconSide * w / h, kIconSide) : Vec2(kIconSide, kIconSide * h / w);
      ElementOf(row.icon->GetNode()).Pin({0, 0.5f}, {4, 0}, size);
    }
    row.icon->SetColour(Vec4(layer->cl.r, layer->cl.g, layer->cl.b, layer->cl.a) / 255.0f);
  }
  if (toolPanel.Live()) toolPanel->SetActive(p->controls.Visible && !p->libraryShown);
  if (layersPanel.Live()) layersPanel->SetActive(!p->libraryShown);
  const auto& target = p->controls.target;
  if (value.Live()) {
    auto panes = p->controls.pedals();
    value->SetText(target ? panes[static_cast<std::size_t>(std::clamp(p->controls.tag, 0, 3))]->GetValueInfo() : "");
  }
  if (target) {
    if (blendName.Live()) {
      blendName->SetText(ScriptLocalization::Get(DecalDrawer::kBlendModeTerms[std::clamp<int>(target->bm, 0, 7)]));
    }
    if (mirrorX.Live()) mirrorX->SetIsOn(target->mirrorX, false);
    if (mirrorY.Live()) mirrorY->SetIsOn(target->mirrorY, false);
    if (visibleToggle.Live()) visibleToggle->SetIsOn(target->visible, false);
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) tabs[i]->SetIsOn(i == p->controls.tag, false);
    // The tools take drags that start on their pane's drag area.
    if (dragArea.Live()) {
      ui::Element& area = ElementOf(dragArea.Get());
      const auto corners = area.WorldCorners();
      Vec2 lo(corners[0]), hi(corners[0]);
      for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
      }
      const ui::Canvas* canvas = area.GetCanvas();
      const float screenHeight = canvas ? canvas->UnitSize().y * canvas->Scale() : ui::kReferenceSize.y;
      for (DLayerControl* tool : p->controls.pedals()) {
        tool->rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        tool->screenHeight = std::max(1.0f, screenHeight);
      }
    }
  }
  if (preview.Live() && p->drawer && p->drawer->targetTexture) {
    ui::Sprite sprite;
    sprite.texture = p->drawer->targetTexture->Colour();
    preview->SetSprite(sprite);
  }
}

}  // namespace cs
