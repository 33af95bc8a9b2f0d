/*
 * Runs the room's chat overlay between the lobby's pushes, the room's events and the player's
 * input. What is to be shown passes through AddMessage, which files it in the history and redraws
 * at once if the popup is open; otherwise a flag is left and the popup catches up when it opens. A
 * typed line is sent to the lobby, echoed locally and then tried as a command. A static reference
 * holds the current overlay, and callbacks that can outlive it test that it is still live before
 * touching it. The room has to be bound before OnStart, which hooks the events.
 */
#include "online/chat/chat_canvas.h"

#include "backend/pf_account.h"
#include "core/reflection.h"
#include "core/simple_star_mask_filter.h"
#include "core/string_utils.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/theme.h"
#include "online/lobby.h"
#include "online/player.h"
#include "ui/framework/message_box.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/script_localization.h"
#include "wire/packet.h"

#include <fmt/format.h>

namespace cs::Online {
namespace {

// Battle message kinds that the chat reports for other members.
constexpr std::uint8_t kTireRepair = 3;
constexpr std::uint8_t kTapRepair = 4;
constexpr std::uint8_t kRepair = 5;

// Limits typing in the dialog; the text still goes through CutBulletin before it is sent.
constexpr int kBulletinInputLimit = 256;

// Gives an empty name while there is no player profile.
std::string FullDriverName() {
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->playerName : std::string();
}

}  // namespace

// ---- The single overlay ----

ChatCanvas& ChatCanvas::CreateChatCanvas(std::shared_ptr<Room> room) {
  if (instance_.Live()) return instance_.Get();
  auto* made = Reflection::Reflect<ChatCanvas>(PREFAB_PATH);
  if (!made) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no chat overlay");
  ChatCanvas& chat = *made;
  // OnStart reads the room to hook its events and show its bulletin, and it does so once, so the
  // binding has to come first.
  chat.Bind(std::move(room));
  chat.GetWorld().KeepAcrossLoads(chat.GetNode());
  instance_ = Ref<ChatCanvas>(chat);
  isVisible_ = true;
  return chat;
}

void ChatCanvas::DestroyChatCanvas() {
  if (!instance_.Live()) {
    instance_ = {};
    return;
  }
  ChatCanvas& chat = instance_.Get();
  // Cleared before the node is destroyed, so Instance() already answers null during the teardown.
  // The disposed flag stops work that is still pending, such as the delayed scroll or a late
  // answer from the backend.
  instance_ = {};
  chat.Unsubscribe();
  chat.disposed = true;
  chat.GetNode().Destroy();
}

ChatCanvas* ChatCanvas::Instance() {
  return instance_.Live() ? &instance_.Get() : nullptr;
}

void ChatCanvas::SetVisible(bool flag) {
  // The flag is static and is kept even when there is no overlay to hide; making a new overlay
  // sets it back to true.
  isVisible_ = flag;
  if (ChatCanvas* chat = Instance(); chat && chat->canvas.Live()) chat->canvas->GetNode().SetActive(flag);
}

bool ChatCanvas::IsChating() {
  const ChatCanvas* chat = Instance();
  return chat && isVisible_ && chat->PopupOpen();
}

void ChatCanvas::AddMessageIfAvalable(const std::string& name, const std::string& msg, ChatType type) {
  if (ChatCanvas* chat = Instance()) chat->AddMessage(name, msg, type, true);
}

void ChatCanvas::UpdatePing() {
  ChatCanvas* chat = Instance();
  if (!chat) return;
  if (chat->PopupOpen()) {
    chat->RebuildMemberList();
  } else {
    chat->listUpdated = true;
  }
}

bool ChatCanvas::PopupOpen() const {
  return popup.Live() && popup->Active();
}

// ---- Life ----

void ChatCanvas::Bind(std::shared_ptr<Room> bound) {
  room = std::move(bound);
}

void ChatCanvas::OnCreate() {
  ClearMessages();
  if (popup.Live()) popup->SetActive(false);
  if (watchDrivePane.Live()) watchDrivePane->SetActive(false);
  if (contestPane.Live()) contestPane->SetActive(false);
  // Looked up once. Without a lobby it stays null, and typed lines are then shown locally but sent
  // nowhere.
  lobby = Lobby::Exists() ? &Lobby::Ins() : nullptr;
}

void ChatCanvas::OnStart() {
  // The flag is static, so a later overlay in the same run skips the help. The line goes to the
  // history and leaves the strip alone.
  if (!kickoffUsageShown) {
    AddMessage(ScriptLocalization::Online::Commands(), ScriptLocalization::Online::Commands_tip(), ChatType::System,
               false);
    kickoffUsageShown = true;
  }
  Ref<ChatCanvas> self(*this);
  if (bubbleButton.Live()) bubbleButton->onClick.Connect(self, [this] { __Popup(); });
  if (sendButton.Live()) sendButton->onClick.Connect(self, [this] { __Send(); });
  if (bulletinButton.Live()) bulletinButton->onClick.Connect(self, [this] { __SendBulletin(); });
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { ClickClose(); });
  const auto token = self.Token();
  if (lobby) {
    chatSub_ = lobby->onChatMessage.Add(
        [self](const std::string& name, const std::string& text) {
          if (self.Live()) self->__Message(name, text);
        },
        token);
    battleSub_ = lobby->onBattleMessage.Add(
        [self](Quarlo::Net::Packet& packet) {
          if (self.Live()) self->__BattleMessage(packet);
        },
        token);
    // Leaving the room in any way (Back, a kick, a closed room, quitting a race) ends its chat.
    roomChangedSub_ = lobby->onRoomChanged.Add(
        [self](const std::shared_ptr<Room>& current) {
          // Rooms are compared by pointer, so both no room and a different room end this chat. The
          // key test keeps an overlay that has already been replaced from destroying its
          // successor.
          if (self.Live() && current != self->room && instance_.Key() == self.Key()) DestroyChatCanvas();
        },
        token);
  }
  if (room) {
    updatedSub_ = room->OnRoomUpdated.Add(
        [self](const std::shared_ptr<Room>&) {
          if (self.Live()) self->CheckPrivilege();
        },
        token);
    comeinSub_ = room->OnPlayerComein.Add(
        [self](const std::shared_ptr<Player>& player, int) {
          if (self.Live() && player)
            self->SystemLine(StripReceived(player->name) + " " + ScriptLocalization::Online::joined());
        },
        token);
    quitSub_ = room->OnPlayerQuit.Add(
        [self](const std::shared_ptr<Player>& player) {
          if (self.Live() && player)
            self->SystemLine(StripReceived(player->name) + " " + ScriptLocalization::Online::left());
        },
        token);
    bulletinSub_ = room->OnBulletinChanged.Add(
        [self](const std::string& text) {
          if (self.Live()) self->__Bulletin(text);
        },
        token);
    // A bulletin set before this subscription raised no event here, so it is shown now.
    if (room->bulletin) __Bulletin(*room->bulletin);
  }
  CheckPrivilege();
}

void ChatCanvas::OnDestroy() {
  Unsubscribe();
  disposed = true;
  // DestroyChatCanvas has already cleared the reference, and a new overlay may have taken its
  // place by now; it is reset only if it still names this one.
  if (instance_.Key() == Ref<ChatCanvas>(*this).Key()) instance_ = {};
}

void ChatCanvas::Unsubscribe() {
  // Reached twice when DestroyChatCanvas ends the chat, once from there and once from OnDestroy,
  // so a repeated call has to be harmless.
  for (Subscription* sub :
       {&chatSub_, &battleSub_, &updatedSub_, &comeinSub_, &quitSub_, &bulletinSub_, &roomChangedSub_}) {
    sub->Unsubscribe();
  }
}

// Returns the overlay so that the call can be chained onto its creation.
ChatCanvas& ChatCanvas::IgnoreMargin() {
  if (safeArea.Live()) safeArea->ReLayout(true);
  return *this;
}

// ---- Lines ----

void ChatCanvas::SystemLine(const std::string& text) {
  AddMessage(ScriptLocalization::System(), text, ChatType::System, true);
}

void ChatCanvas::AddMessage(const std::string& name, const std::string& msg, ChatType type, bool quickLine) {
  // Only other players' text is masked; the player's own lines and system lines appear as they
  // are.
  const std::string shown = type == ChatType::OtherPlayer ? SimpleStarMaskFilter::Instance.Mask(msg) : msg;
  builder.Add(name, shown, type);
  if (PopupOpen()) {
    RefreshHistory();
  } else {
    textUpdated = true;
  }
  // The strip shows "Ann:hi" for a player's line, but a system line without its sender. Callers
  // pass quickLine as false to leave the strip unchanged.
  if (quickLine && lineText.Live()) lineText->SetText(type == ChatType::System ? shown : name + ":" + shown);
}

void ChatCanvas::ClearMessages() {
  if (lineText.Live()) lineText->SetText("");
  if (textArea.Live()) textArea->SetText("");
  builder.Clear();
}

void ChatCanvas::RefreshHistory() {
  if (textArea.Live()) textArea->SetText(builder.Text());
  // The scroll runs later, when the overlay may be gone, which is why ScrollToBottom tests
  // disposed and the scroll view first.
  Updater::Later(UpdaterAction::Of(Ref<ChatCanvas>(*this), &ChatCanvas::ScrollToBottom), 1);
  textUpdated = false;
  RebuildMemberList();
}

void ChatCanvas::ScrollToBottom() {
  if (disposed || !scrollRect.Live()) return;
  scrollRect->SetNormalisedPosition({0, 0});
}

// Rebuilds the whole text from the room's current players, so no entry of a departed member
// lingers. With no room bound, only the audience line can remain.
void ChatCanvas::RebuildMemberList() {
  listUpdated = false;
  listbuilder.clear();
  if (room) {
    const auto host = room->host();
    for (const auto& member : room->players) {
      if (!member) continue;
      MemberLine line;
      line.name = StripReceived(member->name);
      line.sceneId = member->id_scene;
      line.carPower = member->carPower;
      line.ping = member->ping;
      // A room may have no host at the moment; then no line gets the mark.
      line.host = host && host->id == member->id;
      line.blocking = PFAccount::Blacklist.IsBlocking(member->id);
      line.blockedBy = PFAccount::Blacklist.IsBeenBlocked(member->id);
      listbuilder += FormatMemberLine(line);
      listbuilder += '\n';
    }
  }
  if (AudienceCount() > 0)
    listbuilder += FormatTerm(ScriptLocalization::Online::Audiences(), std::to_string(AudienceCount()));
  if (listText.Live()) listText->SetText(listbuilder);
}

// ---- Popup ----

void ChatCanvas::__Popup() {
  if (popup.Live()) popup->SetActive(true);
  // Comes after the popup is activated: a mute notice added here finds it open and refreshes the
  // history at once.
  CheckMuteAudiences();
  // RefreshHistory also rebuilds the member list and clears listUpdated, so the next test does not
  // build the list a second time.
  if (textUpdated) RefreshHistory();
  if (listUpdated) RebuildMemberList();
  onPopupChanged.Invoke(true);
}

void ChatCanvas::ClickClose() {
  if (popup.Live()) popup->SetActive(false);
  onPopupChanged.Invoke(false);
}

// ---- Privileges ----

bool ChatCanvas::IsLocalHost() const {
  if (!room) return false;
  const auto host = room->host();
  return host && host->id == room->localId;
}

// Sets which controls the player sees from the host, mode, audience and watching states, so it has
// to run again whenever one of them changes. Outside a race it stops after the bulletin button. A
// contest host who is driving gets the place buttons and the watch button; after SetWatching(true)
// the place buttons hide and the drive button replaces the watch button.
void ChatCanvas::CheckPrivilege() {
  const bool host = room && room->AmIHoster();
  if (bulletinButton.Live()) bulletinButton->GetNode().SetActive(host);
  if (!IsRaceRunning || !room) return;
  const bool contest = room->mode == GameMode::Contest;
  if (contestPane.Live()) contestPane->SetActive(contest && host);
  if (placeStartButton.Live()) placeStartButton->GetNode().SetActive(contest && host && !isWatching_);
  if (placeEndButton.Live()) placeEndButton->GetNode().SetActive(contest && host && !isWatching_);
  if (watchDrivePane.Live()) watchDrivePane->SetActive(contest && !room->IsAudience());
  if (watchButton.Live()) watchButton->GetNode().SetActive(!isWatching_);
  if (driveButton.Live()) driveButton->GetNode().SetActive(isWatching_);
}

void ChatCanvas::SetRaceRunning() {
  IsRaceRunning = true;
  // On the track the bottom corners belong to the driving controls: the strip moves to the top left.
  if (strip.Live()) {
    ui::Element& element = ui::ElementOf(strip.Get());
    // Anchor and pivot are both the top left corner, so the padding is measured from corner to
    // corner; the negative y moves the strip down.
    element.Pin({0, 1}, {theme::kPadding, -theme::kPadding}, element.SizeDelta());
    element.SetPivot({0, 1});
  }
  CheckPrivilege();
}

void ChatCanvas::SetWatching(bool watching) {
  if (watching == isWatching_) return;
  isWatching_ = watching;
  CheckPrivilege();
}

bool ChatCanvas::CheckMuteAudiences() {
  // Someone who is not a spectator gets the send button back here, even if it was disabled by an
  // earlier mute.
  if (!room || !room->IsAudience()) {
    if (sendButton.Live()) sendButton->SetInteractable(true);
    return false;
  }
  // The new state is stored along with the notice, so each change is announced once and not at
  // every call. A change is noticed when this runs, as on opening the popup or sending a line.
  if (room->MuteAudiences != mutedAudiences) {
    mutedAudiences = room->MuteAudiences;
    SystemLine(mutedAudiences ? ScriptLocalization::Online::Audiences_are_muted_by_admin()
                              : ScriptLocalization::Online::Admin_unmuted_audiences());
  }
  if (sendButton.Live()) sendButton->SetInteractable(!mutedAudiences);
  return mutedAudiences;
}

// ---- Sending ----

void ChatCanvas::__Send() {
  // Checked again at sending, because a mute may have arrived while the popup was already open.
  if (CheckMuteAudiences()) return;
  if (!inputField.Live()) return;
  const std::string typed = inputField->GetText();
  if (typed.empty()) return;
  // The room server carries one string of 255 bytes: cut between characters, never inside one.
  const std::string text = StringUtils::RestrictBytes(StripTags(typed), kWireStringBytes);
  if (lobby) lobby->SendChat(text);
  AddMessage(FullDriverName(), text, ChatType::Self, true);
  inputField->SetText("");
  // Has to come after the input is emptied: "id#" puts the player's id into that same field, and
  // clearing it afterwards would wipe the id. A command line has by now also gone out as ordinary
  // chat.
  TryCommands(text);
}

std::shared_ptr<Player> ChatCanvas::CommandTarget(std::int32_t number, const std::string& typed) {
  const auto sceneId = static_cast<std::uint8_t>(number & 0xFF);
  auto member = room ? room->GetPlayerPS(sceneId) : nullptr;
  // Quotes the number as typed, not the byte derived from it.
  if (!member) SystemLine(FormatTerm(ScriptLocalization::Online::x_is_not_exists(), "#" + typed));
  return member;
}

// The result tells whether the line was a command, not whether it worked: a refused command or an
// unknown member also gives true. For the host, "kick#3" finds the member with scene id 3 and
// sends the kick with that id.
bool ChatCanvas::TryCommands(const std::string& text) {
  std::string typed;
  if (const auto n = TryParseCmd(text, kKick, &typed)) {
    const auto member = CommandTarget(*n, typed);
    if (!member) return true;
    if (!IsLocalHost()) {
      SystemLine(ScriptLocalization::Online::You_are_not_admin_can_not_kick());
    } else if (lobby) {
      lobby->SendKick(member->id_scene);
    }
    return true;
  }
  if (const auto n = TryParseCmd(text, kBlock, &typed)) {
    const auto member = CommandTarget(*n, typed);
    if (!member) return true;
    // The refusals come before both the lobby and the block list are touched, so a refused block
    // leaves neither half done.
    if (PFAccount::Blacklist.Count() >= cs::Blacklist::MAX_COUNT) {
      SystemLine(ScriptLocalization::Online::Blacklist_count_reach_limit_100());
    } else if (room && room->IsHost(member->id)) {
      SystemLine(ScriptLocalization::Online::Can_not_block_admin());
    } else {
      // Two separate records: the lobby is told by scene id, while the block list is filed under
      // the player's own id.
      if (lobby) lobby->SendBlock(member->id_scene, true);
      AddToBacklist(member);
    }
    return true;
  }
  if (const auto n = TryParseCmd(text, kId, &typed)) {
    const auto member = CommandTarget(*n, typed);
    if (!member) return true;
    const std::string id = HexId(member->id);
    SystemLine(StripReceived(member->name) + "'s id = " + id);
    Input::Current().SetClipboard(id);
    if (inputField.Live()) inputField->SetText(id);
    return true;
  }
  if (const auto n = TryParseCmd(text, kAdmin, &typed)) {
    const auto member = CommandTarget(*n, typed);
    if (!member) return true;
    if (!IsLocalHost()) {
      SystemLine(ScriptLocalization::Online::You_are_not_admin());
    } else if (lobby) {
      lobby->SendAdminTransfer(member->id_scene);
    }
    return true;
  }
  return false;
}

void ChatCanvas::AddToBacklist(const std::shared_ptr<Player>& member) {
  PlayerRecords* records = PFAccount::Records();
  if (!records) {
    SystemLine(ScriptLocalization::Online::Add_blacklist_error_try_later());
    return;
  }
  // Id and name are copied because the answer may arrive after the member has left the room.
  const std::string id = HexId(member->id);
  const std::string name = member->name;
  Ref<ChatCanvas> self(*this);
  records->AddFriend(id, [self, id, name](const std::optional<BackendError>& error, bool created) {
    // Done before the overlay is tested, so a successful block enters the local list even if the
    // chat has closed meanwhile. Only the lines below need the overlay.
    if (!error && created) PFAccount::Blacklist.Add(id, name);
    if (!self.Live() || self->disposed) return;
    if (error) {
      // There are three outcomes: an error, with its own wording for a player already listed; a
      // new entry; or no error and no entry, which asks the player to try later.
      self->SystemLine(error->code == kAlreadyFriend
                           ? ScriptLocalization::Online::Already_in_your_blacklist()
                           : ScriptLocalization::Online::Add_blacklist_error_code() + " " + error->name);
    } else if (created) {
      self->SystemLine(ScriptLocalization::Online::Blocked_successful_into_your_blacklist());
    } else {
      self->SystemLine(ScriptLocalization::Online::Add_blacklist_error_try_later());
    }
  });
}

// ---- Bulletin ----

void ChatCanvas::__SendBulletin() {
  // The button is hidden from non-hosts, but that follows CheckPrivilege; this test asks for the
  // role at the moment of the click.
  if (!room || !room->AmIHoster()) return;
  Ref<ChatCanvas> self(*this);
  InputBox& box = InputBox::ShowDialog(
      ScriptLocalization::Online::Input_Bulletin(), [] {},
      [self](const std::string& text) {
        // The dialog can stay open after the chat has ended, so the overlay is tested again when
        // the text is confirmed.
        if (self.Live() && !self->disposed && self->lobby) self->lobby->SendBulletin(CutBulletin(text));
      },
      room->bulletin.value_or(""));
  if (box.inputer.Live()) box.inputer->SetCharacterLimit(kBulletinInputLimit);
}

void ChatCanvas::__Bulletin(const std::string& text) {
  const std::string clean = StripReceived(text);
  AddMessage(ScriptLocalization::Online::Bulletin(), clean, ChatType::System, true);
  if (bulletinText.Live()) bulletinText->SetText(SimpleStarMaskFilter::Instance.Mask(clean));
}

// ---- Pushes ----

void ChatCanvas::__Message(const std::string& name, const std::string& text) {
  // Stripped before AddMessage, where the OtherPlayer type brings in the word mask.
  AddMessage(StripReceived(name), StripReceived(text), ChatType::OtherPlayer, true);
}

// Reads the sender's 64-bit id and the kind byte from the start of the body, wherever the packet's
// position stood. The position is put back on success and on failure alike, since the packet comes
// by reference and whoever reads it next relies on it.
void ChatCanvas::__BattleMessage(Quarlo::Net::Packet& packet) {
  const auto before = packet.Position;
  std::uint64_t sender = 0;
  std::uint8_t kind = 0;
  try {
    packet.Position = Quarlo::Net::Packet::HeaderLength;
    Quarlo::Net::BodyReader in(packet);
    sender = in.UInt64();
    kind = in.Byte();
  } catch (const std::exception&) {
    // A body that cannot be read produces no line and no error.
    packet.Position = before;
    return;
  }
  packet.Position = before;
  // Looked up by player id here, not by scene id as in the commands. A sender who is not in the
  // room is passed over silently.
  const auto member = room ? room->GetPlayer(sender) : nullptr;
  if (!member) return;
  std::string what;
  switch (kind) {
    case kRepair:
      what = ScriptLocalization::Online::repaired_car();
      break;
    case kTapRepair:
      what = ScriptLocalization::Online::quick_fixed_car();
      break;
    case kTireRepair:
      what = ScriptLocalization::Online::changed_tires();
      break;
    // Other battle messages are not news for the chat.
    default:
      return;
  }
  SystemLine(StripReceived(member->name) + " " + what);
}

// The kicker comes as a scene id and may no longer be in the room, hence "Unknown". With Ann as
// kicker, target 4, total 2 and five players, the line reads "Ann kick #4 (2/5) not more than
// half." unless the notice says the votes are enough.
void ChatCanvas::__Kick(const KickData& notice) {
  const auto kicker = room ? room->GetPlayerPS(notice.kicker) : nullptr;
  const std::string who = kicker ? StripReceived(kicker->name) : std::string("Unknown");
  SystemLine(fmt::format("{0} kick #{1} ({2}/{3}) ", who, notice.target, notice.total, notice.roomPlayers) +
             (notice.enough ? "enough vote!" : "not more than half."));
}

}  // namespace cs::Online
