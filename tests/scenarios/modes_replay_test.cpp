// Leaving and re-entering races in the whole game: a free run's replay saved and loaded back plays in its own
// replay race; a start countdown quit with Escape leaves a later free run pausable.
#include "car/dynamics/drift_car_v4.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/replay_race.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace cs {
namespace {

/// Gives the file workers a millisecond of wall time per frame while a test waits for them; never true.
bool Nap() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}

/// Waits for a new track scene's controller (once `previous`, when given, is gone) and runs its first frame.
/// The old one is told apart by its handle, not its address: a new controller may be made where it was.
RaceManager* NextRace(test::GameHarness& game, Ref<RaceManager> previous = {}) {
  const bool loaded = game.WaitFor([&previous] { return RaceManager::instance.Live() && !previous.Live(); }, 600);
  if (!loaded) return nullptr;
  game.Frames(1);
  return RaceManager::instance.TryGet();
}

TEST(ModesReplayScenario, ALoadedReplayPlaysItsRecordedCarInAReplayRaceThatRemovesItOnLeaving) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  RaceManager* manager = NextRace(game);
  ASSERT_TRUE(manager);
  manager->Intro->Begin();
  game.Hold(Key::Up);
  game.Seconds(4);
  game.Release(Key::Up);
  game.Seconds(1);
  ASSERT_TRUE(manager->playbackManager);
  std::optional<bool> saved;
  const std::string path = PlaybackFile::DEFAULT_PATH();
  PlaybackFile::StartWrite(path, *manager->playbackManager, [&](bool ok) { saved = ok; });
  ASSERT_TRUE(game.WaitFor([&] { return saved.has_value() || Nap(); }, 5000)) << "the replay was never written";
  ASSERT_TRUE(*saved);

  std::shared_ptr<PlaybackManager> loaded;
  std::shared_ptr<RaceData> request;  // the loader holds it only weakly: the screen that loads keeps it
  std::atomic<bool> done{false};
  PlaybackFile::StartLoad(game.GetWorld(), path, [&](std::shared_ptr<PlaybackManager> m) {
    loaded = std::move(m);
    if (loaded) request = loaded->raceData.lock();
    done = true;
  });
  ASSERT_TRUE(game.WaitFor([&] { return done.load() || Nap(); }, 5000)) << "the replay never loaded";
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(request && request->IsReplayRace());
  EXPECT_EQ(request->type, RaceType::FreeRun);
  const Ref<RaceManager> leaving(*manager);
  RaceManager::LoadRace(request);
  request.reset();
  loaded.reset();

  RaceManager* watching = NextRace(game, leaving);
  ASSERT_TRUE(watching);
  auto* race = dynamic_cast<ReplayRace*>(watching->currentRace.TryGet());
  ASSERT_TRUE(race) << "a request carrying a replay is watched, whatever its type";
  const std::string title = race->GetRaceTypeString();
  ASSERT_GE(title.size(), 6u);
  EXPECT_EQ(title.substr(title.size() - 6), "REPLAY");
  ASSERT_EQ(race->cars.size(), 1u);
  Ref<DriftCarV4> car = race->cars[0];
  ASSERT_TRUE(car);
  watching->Intro->Begin();
  game.Frames(2);
  const Vec3 early = car->GetNode().Position();
  game.Seconds(2);
  EXPECT_GT(glm::distance(early, car->GetNode().Position()), 1) << "the replay drives the recorded car";

  race->ReturnGarageClick();
  ASSERT_TRUE(game.WaitFor([] { return !RaceManager::instance.Live(); }, 600));
  EXPECT_FALSE(car.Live()) << "no replay car stays in the garage";
}

TEST(ModesReplayScenario, EscapeDuringTheStartCountdownLeavesALaterFreeRunPausable) {
  test::GameHarness game(test::HarnessOptions{.race = "Solo", .track = "1"});
  RaceManager* manager = NextRace(game);
  ASSERT_TRUE(manager);
  manager->Intro->Begin();
  game.Seconds(1.5f);
  ASSERT_TRUE(RaceManager::PauseCountdowning) << "the countdown is on screen";
  game.Hold(Key::Escape);
  ASSERT_TRUE(game.WaitFor([] { return !RaceManager::instance.Live(); }, 300)) << "Escape leaves for the garage";
  game.Release(Key::Escape);
  game.Seconds(5);

  auto request = std::make_shared<RaceData>(*RaceManager::raceData);
  request->type = RaceType::FreeRun;
  RaceManager::LoadRace(request);
  RaceManager* freeRun = NextRace(game);
  ASSERT_TRUE(freeRun);
  ASSERT_TRUE(dynamic_cast<FreeRun*>(freeRun->currentRace.TryGet()));
  freeRun->Intro->Begin();
  game.Seconds(1);
  auto* drive = dynamic_cast<FreeRun*>(freeRun->currentRace.TryGet());
  ASSERT_TRUE(drive->car);
  EXPECT_GT(drive->car->GetNode().Position().y, -0.5f) << "the car stands on the track visited a second time";
  freeRun->Pause();
  EXPECT_TRUE(RaceManager::Paused) << "pausing still works";
  game.Seconds(1);
  freeRun->currentRace->ResumeClick();
  game.Seconds(2.9f);
  EXPECT_TRUE(RaceManager::Paused) << "the resume takes 3 s";
  game.Seconds(0.2f);
  EXPECT_FALSE(RaceManager::Paused);
  RaceManager::Paused = false;
}

}  // namespace
}  // namespace cs
