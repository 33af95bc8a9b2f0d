// Tour shots of the race modes, played as a player plays them: a solo run from its intro to the replay behind
// its result, a tandem battle's two runs and its final pane, a free run with four AI cars, pausing and resuming,
// a gymkhana donut, the touge's penalties, fails and ghost, a loaded replay, the quality setting changed mid-race
// and the AI modes that only the developer start reaches. A long drive shows several moments as extra pictures.
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/pop_out_text.h"
#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/setting_data.h"
#include "driving.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/path_point.h"
#include "events/course/roadway_checker.h"
#include "events/race/battle_ai_race.h"
#include "events/race/donut_circle.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/gymkhana_race.h"
#include "events/race/race_manager.h"
#include "events/race/replay_race.h"
#include "events/race/solo_race.h"
#include "events/race/touge_race.h"
#include "events/replay/ghost_playback.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/hud/touge_panes.h"
#include "walk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cs::tour {
namespace {

constexpr int kLongestRun = 240 * 60;  // frames

void Require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error(what);
}

/// Gives the file workers a millisecond of wall time per frame while a shot waits for them; never true.
bool Nap() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}

/// The track scene's controller once a new one (not `previous`) has set its race up.
RaceManager& NextScene(test::GameHarness& game, const Ref<RaceManager>& previous = {}) {
  Require(game.WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 900), "no track scene");
  game.Frames(1);
  return RaceManager::instance.Get();
}

template <class R>
R& RaceOf(RaceManager& manager) {
  auto* race = dynamic_cast<R*>(manager.currentRace.TryGet());
  Require(race != nullptr, "not the race asked for");
  return *race;
}

/// Taps the intro's full-screen catcher, as a player starts the race.
void TapIntro(test::GameHarness& game) {
  test::UiDriver ui(game);
  Require(ui.Tap("tap"), "the intro could not be tapped: " + ui.LastError());
}

/// The key driver on the course until `done` holds.
bool DriveCourse(test::GameHarness& game, RaceManager& manager, DriftCarV4& car, const std::function<bool()>& done,
                 int maxFrames = kLongestRun) {
  auto path = manager.scorerPath();
  Require(path != nullptr, "no course path");
  PathPoint::LinkPoints(*path->points);  // a gymkhana runs no scorer to walk it first
  test::KeyDriver driver(game, car, *path->points, 0.2f);
  const bool ended = driver.DriveUntil(done, maxFrames);
  driver.ReleaseAll();
  return ended;
}

void ReleaseKeys(test::GameHarness& game) {
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space}) game.Release(k);
}

// ---- Solo ----

/// The intro with the mode and track; the tap; the countdown with the throttle held but the car standing; the run
/// driven to the finish; the finish banner in slow motion; the replay looping behind the score pane with its pay.
void SoloFromIntroToReplay(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<SoloRace>(manager);
  Require(race.car.Live(), "no car");
  DriftCarV4& car = race.car.Get();
  game.Seconds(1.5f);
  Picture(game, "1-intro");
  TapIntro(game);
  const Vec3 start = car.GetNode().Position();
  game.Hold(Key::Up);
  game.Seconds(2.0f);
  Require(race.state == SoloRace::State::GetReady && car.dv.throttle == 0, "the car took the throttle before go");
  Require(glm::distance(start, car.GetNode().Position()) < 1, "the car moved before go");
  Picture(game, "2-countdown-held");
  game.Seconds(1.1f);
  Require(race.state == SoloRace::State::InTrack, "no go at 3 s");
  game.Release(Key::Up);
  {
    RestingCameras resting(game.GetWorld());
    Require(DriveCourse(game, manager, car, [&] { return race.finished; }), "the run never finished");
  }
  game.Seconds(0.8f);
  Require(RaceManager::simulationTimeScale == SoloRace::kSlowMotion, "no slow motion");
  Picture(game, "3-finish-slow-motion");
  const int cashBefore = DataManager::Ins().playerData->coins;
  Require(game.WaitFor([&] { return test::FindShown<SoloScorePane>(game.GetWorld()) != nullptr; }, 300),
          "no score pane");
  game.Seconds(3.5f);
  std::printf("solo: %.1f points, paid %d (now %d)\n", race.scorer->leadScore->finalScore,
              DataManager::Ins().playerData->coins - cashBefore, DataManager::Ins().playerData->coins);
  Picture(game, "4-replay-behind-pane");
  // The pane's garage button, as the player leaves: the balance shows the pay.
  test::UiDriver ui(game);
  Require(ui.Tap("Main/Garage"), ui.LastError());
  Require(ui.WaitForScene("Scenes/UI/Garage", 1200), "no garage");
  game.Seconds(2);
}

/// A fresh start of the game on the solo shot's save: the main screen's balance holds the pay.
void SoloRewardAfterRestart(test::GameHarness& game) {
  test::UiDriver ui(game);
  Require(ui.WaitForScene("Scenes/UI/Main", 1200), "no main screen");
  NameDriver(game);
  Require(ui.Tap("Main/Garage"), ui.LastError());
  Require(ui.WaitForScene("Scenes/UI/Garage", 1200), "no garage");
  game.Seconds(2);
  std::printf("after the restart the profile holds %d\n", DataManager::Ins().playerData->coins);
}

// ---- Battle ----

/// Taps a run's pane until it has shown everything and closed, as a player taps through it.
void TapThroughRunPane(test::GameHarness& game) {
  for (int tap = 0; tap < 20; ++tap) {
    BattleTurnScorePane* pane = test::FindShown<BattleTurnScorePane>(game.GetWorld());
    if (!pane) return;
    pane->ClickBG();
    game.Frames(20);
  }
  throw std::runtime_error("the run's pane never closed");
}

void BattleTwoRunsAndRetry(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<BattleAIRace>(manager);
  Require(race.heroCar.Live() && race.aiCar.Live(), "no cars");
  const std::string firstOpponent = race.aiCar->racerName;
  TapIntro(game);
  game.Seconds(1.5f);
  Picture(game, "1-lead-countdown");
  game.Seconds(1.6f);
  Require(race.state == BattleAIRace::State::InTrack && race.heroIsHeadCar, "the player does not lead run 1");
  {
    RestingCameras resting(game.GetWorld());
    Require(
        DriveCourse(game, manager, race.heroCar.Get(), [&] { return race.state == BattleAIRace::State::AfterTrack; }),
        "run 1 never ended");
    game.Seconds(2.5f);
  }
  Require(race.toggledToPlayback, "no replay of run 1");
  Picture(game, "2-run1-pane");
  TapThroughRunPane(game);
  game.Seconds(3.1f);
  Require(race.lapIndex == 2 && !race.heroIsHeadCar, "the roles did not swap");
  DriftCarV4& opponent = race.aiCar.Get();
  bool pictured = false;
  {
    auto path = manager.scorerPath();
    test::KeyDriver driver(game, race.heroCar.Get(), *path->points, 0.2f);
    std::optional<RestingCameras> resting;
    resting.emplace(game.GetWorld());
    int drifting = 0;
    const bool ended = driver.DriveUntil(
        [&] {
          if (!pictured) {
            drifting = opponent.toggleDrift && std::abs(opponent.angleDrift) > 25 ? drifting + 1 : 0;
            const float gap = glm::distance(opponent.GetNode().Position(), race.heroCar->GetNode().Position());
            if (drifting == 20 && gap < 30) {
              resting.reset();
              game.Frames(1);
              std::printf("battle: the leading AI drifts at %.0f degrees, %.0f m ahead\n", opponent.angleDrift, gap);
              Picture(game, "3-chase-ai-drifting");
              pictured = true;
              resting.emplace(game.GetWorld());
            }
          }
          return race.state == BattleAIRace::State::AfterTrack;
        },
        kLongestRun);
    driver.ReleaseAll();
    Require(ended, "run 2 never ended");
    Require(game.WaitFor([&] { return race.toggledToPlayback; }, 3 * 60), "no replay of run 2");
  }
  Require(pictured, "the leading AI was never seen drifting close ahead");
  game.Frames(4);  // the run's pane is only beginning to scale in
  std::printf("battle: run 2 began at %.1f s of recording; its replay starts at %.1f s\n", race.playbackStartPosition,
              manager.playbackManager->position);
  Require(manager.playbackManager->position >= race.playbackStartPosition, "run 2's replay shows run 1");
  Picture(game, "4-run2-replay");
  game.Seconds(2);
  TapThroughRunPane(game);
  game.Seconds(4);
  Require(test::FindShown<BattleFinalScorePane>(game.GetWorld()) != nullptr, "no final pane");
  std::printf("battle: lead %.1f + chase %.1f, then lead %.1f + chase %.1f\n", race.leadScoreForms[0].finalScore,
              race.chaseScoreForms[0] ? race.chaseScoreForms[0]->finalScore : 0.0f, race.leadScoreForms[1].finalScore,
              race.chaseScoreForms[1] ? race.chaseScoreForms[1]->finalScore : 0.0f);
  Picture(game, "5-final-pane");
  // Restart, as the final pane's restart does.
  const Ref<RaceManager> leaving(manager);
  manager.Retry();
  RaceManager& again = NextScene(game, leaving);
  auto& retried = RaceOf<BattleAIRace>(again);
  Require(retried.aiCar.Live(), "no opponent after the retry");
  std::printf("battle: the first opponent was %s, the retry drew %s\n", firstOpponent.c_str(),
              retried.aiCar->racerName.c_str());
  TapIntro(game);
  game.Seconds(1.5f);
}

// ---- Free run ----

void FreeRunWithFourAICars(test::GameHarness& game) {
  const Ref<RaceManager> first(NextScene(game));
  // As the track screen prepares a free run with four AI cars.
  auto request = std::make_shared<RaceData>(*RaceManager::raceData);
  request->aiNumbers = 4;
  request->LoadCompetitor();
  RaceManager::LoadRace(request);
  RaceManager& manager = NextScene(game, first);
  auto& race = RaceOf<FreeRun>(manager);
  Require(race.aiPlayers.size() == 4, "not four AI cars");
  TapIntro(game);
  const double tappedAt = game.GetWorld().Time().time;
  game.Frames(2);
  Require(!RaceManager::PauseCountdowning, "a countdown came");
  DriftCarV4& car = race.car.Get();
  // How many AI cars are in view ahead of the standing car, within `range` metres.
  const auto ahead = [&](float range) {
    int seen = 0;
    const Vec3 at = car.GetNode().Position();
    const Vec3 forward = car.GetNode().TransformDirection({0, 0, 1});
    for (const auto& ai : race.aiPlayers) {
      const Vec3 to = ai->car->GetNode().Position() - at;
      const float distance = glm::length(to);
      if (distance > 6 && distance < range && glm::dot(to / distance, forward) > 0.85f) ++seen;
    }
    return seen;
  };
  {
    RestingCameras resting(game.GetWorld());
    // The cars start spread round the lap, so the first to drive off is the one in the picture.
    Require(game.WaitFor([&] { return ahead(80) >= 1; }, 40 * 60), "the AI cars never drove off ahead");
  }
  std::printf("free run: %.1f s after the tap an AI car is ahead\n", game.GetWorld().Time().time - tappedAt);
  game.Frames(1);
  Picture(game, "1-driving-off");
  {
    RestingCameras resting(game.GetWorld());
    game.Seconds(75);
    Require(game.WaitFor([&] { return ahead(45) >= 1; }, 40 * 60), "no AI car came round again");
  }
  game.Frames(1);
  for (const auto& ai : race.aiPlayers)
    std::printf("free run: %s lapped %d times\n", ai->driver.name.c_str(), ai->ai->lap);
  for (const auto& ai : race.aiPlayers) Require(ai->ai->lap >= 1, ai->driver.name + " never lapped");
  Picture(game, "2-lapping");
  test::UiDriver ui(game);
  Require(ui.Tap("pause"), ui.LastError());
  game.Frames(20);
  Picture(game, "3-pause-pane");
  Require(ui.Tap("Replay"), ui.LastError());
  game.Seconds(2);
  Require(manager.playbackManager->ReplayCarCount() == 5, "the replay has not five cars");
}

// ---- Pausing ----

/// A solo run paused mid-drive: nothing moves while paused; the resume counts three seconds before the car goes.
void PauseAndResume(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<SoloRace>(manager);
  DriftCarV4& car = race.car.Get();
  TapIntro(game);
  game.Seconds(3.1f);
  game.Hold(Key::Up);
  game.Seconds(2.5f);
  test::UiDriver ui(game);
  Require(ui.Tap("pause"), ui.LastError());
  game.Frames(2);
  Require(RaceManager::Paused, "no pause");
  const Vec3 at = car.GetNode().Position();
  const float speed = car.speed;
  game.Seconds(2);
  Require(glm::distance(at, car.GetNode().Position()) < 0.001f, "the car moved while paused");
  std::printf("paused at %.1f km/h; 2 s later the car is %.4f m from where it was\n", speed * 3.6f,
              glm::distance(at, car.GetNode().Position()));
  Picture(game, "1-paused");
  Require(ui.Tap("Race/Resume"), ui.LastError());
  game.Seconds(1.5f);
  Require(RaceManager::Paused && glm::distance(at, car.GetNode().Position()) < 0.001f, "the resume did not wait");
  Picture(game, "2-resume-countdown");
  game.Seconds(1.6f);
  Require(!RaceManager::Paused, "still paused after 3 s");
  game.Seconds(0.5f);
  game.Release(Key::Up);
}

/// Escape during a solo start countdown leaves for the garage; a free run started next still pauses.
void EscapeThenFreeRunPauses(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  const Ref<RaceManager> leaving(manager);
  TapIntro(game);
  game.Seconds(1.5f);
  Require(RaceManager::PauseCountdowning, "no countdown");
  game.Hold(Key::Escape);
  game.Frames(2);
  game.Release(Key::Escape);
  // A race asked for while the garage still loads is refused; once it has loaded, the next one starts.
  auto request = std::make_shared<RaceData>(*RaceManager::raceData);
  request->type = RaceType::FreeRun;
  RaceManager::LoadRace(request);
  Require(game.WaitFor([&] { return !leaving.Live(); }, 300), "Escape did not leave");
  test::UiDriver ui(game);
  Require(ui.WaitForScene("Scenes/UI/Garage", 1200), "no garage after Escape");
  {
    RestingCameras resting(game.GetWorld());
    game.Seconds(3);
  }
  Require(!RaceManager::instance.Live(), "the race asked for during the load started anyway");
  game.Frames(2);
  Picture(game, "1-garage");
  RaceManager::LoadRace(request);
  RaceManager& freeRun = NextScene(game, leaving);
  RaceOf<FreeRun>(freeRun);
  TapIntro(game);
  game.Hold(Key::Up);
  game.Seconds(2);
  game.Release(Key::Up);
  Require(ui.Tap("pause"), ui.LastError());
  game.Frames(20);
  Require(RaceManager::Paused, "the free run would not pause");
}

// ---- Gymkhana ----

/// The lot's donut nearest the car's start, and the radius the car drives it at.
DonutCircle& NearestDonut(GymkhanaRace& race) {
  const Vec3 start = race.car->GetNode().Position();
  DonutCircle* donut = nullptr;
  for (const Ref<DonutCircle>& d : race.donuts) {
    DonutCircle* candidate = d.TryGet();
    if (!candidate) continue;
    if (!donut ||
        glm::distance(candidate->GetNode().Position(), start) < glm::distance(donut->GetNode().Position(), start))
      donut = candidate;
  }
  Require(donut != nullptr, "no donut on the lot");
  return *donut;
}

/// Drifting round the lot's first donut: three shares of +2.0!, then the lap's Bonus+3.3! with the combo at 1.1;
/// the combo's heat then runs out 18 s later while the car drifts wide of the ring; back in the ring, straightening
/// fails the attempt and the ring rests 3 s; and the clock ends the run at 120 s.
void GymkhanaDonut(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<GymkhanaRace>(manager);
  DriftCarV4& car = race.car.Get();
  DonutCircle& donut = NearestDonut(race);
  const Vec3 centre = donut.GetNode().Position();
  const float ring = donut.radius - donut.thinkness * 0.5f;
  const Vec3 start = car.GetNode().Position();
  TapIntro(game);
  game.Seconds(3.1f);
  World& world = game.GetWorld();
  PoppedTexts popped;
  {
    RestingCameras resting(world);
    const Vec3 in = glm::normalize(Vec3(centre.x - start.x, 0, centre.z - start.z));
    const Vec3 right(in.z, 0, -in.x);
    Require(DriveTo(game, car, centre - in * ring + right * ring * 0.7f, 9, 30 * 60), "the car never reached the ring");
  }
  // Each of the first three texts pictured as it pops, and then the bonus.
  int pictured = 0;
  bool bonus = false;
  {
    std::optional<RestingCameras> resting;
    resting.emplace(world);
    Donut(
        game, car, centre, ring,
        [&] {
          if (!popped.Look(world)) return false;
          const std::string& text = popped.texts.back();
          if (text.starts_with("Bonus")) bonus = true;
          resting.reset();
          game.Frames(2);
          Picture(game, bonus ? "4-bonus" : std::to_string(++pictured) + "-share");
          resting.emplace(world);
          return bonus;
        },
        100 * 60);
  }
  std::printf("gymkhana donut: popped %s; combo %.1f\n", popped.Joined().c_str(), race.combo);
  Require(bonus, "no lap bonus came");
  // The bonus is half a lap's points times the multiplier of the lap now begun: 3.3 after a clean first lap,
  // less when an earlier attempt failed (a failed attempt counts as a lap).
  const float multiplier = donut.GetScoreMultipliler();
  const std::string bonusText =
      "Bonus+" + MathUtils::RoundString(donut.score * 0.5f * multiplier * race.combo, 1) + "!";
  std::printf("gymkhana donut: lap %d, multiplier %.1f, expected %s\n", donut.lapCount, multiplier, bonusText.c_str());
  Require(popped.texts.size() >= 4 && popped.texts[0] == "+2.0!" && popped.texts[1] == "+2.0!" &&
              popped.texts[2] == "+2.0!" && popped.texts.back() == bonusText,
          "the donut did not pay +2.0! three times, then " + bonusText + ": " + popped.Joined());
  Require(std::abs(race.combo - 1.1f) < 0.001f, "the combo did not rise to 1.1");

  // Drift wide of the ring, which leaves it without a fault; the combo's heat runs out on its own.
  const float bonusAt = static_cast<float>(world.Time().time);
  float droppedAt = -1;
  {
    std::optional<RestingCameras> resting;
    resting.emplace(world);
    bool halfway = false;
    Donut(
        game, car, centre, donut.radius + 5,
        [&] {
          const float since = static_cast<float>(world.Time().time) - bonusAt;
          if (!halfway && since > 9) {
            halfway = true;
            resting.reset();
            game.Frames(1);
            Picture(game, "5-combo-heat-half");
            resting.emplace(world);
          }
          if (race.combo <= 1) droppedAt = since;
          return race.combo <= 1;
        },
        25 * 60);
  }
  std::printf("gymkhana: the combo of 1.1 dropped back %.2f s after the bonus\n", droppedAt);
  Require(droppedAt > 17.5f && droppedAt < 18.5f, "the combo did not lapse after 18 s");
  game.Frames(20);
  Picture(game, "6-combo-lapsed");

  // Back on the ring until a share pays, then the keys let go: the car straightens in the ring.
  {
    RestingCameras resting(world);
    Require(donut.state != DonutCircle::State::Disabled ||
                game.WaitFor([&] { return donut.state != DonutCircle::State::Disabled; }, 300),
            "the ring never came back");
    const std::size_t before = popped.texts.size();
    Donut(
        game, car, centre, ring,
        [&] {
          popped.Look(world);
          return popped.texts.size() > before && donut.state == DonutCircle::State::Acting;
        },
        60 * 60);
  }
  Require(donut.state == DonutCircle::State::Acting, "the car never got back on the ring");
  ReleaseKeys(game);
  game.Hold(Key::Down);
  Require(game.WaitFor([&] { return donut.state == DonutCircle::State::Disabled; }, 300), "straightening did not fail");
  const float failedAt = static_cast<float>(world.Time().time);
  game.Release(Key::Down);
  game.Frames(15);
  Picture(game, "7-straightened");
  game.WaitFor([&] { return donut.state != DonutCircle::State::Disabled; }, 600);
  std::printf("gymkhana: the ring rested %.2f s after straightening\n",
              static_cast<float>(world.Time().time) - failedAt);
  game.Frames(10);
  Picture(game, "8-ring-back");
  {
    RestingCameras resting(world);
    Require(game.WaitFor([&] { return race.finished; }, 130 * 60), "the clock never ended the run");
  }
  std::printf("gymkhana: the clock ended the run after %.1f s driven, %.1f points\n", race.score->drivedSeconds,
              race.score->total);
  Require(game.WaitFor([&] { return test::FindShown<GymkhanaScorePane>(world) != nullptr; }, 300), "no gymkhana pane");
  game.Seconds(3.2f);
}

// ---- Touge ----

/// Off the road with three wheels, the bar counts penalty seconds; staying off with four for over 3 s fails.
void TougeOffTheRoad(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<TougeRace>(manager);
  DriftCarV4& car = race.car.Get();
  TapIntro(game);
  game.Seconds(3.1f);
  DriveCourse(
      game, manager, car, [] { return false; }, 4 * 60);
  // Straight on and a touch right, off the road's edge, until the bar counts a penalty with three wheels off.
  RoadwayChecker& road = race.scorer->leaderRoadwayChecker.Get();
  game.Hold(Key::Up);
  game.Hold(Key::Right);
  int threeOff = 0;
  Require(game.WaitFor(
              [&] {
                if (road.lastOutCount == 3) ++threeOff;
                if (road.lastOutCount >= 3) game.Release(Key::Right);
                return race.scorer->tempPunishTime > 0.3f && road.lastOutCount >= 3;
              },
              6 * 60),
          "the car never left the road");
  game.Release(Key::Right);
  std::printf("touge: %d wheels off (three for %d frames), %.2f s of penalty running, failed %d\n", road.lastOutCount,
              threeOff, race.scorer->tempPunishTime, race.scorer->heroFail);
  Picture(game, "1-wheels-off");
  Require(!race.scorer->heroFail, "three wheels off failed the run");
  // On until all four are off, then stop there and wait.
  game.Hold(Key::Right);
  Require(game.WaitFor([&] { return road.lastOutCount == 4; }, 3 * 60), "four wheels never left the road");
  game.Release(Key::Right);
  game.Release(Key::Up);
  game.Hold(Key::Down);
  const float offAt = static_cast<float>(game.GetWorld().Time().time);
  {
    RestingCameras resting(game.GetWorld());
    Require(game.WaitFor([&] { return race.scorer->heroFail || road.lastOutCount < 4; }, 10 * 60),
            "four wheels off never failed");
  }
  std::printf("touge: four wheels off failed the run after %.2f s (%d off)\n",
              static_cast<float>(game.GetWorld().Time().time) - offAt, road.lastOutCount);
  Require(race.scorer->heroFail, "the car came back on the road before failing");
  game.Release(Key::Down);
  game.Seconds(0.8f);
}

/// Reversing straight after the go fails the run.
void TougeReversing(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<TougeRace>(manager);
  TapIntro(game);
  game.Seconds(3.1f);
  game.Hold(Key::Down);
  Require(game.WaitFor([&] { return race.scorer->heroFail; }, 5 * 60), "reversing did not fail");
  std::printf("touge: reversing failed the run %.2f s after go\n", race.scorer->timeFromStart);
  game.Release(Key::Down);
  (void)manager;
  game.Seconds(1.3f);
}

/// Asks for the ghost as the track screen's toggle does, before the race sets itself up in the scene's first frame.
TougeRace& TougeWithGhost(test::GameHarness& game) {
  Require(game.WaitFor([] { return RaceManager::instance.Live(); }, 900), "no track scene");
  RaceManager::raceData->hasGhost = true;
  GhostPlayback::TryReadDiscFor(RaceManager::raceData->track.id);
  return RaceOf<TougeRace>(NextScene(game));
}

/// A clean climb of the pass, kept as the track's ghost.
void TougeGhostRun(test::GameHarness& game) {
  TougeRace& race = TougeWithGhost(game);
  RaceManager& manager = race.manager.Get();
  TapIntro(game);
  game.Seconds(3.1f);
  {
    RestingCameras resting(game.GetWorld());
    Require(DriveCourse(game, manager, race.car.Get(), [&] { return race.scorer->IsFinished(); }),
            "the climb never ended");
  }
  Require(!race.isHeroFail, "the climb failed");
  game.Seconds(2.5f);
  Require(GhostPlayback::GetBestRecrod(race.raceData->track.id) != nullptr, "the run left no ghost");
  game.Seconds(1);  // the ghost file is written on the next frames
  std::printf("touge: the ghost run took %.2f s\n", race.scorer->leadScore->timeUsed());
}

/// A fresh start of the game on the ghost run's save: the best run drives alongside, see-through and intangible.
void TougeGhostAfterRestart(test::GameHarness& game) {
  GhostPlayback::bestMap.clear();
  TougeRace& race = TougeWithGhost(game);
  Require(race.ghost.Live(), "no ghost after the restart");
  TapIntro(game);
  game.Seconds(3.6f);  // green, and half a second standing
  RaceManager& manager = race.manager.Get();
  DriveCourse(
      game, manager, race.car.Get(), [] { return false; }, 3 * 60);
  Require(race.ghost->isGhost, "the ghost is solid");
}

// ---- Replays ----

/// A free run driven for a few seconds and its replay saved where the game keeps it.
void SaveAReplay(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  TapIntro(game);
  game.Hold(Key::Up);
  game.Seconds(4);
  game.Hold(Key::Right);
  game.Seconds(1);
  ReleaseKeys(game);
  game.Seconds(1);
  std::optional<bool> saved;
  PlaybackFile::StartWrite(PlaybackFile::DEFAULT_PATH(), *manager.playbackManager, [&](bool ok) { saved = ok; });
  Require(game.WaitFor([&] { return saved.has_value() || Nap(); }, 5000) && *saved, "the replay was not saved");
}

/// A fresh start on the saved replay's data: the settings' replay tab plays it; its intro is titled as a replay;
/// the car drives as recorded; back in the garage no replay car is left.
void LoadTheReplay(test::GameHarness& game) {
  test::UiDriver ui(game);
  Require(ui.WaitForScene("Scenes/UI/Main", 1200), "no main screen");
  NameDriver(game);
  Require(ui.Tap("Main/Settings"), ui.LastError());
  game.Frames(3);
  UISettingPane* pane = test::FindShown<UISettingPane>(game.GetWorld());
  Require(pane != nullptr, "no settings");
  pane->GotoTag(3);
  game.Frames(5);
  Require(ui.Tap("Settings/Play replay"), ui.LastError());
  Require(game.WaitFor([] { return RaceManager::instance.Live() || Nap(); }, 3000), "the replay race never came");
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<ReplayRace>(manager);
  game.Seconds(1);
  std::printf("replay: titled \"%s\", %zu car(s)\n", race.GetRaceTypeString().c_str(), race.cars.size());
  Picture(game, "1-intro");
  Require(race.cars.size() == 1 && race.cars[0].Live(), "not the recorded car");
  Ref<DriftCarV4> car = race.cars[0];
  TapIntro(game);
  game.Frames(2);
  const Vec3 early = car->GetNode().Position();
  game.Seconds(3.5f);
  std::printf("replay: the recorded car moved %.1f m in 3.5 s\n", glm::distance(early, car->GetNode().Position()));
  Picture(game, "2-playing");
  race.ReturnGarageClick();
  Require(ui.WaitForScene("Scenes/UI/Garage", 1200), "no garage");
  game.Seconds(2);
  std::vector<DriftCarV4*> cars;
  game.GetWorld().FindAll(cars);
  std::printf("garage after the replay: %zu car(s) in the world, the replay's %s\n", cars.size(),
              car.Live() ? "is still there" : "is gone");
  Require(!car.Live(), "a replay car stayed in the garage");
}

// ---- Quality and the developer modes ----

/// Opens the pause pane's settings, picks a graphics quality, closes them and resumes through the countdown.
void ChangeQuality(test::GameHarness& game, test::UiDriver& ui, const char* choice) {
  Require(ui.Tap("pause"), ui.LastError());
  game.Frames(10);
  Require(ui.Tap("Main/Settings"), ui.LastError());
  game.Frames(10);
  Require(ui.Tap(choice), ui.LastError());
  game.Frames(5);
  Require(ui.Tap("Settings/Done"), ui.LastError());
  game.Frames(10);
  Require(ui.Tap("Race/Resume"), ui.LastError());
  game.Seconds(4.2f);  // the countdown has gone: pausing works again
}

void QualityMidRace(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  auto& race = RaceOf<FreeRun>(manager);
  test::UiDriver ui(game);
  TapIntro(game);
  DriveCourse(
      game, manager, race.car.Get(), [] { return false; }, 6 * 60);
  ReleaseKeys(game);
  game.Hold(Key::Down);
  game.Seconds(3);
  game.Release(Key::Down);
  std::printf("quality at the start: %d\n", SettingData::Instance().quality);
  Picture(game, "1-as-set");
  ChangeQuality(game, ui, "Settings/Very low");
  std::printf("quality now: %d\n", SettingData::Instance().quality);
  Picture(game, "2-very-low");
  ChangeQuality(game, ui, "Settings/High");
  std::printf("quality now: %d\n", SettingData::Instance().quality);
}

/// An AI mode started by the developer entry: its intro's title, then its cars driving.
void AIMode(test::GameHarness& game) {
  RaceManager& manager = NextScene(game);
  game.Seconds(1);
  Picture(game, "intro");
  TapIntro(game);
  game.Seconds(6);
  Require(manager.currentRace.Live(), "no race");
}

/// The play screen as a player reaches it: the modes it offers.
void PlayScreen(test::GameHarness& game) {
  test::UiDriver ui(game);
  Require(ui.WaitForScene("Scenes/UI/Main", 1200), "no main screen");
  NameDriver(game);
  Require(ui.Tap("Main/Play"), ui.LastError());
  Require(ui.WaitForScene("Scenes/UI/Play"), "no play screen");
  game.Frames(30);
}

}  // namespace

void AddModesShots(std::vector<Shot>& shots) {
  const auto small = [](const char* race, const char* track) {
    test::HarnessOptions o;
    o.width = 853;
    o.height = 480;
    o.race = race;
    o.track = track;
    return o;
  };
  // The same data folder for each pair: the second shot is a fresh start of the game on the first one's save.
  const auto folder = [](const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("countersteer-tour-modes-") + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  };
  test::HarnessOptions solo = small("Solo", "1");
  solo.dataDir = folder("solo");
  shots.push_back({"modes", "1-solo", solo, SoloFromIntroToReplay});
  test::HarnessOptions restart = small("", "");
  restart.dataDir = solo.dataDir;
  shots.push_back({"modes", "1-solo-restarted", restart, SoloRewardAfterRestart});
  shots.push_back({"modes", "2-battle", small("Battle", "1"), BattleTwoRunsAndRetry});
  shots.push_back({"modes", "3-free-run", small("FreeRun", "1"), FreeRunWithFourAICars});
  shots.push_back({"modes", "4-pause", small("Solo", "1"), PauseAndResume});
  shots.push_back({"modes", "4-escape-then-free-run", small("Solo", "1"), EscapeThenFreeRunPauses});
  shots.push_back({"modes", "5-gymkhana", small("Gymkhana", "5"), GymkhanaDonut});
  shots.push_back({"modes", "6-touge-off-road", small("Touge", "4"), TougeOffTheRoad});
  shots.push_back({"modes", "6-touge-reversing", small("Touge", "4"), TougeReversing});
  test::HarnessOptions ghost = small("Touge", "4");
  ghost.dataDir = folder("ghost");
  shots.push_back({"modes", "6-touge-ghost-run", ghost, TougeGhostRun});
  shots.push_back({"modes", "6-touge-ghost-restarted", ghost, TougeGhostAfterRestart});
  test::HarnessOptions saving = small("FreeRun", "1");
  saving.dataDir = folder("replay");
  shots.push_back({"modes", "7-replay-saved", saving, SaveAReplay});
  test::HarnessOptions loading = small("", "");
  loading.dataDir = saving.dataDir;
  shots.push_back({"modes", "7-replay-loaded", loading, LoadTheReplay});
  shots.push_back({"modes", "8-quality", small("FreeRun", "1"), QualityMidRace});
  shots.push_back({"modes", "8-ai-solo", small("AI_Solo", "1"), AIMode});
  shots.push_back({"modes", "8-ai-practice", small("AI_FreeRun", "1"), AIMode});
  shots.push_back({"modes", "8-ai-battle", small("BattleAIAI", "1"), AIMode});
  shots.push_back({"modes", "8-ai-touge", small("AI_Touge", "4"), AIMode});
  shots.push_back({"modes", "8-play-screen", small("", ""), PlayScreen});
}

}  // namespace cs::tour
