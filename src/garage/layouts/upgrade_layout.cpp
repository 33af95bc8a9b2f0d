/*
 * Builds the engine and kit upgrade panes and hands them to the engine section through its Refs.
 * Each pane is a themed root with four tabs and four pages, and Section builds all eight pages
 * from one template, so a change there shows in every one. Tabs and pages are tied together by
 * order alone. Pages and panes are left inactive, so nothing shows until other code activates a
 * pane and one of its pages.
 */
#include "garage/layouts/upgrade_layout.h"

#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "garage/layouts/layout_parts.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_upgrade.h"
#include "ui/framework/toggle_button.h"

#include <array>
#include <string>

namespace cs {
namespace {

using layout_parts::Box;
using layout_parts::Label;
using layout_parts::Panel;
using ui::ElementOf;

constexpr float kPaneWidth = 60 * theme::kGrid;
constexpr float kPaneHeight = 58 * theme::kGrid;
constexpr float kTabHeight = 6 * theme::kGrid;
constexpr float kNob = 4 * theme::kGrid;

/// Four tabs across the top of the pane, lit cyan when chosen.
Ref<ToggleButtonGroup> Tabs(Node& pane, const std::array<const char*, 4>& terms) {
  // Four tabs and three gaps of one grid fill the row: 4 * w + 3 * kGrid = kPaneWidth - 2 * kGap.
  // The 4 and the 3 must follow the size of the terms array.
  const float w = (kPaneWidth - 2 * theme::kGap - 3 * theme::kGrid) / 4;
  Node& row = Box(pane, "Tabs", {0.5f, 1}, {0.5f, 1}, {0, -theme::kGap}, {kPaneWidth - 2 * theme::kGap, kTabHeight});
  auto& layout = row.Add<ui::HorizontalLayout>();
  layout.SetSpacing(theme::kGrid);
  layout.SetStretchAcross(true);
  auto& group = row.Add<ToggleButtonGroup>();
  group.allowSwitchOff = false;
  int index = 0;
  for (const char* term : terms) {
    Node& node = row.AddChild(term);
    ElementOf(node).SetPreferredSize({w, kTabHeight});
    Panel(node, theme::kPanelRaised, theme::kSlant * 0.4f);
    Node& label = node.AddChild("Label");
    ElementOf(label).Fill();
    auto& text = Label(label, theme::kSmallSize, ui::FontRole::Heading, theme::kTextDim);
    text.SetTerm(term);
    text.SetBestFit(true, 12);
    auto& toggle = node.Add<ToggleButton>();
    // Indices run from 0 to 3 in the order of the terms. BuildUpgradePanes creates its pages in
    // that same order, so reorder both or neither.
    toggle.index = index++;
    toggle.text = Ref<ui::Text>(text);
    toggle.selectedSprite = theme::PanelSprite();
    toggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
    toggle.selectedTextColor = theme::kCool;
    toggle.defaultTextColor = theme::kTextDim;
    toggle.BindGroup(group);
  }
  return Ref<ToggleButtonGroup>(group);
}

/// One tab's page: the knob row, the figures and the upgrade button with its price.
template <typename T>
Ref<T> Section(Node& pane, const char* name) {
  const float top = theme::kGap + kTabHeight + theme::kGap;
  // The page is pinned by its centre, halfway down the space under the tabs, and is one kGap
  // shorter than that space. That leaves half a kGap free above and below it. In numbers, its
  // height is 52 grids less three gaps.
  Node& node = Box(pane, name, {0.5f, 1}, {0.5f, 0.5f}, {0, -top - (kPaneHeight - top) / 2},
                   {kPaneWidth - 2 * theme::kGap, kPaneHeight - top - theme::kGap});
  auto& section = node.Add<T>();

  Node& row = Box(node, "Nobs", {0.5f, 1}, {0.5f, 1}, {0, 0}, {kPaneWidth - 2 * theme::kGap, kNob});
  auto& nobs = row.Add<UpgradeNobs>();
  nobs.gap = theme::kGrid;
  // One knob is built here and passed to UpgradeNobs along with the gap. Its left edge, not its
  // middle, sits at the centre of the row, and it measures 6.4 by 4 grids.
  Node& knob = Box(row, "Nob", {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {kNob * 1.6f, kNob});
  auto& image = Panel(knob, theme::kCool, theme::kGrid * 0.5f);
  image.SetTakesPointer(false);
  nobs.nob = Ref<ui::Image>(image);
  section.progress = Ref<UpgradeNobs>(nobs);

  // The text starts one kGap below the knob row. The page is already two gaps narrower than the
  // pane, so taking off four leaves one gap on either side of the figures.
  Node& figures = Box(node, "Figures", {0, 1}, {0, 1}, {theme::kGap, -kNob - theme::kGap},
                      {kPaneWidth - 4 * theme::kGap, 28 * theme::kGrid});
  auto& text = Label(figures, theme::kBodySize, ui::FontRole::Body, theme::kText);
  text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
  text.SetRichText(true);
  text.SetWrap(true);
  section.effectText = Ref<ui::Text>(text);

  // The button is raised five grids from the page's bottom, which is also the height of the price
  // strip hung beneath it.
  Node& action =
      Box(node, "Action", {0.5f, 0}, {0.5f, 0}, {0, 5 * theme::kGrid}, {theme::kButtonWidth, theme::kTouchTarget});
  ui::Layout buttons = ui::Layout(action).Row();
  buttons.GetElement().Fill();
  section.upgradeButton = buttons.Button("Upgrade", theme::kIconWrench);
  ElementOf(section.upgradeButton->GetNode()).SetPreferredSize({theme::kButtonWidth, theme::kTouchTarget});
  Node& price = section.upgradeButton->GetNode().AddChild("Price");
  ElementOf(price).SetAnchors({0, 0}, {1, 0});
  ElementOf(price).SetPivot({0.5f, 1});
  ElementOf(price).SetSizeDelta({0, 5 * theme::kGrid});
  ElementOf(price).SetAnchoredPosition({0, -theme::kGrid * 0.5f});
  auto& priceText = Label(price, theme::kSmallSize, ui::FontRole::Heading, theme::kText);
  priceText.SetRichText(true);
  // The type of section depends on T, so the template keyword is needed for the compiler to read
  // Add<UI_BuyButton> as a template call.
  auto& label = section.upgradeButton->GetNode().template Add<UI_BuyButton>();
  label.coinsText = Ref<ui::Text>(priceText);

  // All four pages of a pane occupy the same place, so each starts hidden.
  node.SetActive(false);
  return Ref<T>(section);
}

Node& PaneRoot(Node& holder, const char* name) {
  // Both panes get the same spot at the holder's left edge, two grids below the middle, so only
  // one should be active at a time.
  Node& pane = Box(holder, name, {0, 0.5f}, {0, 0.5f}, {theme::kPadding, -2 * theme::kGrid}, {kPaneWidth, kPaneHeight});
  Panel(pane, theme::kPanel, theme::kSlant);
  return pane;
}

}  // namespace

void BuildUpgradePanes(Node& holder, UI_GarageEngine& engine) {
  Node& engineRoot = PaneRoot(holder, "EngineUpgrade");
  auto& engineUpgrade = engineRoot.Add<UI_GarageEngineUpgrade>();
  engineUpgrade.buttonGroup =
      Tabs(engineRoot, {"Garage/Upgrade Engine", "Garage/Camshafts", "Garage/Transmission", "Garage/ECU"});
  engineUpgrade.main = Section<UI_GarageEngineMainUpgrade>(engineRoot, "Main");
  engineUpgrade.camshafts = Section<UI_GarageEngineCamshaftsUpgrade>(engineRoot, "Camshafts");
  engineUpgrade.transmission = Section<UI_GarageEngineTransmissionUpgrade>(engineRoot, "Transmission");
  engineUpgrade.ECU = Section<UI_GarageEngineECUUpgrade>(engineRoot, "ECU");
  // The Ref is handed over while the pane is still active; the pane is switched off only after its
  // tabs and pages are wired.
  engine.engineUpgrade = Ref<UI_GarageEngineUpgrade>(engineUpgrade);
  engineRoot.SetActive(false);

  Node& kitRoot = PaneRoot(holder, "KitUpgrade");
  auto& kitUpgrade = kitRoot.Add<UI_GarageKitUpgrade>();
  kitUpgrade.buttonGroup =
      Tabs(kitRoot, {"Garage/Hose", "Garage/Turbocharger", "Garage/Intercooler", "Garage/Air Filter"});
  kitUpgrade.hose = Section<UI_GarageHS>(kitRoot, "Hose");
  kitUpgrade.turbo = Section<UI_GarageTurbo>(kitRoot, "Turbo");
  kitUpgrade.intercooler = Section<UI_GarageIC>(kitRoot, "Intercooler");
  kitUpgrade.airfilter = Section<UI_GarageAF>(kitRoot, "AirFilter");
  engine.kitUpgrade = Ref<UI_GarageKitUpgrade>(kitUpgrade);
  kitRoot.SetActive(false);
}

}  // namespace cs
