/*
 * Builds the node trees of the account panes in code and registers each builder under its pane's
 * PREFAB_PATH. A builder adds the pane component to the root, has Panel lay down the backdrop,
 * panel and heading, then fills the returned column from top to bottom. The controls it makes are
 * stored in the component's public Refs, which are the link between layout and behaviour: the
 * panes connect their clicks through them and skip a button that is not live.
 */
#include "backend/account/layouts/account_layouts.h"

#include "backend/account/ask_update_pane.h"
#include "backend/account/conflix_pd_chooser.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/account/new_device_pane.h"
#include "backend/account/reconnect_dialog.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/toggle_button.h"

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

// Sizes are multiples of the theme's grid step: a pane is 92 steps wide, the chooser 92 + 24 =
// 116.
constexpr float kPaneWidth = 92 * theme::kGrid;
constexpr float kChooserWidth = kPaneWidth + 24 * theme::kGrid;
// Stays 110 below the message boxes' order, so that a box at that order draws over the chooser.
constexpr float kChooserOrder = kMessageBoxCanvasOrder - 110;

/// The dimmed backdrop and the centred panel of a pane; returns the panel's column.
Layout Panel(Node& root, Vec2 size, std::string_view title) {
  // The scrim is added before the panel so that it lies behind it; both root and scrim fill their
  // parent.
  ElementOf(root).Fill();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, size);
  auto& face = panel.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kDialog);
  face.SetSlant(theme::kSlant);
  Layout column = Layout(panel).Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  auto heading = column.Heading(title);
  heading->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  return column;
}

// Asks for a height of one touch target and no width of its own. Each call adds a new row below
// the last, which is how the log-in pane stacks its social buttons above the main ones.
Layout ButtonRow(Layout& column) {
  Layout row = column.Row().Centred().Gap(theme::kGap);
  row.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  return row;
}

// The name goes to the node only; the player sees the placeholder. The width is what a pane of
// kPaneWidth leaves inside its padding, less the panel's slant, and the log-in pane uses the same
// value although its panel is 12 grid steps wider.
Ref<ui::InputField> NamedField(Layout& column, std::string_view name, std::string_view placeholder,
                               ui::ContentType type) {
  auto field = column.Field(placeholder, type);
  field->GetNode().SetName(std::string(name));
  const Vec2 size{kPaneWidth - 2 * theme::kPadding - theme::kSlant, theme::kTouchTarget};
  ElementOf(field->GetNode()).SetSizeDelta(size);
  ElementOf(field->GetNode()).SetPreferredSize(size);
  return field;
}

Ref<ui::Text> Note(Layout& column, std::string_view term) {
  auto text = column.Label(term);
  text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  text->SetColour(theme::kTextDim);
  return text;
}

// As in the other builders, the component is added before its controls exist and its Refs are
// filled as the tree grows. OnCreate reads those Refs, so it has to run after the builder is done.
void BuildNewDevicePane(Node& root) {
  auto& pane = root.Add<NewDevicePane>();
  Layout column = Panel(root, {kPaneWidth, 29 * theme::kGrid}, "Account/Welcome");
  Note(column, "Account/New device note");
  Layout row = ButtonRow(column);
  pane.loginButton = row.QuietButton("Account/Log in", theme::kIconUser);
  pane.createButton = row.Button("Account/Create game", theme::kIconPlay);
}

void BuildReconnectDialog(Node& root) {
  auto& dialog = root.Add<ReconnectDialog>();
  Layout column = Panel(root, {kPaneWidth, 29 * theme::kGrid}, "Account/No connection");
  Note(column, "Account/No connection note");
  Layout row = ButtonRow(column);
  dialog.offlineButton = row.QuietButton("Account/Play offline");
  dialog.reconnectButton = row.Button("Account/Reconnect", theme::kIconGlobe);
}

// Makes one selectable row of the chooser. The label gets no wording here: it is handed back
// through text for the chooser to fill. The index tells the toggles of a group apart, 0 for remote
// and 1 for local.
Ref<ToggleButton> Choice(Layout& column, std::string_view name, Ref<ToggleButtonGroup> group, int index,
                         Ref<ui::Text>& text) {
  Node& node = column.GetNode().AddChild(std::string(name));
  ElementOf(node).SetPreferredSize(
      {kChooserWidth - 2 * theme::kPadding - theme::kSlant, theme::kTouchTarget + theme::kGap});
  auto& face = node.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kPanelRaised);
  face.SetSlant(theme::kSlant * 0.4f);
  Node& label = node.AddChild("Label");
  ElementOf(label).Fill(theme::kGap);
  auto& t = label.Add<ui::Text>();
  t.SetFontSize(theme::kBodySize);
  t.SetColour(theme::kTextDim);
  t.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  // The label lies over the row's face, so it lets the pointer through to the node that carries
  // the toggle.
  t.SetTakesPointer(false);
  text = Ref<ui::Text>(t);
  auto& toggle = node.Add<ToggleButton>();
  toggle.index = index;
  toggle.group = group;
  toggle.selectedSprite = theme::PanelSprite();
  // The cool accent at 35% of its strength: a channel of 0.8 becomes 0.28, which keeps the
  // selected text, in full kCool, readable on it.
  toggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
  toggle.selectedTextColor = theme::kCool;
  return Ref<ToggleButton>(toggle);
}

void BuildConflixPDChooser(Node& root) {
  // The chooser stands on its own canvas.
  root.Add<ui::Canvas>().SetSortingOrder(static_cast<int>(kChooserOrder));
  root.Add<CanvasRatioScaler>();
  auto& chooser = root.Add<ConflixPDChooser>();
  Layout column = Panel(root, {kChooserWidth, 48 * theme::kGrid}, "Account/Choose progress");
  Note(column, "Account/Choose progress note");
  // The group has to exist before the choices, since each toggle takes a Ref to it.
  auto& group = column.GetNode().Add<ToggleButtonGroup>();
  group.allowSwitchOff = true;  // the two exclude each other; none is chosen at first
  Ref<ToggleButtonGroup> groupRef(group);
  chooser.remoteToggle = Choice(column, "Remote", groupRef, 0, chooser.remoteText);
  chooser.localToggle = Choice(column, "Local", groupRef, 1, chooser.localText);
  Layout row = ButtonRow(column);
  chooser.continueButton = row.Button("Account/Continue", theme::kIconCheck);
}

void BuildLinkAccountPane(Node& root) {
  auto& pane = root.Add<LinkAccountPane>();
  Layout column = Panel(root, {kPaneWidth, 62 * theme::kGrid}, "Account/Register");
  pane.inputUsername = NamedField(column, "UserName", "Account/User name", ui::ContentType::Standard);
  pane.inputEmail = NamedField(column, "Email", "Account/Email", ui::ContentType::Email);
  pane.inputPS = NamedField(column, "Password", "Account/Password", ui::ContentType::Password);
  pane.inputPsRe = NamedField(column, "PasswordAgain", "Account/Password again", ui::ContentType::Password);
  Layout row = ButtonRow(column);
  pane.cancelButton = row.QuietButton("Account/Not now");
  pane.signUpButton = row.Button("Account/Sign up", theme::kIconCheck);
}

void BuildLoginAccountPane(Node& root) {
  auto& pane = root.Add<LoginAccountPane>();
  Layout column = Panel(root, {kPaneWidth + 12 * theme::kGrid, 52 * theme::kGrid}, "Account/Log in title");
  pane.inputUsername = NamedField(column, "UserName", "Account/User name or email", ui::ContentType::Standard);
  pane.inputPS = NamedField(column, "Password", "Account/Password", ui::ContentType::Password);
  Layout social = ButtonRow(column);
  pane.facebookButton = social.QuietButton("Account/Facebook");
  pane.googleButton = social.QuietButton("Account/Google");
  // No social logins on this game's service: the two stay, inert and greyed.
  pane.facebookButton->SetInteractable(false);
  pane.googleButton->SetInteractable(false);
  Layout row = ButtonRow(column);
  pane.backButton = row.QuietButton("Account/Back", theme::kIconBack);
  pane.forgotButton = row.QuietButton("Account/Forgot password");
  pane.loginButton = row.Button("Account/Log in now", theme::kIconUser);
}

void BuildAskUpdatePane(Node& root) {
  auto& pane = root.Add<AskUpdatePane>();
  Layout column = Panel(root, {kPaneWidth + 12 * theme::kGrid, 29 * theme::kGrid}, "Account/Update available");
  pane.versionText = Note(column, "");
  // Has to follow Note, which sets the dim colour.
  pane.versionText->SetColour(theme::kCool);
  Layout row = ButtonRow(column);
  pane.closeButton = row.QuietButton("Account/Later", theme::kIconClose);
  pane.appleButton = row.Button("Account/App Store");
  pane.googleButton = row.Button("Account/Google Play");
  pane.apkButton = row.Button("Account/Download");
}

}  // namespace

// Must run before a pane is shown. ShowOnPaneCanvas asks for a template by the same PREFAB_PATH
// and throws when it gets no component of the wanted type, so path and builder have to stay
// paired.
void RegisterAccountTemplates(Resources& resources) {
  resources.AddTemplate(NewDevicePane::PREFAB_PATH, BuildNewDevicePane);
  resources.AddTemplate(ReconnectDialog::PREFAB_PATH, BuildReconnectDialog);
  resources.AddTemplate(ConflixPDChooser::PREFAB_PATH, BuildConflixPDChooser);
  resources.AddTemplate(LinkAccountPane::PREFAB_PATH, BuildLinkAccountPane);
  resources.AddTemplate(LoginAccountPane::PREFAB_PATH, BuildLoginAccountPane);
  resources.AddTemplate(AskUpdatePane::PREFAB_PATH, BuildAskUpdatePane);
}

}  // namespace cs
