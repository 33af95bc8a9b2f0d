// Online battle shots: a battle room on the room server in this process, the rival a second lobby client whose
// car runs along the course ahead of or behind the player's, which is driven with the keys.
#include "online/race/battle_race_online.h"
#include "server/rooms/room_server.h"
#include "support/battle_rival.h"
#include "tour.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace cs::tour {
namespace {

using Online::BattleRaceOnline;

/// The room server and the rival for one shot.
struct Tandem {
  explicit Tandem(test::GameHarness& game, bool playerLeads) {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    // Drawn here, the game runs a few frames a second, and its lobby pings every 300 frames come minutes
    // apart: the server would take it for gone during the countdown, which sends nothing else.
    options.settings.silenceMs = std::int64_t{10} * 60'000;
    server = std::make_unique<rooms::RoomServer>(options);
    if (!server->Start()) throw std::runtime_error("the room server did not start");
    rival = std::make_unique<test::BattleRival>(game, playerLeads, server->LobbyEndpoint().port,
                                                server->GameEndpoint().port);
  }
  void UntilDriving() {
    rival->Run([&] { return rival->Race()->state == BattleRaceOnline::State::InTrack; }, "the run did not start", 900);
  }
  std::unique_ptr<rooms::RoomServer> server;
  std::unique_ptr<test::BattleRival> rival;
};

void LeadRun(test::GameHarness& game) {
  Tandem tandem(game, true);
  tandem.rival->Run([&] { return tandem.rival->Race()->hasBegin; }, "the handshake did not end");
  // The countdown's title, both cars on their marks.
  tandem.rival->Frames(40);
}

void ChaseRunWithTheRivalsLiveScore(test::GameHarness& game) {
  Tandem tandem(game, false);
  tandem.UntilDriving();
  tandem.rival->Drive(6 * 60);
}

void TurnPane(test::GameHarness& game) {
  Tandem tandem(game, false);
  tandem.UntilDriving();
  tandem.rival->Drive(2 * 60);
  tandem.rival->FinishRun(1, 84.6f);
  tandem.rival->Frames(3 * 60);
  // The pane reveals its rows one by one.
  tandem.rival->Frames(4 * 60);
}

}  // namespace

void AddOnlineBattleShots(std::vector<Shot>& shots) {
  shots.push_back({"online-battle", "lead-run", {}, LeadRun});
  shots.push_back({"online-battle", "chase-run-rival-live-score", {}, ChaseRunWithTheRivalsLiveScore});
  shots.push_back({"online-battle", "turn-pane", {}, TurnPane});
}

}  // namespace cs::tour
