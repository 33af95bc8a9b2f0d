/*
 * Shows the lobby's rooms one page at a time and takes the player from a chosen room, or a typed
 * room key, into the room or its race. A list request goes out through RequestList and comes back
 * in __List, while WantList folds requests made in between into one repeat. Joining runs through
 * TryJoin, which makes the local checks, then RequestJoin and finally __Joined, which picks the
 * next scene. Lobby replies and dialog answers can arrive after the screen has gone, so their
 * callbacks hold a Ref and test it, most of them along with the disposed flag. BuildScene and
 * BuildCell at the end create the nodes that the page and its cells refer to.
 */
#include "online/screens/net_list.h"

#include "backend/pf_account.h"
#include "core/simple_star_mask_filter.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/online_calls.h"
#include "online/online_dialogs.h"
#include "online/online_manager.h"
#include "online/screens/join_watch_box.h"
#include "online/screens/net_layouts.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/menu_stage.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <fmt/format.h>

namespace cs::Online {
namespace {

constexpr Vec4 kRed{1, 0, 0, 1};
constexpr const char* kUnknownTrack = "Unknown Track";
// Equal to NetCreate::KeyLimit; a smaller value here would keep a player from typing a key of full
// length.
constexpr int kKeyLimit = 24;

// Without a loaded profile no track counts as playable.
bool Playable(int trackId) {
  const auto& profile = DataManager::Ins().playerData;
  return profile && profile->IsTrackPlayable(trackId);
}

std::string ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Free:
      return "Free";
    case GameMode::Battle:
      return "Battle";
    case GameMode::Contest:
      return "Contest";
    default:
      return "All";
  }
}

}  // namespace

// ---- Room cell ----

void RoomListItem::OnCreate() {
  Ref<RoomListItem> self(*this);
  if (button.Live()) button->onClick.Connect(self, [this] { TriggerClick(); });
  if (bg.Live()) {
    Vec4 colour = bg->Colour();
    // The frame has to start transparent here, because SetSelected returns early while the state
    // is unchanged and so would not hide it on a new, unselected cell. Only the alpha changes,
    // which keeps the frame's colour.
    colour.a = 0;
    bg->SetColour(colour);
  }
}

void RoomListItem::SetData(const std::shared_ptr<Room>& room, int) {
  StoreData(room);
  // A null room is stored as the cell's data, but the texts keep their former content.
  if (!room) return;
  // The mask affects the shown text alone; room->name keeps what the host typed.
  const std::string masked = SimpleStarMaskFilter::Instance.Mask(room->name);
  if (masked != room->name) Log::Info("{} -> {}", room->name, masked);
  if (nameText.Live()) nameText->SetText(masked);
  std::string trackName;
  if (const auto* track = room->Track()) {
    trackName = track->name;
  } else {
    Log::Error("unable to find track for room {} with id {}", room->name, room->trackId);
    trackName = kUnknownTrack;
    // This writes into the shared Room and not just the cell, so the playable check below, and
    // later ones on the same object, look at track 1.
    room->trackId = 1;
  }
  if (trackText.Live()) {
    trackText->SetText(trackName);
    trackText->SetColour(Playable(room->trackId) ? trackOriginColor : kRed);
  }
  if (modeText.Live()) modeText->SetText(ModeName(room->mode));
  if (countText.Live()) {
    if (room->mode == GameMode::Contest) {
      // Contest rooms show the watchers too: 3 of 8 players and 10 of 100 watchers read
      // "3/8,10/100".
      countText->SetText(
          fmt::format("{0}/{1},{2}/{3}", room->currentPlayers, room->maxPlayers, room->audiences, room->maxAudiences));
    } else {
      countText->SetText(fmt::format("{}/{}", room->currentPlayers, room->maxPlayers));
    }
  }
  if (carPowerText.Live()) carPowerText->SetText(std::to_string(room->hostCarPower) + ScriptLocalization::HP());
  if (stateText.Live()) {
    stateText->SetText(room->state == RoomState::Running ? ScriptLocalization::Online::Running()
                                                         : ScriptLocalization::Online::Waiting());
  }
  // Red marks a room of another client version. The cell can still be selected, and TryJoin then
  // tells the player which versions differ. Both colours are set explicitly because a cell can be
  // given another room later.
  if (nameText.Live()) nameText->SetColour(room->client_version != Lobby::Client_Version() ? kRed : nameOriginColor);
}

void RoomListItem::SetSelected(bool b) {
  if (b == Selected()) return;
  StoreSelected(b);
  if (!bg.Live()) return;
  Vec4 colour = bg->Colour();
  colour.a = b ? 1.0f : 0.0f;
  bg->SetColour(colour);
}

// ---- Room list ----

void NetList::OnStart() {
  Lobby& lobby = Lobby::Ins();
  lobby.udp.FastPingMode = false;
  if (noroomTip.Live()) {
    if (!noroomText.Live()) noroomText = Ref<ui::Text>(noroomTip->GetInChildren<ui::Text>());
    // The tip's own wording has to be read before RequestList below replaces it with the waiting
    // text; __List puts it back when there are no rooms.
    if (noroomText.Live()) noroomStr = noroomText->GetText();
    noroomTip->SetActive(false);
  }
  // The cell already in the scene and the template come from the same BuildCell, so both kinds
  // look alike. The list has to be set up before the first reply reaches __List.
  if (originItem.Live()) listView.Init(*originItem, itemTemplate, true);
  Ref<NetList> self(*this);
  if (createButton.Live()) createButton->onClick.Connect(self, [this] { __Create(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (joinButton.Live()) joinButton->onClick.Connect(self, [this] { __Join(); });
  if (watchButton.Live()) watchButton->onClick.Connect(self, [this] { __Watch(); });
  if (keyButton.Live()) keyButton->onClick.Connect(self, [this] { __Key(); });
  if (prevButton.Live()) prevButton->onClick.Connect(self, [this] { __Prev(); });
  if (nextButton.Live()) nextButton->onClick.Connect(self, [this] { __Next(); });
  if (refreshButton.Live()) refreshButton->onClick.Connect(self, [this] { __Refresh(); });
  if (togFree.Live()) togFree->onValueChanged.Connect(self, [this](bool) { __ModeRefresh(); });
  if (togBattle.Live()) togBattle->onValueChanged.Connect(self, [this](bool) { __ModeRefresh(); });
  listView.OnSelectionChanged.Connect(self, [this](bool) { __Selection(); });
  // Nothing is selected yet; __Selection enables these two once a fitting room is chosen.
  if (joinButton.Live()) joinButton->SetInteractable(false);
  if (watchButton.Live()) watchButton->SetInteractable(false);
  waitingFreshBack = false;
  RequestList();
  if (titleText.Live()) titleText->SetText(std::string(RegionName(OnlineManager::Ins().ChoosedRegion())));
}

void NetList::OnDestroy() {
  CloseWait();
  // A Ref can still be live when a late reply comes in, so the callbacks test this flag as well.
  disposed = true;
}

void NetList::OnApplicationPause(bool paused) {
  // The wait box goes away when the app is paused, but the request itself is not cancelled and its
  // reply is still handled.
  if (paused) CloseWait();
}

// One toggle alone filters by its mode; both on or both off give All.
GameMode NetList::FilterMode() const {
  const bool free = togFree.Live() && togFree->IsOn();
  const bool battle = togBattle.Live() && togBattle->IsOn();
  if (free && !battle) return GameMode::Free;
  if (battle && !free) return GameMode::Battle;
  return GameMode::All;
}

void NetList::RequestList() {
  if (noroomTip.Live()) noroomTip->SetActive(true);
  if (noroomText.Live()) noroomText->SetText(ScriptLocalization::Please_wait() + " ...");
  // Set before the request is sent, so that a reply delivered at once would still find the flag
  // set and clear it.
  waitingFreshBack = true;
  Ref<NetList> self(*this);
  Lobby::Ins().RequestRoomPageList(FilterMode(), static_cast<std::int16_t>(startIndex),
                                   [self](std::vector<std::shared_ptr<Room>> rooms, int total, int start) {
                                     if (self.Live()) self->__List(std::move(rooms), total, start);
                                   });
}

// Keeps one list request under way at a time. However often this is called during the wait, a
// single flag is set, so five quick presses of Refresh lead to one repeat. That repeat reads the
// mode toggles when it is sent.
void NetList::WantList() {
  if (waitingFreshBack) {
    needRefreshAgain = true;
  } else {
    RequestList();
  }
}

void NetList::__List(std::vector<std::shared_ptr<Room>> rooms, int total_, int start) {
  waitingFreshBack = false;
  if (disposed) return;
  total = total_;
  // The reply's start replaces the local index, so the page number matches the rooms in the list.
  startIndex = start;
  const int page = start / PageSize + 1;
  // Rounds up, so that a part-filled last page counts: with pages of 5, 12 rooms give (12 + 4) / 5
  // = 3.
  const int count = (total + PageSize - 1) / PageSize;
  if (pageText.Live()) pageText->SetText(std::to_string(page) + "/" + std::to_string(count));
  if (noroomTip.Live()) noroomTip->SetActive(false);
  listView.SetListData(rooms);
  if (needRefreshAgain) {
    // Cleared before the new request, or each reply would set off another one.
    needRefreshAgain = false;
    RequestList();
  }
  if (total == 0) {
    if (noroomTip.Live()) noroomTip->SetActive(true);
    if (noroomText.Live()) noroomText->SetText(noroomStr);
    startIndex = 0;
  }
}

void NetList::__Create() {
  PageManager::LoadScene("Scenes/UI/NetCreate");
}

void NetList::__Back() {
  PageManager::LoadScene("Scenes/UI/NetMain");
}

void NetList::__Join() {
  if (auto* item = listView.SelectedItem()) TryJoin(item->Data(), false);
}

void NetList::__Watch() {
  if (auto* item = listView.SelectedItem()) TryJoin(item->Data(), true);
}

void NetList::__ModeRefresh() {
  // The old index counted rooms under the former filter, so the list starts again from its
  // beginning.
  startIndex = 0;
  WantList();
}

void NetList::__Prev() {
  if (startIndex > 4) {
    startIndex -= PageSize;
  } else if (startIndex > 0) {
    // A start smaller than a whole step back goes to the first room, so the index does not become
    // negative.
    startIndex = 0;
  } else {
    // From the start it wraps to the last PageSize rooms: with pages of 5 and 12 rooms that is
    // index 7. With fewer rooms than a page it stays at 0.
    startIndex = std::max(total - PageSize, 0);
  }
  WantList();
}

void NetList::__Next() {
  // Wraps to the start after the last page: with pages of 5 and 12 rooms the index runs 0, 5, 10
  // and then 0, as 15 is past the end.
  startIndex = startIndex + PageSize < total ? startIndex + PageSize : 0;
  WantList();
}

void NetList::__Refresh() {
  WantList();
}

// Runs on each change of selection; with nothing selected both buttons go off. Watching needs a
// Contest room whose race is running and which has a free watcher's place. Version, block list and
// track are left to TryJoin, which can tell the player the reason.
void NetList::__Selection() {
  auto* item = listView.SelectedItem();
  const std::shared_ptr<Room> room = item ? item->Data() : nullptr;
  const bool join = room && static_cast<int>(room->players.size()) < room->maxPlayers;
  const bool watch = room && room->mode == GameMode::Contest && room->state == RoomState::Running &&
                     room->audiences < room->maxAudiences;
  if (joinButton.Live()) joinButton->SetInteractable(join);
  if (watchButton.Live()) watchButton->SetInteractable(watch);
}

void NetList::TryJoin(const std::shared_ptr<Room>& room, bool audience) {
  // Kept for AskUnlock, which comes back here with the same room after a purchase.
  tryJoinRoom = room;
  if (!room) return;
  if (PFAccount::Blacklist.IsBlocking(room->hostPlayerId)) {
    MessageBox::ShowDialog(ScriptLocalization::Online::You_blocked_the_room_owner());
    return;
  }
  if (room->client_version != Lobby::Client_Version()) {
    MessageBox::ShowDialog(fmt::format(fmt::runtime(ScriptLocalization::Online::Version_different()),
                                       OnlineCalls::GetVersionString(room->client_version),
                                       OnlineCalls::GetVersionString(Lobby::Client_Version())));
    return;
  }
  if (!audience && static_cast<int>(room->players.size()) >= room->maxPlayers) {
    MessageBox::ShowDialog(ScriptLocalization::Online::Full_of_players_tip());
    return;
  }
  if (audience && room->audiences >= room->maxAudiences) {
    MessageBox::ShowDialog(ScriptLocalization::Online::Full_of_audiences_tip());
    return;
  }
  // This comes before the password prompt, so the player does not type a password for a track that
  // is still locked. Watchers need the track as well.
  if (!Playable(room->trackId)) {
    AskUnlock(room->trackId, audience);
    return;
  }
  // Watchers are not asked for a password; the request carries an empty one.
  if (room->nonPassword || audience) {
    RequestJoin(room->id, "", audience);
    return;
  }
  Ref<NetList> self(*this);
  // The prompt keeps the id by value, so it does not depend on the Room object or on a later
  // change of selection.
  const std::uint16_t id = room->id;
  InputBox::ShowDialog(
      ScriptLocalization::Online::Input_password(), [] {},
      [self, id, audience](const std::string& typed) {
        if (self.Live() && !self->disposed) self->RequestJoin(id, typed, audience);
      },
      "")
      .AnimateShow();
}

void NetList::AskUnlock(int trackId, bool audience) {
  const auto* database = DataManager::Database();
  const TrackDefine* track = database ? database->dBTracks.GetTrack(trackId) : nullptr;
  // A track that the database does not know has no price to offer, so the attempt ends here
  // without a dialog.
  if (!track) return;
  const std::string text = fmt::format(fmt::runtime(ScriptLocalization::Online::Ask_unlock_track()), track->name,
                                       UI_TrackItem::PriceText(UI_TrackItem::GetUnlockPrice(*track)));
  Ref<NetList> self(*this);
  MessageBox::ShowDialog(
      text, [] {},
      [self, track, audience] {
        if (!self.Live() || self->disposed) return;
        // After a successful unlock all checks in TryJoin run again, since the room may have
        // filled up while the dialog was open. A failed unlock ends the attempt.
        if (UI_TrackItem::DoUnlock(*track)) self->TryJoin(self->tryJoinRoom, audience);
      })
      .AnimateShow();
}

void NetList::ShowWait() {
  // Closes a box that is still open first, as uiwait can hold just one and the earlier box would
  // otherwise lose its handle.
  CloseWait();
  uiwait = Ref<UIPleaseWait>(UIPleaseWait::Show().MakeConsist());
}

void NetList::CloseWait() {
  if (uiwait.Live()) uiwait->Close();
  uiwait = {};
}

// The wait box opens before the request goes out, and __Joined closes it whether the join worked
// or not.
void NetList::RequestJoin(std::uint16_t id, const std::string& password, bool audience) {
  ShowWait();
  Ref<NetList> self(*this);
  Lobby::Ins().RequestRoomJoin(id, "", password, audience, [self](const std::shared_ptr<Room>& room) {
    if (self.Live() && !self->disposed) self->__Joined(room);
  });
}

void NetList::__Joined(const std::shared_ptr<Room>& room) {
  CloseWait();
  if (!room) {
    // A null room means that the join failed, so the list is asked for again, as it is probably
    // out of date.
    WantList();
    return;
  }
  // A room whose track this game does not know cannot be shown or raced: leave it again.
  if (!room->Track()) {
    Log::Warning("joined room {} names unknown track {}", room->id, room->trackId);
    Lobby::Ins().RequestRoomQuit([](FailCode) {});
    MessageBox::ShowDialog(kUnknownTrack);
    WantList();
    return;
  }
  // A local player in the room means that the join was as a racer; otherwise the player came to
  // watch.
  if (room->GetLocalPlayer()) {
    if (room->UpdatedServerState != RoomState::Running) {
      PageManager::LoadScene("Scenes/UI/NetRoom");
      return;
    }
    // The race is already under way, so the room scene is skipped: the room is marked as starting
    // and the car data is sent before the race scene loads.
    room->SetState(RoomState::Starting);
    Lobby::Ins().SendMyCarData(false);
    Lobby::StartRaceScene(room);
    return;
  }
  // The room has to know the local player as a watcher before the race scene starts.
  room->SetLocalAudience();
  room->SetState(RoomState::Starting);
  Lobby::StartRaceScene(room);
}

void NetList::__Key() {
  Ref<NetList> self(*this);
  InputBox& box = InputBox::ShowDialog(
      ScriptLocalization::Online::Enter_the_key_of_the_room(), [] {},
      [self](const std::string& key) {
        // An empty key counts as a cancelled prompt and sends nothing.
        if (self.Live() && !self->disposed && !key.empty()) self->GetKeyRoom(key);
      },
      "");
  if (box.inputer.Live()) box.inputer->SetCharacterLimit(kKeyLimit);
}

void NetList::GetKeyRoom(const std::string& key) {
  ShowWait();
  Ref<NetList> self(*this);
  Lobby::Ins().RequestKeyRoomInfo(key, [self](const std::shared_ptr<Room>& room) {
    if (!self.Live() || self->disposed) return;
    self->CloseWait();
    if (!room) return;
    // Watching exists for Contest rooms alone, so other modes go straight to joining as a player.
    if (room->mode != GameMode::Contest) {
      self->TryJoin(room, false);
      return;
    }
    // The first callback belongs to the cancel button, labelled "Watch", and the second to OK,
    // labelled "Join race". Swapping either pair alone would make the buttons do the opposite of
    // what they say. Both callbacks hold the room, which keeps it alive while the box is open.
    MessageBox::ShowDialog(
        kJoinWatchBoxPath, ScriptLocalization::Online::Join_or_watch() + "?",
        [self, room] {
          if (self.Live() && !self->disposed) self->TryJoin(room, true);
        },
        [self, room] {
          if (self.Live() && !self->disposed) self->TryJoin(room, false);
        })
        .SetOKButtonText(ScriptLocalization::Get("Online/Join race"))
        .SetCancelButtonText(ScriptLocalization::Get("Watch"));
  });
}

// ---- Layout ----

namespace {

constexpr float kRowHeight = 10 * theme::kGrid;
constexpr float kListWidth = 150 * theme::kGrid;

// The column runs between two fractions of the cell's width, less one grid unit at each side. The
// name column, 0 to 0.3 of 150 units, is 45 wide and leaves 43 for text.
ui::Text& CellText(Node& cell, const char* name, float from, float to, ui::HorizontalAlign align) {
  Node& node = cell.AddChild(name);
  ui::ElementOf(node).SetAnchors({from, 0}, {to, 1});
  ui::ElementOf(node).SetOffsets({theme::kGrid, 0}, {-theme::kGrid, 0});
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(theme::kBodySize);
  text.SetColour(theme::kText);
  text.SetTakesPointer(false);
  text.SetAlignment(align, ui::VerticalAlign::Middle);
  return text;
}

}  // namespace

// Serves both the cell that BuildScene puts in the scene and the template for further ones, so a
// change here reaches both.
void NetList::BuildCell(Node& root) {
  root.SetName("RoomListItem");
  ui::ElementOf(root).SetSizeDelta({kListWidth, kRowHeight});
  ui::ElementOf(root).SetPreferredSize({kListWidth, kRowHeight});
  auto& face = root.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kPanel);
  face.SetSlant(theme::kSlant * 0.5f);
  auto& button = root.Add<ui::Button>();
  button.SetTarget(Ref<ui::Graphic>(face));
  // The button tints the cell's face by its state: dark, as a card, so that the white texts stay readable.
  button.SetColours(theme::QuietColours());
  Node& lit = root.AddChild("Bg");
  ui::ElementOf(lit).Fill();
  auto& bg = lit.Add<ui::Image>();
  bg.SetSprite(theme::FrameSprite());
  bg.SetType(ui::ImageType::Sliced);
  bg.SetFillCentre(false);
  // The colour is the one for a selected cell; RoomListItem changes its alpha to show or hide the
  // frame.
  bg.SetColour(theme::kCool);
  bg.SetTakesPointer(false);
  auto& item = root.Add<RoomListItem>();
  item.button = Ref<ui::Button>(button);
  item.bg = Ref<ui::Image>(bg);
  using ui::HorizontalAlign;
  // Each column starts where the one before it ends, from 0 to 1, so widening one means moving its
  // neighbour's edge too.
  item.nameText = Ref<ui::Text>(CellText(root, "Name", 0, 0.3f, HorizontalAlign::Left));
  item.trackText = Ref<ui::Text>(CellText(root, "Track", 0.3f, 0.52f, HorizontalAlign::Left));
  item.modeText = Ref<ui::Text>(CellText(root, "Mode", 0.52f, 0.64f, HorizontalAlign::Centre));
  item.countText = Ref<ui::Text>(CellText(root, "Count", 0.64f, 0.77f, HorizontalAlign::Centre));
  item.carPowerText = Ref<ui::Text>(CellText(root, "Power", 0.77f, 0.88f, HorizontalAlign::Centre));
  item.stateText = Ref<ui::Text>(CellText(root, "State", 0.88f, 1, HorizontalAlign::Centre));
  // SetData goes back to these colours when a cell that was red gets a room without that problem.
  item.trackOriginColor = theme::kText;
  item.nameOriginColor = theme::kText;
}

void NetList::BuildScene(Node& root) {
  BuildMenuStage(root, false);
  auto& page = root.AddChild("NetList").Add<NetList>();
  ui::ScreenLayout screen = ui::Screen(root, "Online/Join");
  KeepInSafeArea(screen);
  page.backButton = screen.back;
  page.titleText = screen.title;
  Node* bar = screen.header.GetNode().Find("Row");
  ui::Layout row(bar ? *bar : screen.header.GetNode());
  row.Spacer().Grow();
  page.togFree = row.Toggle("Free");
  page.togBattle = row.Toggle("Battle");
  page.refreshButton = row.QuietButton("Refresh");

  ui::Layout column = screen.body.Column();
  ui::ElementOf(column.GetNode()).Pin({0.5f, 0.5f}, {0, 0}, {kListWidth, 5 * kRowHeight + 26 * theme::kGrid});
  ui::Layout rows = column.Column();
  // Five rows and the four gaps between them; a larger page would need more height here and in the
  // column above.
  rows.Size({kListWidth, 5 * kRowHeight + 4 * theme::kGap});
  Node& first = rows.GetNode().AddChild("RoomListItem");
  BuildCell(first);
  page.originItem = Ref<RoomListItem>(*first.Get<RoomListItem>());
  page.itemTemplate = Template<RoomListItem>(BuildCell, "RoomListItem");

  Node& tip = rows.GetNode().AddChild("NoRoomTip");
  ui::ElementOf(tip).Fill();
  // The tip lies over the rows and takes no place in the column, so showing it does not push the
  // cells down.
  ui::ElementOf(tip).SetIgnoreLayout(true);
  ui::Text& tipText = CellText(tip, "Text", 0, 1, ui::HorizontalAlign::Centre);
  // OnStart saves this wording as the text for an empty list.
  tipText.SetText("No rooms here yet. Create one!");
  page.noroomTip = Ref<Node>(tip);
  page.noroomText = Ref<ui::Text>(tipText);

  ui::Layout buttons = column.Row();
  page.prevButton = buttons.QuietButton("Prev");
  page.pageText = buttons.Label("");
  page.nextButton = buttons.QuietButton("Next");
  ui::Layout actions = column.Row();
  page.keyButton = actions.QuietButton("Key");
  page.createButton = actions.QuietButton("Create");
  page.watchButton = actions.Button("Watch");
  page.joinButton = actions.Button("Online/Join");
}

}  // namespace cs::Online
