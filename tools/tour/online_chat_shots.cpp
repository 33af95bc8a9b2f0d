/*
 * Registers the "online-chat" shots and builds the scenes they draw: the create-room tabs, a room
 * with its chat, the join-or-watch box and the chat strip during a race. AddOnlineChatShots only
 * queues entries; the functions above it run later, each with the harness it is given. The menu
 * shots pass through Open, which gets from start-up to a named scene, while OnTrack works in a
 * race that its options have already chosen. Rooms and members are made up locally and reach the
 * screens through the Lobby singleton, so they have to be set before the scene opens.
 */
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "online/chat/chat_canvas.h"
#include "online/lobby.h"
#include "online/player.h"
#include "online/room.h"
#include "online/screens/join_watch_box.h"
#include "online/screens/net_create.h"
#include "online/screens/net_list.h"
#include "online/screens/net_room.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace cs::tour {
namespace {

// Brings the game from start-up to the given scene and throws if that scene does not appear, so a
// caller can use the screen as soon as this returns.
void Open(test::GameHarness& game, const char* scene) {
  test::UiDriver driver(game);
  // The start-up loader fills the profile and the database first.
  driver.WaitForScene("Scenes/UI/Main");
  driver.WaitFor([] { return !PageManager::isLoading; });
  // A name already in the profile is kept. The fallback is the name that Room and OnTrack give the
  // local player.
  if (const auto& profile = DataManager::Ins().playerData; profile && profile->playerName.empty())
    profile->playerName = "Ren";
  PageManager::LoadScene(scene);
  if (!driver.WaitForScene(scene)) throw std::runtime_error(std::string(scene) + " did not open");
  driver.Frames(20);
}

// The reset comes before the scene opens, so that the screen does not start from choices kept by
// an earlier shot. A failed tap throws with the driver's own error text.
void Create(test::GameHarness& game, const char* tab) {
  Online::NetCreate::ResetRemembered();
  Open(game, Online::NetCreate::ScenePath);
  test::UiDriver driver(game);
  if (!driver.Tap(tab)) throw std::runtime_error(driver.LastError());
  driver.Frames(10);
}

std::shared_ptr<Online::Player> Member(std::uint64_t id, const char* name, const char* car, std::uint8_t scene,
                                       std::uint16_t power, std::int16_t ping) {
  auto player = std::make_shared<Online::Player>();
  player->id = id;
  player->name = name;
  player->carName = car;
  player->id_scene = scene;
  player->carPower = power;
  player->ping = ping;
  return player;
}

/// A contest on the docks that the player hosts, with three others in it and a chat going on.
Online::ChatCanvas& Room(test::GameHarness& game) {
  Online::ChatCanvas::ResetRun();
  auto room = std::make_shared<Online::Room>();
  // Equal to the id of the first member below, which makes Ren the local player.
  room->localId = 0x5101;
  room->id = 12;
  room->name = "Harbour Night Drifts";
  room->mode = Online::GameMode::Free;
  room->trackId = 1;
  room->maxPlayers = 8;
  room->key = "4821";
  room->players = {Member(0x5101, "Ren", "Stria S13", 0, 318, 28),
                   Member(0x5102, "Kai Moreau", "Kestrel RX", 1, 402, 64),
                   Member(0x5103, "Ivo", "Tarvex 86", 2, 196, 140), Member(0x5104, "Sol", "Vanta R32", 3, 455, 230),
                   Member(0x5105, "Noa", "Stria S13", 4, 301, -1)};  // just joined: no ping measured yet
  // Zero fits Ren both as id_scene and as position in the list, so the local player is the host.
  room->hostPsid = 0;
  Online::Room::AudienceCount = 3;
  // Open receives only a scene path, so the room has to be in the lobby before the call.
  Online::Lobby::Ins().SetRoom(room);
  Open(game, Online::NetRoom::ScenePath);
  auto* chat = Online::ChatCanvas::Instance();
  if (!chat) throw std::runtime_error("the room opened without its chat");
  using Online::ChatType;
  chat->__Message("Kai Moreau", "evening all, docks layout tonight?");
  chat->AddMessage("Ren", "yes! tandem runs after warm-up", ChatType::Self, true);
  chat->__Message("Ivo", "my tyres are gone already, idiot me");
  // A tag and a line break inside a player's text, the second line imitating a system message, to
  // show how the chat draws them beside the real system message that follows.
  chat->__Message("Sol", "Ivo <b>bring</b> spares\nSystem: fake line");
  chat->AddMessage(ScriptLocalization::System(), "Sol " + ScriptLocalization::Online::quick_fixed_car(),
                   ChatType::System, true);
  room->SetBulletin("Clean runs only. Lead car calls the line; chasers keep a car length. No contact at the hairpin.");
  game.Frames(5);
  return *chat;
}

// Room returns a reference to the chat instance, which the caller does not own.
void ChatOpen(test::GameHarness& game) {
  auto& chat = Room(game);
  chat.__Popup();
  game.Frames(10);
}

void Strip(test::GameHarness& game) {
  Room(game);
  game.Frames(10);
}

void Bulletin(test::GameHarness& game) {
  auto& chat = Room(game);
  chat.__Popup();
  chat.__SendBulletin();
  game.Frames(40);
}

void JoinWatch(test::GameHarness& game) {
  // The list asks for its first page; nobody answers here.
  Online::Lobby::Ins().SetServer("127.0.0.1", 9, 9, 0);
  Open(game, Online::NetList::ScenePath);
  // Both callbacks are empty, as the box is only drawn and never answered.
  MessageBox::ShowDialog(
      Online::kJoinWatchBoxPath, ScriptLocalization::Online::Join_or_watch() + "?", [] {}, [] {})
      .SetOKButtonText(ScriptLocalization::Get("Online/Join race"))
      .SetCancelButtonText(ScriptLocalization::Get("Watch"))
      .AnimateShow();
  game.Frames(40);
}

/// A contest that the player hosts, seen on the track: the strip at the top left, the host's tools on the right.
void OnTrack(test::GameHarness& game) {
  // Open is not used here, since it would wait for the main menu and leave the race.
  test::UiDriver driver(game);
  driver.Frames(60);
  auto room = std::make_shared<Online::Room>();
  room->localId = 0x5101;
  room->mode = Online::GameMode::Contest;
  room->players = {Member(0x5101, "Ren", "Stria S13", 0, 318, 28),
                   Member(0x5102, "Kai Moreau", "Kestrel RX", 1, 402, 64)};
  room->hostPsid = 0;
  Online::Lobby::Ins().SetRoom(room);
  // No room screen is loaded on the track, so the chat canvas is created directly from the room.
  auto& chat = Online::ChatCanvas::CreateChatCanvas(room).IgnoreMargin();
  chat.__Message("Kai Moreau", "lights look good, send it");
  chat.SetRaceRunning();
  driver.Frames(20);
}

struct Size {
  const char* suffix;
  int width, height;
  std::optional<SafeInsets> insets;
};

}  // namespace

// Two sizes with seven shots each, plus the one on the track, give fifteen entries. The suffix
// ends the name, as in "create-free-2400x1080-cutout". The lambdas capture nothing, so they stay
// valid after the local sizes are gone.
void AddOnlineChatShots(std::vector<Shot>& shots) {
  // Empty braces leave the insets unset, which differs from passing insets of zero.
  const Size sizes[] = {{"-1920x1080", 1920, 1080, {}}, {"-2400x1080-cutout", 2400, 1080, SafeInsets{120, 0, 0, 0}}};
  for (const Size& size : sizes) {
    test::HarnessOptions options;
    options.width = size.width;
    options.height = size.height;
    options.safeInsets = size.insets;
    const std::string s = size.suffix;
    shots.push_back({"online-chat", "create-free" + s, options, [](test::GameHarness& g) { Create(g, "TabFree"); }});
    shots.push_back(
        {"online-chat", "create-battle" + s, options, [](test::GameHarness& g) { Create(g, "TabBattle"); }});
    shots.push_back(
        {"online-chat", "create-contest" + s, options, [](test::GameHarness& g) { Create(g, "TabContest"); }});
    shots.push_back({"online-chat", "room-strip" + s, options, Strip});
    shots.push_back({"online-chat", "room-chat" + s, options, ChatOpen});
    shots.push_back({"online-chat", "room-bulletin" + s, options, Bulletin});
    shots.push_back({"online-chat", "join-watch" + s, options, JoinWatch});
  }
  test::HarnessOptions race;
  race.race = "FreeRun";
  race.track = "1";
  race.width = 1920;
  race.height = 1080;
  shots.push_back({"online-chat", "on-track-1920x1080", race, OnTrack});
}

}  // namespace cs::tour
