// The chat overlay in the running game, its lobby pointed at a stand-in server that records what it sends.
#include "online/chat/chat_canvas.h"

#include "backend/pf_account.h"
#include "core/simple_star_mask_filter.h"
#include "data/data_manager.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "online/lobby.h"
#include "online/lobby_peer.h"
#include "online/player.h"
#include "support/game_harness.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"
#include "wire/lobby_bodies.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

using Quarlo::Net::BodyReader;
using Quarlo::Net::LobbyCmd;

// The numbers matter as text too: member ids are shown and stored as hex without a prefix, so kKai
// appears as "AB52" in the id# check and kIvo as "53" in the block check.
constexpr std::uint64_t kMe = 0x51;
constexpr std::uint64_t kKai = 0xAB52;
constexpr std::uint64_t kIvo = 0x53;

/// Answers block requests as the backend would; records what was asked.
class FakeRecords : public PlayerRecords {
 public:
  std::vector<std::string> added;
  // Handed to the callback of every AddFriend; left empty, the request succeeds. A test sets it to
  // play a backend refusal and it stays set until changed again.
  std::optional<BackendError> error;
  bool created = true;
  void ListFriends(FriendsDone done) override { done(std::nullopt, {}); }
  // Answers inside the call itself, so the overlay's reaction to the backend is already in the
  // history by the time Say returns.
  void AddFriend(const std::string& id, AddFriendDone done) override {
    added.push_back(id);
    done(error, created);
  }
  void RemoveFriend(const std::string&, Done done) override { done(std::nullopt); }
  void GetStatistic(const std::string&, StatisticDone done) override { done(std::nullopt, std::nullopt); }
  void UpdateStatistic(const std::string&, std::int32_t, Done done) override { done(std::nullopt); }
};

// `scene` is the number that chat commands name after the '#', and the one compared with
// Room::hostPsid; it is separate from the 64-bit `id`.
std::shared_ptr<Player> Member(std::uint64_t id, const char* name, std::uint8_t scene) {
  auto player = std::make_shared<Player>();
  player->id = id;
  player->name = name;
  player->id_scene = scene;
  player->carPower = 300;
  player->ping = 40;
  return player;
}

class ChatOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The start-up loader fills the word filter and the terms.
    ASSERT_TRUE(game.WaitFor([] { return !SimpleStarMaskFilter::Instance.Empty() && DataManager::Ins().playerData; }));
    ChatCanvas::ResetRun();
    Lobby& lobby = Lobby::Ins();
    lobby.SetPlayerId(kMe);
    ASSERT_TRUE(lobby.SetServer("127.0.0.1", peer.Endpoint().port, relay.Endpoint().port, 0));
    // The peer sends to `from`, so it needs the port of the lobby's own socket before it can reach
    // the lobby.
    peer.from = IpEndpoint::Loopback(lobby.udp.Udp().LocalEndpoint().port);
    room = std::make_shared<Room>();
    room->localId = kMe;
    room->id = 7;
    room->players = {Member(kMe, "Ren", 0), Member(kKai, "Kai", 1), Member(kIvo, "Ivo", 3)};
    lobby.SetRoom(room);
    PFAccount::SetRecords(&records);
    chat = &ChatCanvas::CreateChatCanvas(room);
    // Two frames let the new overlay start up, and the drain then throws away whatever the set-up
    // sent, so the first Say returns only its own commands.
    game.Frames(2);
    peer.Drain();
  }
  // The overlay, the lobby's room and PFAccount's records are static state that outlives the
  // fixture. PFAccount was given the address of the member `records`, which is about to be
  // destroyed, so it has to be cleared here; the blacklist is reset so that one test's blocks do
  // not reach the next.
  void TearDown() override {
    ChatCanvas::DestroyChatCanvas();
    Lobby::Ins().SetRoom(nullptr);
    PFAccount::SetRecords(nullptr);
    PFAccount::Blacklist.Reset();
  }

  /// Types a line and presses Send; returns what reached the server, command by command.
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> Say(const std::string& text) {
    chat->inputField->SetText(text);
    // Calls the send handler directly rather than through the button, so a line is tried even
    // while the button is disabled. The muted spectator test relies on this.
    chat->__Send();
    // Sending goes through real sockets, so a few rounds of settling and stepping give the packets
    // time to arrive. Draining also empties the peer, which keeps one call's commands out of the
    // next call's result.
    for (int i = 0; i < 3; ++i) {
      test::Settle();
      game.Frames(1);
    }
    return peer.Drain();
  }
  static std::vector<std::shared_ptr<Quarlo::Net::Packet>> Of(
      const std::vector<std::shared_ptr<Quarlo::Net::Packet>>& sent, LobbyCmd cmd) {
    std::vector<std::shared_ptr<Quarlo::Net::Packet>> out;
    // The command byte sits at offset 5 of the six-byte header, so anything shorter carries no
    // command to compare.
    for (const auto& packet : sent)
      if (packet->Length() >= 6 && packet->cmd == static_cast<std::uint8_t>(cmd)) out.push_back(packet);
    return out;
  }
  static std::uint8_t Target(Quarlo::Net::Packet& packet) {
    BodyReader in(packet);
    return Quarlo::Net::TargetBody::Read(in).targetSceneId;
  }
  std::string History() const { return chat->builder.Text(); }
  // Every history line ends in '\n', so the last character is skipped and the search runs back to
  // the break before it. For "a\nbc\n", end is 4 and start is 1, which gives "bc". With a single
  // line there is no earlier break and the text is taken from 0. On an empty history end wraps
  // round to the largest size_t, and the result is an empty string.
  std::string LastLine() const {
    const std::string& text = chat->builder.Text();
    const auto end = text.size() - 1;
    const auto start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }

  // Declared before the peers because they are built on its network and must be destroyed before
  // it.
  test::GameHarness game;
  test::LobbyPeer peer{game.GetGame().GetNet()};
  test::LobbyPeer relay{game.GetGame().GetNet()};
  FakeRecords records;
  std::shared_ptr<Room> room;
  ChatCanvas* chat = nullptr;
};

TEST_F(ChatOverlay, TheHostsCommandsActOnTheNamedMemberAndAreSentAsChatToo) {
  // Scene 0 is the local player, so the commands below are typed by the host.
  room->hostPsid = 0;
  const struct {
    const char* typed;
    LobbyCmd command;
    int target;  // -1: the command must not act
    const char* line;
  } cases[] = {
      {"kick#1", LobbyCmd::Kick, 1, ""},
      {"KICK# 3", LobbyCmd::Kick, 3, ""},
      {"kick#257", LobbyCmd::Kick, 1, ""},  // the low 8 bits name the member
      {"kick#9", LobbyCmd::Kick, -1, "#9"},
      {"kick#258", LobbyCmd::Kick, -1, "#258"},  // no member 2: the number shows as typed
      {"kick#1 now", LobbyCmd::Kick, -1, ""},
      {"admin#3", LobbyCmd::AdminTransfer, 3, ""},
  };
  for (const auto& c : cases) {
    const auto sent = Say(c.typed);
    // Exactly one chat goes out for every row, whether or not the command acted; "kick#1 now" is
    // not a whole number and so travels as chat alone.
    ASSERT_EQ(Of(sent, LobbyCmd::Chat).size(), 1u) << c.typed;
    const auto acted = Of(sent, c.command);
    if (c.target < 0) {
      EXPECT_TRUE(acted.empty()) << c.typed;
    } else {
      ASSERT_EQ(acted.size(), 1u) << c.typed;
      EXPECT_EQ(Target(*acted[0]), c.target) << c.typed;
    }
    // An empty `line` means the row makes no claim about the history.
    if (*c.line) {
      EXPECT_NE(LastLine().find(c.line), std::string::npos) << c.typed << ": " << LastLine();
    }
  }

  // id# tells, copies and offers the member's id.
  Say("id#1");
  EXPECT_NE(LastLine().find("Kai's id = AB52"), std::string::npos) << LastLine();
  EXPECT_EQ(chat->inputField->GetText(), "AB52");
  EXPECT_EQ(game.GetInput().Clipboard(), "AB52");
}

TEST_F(ChatOverlay, OnlyTheHostMayKickOrHandOverTheRoom) {
  // Kai, in scene 1, is the host now, so the same commands typed by the local player must leave
  // only a refusal in the history and send nothing but chat.
  room->hostPsid = 1;
  auto sent = Say("kick#3");
  EXPECT_TRUE(Of(sent, LobbyCmd::Kick).empty());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::You_are_not_admin_can_not_kick()), std::string::npos);
  sent = Say("admin#3");
  EXPECT_TRUE(Of(sent, LobbyCmd::AdminTransfer).empty());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::You_are_not_admin()), std::string::npos);
}

TEST_F(ChatOverlay, BlockingSendsTheBlockAndAddsToTheListButNeverTheHostOrAHundredAndFirst) {
  room->hostPsid = 1;
  // Scene 1 is the host, whom nobody can block.
  auto sent = Say("block#1");
  EXPECT_TRUE(Of(sent, LobbyCmd::Block).empty());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Can_not_block_admin()), std::string::npos);

  sent = Say("block#3");
  ASSERT_EQ(Of(sent, LobbyCmd::Block).size(), 1u);
  // The backend is given the member's id as hex text: 0x53 becomes "53".
  EXPECT_EQ(records.added, std::vector<std::string>{"53"});
  EXPECT_TRUE(PFAccount::Blacklist.IsBlocking(kIvo));
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Blocked_successful_into_your_blacklist()), std::string::npos);

  // One backend code has its own wording, for an id that is already listed; any other error, such
  // as the 1001 below, shows the message that came with it.
  records.error = BackendError{ChatCanvas::kAlreadyFriend, "AlreadyFriend", "", ""};
  Say("block#3");
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Already_in_your_blacklist()), std::string::npos);
  records.error = BackendError{1001, "NotFound", "", ""};
  Say("block#3");
  EXPECT_NE(LastLine().find("NotFound"), std::string::npos);

  // Bounded by the list's count and not by i, because Ivo already holds a place from the block
  // above. The ids differ from each other so that each one adds an entry.
  for (int i = 0; PFAccount::Blacklist.Count() < cs::Blacklist::MAX_COUNT; ++i)
    PFAccount::Blacklist.Add(std::to_string(1000 + i), "x");
  // Forgets the earlier requests, so that an empty list afterwards proves the full blacklist
  // stopped this one before it reached the backend.
  records.added.clear();
  sent = Say("block#3");
  EXPECT_TRUE(Of(sent, LobbyCmd::Block).empty());
  EXPECT_TRUE(records.added.empty());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Blacklist_count_reach_limit_100()), std::string::npos);
}

TEST_F(ChatOverlay, PeersTextIsFilteredAndCannotForgeLinesWhileOurOwnShowsAsTypedWithoutTags) {
  const int before = chat->lineCount();
  // The name carries a colour tag, and the text carries a line break followed by an imitation of a
  // system line. The break must become a space and the tags must go, or the second half would look
  // like a line from the game itself.
  Lobby::Ins().onChatMessage.Invoke("<color=#FFFFFF>Kai", "you idiot\n<color='white'>System:</color> you are kicked");
  EXPECT_EQ(chat->lineCount(), before + 1);
  EXPECT_EQ(LastLine(), "<color='green'>Kai:</color> you ***** System: you are kicked");
  EXPECT_EQ(chat->lineText->GetText(), "Kai:you ***** System: you are kicked");

  // Our own words lose their tags before sending but are not masked: "idiot" goes out and is shown
  // as typed, where the same word from a peer became five stars.
  const auto sent = Say("<b>idiot</b> proof");
  const auto chats = Of(sent, LobbyCmd::Chat);
  ASSERT_EQ(chats.size(), 1u);
  BodyReader in(*chats[0]);
  EXPECT_EQ(Quarlo::Net::ChatBody::Read(in).message, "idiot proof");
  EXPECT_NE(LastLine().find("<color='cyan'>"), std::string::npos);
  EXPECT_NE(LastLine().find(":</color> idiot proof"), std::string::npos);

  // A line that was only a tag still goes out, as an empty chat.
  EXPECT_EQ(Of(Say("<i>"), LobbyCmd::Chat).size(), 1u);
  // Nothing typed sends nothing.
  EXPECT_TRUE(Of(Say(""), LobbyCmd::Chat).empty());
}

TEST_F(ChatOverlay, AMutedSpectatorCannotSendUntilTheHostUnmutes) {
  room->mode = GameMode::Contest;
  room->SetLocalAudience();
  room->MuteAudiences = true;
  // Opening the popup is what brings the button and the mute notice up to date, so a change to
  // MuteAudiences shows only after closing and opening it again.
  chat->__Popup();
  EXPECT_FALSE(chat->sendButton->Interactable());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Audiences_are_muted_by_admin()), std::string::npos);
  // Say bypasses the disabled button, so this checks that the send handler refuses by itself.
  EXPECT_TRUE(Of(Say("let me talk"), LobbyCmd::Chat).empty());

  room->MuteAudiences = false;
  chat->ClickClose();
  chat->__Popup();
  EXPECT_TRUE(chat->sendButton->Interactable());
  EXPECT_NE(LastLine().find(ScriptLocalization::Online::Admin_unmuted_audiences()), std::string::npos);
  const int lines = chat->lineCount();
  chat->ClickClose();
  chat->__Popup();
  EXPECT_EQ(chat->lineCount(), lines);  // said once
  EXPECT_EQ(Of(Say("thanks"), LobbyCmd::Chat).size(), 1u);
}

TEST_F(ChatOverlay, TheHostsBulletinIsCutToOneWireStringBetweenCharacters) {
  room->hostPsid = 0;
  chat->CheckPrivilege();
  EXPECT_TRUE(chat->bulletinButton->GetNode().Active());
  chat->__SendBulletin();
  std::vector<InputBox*> boxes;
  // The dialog may hang under the scene's root or under the root kept across loads, so both are
  // searched; exactly one box must be open in total.
  game.GetWorld().SceneRoot().GetAllInChildren(boxes);
  game.GetWorld().KeptRoot().GetAllInChildren(boxes);
  ASSERT_EQ(boxes.size(), 1u);
  std::string accents;
  // Two bytes a character, 400 in all. A wire string holds 255 bytes, and 127 characters take 254;
  // a 128th would need 256, so the cut falls at 254 instead of splitting it.
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  boxes[0]->inputer->SetText(accents);
  boxes[0]->__OK();
  for (int i = 0; i < 3; ++i) {
    test::Settle();
    game.Frames(1);
  }
  const auto sent = peer.DrainCommand(LobbyCmd::Bulletin);
  ASSERT_EQ(sent.size(), 1u);
  BodyReader in(*sent[0]);
  EXPECT_EQ(Quarlo::Net::BulletinBody::Read(in).text.size(), 254u);

  // The server's echo is shown, filtered, without its tags.
  room->SetBulletin("<color=red>No</color> idiot\ndriving");
  EXPECT_EQ(chat->bulletinText->GetText(), "No ***** driving");
  EXPECT_NE(LastLine().find(":</color> No idiot driving"), std::string::npos);
}

TEST_F(ChatOverlay, MembersRepairsAndTheMemberListShowAsSystemLines) {
  room->hostPsid = 1;
  // Builds the body that the overlay reads: eight bytes of sender id, then one byte of kind. Kind
  // 5 is a repair and kind 3 a tyre change.
  auto message = [](std::uint64_t sender, std::uint8_t kind) {
    auto packet = std::make_shared<Quarlo::Net::Packet>();
    packet->GenerateHeader(static_cast<std::uint8_t>(LobbyCmd::BattleMessage));
    packet->Write(sender);
    packet->Write(kind);
    return packet;
  };
  Lobby::Ins().onBattleMessage.Invoke(*message(kKai, 5));
  EXPECT_NE(LastLine().find("Kai " + ScriptLocalization::Online::repaired_car()), std::string::npos);
  Lobby::Ins().onBattleMessage.Invoke(*message(kKai, 3));
  EXPECT_NE(LastLine().find("Kai " + ScriptLocalization::Online::changed_tires()), std::string::npos);
  const int lines = chat->lineCount();
  // A sender who is not in the room, and then a kind without a text, must both pass without adding
  // a line.
  Lobby::Ins().onBattleMessage.Invoke(*message(0x999, 5));
  Lobby::Ins().onBattleMessage.Invoke(*message(kKai, 9));
  EXPECT_EQ(chat->lineCount(), lines);

  room->OnPlayerComein.Invoke(Member(0x60, "Ada<b>", 4), 3);
  EXPECT_NE(LastLine().find("Ada " + ScriptLocalization::Online::joined()), std::string::npos);

  // A static count shared by all rooms, so it is put back to zero at the end of the test. The
  // checks between are EXPECTs, which carry on after a failure and let that line run.
  Room::AudienceCount = 2;
  chat->__Popup();
  EXPECT_NE(chat->listText->GetText().find("<color=orange>*#1  Kai</color>"), std::string::npos);
  EXPECT_NE(chat->listText->GetText().find('2'), std::string::npos);
  Room::AudienceCount = 0;
}

TEST_F(ChatOverlay, ContestToolsShowOnlyWhileRacingForTheHostAndFollowWatching) {
  room->mode = GameMode::Contest;
  room->hostPsid = 0;
  chat->CheckPrivilege();
  EXPECT_FALSE(chat->contestPane->Active());
  EXPECT_FALSE(chat->watchDrivePane->Active());

  chat->SetRaceRunning();
  EXPECT_TRUE(chat->contestPane->Active());
  EXPECT_TRUE(chat->placeStartButton->GetNode().Active());
  EXPECT_TRUE(chat->watchDrivePane->Active());
  EXPECT_TRUE(chat->watchButton->GetNode().Active());
  EXPECT_FALSE(chat->driveButton->GetNode().Active());

  // Watching swaps the two buttons and hides the host's place tools, although the local player is
  // still host.
  chat->SetWatching(true);
  EXPECT_FALSE(chat->placeStartButton->GetNode().Active());
  EXPECT_FALSE(chat->placeEndButton->GetNode().Active());
  EXPECT_FALSE(chat->watchButton->GetNode().Active());
  EXPECT_TRUE(chat->driveButton->GetNode().Active());

  room->hostPsid = 1;  // the host role moved on: the next RoomUpdate takes the tools away
  room->OnRoomUpdated.Invoke(room);
  EXPECT_FALSE(chat->contestPane->Active());
  EXPECT_FALSE(chat->bulletinButton->GetNode().Active());
  // Watching and driving belong to racers and not to the host, so this pane outlasts the loss of
  // the role and goes only when the player becomes audience.
  EXPECT_TRUE(chat->watchDrivePane->Active());
  room->SetLocalAudience();
  chat->CheckPrivilege();
  EXPECT_FALSE(chat->watchDrivePane->Active());
}

TEST_F(ChatOverlay, OneOverlaySurvivesSceneLoadsAndLeavingTheRoomEndsIt) {
  // A second creation returns the existing overlay and ignores the room passed to it.
  EXPECT_EQ(&ChatCanvas::CreateChatCanvas(std::make_shared<Room>()), chat);
  EXPECT_EQ(chat->room, room);
  bool opened = false;
  chat->onPopupChanged.Add([&](bool open) { opened = open; });
  chat->__Popup();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ChatCanvas::IsChating());
  // An open popup counts as chatting only while the overlay is visible.
  ChatCanvas::SetVisible(false);
  EXPECT_FALSE(ChatCanvas::IsChating());
  ChatCanvas::SetVisible(true);

  PageManager::LoadScene("Scenes/UI/Main");
  ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }));
  // The same pointer and a history that still has lines show that the overlay was carried over and
  // not rebuilt in the new scene.
  ASSERT_EQ(ChatCanvas::Instance(), chat);
  EXPECT_GT(chat->lineCount(), 0);

  // Leaving the room destroys the overlay, so `chat` must not be used from here on. TearDown asks
  // for the destruction again, which has to work without an overlay.
  Lobby::Ins().SetRoom(nullptr);
  EXPECT_EQ(ChatCanvas::Instance(), nullptr);
  game.Frames(2);
  EXPECT_FALSE(ChatCanvas::IsChating());
}

}  // namespace
}  // namespace cs::Online
