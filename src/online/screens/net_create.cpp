/*
 * Builds the room creation form and turns its choices into the settings of a room request.
 * BuildScene lays out the controls and hands them to the page; OnStart fills them from the
 * remembered last* values and connects their handlers. __Next reads the controls back into those
 * values, writes Cmd::RoomCreate and opens the track screen. The room itself is asked for only
 * there, through the callback set in RegisterNetCreateScreen, so the settings must stay in place
 * between the two screens.
 */
#include "online/screens/net_create.h"

#include "core/string_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/screens/net_layouts.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/menu_stage.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <cmath>
#include <random>

namespace cs::Online {
namespace {

constexpr const char* kListScene = "Scenes/UI/NetList";
constexpr const char* kTrackScene = "Scenes/UI/Track";
// Indexed by lastTagIndex, so the order must match modeTag and the tab labels in BuildScene: Free,
// Battle, Contest.
constexpr GameMode kTabModes[3] = {GameMode::Free, GameMode::Battle, GameMode::Contest};

std::string RandomKey() {
  static std::mt19937 random{std::random_device{}()};
  // Both bounds are included, so the key has four digits and no leading zero, from 1000 to 9998.
  // The generator is static and seeded once, on the first call.
  return std::to_string(std::uniform_int_distribution<int>(1000, 9998)(random));
}

std::string DriverName() {
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->playerName : std::string();
}

/// The first `units` UTF-16 units of `text`, never half a character.
std::string CutUnits(const std::string& text, int units) {
  return StringUtils::RestrictLength(text, units, static_cast<int>(text.size()) * 3 + 4);
}

}  // namespace

// An empty name and an unset key are what make OnCreate produce fresh ones; the other values are
// the form's defaults.
void NetCreate::ResetRemembered() {
  lastTagIndex = 0;
  lastPrivate = true;
  lastKeySel = false;
  lastName.clear();
  lastKey.reset();
  lastPS.reset();
  lastMaxPlayers = 8;
  lastMaxAudiences = 100;
  lastAllowNewPlayer = true;
  lastCollision = true;
  lastPing = 400;
}

void NetCreate::OnCreate() {
  if (!lastKey) lastKey = RandomKey();
  // A driver called Driver gets "Driver' Room". The cut applies to the driver's name alone, before
  // the suffix is added; __Next limits the whole name again, in bytes.
  if (lastName.empty()) lastName = CutUnits(DriverName(), NameUnits) + "' Room";
  if (pingStepper.Live()) {
    pingStepper->SetStep(PingStep);
    pingStepper->SetMinMax(PingStep, MaxPing, MaxPing, false);
  }
}

void NetCreate::OnStart() {
  Ref<NetCreate> self(*this);
  for (int i = 0; i < 3; ++i) {
    if (!modeTag[i].Live()) continue;
    // The state is set before the handler is connected, so this does not reach __Tag; the call
    // after the loop shows the right panes instead. The key and private toggles below follow the
    // same order, which is why keyPane is set by hand at the end.
    modeTag[i]->SetIsOn(i == lastTagIndex, false);
    modeTag[i]->onValueChanged.Connect(self, [this, i](bool on) {
      if (on) __Tag(i);
    });
  }
  if (nextButton.Live()) nextButton->onClick.Connect(self, [this] { __Next(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  __Tag(lastTagIndex);

  if (togKey.Live()) togKey->SetIsOn(lastKeySel, false);
  if (togPrivate.Live()) togPrivate->SetIsOn(lastPrivate, false);
  if (nameInput.Live()) nameInput->SetText(lastName);
  if (keyInput.Live()) {
    keyInput->SetCharacterLimit(KeyLimit);
    keyInput->SetText(lastKey.value_or(""));
  }
  if (psInput.Live()) psInput->SetText(lastPS.value_or(""));
  if (togAllowNewPlayer.Live()) togAllowNewPlayer->SetIsOn(lastAllowNewPlayer, false);
  if (togCollision.Live()) togCollision->SetIsOn(lastCollision, false);
  if (playersStepper.Live()) playersStepper->SetMinMax(2, Room::MAX_COUNT, lastMaxPlayers, false);
  if (audiencesStepper.Live()) audiencesStepper->SetMinMax(0, MaxAudiences, lastMaxAudiences, false);
  if (pingStepper.Live()) {
    const int restricted = Lobby::Exists() ? Lobby::Udp().avgPingRestricted() : MaxPing;
    // The lowest choice is the restricted ping rounded up to a whole step, and the remembered ping
    // is rounded down to one. Were the step 50, a restriction of 120 would give ceil(2.4) = 3
    // steps, or 150, and a remembered 430 would become 400. The division is done in double because
    // an integer one would cut 2.4 to 2 before ceil saw it.
    const int lowest = static_cast<int>(std::ceil(restricted / static_cast<double>(PingStep))) * PingStep;
    pingStepper->SetMinMax(lowest, MaxPing, lastPing / PingStep * PingStep, false);
  }
  if (togKey.Live()) togKey->onValueChanged.Connect(self, [this](bool on) { __KeyToggled(on); });
  if (togPrivate.Live()) togPrivate->onValueChanged.Connect(self, [this](bool on) { __PrivateToggled(on); });
  if (keyPane.Live()) keyPane->SetActive(lastKeySel);
}

// Shows only what the mode can use. Free has players, joining while racing and collisions; Contest
// has players, spectators, password and collisions; Battle has none of these, since __Next fixes
// its values. Hidden controls keep their values for when another tab is chosen.
void NetCreate::__Tag(int i) {
  lastTagIndex = std::clamp(i, 0, 2);
  const GameMode mode = kTabModes[lastTagIndex];
  const bool free = mode == GameMode::Free;
  const bool contest = mode == GameMode::Contest;
  if (maxplayersHolder.Live()) maxplayersHolder->SetActive(free || contest);
  if (maxaudiencesHolder.Live()) maxaudiencesHolder->SetActive(contest);
  if (psPane.Live()) psPane->SetActive(contest);
  if (togAllowNewPlayer.Live()) togAllowNewPlayer->GetNode().SetActive(free);
  if (collisionPane.Live()) collisionPane->SetActive(free || contest);
  if (collisionAudiencesPane.Live()) collisionAudiencesPane->SetActive(free || contest);
}

void NetCreate::__KeyToggled(bool on) {
  lastKeySel = on;
  if (keyPane.Live()) keyPane->SetActive(on);
}

void NetCreate::__PrivateToggled(bool on) {
  lastPrivate = on;
}

void NetCreate::__Next() {
  // Steppers were given their real limits in SetMinMax, so index is the value itself, such as 8
  // players, and not a position in a list. A control that is not live leaves its remembered value
  // in use.
  if (playersStepper.Live()) lastMaxPlayers = playersStepper->index;
  if (audiencesStepper.Live()) lastMaxAudiences = audiencesStepper->index;
  if (nameInput.Live()) lastName = StringUtils::RestrictBytes(nameInput->GetText(), NameBytes);
  if (keyInput.Live()) lastKey = keyInput->GetText();
  if (psInput.Live()) lastPS = psInput->GetText();
  if (togAllowNewPlayer.Live()) lastAllowNewPlayer = togAllowNewPlayer->IsOn();
  if (togCollision.Live()) lastCollision = togCollision->IsOn();
  if (pingStepper.Live()) lastPing = pingStepper->index;

  auto& settings = Cmd::RoomCreate::Ins();
  const GameMode mode = kTabModes[std::clamp(lastTagIndex, 0, 2)];
  settings.mode = mode;
  settings.name = lastName;
  // The settings object is shared and outlives this page, so fields that only some choices fill
  // are cleared first; otherwise a key or password from an earlier room would go along with this
  // one.
  settings.isPrivate = false;
  settings.key.clear();
  settings.password.clear();
  settings.allowNewPlayer = false;
  settings.maxAudiences = 0;
  // Privacy counts only together with a key: with the key toggle off the room is public, whatever
  // lastPrivate remembers.
  if (lastKeySel) {
    settings.key = lastKey.value_or("");
    settings.isPrivate = lastPrivate;
  }
  settings.collision = lastCollision;
  settings.ping = static_cast<std::int16_t>(lastPing);
  settings.maxPlayers = static_cast<std::uint8_t>(lastMaxPlayers);
  if (mode == GameMode::Free) {
    settings.allowNewPlayer = lastAllowNewPlayer;
  } else if (mode == GameMode::Contest) {
    settings.allowNewPlayer = true;
    settings.password = lastPS.value_or("");
    settings.maxAudiences = static_cast<std::uint8_t>(lastMaxAudiences);
  } else {
    // Battle is a duel, so it overrides the common values above: with 8 players remembered the
    // request still says 2, and collisions are on even if the toggle was off. The remembered
    // values are not changed.
    settings.maxPlayers = 2;
    settings.allowNewPlayer = false;
    settings.collision = true;
  }

  // The track screen gets its race type through RaceManager::raceData and its way back through
  // BackPath, so both are set before the scene is loaded.
  auto request = std::make_shared<RaceData>();
  request->type = GetRaceType(mode);
  RaceManager::raceData = request;
  PageTrack::BackPath = ScenePath;
  PageManager::LoadScene(kTrackScene);
}

void NetCreate::__Back() {
  PageManager::LoadScene(kListScene);
}

// ---- Layout ----

namespace {

using ui::ElementOf;
using ui::Layout;

// Two columns of 58 grid units leave 16 of the form's 132 for the panel's padding and the gap
// between them; widening a column or raising kPadding uses up that room.
constexpr float kFormWidth = 132 * theme::kGrid;
constexpr float kFormHeight = 74 * theme::kGrid;
constexpr float kColumnWidth = 58 * theme::kGrid;
constexpr float kRowHeight = theme::kTouchTarget;
constexpr float kLabelWidth = 22 * theme::kGrid;

/// A row of a form: its label on the left, the control after it.
Layout FormRow(Layout& column, const char* name, std::string_view labelTerm) {
  Node& node = column.GetNode().AddChild(name);
  ElementOf(node).SetPreferredSize({0, kRowHeight});
  Layout row = Layout(node).Row().Gap(theme::kGap).Stretch();
  row.GetElement().Fill();
  // With an empty term no label is made, so the control starts at the left edge and has the whole
  // row.
  if (!labelTerm.empty()) {
    Ref<ui::Text> label = row.Label(labelTerm);
    ElementOf(label->GetNode()).SetPreferredSize({kLabelWidth, kRowHeight});
    label->SetColour(theme::kTextDim);
    label->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  }
  return row;
}

/// A stepper: minus, the value, plus.
Ref<UIStepper> Stepper(Layout& row, const char* name) {
  Node& node = row.GetNode().AddChild(name);
  ElementOf(node).SetFlexible({1, 0});
  ElementOf(node).SetPreferredSize({0, kRowHeight});
  auto& face = node.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kPanelRaised);
  face.SetSlant(theme::kSlant * 0.25f);
  face.SetTakesPointer(false);
  auto& stepper = node.Add<UIStepper>();
  Layout inside(node);
  stepper.left = inside.IconButton("\uf068");
  stepper.right = inside.IconButton("\uf067");
  stepper.left->GetNode().SetName(std::string(name) + "Fewer");
  stepper.right->GetNode().SetName(std::string(name) + "More");
  // Each button is pinned to the middle of its own edge, and its pivot lies on that edge too, so
  // it sits wholly inside the stepper however wide the row grows.
  ElementOf(stepper.left->GetNode()).Pin({0, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(stepper.left->GetNode()).SetPivot({0, 0.5f});
  ElementOf(stepper.right->GetNode()).Pin({1, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(stepper.right->GetNode()).SetPivot({1, 0.5f});
  Node& value = node.AddChild("Value");
  ElementOf(value).Fill();
  // The value fills what lies between the buttons: one touch target is taken off each side, so
  // long text is centred clear of both.
  ElementOf(value).SetOffsets({theme::kTouchTarget, 0}, {-theme::kTouchTarget, 0});
  auto& text = value.Add<ui::Text>();
  text.SetRole(ui::FontRole::Heading);
  text.SetFontSize(theme::kTitleSize);
  text.SetColour(theme::kCool);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  // The text, like the face behind it, ignores the pointer, which leaves input to the two buttons.
  text.SetTakesPointer(false);
  stepper.text = Ref<ui::Text>(text);
  return Ref<UIStepper>(stepper);
}

Ref<ui::InputField> Field(Layout& row, const char* name, std::string_view placeholder,
                          ui::ContentType type = ui::ContentType::Standard) {
  Ref<ui::InputField> field = row.Field(placeholder, type);
  field->GetNode().SetName(name);
  ElementOf(field->GetNode()).SetFlexible({1, 0});
  return field;
}

Ref<ui::Toggle> Toggle(Layout& row, const char* name, std::string_view term) {
  Ref<ui::Toggle> toggle = row.Toggle(term);
  toggle->GetNode().SetName(name);
  ElementOf(toggle->GetNode()).SetFlexible({1, 0});
  return toggle;
}

Layout FormColumn(Layout& parent) {
  Layout column = parent.Column().Gap(theme::kGrid).Stretch();
  // Only the width is fixed; every row added to the column brings its own height.
  column.GetElement().SetPreferredSize({kColumnWidth, 0});
  return column;
}

}  // namespace

void NetCreate::BuildScene(Node& root) {
  BuildMenuStage(root, false);
  // The page is added first so that the controls can be stored in it as they are made; their
  // handlers wait for OnStart.
  auto& page = root.AddChild("NetCreate").Add<NetCreate>();
  ui::ScreenLayout screen = ui::Screen(root, "Online/Create a room");
  page.backButton = screen.back;
  KeepInSafeArea(screen);

  Layout form = screen.body.Column().Gap(theme::kPadding).Stretch();
  ElementOf(form.GetNode()).Pin({0.5f, 0.5f}, {0, 0}, {kFormWidth, kFormHeight});

  Node& tabsNode = form.GetNode().AddChild("Modes");
  ElementOf(tabsNode).SetPreferredSize({0, theme::kTouchTarget});
  Layout tabs = Layout(tabsNode).Row().Gap(theme::kGap);
  tabs.GetElement().Fill();
  Ref<ui::ToggleGroup> group = tabs.Group(false);
  const char* tabTerms[3] = {"Free", "Battle", "Online/Contest"};
  const char* tabNames[3] = {"TabFree", "TabBattle", "TabContest"};
  for (int i = 0; i < 3; ++i) {
    page.modeTag[i] = tabs.Tab(tabTerms[i], group);
    page.modeTag[i]->GetNode().SetName(tabNames[i]);
  }

  Node& panelNode = form.GetNode().AddChild("Settings");
  // The panel takes the height that the tabs above and the actions below, each one touch target
  // high, leave free in the form.
  ElementOf(panelNode).SetFlexible({1, 1});
  ElementOf(panelNode).SetPreferredSize({0, 0});
  Layout panel = Layout(panelNode).Panel();
  Layout columns = panel.Row().Pad(theme::kPadding).Gap(theme::kPadding * 2);
  columns.GetElement().Fill();

  Layout left = FormColumn(columns);
  Layout nameRow = FormRow(left, "NameRow", "Online/Room name");
  page.nameInput = Field(nameRow, "RoomName", "Online/Room name");
  Layout keyToggleRow = FormRow(left, "KeyToggleRow", "");
  page.togKey = Toggle(keyToggleRow, "UseKey", "Online/Use a key");
  Node& keyNode = left.GetNode().AddChild("KeyPane");
  // Room for two rows and the gap between them. The private toggle lives in here as well, so
  // turning the key off hides both, in line with __Next ignoring privacy without a key.
  ElementOf(keyNode).SetPreferredSize({0, 2 * kRowHeight + theme::kGrid});
  Layout keyPane = Layout(keyNode).Column().Gap(theme::kGrid).Stretch();
  keyPane.GetElement().Fill();
  Layout keyRow = FormRow(keyPane, "KeyRow", "Online/Room key");
  page.keyInput = Field(keyRow, "RoomKey", "Online/Room key");
  Layout privateRow = FormRow(keyPane, "PrivateRow", "");
  page.togPrivate = Toggle(privateRow, "Private", "Online/Hide from the list");
  page.keyPane = Ref<Node>(keyNode);
  Layout psRow = FormRow(left, "PasswordRow", "Online/Password");
  page.psInput = Field(psRow, "Password", "Online/Password");
  // The parent of the row is kept, not the row itself, so that hiding it takes the label, the
  // control and their place in the column together. The other holders are taken the same way.
  page.psPane = Ref<Node>(*psRow.GetNode().Parent());

  Layout right = FormColumn(columns);
  Layout playersRow = FormRow(right, "PlayersRow", "Online/Max players");
  page.playersStepper = Stepper(playersRow, "Players");
  page.maxplayersHolder = Ref<Node>(*playersRow.GetNode().Parent());
  Layout audiencesRow = FormRow(right, "AudiencesRow", "Online/Max spectators");
  page.audiencesStepper = Stepper(audiencesRow, "Audiences");
  page.maxaudiencesHolder = Ref<Node>(*audiencesRow.GetNode().Parent());
  Layout pingRow = FormRow(right, "PingRow", "Online/Max ping");
  page.pingStepper = Stepper(pingRow, "Ping");
  page.pingPane = Ref<Node>(*pingRow.GetNode().Parent());
  // This toggle goes straight into the column without a FormRow, so it needs its own height, and
  // __Tag hides the toggle's node instead of a holder.
  page.togAllowNewPlayer = Toggle(right, "AllowNewPlayer", "Online/Join while racing");
  ElementOf(page.togAllowNewPlayer->GetNode()).SetPreferredSize({0, kRowHeight});
  Layout collisionRow = FormRow(right, "CollisionRow", "");
  page.togCollision = Toggle(collisionRow, "Collision", "Online/Car collisions");
  page.collisionPane = Ref<Node>(*collisionRow.GetNode().Parent());
  Ref<ui::Text> note = collisionRow.Note("Online/Collision tip");
  note->GetNode().SetName("CollisionTip");
  note->SetWrap(true);
  note->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  ElementOf(note->GetNode()).SetFlexible({1, 0});
  ElementOf(note->GetNode()).SetPreferredSize({0, kRowHeight});
  note->SetBestFit(true, theme::kSmallSize * 0.7f);
  // The tip lies inside the collision row, so hiding collisionPane hides it too; __Tag switches
  // both by the same condition.
  page.collisionAudiencesPane = Ref<Node>(note->GetNode());

  Node& actionsNode = form.GetNode().AddChild("Actions");
  ElementOf(actionsNode).SetPreferredSize({0, theme::kTouchTarget});
  Layout actions = Layout(actionsNode).Row().Gap(theme::kGap);
  actions.GetElement().Fill();
  // The growing spacer takes the free width and pushes Next to the right end.
  actions.Spacer().Grow();
  page.nextButton = actions.Button("Next", theme::kIconPlay);
  page.nextButton->GetNode().SetName("NextStep");
}

void RegisterNetCreateScreen(Resources& resources) {
  resources.AddScene(NetCreate::ScenePath, NetCreate::BuildScene);
  // The track screen ends the creation: the chosen track completes the settings and the room is asked for.
  PageTrack::createOnlineRoom = [](std::int32_t trackId, std::function<void(bool)> done) {
    // __Next has already written the other settings, so only the track is missing, and it must be
    // set before the request below. The id is narrowed to one byte.
    Cmd::RoomCreate::Ins().trackId = static_cast<std::uint8_t>(trackId);
    Lobby::Ins().RequestRoomCreate(
        [done = std::move(done)](const std::shared_ptr<Room>& room) { done(room != nullptr); });
  };
}

}  // namespace cs::Online
