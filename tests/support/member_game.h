#pragma once
// One player's game in a process of its own, driven by the test through lines of text: each line is a command
// and its words, and the game answers each with a line of its own or with "fail WHY". Frames run at about the
// pace of real ones, so that the lobby clocks of several games agree with game time; every wait has a limit.
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/course/path_point.h"
#include "support/game_harness.h"
#include "support/game_processes.h"
#include "wire/lobby_protocol.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace cs {
class DriftCarV4;
namespace Online {
class FreeRunOnline;
class Room;
}  // namespace Online
}  // namespace cs

namespace cs::test {

class KeyDriver;
class UiDriver;

class MemberGame {
 public:
  explicit MemberGame(ProcessLink& link);
  virtual ~MemberGame();
  MemberGame(const MemberGame&) = delete;
  MemberGame& operator=(const MemberGame&) = delete;

  /// Carries out the test's commands until "bye" (true), a command that failed, or none for `idle` (false).
  bool Run(std::chrono::seconds idle = std::chrono::seconds(240));

 protected:
  /// Carries out one command; false (after Fail) ends the run.
  virtual bool Do(const std::string& command, std::istringstream& words) = 0;
  /// The game the frames run on; none while the member has no game running (frames then only wait).
  virtual GameHarness* Game() = 0;
  /// Work of the member's own before each frame.
  virtual void BeforeFrame() {}

  /// One frame, at most about as fast as a real one; lines that come meanwhile wait their turn.
  void Step();
  void Frames(int count);
  void Wait(float seconds);
  /// Steps until `done` holds or `limit` of wall time has passed; whether it came to hold.
  bool Until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(40));
  bool Reply(const std::string& line);
  bool Fail(const std::string& why);

  /// From now on the key driver steers `car` along `points` in each frame; Park lets every key go again.
  void Drive(DriftCarV4& car, const PathPoints& points);
  void Park();
  bool Driving() const { return driver_ != nullptr; }

  /// Loads the scene at `path` and waits until it stands.
  bool Open(const char* path);
  /// Until every other driver's car in the free run has come at least 3 m from where it was first drawn, at most
  /// `limit`; how many did, or none.
  std::optional<std::size_t> SeeOthersMove(std::chrono::seconds limit = std::chrono::seconds(40));

  /// The first component of type T in the open scene, or none.
  template <class T>
  T* Screen() {
    std::vector<T*> found;
    if (GameHarness* game = Game()) game->GetWorld().SceneRoot().GetAllInChildren(found);
    return found.empty() ? nullptr : found.front();
  }
  /// The lobby at the room server on loopback's two ports, checked in: replies "checked-in".
  bool CheckIn(int lobbyPort, int gamePort);
  /// A room of `mode` on track 1 made through the lobby, its room screen open: replies "room ID".
  bool CreateRoom(Quarlo::Net::GameMode mode, const std::string& name, int maxPlayers);
  /// Room `id` joined from the room list; a running room's race starts at once, else its screen opens: "joined".
  bool JoinRoom(std::uint16_t id);
  /// The room screen's start button tapped once it takes a tap (a second member is in); false after Fail.
  bool TapStart(UiDriver& ui);

  static std::shared_ptr<Online::Room> Room();
  static Online::FreeRunOnline* FreeRace();

  ProcessLink& link_;

 private:
  std::optional<std::string> NextCommand(std::chrono::seconds idle);

  std::unique_ptr<KeyDriver> driver_;
  std::vector<std::string> pending_;
  std::chrono::steady_clock::time_point lastFrame_;
};

/// The test's side: sends `command` (unless empty) and waits up to `limit` for the line that starts with
/// `expect`, dropping others. The rest of that line; none when the member failed or said nothing in time, with
/// the reason in `error`.
std::optional<std::string> AskMember(ProcessLink& link, const std::string& command, const std::string& expect,
                                     std::chrono::seconds limit, std::string& error);

}  // namespace cs::test
