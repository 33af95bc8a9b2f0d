// The host of a contest room in the running free run: the chat's contest tools open the placement of the start
// lights and the finish gate, OK keeps them on the track, and the start signal runs the lights.
#include "car/presentation/start_signal_tower.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "events/race/race_data.h"
#include "events/race/race_element.h"
#include "events/race/race_manager.h"
#include "events/replay/drift_evironment.h"
#include "online/chat/chat_canvas.h"
#include "online/lobby.h"
#include "online/placer/canvas_start_end_chooser.h"
#include "online/player.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace cs::Online {
namespace {

// Looks the run up afresh on each call and gives null while there is no manager, no current race,
// or a race of another type, so it can be polled before the scene has loaded.
FreeRunOnline* Race() {
  RaceManager* rm = RaceManager::instance.TryGet();
  return rm ? dynamic_cast<FreeRunOnline*>(rm->currentRace.TryGet()) : nullptr;
}

// Null means no chooser is in the world; the test relies on that after OK, where it searches again
// instead of using its earlier pointer.
CanvasStartEndChooser* OpenChooser(World& world) {
  std::vector<CanvasStartEndChooser*> open;
  world.FindAll(open);
  return open.empty() ? nullptr : open.front();
}

TEST(OnlineContest, TheHostPlacesTheStartAndFinishFromTheChatToolsAndSignalsTheStart) {
  test::GameHarness game;
  ASSERT_TRUE(game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); }));
  // Room messages go to a loopback port nobody answers.
  Lobby::Ins().SetServer("127.0.0.1", 9, 9, 0);
  // The room is filled in by hand, with no create request to a server. The local id is set before
  // the player copies it, and the host id is taken from that same player, which makes this game
  // the host.
  auto room = std::make_shared<Room>();
  room->id = 9;
  room->mode = GameMode::Contest;
  room->trackId = 1;
  room->maxPlayers = 4;
  room->localId = Lobby::Ins().MyId();
  auto self = Player::CreateLocal();
  self->id = room->localId;
  room->players = {self};
  room->hostPsid = self->id_scene;
  Lobby::Ins().SetRoom(room);
  ChatCanvas::CreateChatCanvas(room);
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Online_Free;
  // The track is looked up through the room, so the null check has to come before the dereference
  // that copies it into the request.
  ASSERT_NE(room->Track(), nullptr);
  request->track = *room->Track();
  RaceManager::LoadRace(request);
  ASSERT_TRUE(game.WaitFor([] { return Race() && Race()->hasBegin; }, 900)) << "alone, the run starts by itself";
  game.Frames(5);
  // These references are bound only after the wait above, since until then there may be no run to
  // dereference.
  FreeRunOnline& race = *Race();
  DriftEvironment& environment = *RaceManager::instance->evironment;

  test::UiDriver ui(game);
  ASSERT_TRUE(ui.Tap("Online/Place start")) << ui.LastError();
  game.Frames(3);
  CanvasStartEndChooser* chooser = OpenChooser(game.GetWorld());
  ASSERT_TRUE(chooser);
  EXPECT_TRUE(race.carHeld) << "the car waits while the host places";
  EXPECT_FALSE(ChatCanvas::IsVisible());
  ASSERT_TRUE(ui.Tap("Online/Start tree")) << ui.LastError();
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game.Frames(3);
  // Kept for the later Cancel check, which compares pointers: cancelling the finish must leave
  // this very element in place, not merely some start.
  RaceElement* start = environment.startElement.TryGet();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->index, 2);
  EXPECT_FALSE(race.carHeld);
  EXPECT_TRUE(ChatCanvas::IsVisible());
  EXPECT_FALSE(OpenChooser(game.GetWorld()));

  ASSERT_TRUE(ui.Tap("Online/Place end")) << ui.LastError();
  game.Frames(3);
  ASSERT_TRUE(ui.Tap("Cancel")) << ui.LastError();
  game.Frames(2);
  EXPECT_FALSE(environment.endElement) << "no finish was placed before";
  EXPECT_EQ(environment.startElement.TryGet(), start);

  ASSERT_TRUE(ui.Tap("Online/Start signal")) << ui.LastError();
  // The two waits add up: at about 1.5 s the first light is on and the second still off; 5 s more
  // makes about 6.5 s, just past the six-second mark, when the fifth must be off.
  game.Seconds(1.5f);
  ASSERT_TRUE(environment.startSignal);
  EXPECT_TRUE(environment.startSignal->L1ON->Active());
  EXPECT_FALSE(environment.startSignal->L2ON->Active());
  game.Seconds(5);
  EXPECT_FALSE(environment.startSignal->L5ON->Active()) << "and goes at six seconds";
  ChatCanvas::DestroyChatCanvas();
}

}  // namespace
}  // namespace cs::Online
