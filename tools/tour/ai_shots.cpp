// The AI drivers in the whole game: the AI drifting its line on Dockside with the AI information pane over it,
// an AI practice with four AI cars (the launch, a straight, a stretch above a point's speed limit, a car nudged
// off its line and back), an AI leader chased by the player's car driven by its own AI, and the replay of a
// practice at a moment seen live.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "core/math_utils.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/ai/ai_drive_rig.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/path_point.h"
#include "events/race/battle_ai_race.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "support/ai_free_run.h"
#include "support/key_driver.h"
#include "tour.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cs::tour {

namespace {

/// Opens the AI drive rig and lets the AI drive until it reaches `distance` metres along its line (on its
/// first lap), then a little more.
void DriveTo(test::GameHarness& game, float distance) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  DriftCarAI* ai = nullptr;
  const bool driving = game.WaitFor(
      [&] {
        std::vector<AIDriveRig*> rigs;
        game.GetWorld().KeptRoot().GetAllInChildren(rigs);
        ai = rigs.empty() ? nullptr : rigs[0]->ai.TryGet();
        return ai != nullptr;
      },
      600);
  if (!driving) throw std::runtime_error("the AI never took the car");
  const bool reached = game.WaitFor(
      [&] {
        const AIPathTraversal* t = ai->GetTraversal();
        return ai->lap >= 1 && t && t->mainDistance() >= distance;
      },
      60 * 120);
  if (!reached) throw std::runtime_error("the AI never got that far");
  std::printf("ai: %.0f m, %.0f km/h, drift angle %.1f°\n", ai->GetTraversal()->mainDistance(), ai->car->speed * 3.6f,
              ai->car->angleDrift);
}

/// An AI practice on Dockside with `aiCars` AI cars besides the player's, which its own AI drives.
FreeRunAI& StartPractice(test::GameHarness& game, int aiCars) {
  return test::StartAIFreeRun(game, 1, aiCars);
}

void PrintCars(const FreeRunAI& race) {
  auto line = [](const char* who, const DriftCarV4& car, const DriftCarAI& ai) {
    std::fprintf(stderr, "%s: %.0f km/h, %.1f m off the line, drift %s %.0f°\n", who, car.speed * 3.6f,
                 MathUtils::DistanceZX(car.GetNode().Position(), ai.GetTraversal()->mainPoint()),
                 car.toggleDrift ? "on" : "off", car.angleDrift);
  };
  line("player's car", race.car.Get(), race.hai.Get());
  for (const auto& player : race.aiPlayers) line("AI car", player->car.Get(), player->ai.Get());
}

/// The choices the pane shows, as it shows them.
void PrintPane(const DriftCarAI& ai) {
  for (const AIScoreSeg& seg : ai.scoreTable().segs) {
    std::fprintf(stderr, "  %-3s path %.2f speed %.2f angle %.2f extra %.2f moveDir %.2f total %.2f\n",
                 seg.title.c_str(), seg.score_path, seg.score_speed, seg.score_angle, seg.score_extra,
                 seg.score_moveDir, seg.score_tatal());
  }
  std::fprintf(stderr, "  chosen: %s\n", DriftCarAI::Titles()[static_cast<std::size_t>(ai.lastDriveIndex)]);
}

/// Runs frames until the player's car, having drifted, is on a straight, gripping, for `seconds` in a row.
void UntilOnAStraight(test::GameHarness& game, FreeRunAI& race, float seconds) {
  float straight = 0;
  bool drifted = false;
  const bool found = game.WaitFor(
      [&] {
        const PathPoint* pp = race.hai->GetTraversal()->GetCurrent();
        drifted = drifted || race.car->toggleDrift;
        const bool onIt = pp && pp->zoneType == ZoneType::Acceleration && !race.car->toggleDrift;
        straight = onIt ? straight + 1.0f / 60 : 0;
        return straight >= seconds && drifted;
      },
      60 * 90);
  if (!found) throw std::runtime_error("the car never settled on a straight");
}

/// Loads a tandem battle on Dockside against the opponent of `difficulty`, the player in front when `heroLeads`,
/// the player's car driven by its own AI when `heroUseAI`, and runs to the go.
BattleAIRace& StartBattle(test::GameHarness& game, LevelDifficulty difficulty, bool heroLeads, bool heroUseAI) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Battle;
  request->track = *DataManager::Database()->dBTracks.GetTrack(1);
  request->difficulty = difficulty;
  request->firstHead = heroLeads;
  request->LoadCompetitor();
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 600))
    throw std::runtime_error("the battle never loaded");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  if (!race || !manager.Intro) throw std::runtime_error("not a battle");
  race->heroUseAI = heroUseAI;
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->state == BattleAIRace::State::InTrack; }, 600))
    throw std::runtime_error("no go");
  return *race;
}

/// The race camera's view from above, where both cars of a battle are in sight.
void FromAbove(test::GameHarness& game) {
  RaceManager& manager = RaceManager::instance.Get();
  if (!manager.driftCamera) throw std::runtime_error("no race camera");
  manager.driftCamera->type = CAMERA_TYPE::HELICOPTER;
  manager.driftCamera->SetCamera();
  game.Frames(2);
}

void PrintBattle(const BattleAIRace& race) {
  const DriftCarV4& hero = race.heroCar.Get();
  const DriftCarV4& ai = race.aiCar.Get();
  std::fprintf(stderr, "player %.0f km/h, AI (%.0f N·m) %.0f km/h drift %.0f°, %.1f m apart\n", hero.speed * 3.6f,
               ai.engine.maxTorque, ai.speed * 3.6f, ai.angleDrift,
               glm::distance(hero.GetNode().Position(), ai.GetNode().Position()));
}

}  // namespace

void AddAIShots(std::vector<Shot>& shots) {
  const test::HarnessOptions rig{.draw = true, .width = 853, .height = 480, .scene = AIDriveRig::kScene};
  // Deep in the first, right-hand bend.
  shots.push_back({"ai", "dockside-right-bend", rig, [](test::GameHarness& game) { DriveTo(game, 160); }});
  // The swap into the left-hander that follows.
  shots.push_back({"ai", "dockside-swap", rig, [](test::GameHarness& game) { DriveTo(game, 246); }});

  const test::HarnessOptions practice{.draw = true, .width = 853, .height = 480, .race = "FreeRun", .track = "1"};
  // All five cars set off at once.
  shots.push_back({"ai", "practice-launch", practice, [](test::GameHarness& game) {
                     FreeRunAI& race = StartPractice(game, 4);
                     game.Seconds(2.5f);
                     PrintCars(race);
                   }});
  // Straightened out on a straight, the pane's rows still changing.
  shots.push_back({"ai", "practice-straight", practice, [](test::GameHarness& game) {
                     FreeRunAI& race = StartPractice(game, 4);
                     UntilOnAStraight(game, race, 1.0f);
                     PrintCars(race);
                     PrintPane(race.hai.Get());
                   }});
  // Above the speed limit of the point it is on: the three throttle rows read zero.
  shots.push_back({"ai", "practice-speed-limit", practice, [](test::GameHarness& game) {
                     FreeRunAI& race = StartPractice(game, 4);
                     const bool over = game.WaitFor(
                         [&] {
                           const PathPoint* pp = race.hai->GetTraversal()->GetCurrent();
                           return pp && pp->limitSpeed > 0 && race.car->speed > pp->limitSpeed / 3.6f + 0.5f &&
                                  race.hai->lap >= 1;
                         },
                         60 * 90);
                     if (!over) throw std::runtime_error("the car never ran above a speed limit");
                     game.Frames(1);
                     const PathPoint* pp = race.hai->GetTraversal()->GetCurrent();
                     std::fprintf(stderr, "point %d limit %.0f km/h, car %.0f km/h\n", pp->index, pp->limitSpeed,
                                  race.car->speed * 3.6f);
                     PrintPane(race.hai.Get());
                   }});
  // A bump from the side on a straight, and the car a moment later, then driven back onto its line.
  for (const float after : {0.5f, 3.0f}) {
    shots.push_back(
        {"ai", after < 1 ? "practice-nudged" : "practice-nudged-back", practice, [after](test::GameHarness& game) {
           FreeRunAI& race = StartPractice(game, 4);
           UntilOnAStraight(game, race, 0.5f);
           DriftCarV4& car = race.car.Get();
           car.SetExtraForce(car.GetNode().TransformDirection(kRight) * 8.0f, false);
           game.Seconds(after);
           PrintCars(race);
         }});
  }
  // The player's car, driven by its own AI, chasing an AI leader a few seconds after the go.
  shots.push_back({"ai", "battle-chase", practice, [](test::GameHarness& game) {
                     BattleAIRace& race = StartBattle(game, LevelDifficulty::NORMAL, false, true);
                     game.Seconds(9);
                     const DriftCarV4& hero = race.heroCar.Get();
                     const DriftCarV4& leader = race.aiCar.Get();
                     std::fprintf(stderr, "leader %.0f km/h drift %.0f°, chaser %.0f km/h, %.1f m apart\n",
                                  leader.speed * 3.6f, leader.angleDrift, hero.speed * 3.6f,
                                  glm::distance(hero.GetNode().Position(), leader.GetNode().Position()));
                   }});
  // The player leads and stays off the throttle at the go: five seconds on, the AI chaser has only inched forward
  // and holds its brake short of the leader's bumper.
  shots.push_back({"ai", "lead-standing", practice, [](test::GameHarness& game) {
                     BattleAIRace& race = StartBattle(game, LevelDifficulty::EASY, true, false);
                     PrintBattle(race);
                     const Vec3 from = race.aiCar->GetNode().Position();
                     float fastest = 0;
                     for (int f = 0; f < 5 * 60; ++f) {
                       game.Frames(1);
                       fastest = std::max(fastest, race.aiCar->speed * 3.6f);
                     }
                     std::fprintf(stderr, "the chaser's fastest in 5 s: %.1f km/h, %.2f m inched\n", fastest,
                                  glm::distance(from, race.aiCar->GetNode().Position()));
                     FromAbove(game);
                     PrintBattle(race);
                   }});
  // The player leads, driving with the keys: ten seconds on, the chaser follows a few metres behind.
  shots.push_back({"ai", "lead-driving", practice, [](test::GameHarness& game) {
                     BattleAIRace& race = StartBattle(game, LevelDifficulty::EASY, true, false);
                     auto path = RaceManager::instance->scorerPath();
                     if (!path) throw std::runtime_error("no course");
                     test::KeyDriver driver(game, race.heroCar.Get(), *path->points, 0.2f);
                     for (int f = 0; f < 10 * 60; ++f) driver.Step();
                     FromAbove(game);
                     PrintBattle(race);
                   }});
  // An AI leader of the weakest class and one of the strongest, three seconds after the go, seen from the
  // player's car standing on its spot: the strong one is much further down the road.
  for (const bool strong : {false, true}) {
    shots.push_back({"ai", strong ? "launch-strong" : "launch-weak", practice, [strong](test::GameHarness& game) {
                       BattleAIRace& race =
                           StartBattle(game, strong ? LevelDifficulty::HARD : LevelDifficulty::EASY, false, false);
                       game.Seconds(3);
                       PrintBattle(race);
                     }});
  }
  // A practice seen live after twelve seconds, and its replay wound back to that moment from later on.
  for (const bool replay : {false, true}) {
    shots.push_back({"ai", replay ? "replay-seen" : "replay-live", practice, [replay](test::GameHarness& game) {
                       FreeRunAI& race = StartPractice(game, 2);
                       RaceManager& manager = RaceManager::instance.Get();
                       PlaybackManager& pm = *manager.playbackManager;
                       // Every tyre-mark section laid meanwhile lies under one of the cars.
                       Skidmarks* marks = manager.skidmarks.TryGet();
                       int markAt = marks ? marks->markIndex : 0, laid = 0, stray = 0;
                       std::vector<Ref<DriftCarV4>> cars{race.car};
                       for (const auto& player : race.aiPlayers) cars.push_back(player->car);
                       game.WaitFor(
                           [&] {
                             for (; marks && markAt != marks->markIndex; markAt = (markAt + 1) % marks->MAX_MARKS) {
                               ++laid;
                               const Vec3 at = marks->skidmarks[static_cast<std::size_t>(markAt)].Pos;
                               bool under = false;
                               for (const auto& car : cars)
                                 under = under || glm::distance(at, car->GetNode().Position()) < 3.5f;
                               if (!under) ++stray;
                             }
                             return manager.recordInterval == 0 && pm.tail >= 12;
                           },
                           60 * 30);
                       std::fprintf(stderr, "%d tyre-mark sections laid, %d away from every car\n", laid, stray);
                       const float moment = pm.tail;
                       if (replay) {
                         game.Seconds(4);
                         race.PlaybackClick();
                         game.Frames(2);
                         pm.Seek(moment, true);
                         game.Frames(1);
                       }
                       std::fprintf(stderr, "at %.2f s of the recording\n", moment);
                       PrintCars(race);
                     }});
  }
}

}  // namespace cs::tour
