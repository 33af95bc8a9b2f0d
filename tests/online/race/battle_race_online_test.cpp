// The online battle in the running game against the room server on loopback, the rival a second lobby client
// in this process that plays the other side of the relay stream.
#include "online/race/battle_race_online.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "online/lobby.h"
#include "online/online_dialogs.h"
#include "online/player.h"
#include "server/rooms/room_server.h"
#include "support/battle_rival.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "ui/hud/battle_score_panes.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

using State = BattleRaceOnline::State;

// Holds one game, one server and one rival per test. Start picks which side leads run 1, and the
// tests then advance through the rival's Run until a condition holds.
class OnlineBattleRace : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    // Port 0 lets the system pick a free port; Start reads the real ones back from the server's
    // endpoints.
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
  }
  void TearDown() override {
    // The rival holds on to the game, so it goes while the game and the server still exist. The
    // hook is static and captures this fixture, so it must be cleared before the fixture dies.
    rival.reset();
    OnlineDialogs::hook = nullptr;
  }

  void Start(bool playerLeads) {
    rival = std::make_unique<test::BattleRival>(game, playerLeads, server->LobbyEndpoint().port,
                                                server->GameEndpoint().port);
  }
  BattleRaceOnline& Race() { return *rival->Race(); }
  void UntilDriving() {
    rival->Run([&] { return Race().state == State::InTrack; }, "the run did not start", 900);
  }
  std::size_t TurnPanes() {
    std::vector<BattleTurnScorePane*> panes;
    game.GetWorld().FindAll(panes);
    return panes.size();
  }

  // Members are destroyed in reverse order, so the server, declared first, outlives the game
  // connected to it.
  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
  std::unique_ptr<test::BattleRival> rival;
  std::vector<std::string> dialogs;
};

TEST_F(OnlineBattleRace, TheRivalsFramesDrawItsCarAndBringItsLiveScore) {
  Start(false);
  BattleRaceOnline& race = Race();
  EXPECT_FALSE(race.heroIsLeader);
  ASSERT_TRUE(race.rivalCar);
  UntilDriving();
  // A copy, not a reference, so that the distance below is measured from where the car stood
  // before the drive.
  const Vec3 start = race.rivalCar->GetNode().Position();
  rival->Drive(3 * 60);
  EXPECT_TRUE(race.rivalPlayer->HasDataRecieved());
  EXPECT_EQ(race.battleFrameRc.score, test::BattleRival::kLiveScore);
  EXPECT_GT(glm::distance(race.rivalCar->GetNode().Position(), start), 10.0f);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(OnlineBattleRace, TheRivalLeavingDuringRunOneEndsTheBattleWithADialog) {
  Start(true);
  UntilDriving();
  rival->Quit();
  rival->Run([&] { return !dialogs.empty(); }, "no dialog", 600);
  // Comparing the whole list also catches a second dialog for the same departure.
  EXPECT_EQ(dialogs, std::vector<std::string>{BattleRaceOnline::kRivalLeft});
}

TEST_F(OnlineBattleRace, ARestartAskedForInRunOneIsLoggedAndIgnored) {
  Start(true);
  UntilDriving();
  test::ExpectedError guard("received rival restart message at lapIndex : 1");
  rival->Lobby().SendBattleMessage(
      [](Quarlo::Net::Packet& p) { p.Write(static_cast<std::uint8_t>(BattleMessageType::RestartBattle)); });
  // Waiting for the logged error proves that the message came in. Without it the two checks below
  // would pass simply because nothing had arrived yet.
  rival->Run([&] { return guard.Count() > 0; }, "the restart never arrived", 600);
  EXPECT_FALSE(Race().rivalInitiatedRestart);
  EXPECT_EQ(Race().state, State::InTrack);
}

TEST_F(OnlineBattleRace, TheRivalLeavingInRunTwoWhileItsResultIsAwaitedShowsThePaneWithTheRunFailed) {
  Start(true);
  UntilDriving();
  // The rival's run 1 ends with its result sent; its finished frames then end run 2 at once, this time
  // without a result, so the replay of run 2 waits for it.
  rival->FinishRun(1, 50);
  rival->Run([&] { return Race().lapIndex == 2 && Race().waitRivalTurnScore; }, "run 2 never waited", 3000);
  // The roles swap between the runs: the player led run 1, so the rival leads run 2 and the result
  // still missing is the leader's.
  EXPECT_FALSE(Race().heroIsLeader);
  EXPECT_EQ(TurnPanes(), 0u);
  // The forms are indexed from 0, so entry 1 belongs to run 2. The player's own chase result is
  // already there while the rival's is awaited.
  ASSERT_TRUE(Race().chaseScoreForms[1]);
  rival->Quit();
  rival->Run([&] { return TurnPanes() == 1; }, "no turn pane after the rival left", 600);
  EXPECT_TRUE(Race().finished);
  ASSERT_TRUE(Race().leadScoreForms[1]);
  // The departure fills the missing form with a failed run, which lets the pane appear and the
  // battle finish. In run 1 the same departure brings a dialog instead.
  EXPECT_EQ(Race().leadScoreForms[1]->bigFail, BigFailType::OffTrack);
  EXPECT_FALSE(Race().rivalCar->GetNode().Active());
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace
}  // namespace cs::Online
