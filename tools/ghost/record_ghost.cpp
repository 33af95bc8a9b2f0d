// countersteer-ghost OUT [TRACK]: drives the player's car round a free run of the track (the ghost track by
// default) with the arrow keys, and writes its lap as a looping replay stream to OUT, the online free run's
// ghost record.
#include "car/dynamics/drift_car_v4.h"
#include "engine/base/files.h"
#include "engine/scene/node.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "online/ghost/online_ghost.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kLongestLap = 240 * 60;  // frames
constexpr float kLineReach = 10;       // m from the start spot that counts as passing it
constexpr float kLeaveStart = 60;      // m the car must have been away
constexpr float kPulledAway = 0.5f;    // m moved when the lap begins

int Fail(const char* why) {
  std::fprintf(stderr, "countersteer-ghost: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cs;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: countersteer-ghost OUT [TRACK]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string track = argc == 3 ? argv[2] : std::to_string(Online::OnlineGhost::kTrackId);
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = track});
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return Fail("the track scene did not load");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRun*>(manager.currentRace.TryGet());
  if (!race || !race->car || !manager.playbackManager) return Fail("no free run with a car");
  DriftCarV4& car = race->car.Get();
  game.Seconds(0.5f);
  if (manager.Intro) manager.Intro->Begin();
  game.Seconds(3.5f);
  auto path = manager.scorerPath();
  if (!path || !path->points || path->points->empty()) return Fail("the track has no course path");

  // One lap from the moment the car pulls away to the moment it comes back past its start spot. (The course
  // path of a loop ends at its start, so the driver does not go round twice.)
  test::KeyDriver driver(game, car, *path->points, 0.2f);
  const Vec3 spot = car.GetNode().Position();
  Vec3 last = spot;
  const Playback& recorder = *car.playback;
  float lapStart = -1, lapEnd = -1;
  bool away = false;
  driver.DriveUntil(
      [&] {
        const Vec3 at = car.GetNode().Position();
        const Vec3 step = at - last;
        last = at;
        const float fromSpot = glm::distance(at, spot);
        if (lapStart < 0 && fromSpot > kPulledAway) lapStart = recorder.rectime;
        if (fromSpot > kLeaveStart) away = true;
        if (!away || fromSpot > kLineReach || glm::length(step) < 1e-3f) return false;
        lapEnd = recorder.rectime;
        return true;
      },
      kLongestLap);
  driver.ReleaseAll();
  if (lapStart < 0 || lapEnd < 0) return Fail("the car did not come round");

  // The loop ends with the lap and begins at 0, the car waiting on its spot (the first frame shows until the
  // second): a replay wraps a position past its end by the whole position, which keeps one period only from 0.
  car.playback->starttime = 0;
  car.playback->rectime = lapEnd;
  ByteWriter writer;
  manager.playbackManager->WriteToStream(writer);
  const auto bytes = writer.Take();
  if (!WriteFileAtomic(out, bytes)) return Fail("the record could not be written");
  std::printf("%s: track %s, pulls away at %.2f s, back at %.2f s, %zu bytes\n", out.c_str(), track.c_str(), lapStart,
              lapEnd, bytes.size());
  return 0;
}
