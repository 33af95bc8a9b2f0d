/*
 * Builds the settings pane as one node tree: a scrim, a panel with a tab header and four tab
 * bodies, then an account deletion dialog and a language picker as later children of the same
 * root. The small helpers make repeated pieces such as choice rows, slider rows and tags, and
 * BuildSettingPane stores what they return in the fields of three components: the pane, its replay
 * tab and its language picker. No handlers are attached, no saved values are read and no node is
 * hidden here. Controls start with placeholder values and empty texts, and the components work
 * through the stored references.
 */
#include "ui/controls/layouts/setting_layouts.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/toggle_button.h"

#include <string>

namespace cs {
namespace {

using ui::ElementOf;

constexpr Vec2 kPanel{140 * theme::kGrid, 80 * theme::kGrid};
constexpr Vec2 kChoice{20 * theme::kGrid, theme::kTouchTarget};
// Shared by the captions of choice rows, slider rows and the profile rows, so that the controls
// after them start at the same x.
constexpr float kRowLabel = 26 * theme::kGrid;
constexpr float kTabWidth = 22 * theme::kGrid;
constexpr Vec2 kSmallPanel{90 * theme::kGrid, 50 * theme::kGrid};
constexpr Vec2 kLanguagePanel{48 * theme::kGrid, 62 * theme::kGrid};

// Returns the image so that a caller can adjust it afterwards, as DressTag does to halve the
// slant.
ui::Image& Face(Node& node, Vec4 colour) {
  ui::Image& face = node.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetType(ui::ImageType::Sliced);
  face.SetColour(colour);
  face.SetSlant(theme::kSlant);
  return face;
}

/// A labelled row of mutually exclusive choices.
std::vector<Ref<ui::Toggle>> Choices(ui::Layout& column, std::string_view label,
                                     std::initializer_list<std::string_view> terms) {
  // The toggles come back in the order of the terms, and callers pick them by position. A term
  // added, removed or moved here has to be matched in the caller's indices, since an index past
  // the end of the vector is undefined behaviour.
  ui::Layout row = column.Row().Gap(theme::kGrid);
  Ref<ui::Text> caption = row.Label(label);
  ElementOf(caption->GetNode()).SetPreferredSize({kRowLabel, theme::kTouchTarget});
  // One group for the row, passed to each toggle, is what ties the choices together; every call
  // makes a new one, so rows do not affect each other.
  Ref<ui::ToggleGroup> group = row.Group(false);
  std::vector<Ref<ui::Toggle>> toggles;
  for (std::string_view term : terms) {
    Ref<ui::Toggle> toggle = row.Toggle(term, group);
    ElementOf(toggle->GetNode()).SetPreferredSize(kChoice);
    // The preferred size is what a layout group asks for and the size delta is the element's own
    // size; setting both keeps the toggle at kChoice either way.
    ElementOf(toggle->GetNode()).SetSizeDelta(kChoice);
    toggles.push_back(toggle);
  }
  return toggles;
}

/// A labelled slider with its value text.
std::pair<Ref<ui::Slider>, Ref<ui::Text>> SliderRow(ui::Layout& column, std::string_view label, std::string name) {
  ui::Layout row = column.Row().Gap(theme::kGap);
  Ref<ui::Text> caption = row.Label(label);
  ElementOf(caption->GetNode()).SetPreferredSize({kRowLabel, theme::kTouchTarget});
  // The slider always works from 0 to 1, whatever the setting's own unit, so the value has to be
  // converted when it is read or shown.
  Ref<ui::Slider> slider = row.Slider(0, 1, 0);
  slider->GetNode().SetName(std::move(name));
  // Starts empty with a fixed width, so the row does not shift as the text changes length.
  Ref<ui::Text> value = row.Label({});
  ElementOf(value->GetNode()).SetPreferredSize({12 * theme::kGrid, theme::kTouchTarget});
  return {slider, value};
}

// Each pane fills the body, so the four lie in the same place and are meant to be seen one at a
// time.
Node& TabPane(Node& body, const char* name) {
  Node& pane = body.AddChild(name);
  ElementOf(pane).Fill();
  return pane;
}

// The column sits inside the pane node, so hiding or showing the pane takes its whole content
// along.
ui::Layout PaneColumn(Node& pane) {
  ui::Layout column = ui::Layout(pane).Column().Gap(theme::kGrid).Pad(theme::kGap);
  column.GetElement().Fill();
  return column;
}

/// A tab or language tag: a slanted face that lights up when chosen.
void DressTag(Node& node, std::string_view term, float width) {
  ElementOf(node).SetSizeDelta({width, theme::kTouchTarget});
  ElementOf(node).SetPreferredSize({width, theme::kTouchTarget});
  Face(node, theme::kPanelRaised).SetSlant(theme::kSlant * 0.5f);
  Node& label = node.AddChild("Label");
  ElementOf(label).Fill();
  ui::Text& text = label.Add<ui::Text>();
  // An empty term leaves the label without a translation key, for tags whose text is set later,
  // such as the language names.
  if (!term.empty()) text.SetTerm(std::string(term));
  text.SetRole(ui::FontRole::Heading);
  text.SetFontSize(theme::kBodySize);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  // The label covers the tag, so it must not catch the taps meant for the tag's toggle.
  text.SetTakesPointer(false);
}

// Name and term are separate parameters, though the tabs pass the same string for both.
Node& Tag(Node& parent, std::string name, std::string_view term, float width) {
  Node& node = parent.AddChild(std::move(name));
  DressTag(node, term, width);
  return node;
}

// Used for the header tabs, whose index and group are known when they are built. LanguageTag sets
// neither, so those have to be assigned to each language tag afterwards.
void MakeTagToggle(Node& node, int index, Ref<ToggleButtonGroup> group) {
  auto& toggle = node.Add<ToggleButton>();
  toggle.index = index;
  toggle.group = group;
  toggle.selectedImageColor = theme::kAccent;
  toggle.selectedTextColor = theme::kText;
}

// The tag is the instantiated node itself, so that the column lays the tags out one under another and each
// takes its own taps.
void LanguageTag(Node& root) {
  DressTag(root, {}, 40 * theme::kGrid);
  root.Add<ToggleButton>().selectedImageColor = theme::kAccent;
}

}  // namespace

void BuildSettingPane(Node& root) {
  ElementOf(root).Fill();
  // This reference is used to the end of the function, across many later AddChild and Add calls,
  // so it relies on components staying at their address.
  auto& pane = root.Add<UISettingPane>();
  // The scrim is the first child, so the panel, the deletion dialog and the language picker, added
  // after it, lie over it. Keep that order.
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);

  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, kPanel);
  Face(panel, theme::kDialog);

  // Tabs along the top, the language and done buttons at their right.
  Node& header = panel.AddChild("Header");
  ElementOf(header).SetAnchors({0, 1}, {1, 1});
  ElementOf(header).SetPivot({0.5f, 1});
  // Offsets from the panel's top edge: the top is kPadding below it and the bottom one touch
  // target lower, so the header is exactly one touch target high. The left side adds kSlant so
  // that the first tab clears the panel's slanted edge.
  ElementOf(header).SetOffsets({theme::kPadding + theme::kSlant, -theme::kPadding - theme::kTouchTarget},
                               {-theme::kPadding, -theme::kPadding});
  ui::Layout headerRow = ui::Layout(header).Row().Gap(theme::kGrid);
  headerRow.GetElement().Fill();
  auto& tabGroup = headerRow.GetNode().Add<ToggleButtonGroup>();
  tabGroup.allowSwitchOff = false;
  // Set before the tabs are made, because the loop hands pane.tags to each of them.
  pane.tags = Ref<ToggleButtonGroup>(tabGroup);
  const char* tabTerms[] = {"Settings/Game", "Settings/Controls", "Settings/Profile", "Settings/Replay"};
  for (int i = 0; i < 4; ++i)
    MakeTagToggle(Tag(headerRow.GetNode(), tabTerms[i], tabTerms[i], kTabWidth), i, pane.tags);
  // The growing spacer takes the free width and pushes the next two buttons to the right. The tabs
  // use 4 * 22 + 3 = 91 of the panel's 140 grid units, so a fifth tab would leave these buttons
  // little room.
  headerRow.Spacer().Grow();
  pane.languageButton = headerRow.QuietButton("Language", theme::kIconGlobe);
  pane.nextButton = headerRow.Button("Settings/Done", theme::kIconCheck);

  Node& body = panel.AddChild("Body");
  ElementOf(body).Fill();
  // Applied after Fill so that it insets the filled rectangle. The top ends one kGap below the
  // header's lower edge, so a change to the header's height must be repeated here.
  ElementOf(body).SetOffsets({theme::kPadding + theme::kSlant, theme::kPadding},
                             {-theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap});

  Node& game = TabPane(body, "Game");
  ui::Layout gameColumn = PaneColumn(game);
  auto quality = Choices(gameColumn, "Settings/Graphics",
                         {"Settings/Very low", "Settings/Low", "Settings/Medium", "Settings/High"});
  // The indices follow the order of the terms above, from very low at 0 to high at 3.
  pane.graphicsVeryLow = quality[0];
  pane.graphicsLow = quality[1];
  pane.graphicsMedium = quality[2];
  pane.graphicsHigh = quality[3];
  auto music = Choices(gameColumn, "Settings/Music", {"Settings/Off", "Settings/On"});
  pane.musicOff = music[0];
  pane.musicOn = music[1];
  auto tips = Choices(gameColumn, "Settings/Race tips", {"Settings/Full", "Settings/Less", "Settings/None"});
  pane.tipsFull = tips[0];
  pane.tipsLess = tips[1];
  pane.tipsNone = tips[2];
  auto smoke = Choices(gameColumn, "Settings/Smoke", {"Settings/Off", "Settings/On", "Settings/Less"});
  // Here "Less" comes last, at index 2, while in the race tips row above it is in the middle, at
  // index 1.
  pane.smokeOff = smoke[0];
  pane.smokeOn = smoke[1];
  pane.smokeLess = smoke[2];
  auto fps = Choices(gameColumn, "Settings/Frame rate", {"Settings/Off", "Settings/On"});
  pane.fpsOff = fps[0];
  pane.fpsOn = fps[1];
  // The pair is unpacked in order, slider first and value text second.
  std::tie(pane.volumeSlider, pane.volumeText) = SliderRow(gameColumn, "Settings/Volume", "Settings/Volume slider");
  std::tie(pane.recordLengthSlider, pane.recordLengthText) =
      SliderRow(gameColumn, "Settings/Replay length", "Settings/Replay length slider");

  Node& controls = TabPane(body, "Controls");
  ui::Layout controlColumn = PaneColumn(controls);
  auto schemes = Choices(controlColumn, "Settings/Steering", {"Settings/Tilt", "Settings/Arrows", "Settings/Wheel"});
  // The letters stand for the order of the terms: A is tilt, B arrows and C wheel.
  pane.controlA = schemes[0];
  pane.controlB = schemes[1];
  pane.controlC = schemes[2];
  controlColumn.Note("Settings/Controls note");
  pane.configButton = controlColumn.Button("Settings/Edit layout", theme::kIconWrench);

  Node& profile = TabPane(body, "Profile");
  ui::Layout profileColumn = PaneColumn(profile);
  ui::Layout nameRow = profileColumn.Row().Gap(theme::kGap);
  // Only the caption's width needs setting, so its reference is not kept; the value beside it is
  // stored in the pane.
  ElementOf(nameRow.Label("Settings/Driver")->GetNode()).SetPreferredSize({kRowLabel, theme::kTouchTarget});
  pane.driverNameText = nameRow.Heading({});
  pane.renameButton = nameRow.QuietButton("Settings/Rename", theme::kIconUser);
  // The values are one text line high, their captions a touch target: both sit on the row's middle.
  auto middle = [](ui::Layout& row) {
    // A row without a layout group is left as it is. The alignment is left in x and middle in y.
    if (auto* group = row.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({0, 0.5f});
  };
  ui::Layout accountRow = profileColumn.Row().Gap(theme::kGap);
  middle(accountRow);
  ElementOf(accountRow.Label("Settings/Account")->GetNode()).SetPreferredSize({kRowLabel, theme::kTouchTarget});
  pane.accountText = accountRow.Label({});
  // Account, id and email share one row and start empty, so any of them can stay blank without
  // leaving a line of its own.
  pane.accountIdText = accountRow.Note({});
  pane.emailText = accountRow.Note({});
  ui::Layout timeRow = profileColumn.Row().Gap(theme::kGap);
  middle(timeRow);
  ElementOf(timeRow.Label("Settings/Played")->GetNode()).SetPreferredSize({kRowLabel, theme::kTouchTarget});
  pane.playedTimeText = timeRow.Label({});
  ui::Layout accountButtons = profileColumn.Row().Gap(theme::kGap);
  pane.connectButton = accountButtons.QuietButton("Settings/Log in", theme::kIconGlobe);
  pane.linkButton = accountButtons.QuietButton("Settings/Link", theme::kIconUser);
  pane.logoutButton = accountButtons.QuietButton("Settings/Log out", theme::kIconBack);
  pane.deleteButton = accountButtons.QuietButton("Settings/Delete account", theme::kIconClose);
  ui::Layout otherButtons = profileColumn.Row().Gap(theme::kGap);
  pane.deleteProgressButton = otherButtons.QuietButton("Settings/Delete progress", theme::kIconClose);
  pane.toPrivacyPolicyButton = otherButtons.QuietButton("Settings/Privacy policy", theme::kIconGlobe);
  pane.privateSettingsButton = otherButtons.QuietButton("Settings/Privacy options", theme::kIconSettings);

  Node& replay = TabPane(body, "Replay");
  ui::Layout replayColumn = PaneColumn(replay);
  // The replay tab has a component of its own on its pane node, with a link back to the main pane;
  // its text and buttons are stored there and not in UISettingPane.
  auto& replayTab = replay.Add<UISettingReplay>();
  replayTab.master = Ref<UISettingPane>(pane);
  replayColumn.Heading("Settings/Saved replay");
  replayTab.infoText = replayColumn.Label({});
  ui::Layout replayButtons = replayColumn.Row().Gap(theme::kGap);
  replayTab.playButton = replayButtons.Button("Settings/Play replay", theme::kIconPlay);
  replayTab.blacklistButton = replayButtons.QuietButton("Settings/Block list", theme::kIconUser);
  // The order must match tabTerms, since each tab carries only its index: 0 is Game, 1 Controls, 2
  // Profile and 3 Replay.
  pane.panes = {Ref<Node>(game), Ref<Node>(controls), Ref<Node>(profile), Ref<Node>(replay)};

  // The deletion confirmation over the pane.
  Node& confirm = root.AddChild("DeleteAccount");
  // A child of the root and not of the panel, so it is placed independently of the tab that is
  // open.
  ElementOf(confirm).Pin({0.5f, 0.5f}, {0, 0}, kSmallPanel);
  Face(confirm, theme::kDialog);
  ui::Layout confirmColumn = ui::Layout(confirm).Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  confirmColumn.GetElement().Fill();
  confirmColumn.Heading("Settings/Delete account");
  confirmColumn.Label("Settings/Type delete");
  // The input is only created and stored here; nothing in this function compares the typed word or
  // ties the confirm button to it.
  pane.daInput = confirmColumn.Field("Settings/Delete word");
  ui::Layout confirmButtons = confirmColumn.Row().Gap(theme::kGap);
  pane.daBackButton = confirmButtons.QuietButton("Settings/Keep account", theme::kIconBack);
  pane.daConfirmButton = confirmButtons.Button("Settings/Delete for good", theme::kIconClose);
  pane.deleteAccountPane = Ref<Node>(confirm);

  // The language tab over the pane, on a scrim of its own so that the pane's labels do not show beside its tags;
  // tall enough for the heading, the four tags and the foot.
  Node& languages = root.AddChild("Languages");
  ElementOf(languages).Fill();
  // The scrim is a child of the picker's node, so it appears and disappears together with the
  // picker.
  Node& languageScrim = languages.AddChild("Scrim");
  ElementOf(languageScrim).Fill();
  languageScrim.Add<ui::Image>().SetColour(theme::kScrim);
  auto& language = languages.Add<UISettingPaneLanguage>();
  pane.languagePane = Ref<UISettingPaneLanguage>(language);
  Node& languagePanel = languages.AddChild("Panel");
  ElementOf(languagePanel).Pin({0.5f, 0.5f}, {0, 0}, kLanguagePanel);
  Face(languagePanel, theme::kDialog);
  ui::Layout languageColumn = ui::Layout(languagePanel).Column().Pad(theme::kPadding).Gap(theme::kGrid).Stretch();
  languageColumn.GetElement().Fill();
  language.languageText = languageColumn.Heading({});
  // The tags get a column of their own between the heading and the foot. Tags added later go into
  // it and so stay above the version text and the Done button.
  ui::Layout tagColumn = languageColumn.Column().Gap(theme::kGrid);
  auto& categories = tagColumn.GetNode().Add<ToggleButtonGroup>();
  categories.allowSwitchOff = false;
  language.categories = Ref<ToggleButtonGroup>(categories);
  // The same function builds the first tag below and is kept for making more, so all language tags
  // look alike.
  language.tagBuild = LanguageTag;
  // Made through the world with the tag column as parent, rather than with AddChild, so that
  // LanguageTag receives the new node as its root. The result is kept as originTagItem.
  Node& first = tagColumn.GetNode().GetWorld().Instantiate(LanguageTag, &tagColumn.GetNode(), "Tag");
  language.originTagItem = Ref<Node>(first);
  ui::Layout languageFoot = languageColumn.Row().Gap(theme::kGap);
  language.versionText = languageFoot.Note({});
  languageFoot.Spacer().Grow();
  language.closeButton = languageFoot.Button("Settings/Done", theme::kIconCheck);
  // This button uses the same term as the pane's own Done button; a separate node name tells the
  // two apart.
  language.closeButton->GetNode().SetName("Language/Done");
}

}  // namespace cs
