#pragma once
// The other racer of an online battle inside the test's own process: a second lobby client in a battle room
// with the game's player, and that rival's side of the relay stream, its car running along the course a few
// metres ahead of or behind the player's. The room server is the caller's.
#include <cstdint>
#include <functional>
#include <memory>

namespace cs::Online {
class BattleRaceOnline;
class Lobby;
}  // namespace cs::Online

namespace cs::test {

class GameHarness;

class BattleRival {
 public:
  static constexpr std::uint64_t kPlayerId = 0x70B1;
  static constexpr std::uint64_t kRivalId = 0x70B2;
  static constexpr std::uint8_t kLiveScore = 57;  // the rival's live score while its run is on

  /// Checks both in, makes the room (the first member leads run 1), starts the race and waits for the track.
  /// Throws std::runtime_error when a step does not happen in time.
  BattleRival(GameHarness& game, bool playerLeads, std::uint16_t lobbyPort, std::uint16_t gamePort);
  ~BattleRival();
  BattleRival(const BattleRival&) = delete;
  BattleRival& operator=(const BattleRival&) = delete;

  /// The game's battle race; none when no battle is loaded.
  Online::BattleRaceOnline* Race() const;
  Online::Lobby& Lobby() { return *rival_; }

  /// Runs frames, the rival's client and relay stream with them, until `done`; throws once `maxFrames` and ten
  /// seconds have passed.
  void Run(const std::function<bool()>& done, const char* failure, int maxFrames = 1800);
  void Frames(int count);
  /// Drives the player's car with the keys for `frames`.
  void Drive(int frames);
  /// The rival's run ends: its frames say finished and its result for run `run` goes to the player.
  void FinishRun(int run, float finalScore);
  /// The rival stops sending anything (its game went away); the room server still holds it.
  void FallSilent() { silent_ = true; }
  /// The rival leaves the room.
  void Quit();

 private:
  void CheckIn(Online::Lobby& lobby, std::uint16_t lobbyPort, std::uint16_t gamePort);
  void Step();

  GameHarness& game_;
  std::unique_ptr<Online::Lobby> rival_;
  bool finished_ = false;
  bool silent_ = false;
};

}  // namespace cs::test
