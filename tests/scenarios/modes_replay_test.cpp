// Leaving and re-entering races in the whole game: a free run's replay saved and loaded back plays in its own
// replay race, an online one with its name tags; a start countdown quit with Escape leaves a later free run
// pausable.
#include "car/dynamics/drift_car_v4.h"
#include "engine/ui/graphic.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/replay_race.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "support/game_harness.h"
#include "ui/hud/player_title.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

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

/// Loads `request` in place of `manager`'s race: the manager of the race that follows, or null.
RaceManager* LoadInstead(test::GameHarness& game, RaceManager& manager, std::shared_ptr<RaceData> request) {
  const Ref<RaceManager> leaving(manager);
  RaceManager::LoadRace(request);
  request.reset();  // the race holds it from here
  return NextRace(game, leaving);
}

/// Drives a free run for a few seconds, saves its replay and loads it back: the request that watches it.
std::shared_ptr<RaceData> SaveAndLoadAFreeRun(test::GameHarness& game, RaceManager& manager) {
  manager.Intro->Begin();
  game.Hold(Key::Up);
  game.Seconds(4);
  game.Release(Key::Up);
  game.Seconds(1);
  if (!manager.playbackManager) return nullptr;
  std::optional<bool> saved;
  const std::string path = PlaybackFile::DEFAULT_PATH();
  PlaybackFile::StartWrite(path, *manager.playbackManager, [&](bool ok) { saved = ok; });
  if (!game.WaitFor([&] { return saved.has_value() || Nap(); }, 5000) || !*saved) return nullptr;
  std::shared_ptr<RaceData> request;  // the loader holds it only weakly: the screen that loads keeps it
  std::atomic<bool> done{false};
  PlaybackFile::StartLoad(game.GetWorld(), path, [&](const std::shared_ptr<PlaybackManager>& m) {
    if (m) request = m->raceData.lock();
    done = true;
  });
  if (!game.WaitFor([&] { return done.load() || Nap(); }, 5000)) return nullptr;
  return request;
}

TEST(ModesReplayScenario, ALoadedReplayPlaysItsRecordedCarInAReplayRaceThatRemovesItOnLeaving) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  RaceManager* manager = NextRace(game);
  ASSERT_TRUE(manager);
  std::shared_ptr<RaceData> request = SaveAndLoadAFreeRun(game, *manager);
  ASSERT_TRUE(request && request->IsReplayRace()) << "the replay was not saved and loaded back";
  EXPECT_EQ(request->type, RaceType::FreeRun);
  RaceManager* watching = LoadInstead(game, *manager, std::move(request));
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

TEST(ModesReplayScenario, AnOnlineReplayTagsItsCarWithItsDriversNameAsTheHero) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  RaceManager* manager = NextRace(game);
  ASSERT_TRUE(manager);
  std::shared_ptr<RaceData> request = SaveAndLoadAFreeRun(game, *manager);
  ASSERT_TRUE(request && request->IsReplayRace());
  request->type = RaceType::Online_Free;
  RaceManager* watching = LoadInstead(game, *manager, std::move(request));
  ASSERT_TRUE(watching);
  auto* race = dynamic_cast<ReplayRace*>(watching->currentRace.TryGet());
  ASSERT_TRUE(race && race->cars.size() == 1u);
  ASSERT_TRUE(race->titleCanvas.Live()) << "an online replay has its name tags";
  EXPECT_EQ(race->titleCanvas->Count(), 1u);
  const PlayerTitle* tag = game.GetWorld().SceneRoot().GetInChildren<PlayerTitle>();
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->hero) << "the first car is the player's own";
  EXPECT_EQ(tag->text->GetText(), race->cars[0]->racerName);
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
