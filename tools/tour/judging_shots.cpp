// Tour shots of the course judges at work in runs driven with the keys: the zone items and the result pane of a
// clean solo run on Dockside, a pause inside a zone, a turn straightened halfway, a transition flicked, the boxes of
// a clipping row brushed, a wall zone drifted close, wheels off the road, a standing start, and the chase of a
// battle. Each shot prints the figures it stands for.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/pop_out_text.h"
#include "core/math_utils.h"
#include "driving.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/course/big_fail.h"
#include "events/course/chase_line.h"
#include "events/course/clipping.h"
#include "events/course/path_point.h"
#include "events/course/roadway_checker.h"
#include "events/course/touch_and_go.h"
#include "events/course/wall_zone_text.h"
#include "events/race/battle_ai_race.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/zone_segments.h"
#include "support/key_driver.h"
#include "tour.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/screen_terms.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs::tour {
namespace {

constexpr int kLongestRun = 200 * 60;  // frames

/// Prints a line of figures at once, so that a shot cut short still leaves them.
template <class... Args>
void Say(const char* format, Args... args) {
  std::printf(format, args...);
  std::fflush(stdout);
}

/// The track scene's controller once its race is set up.
RaceManager& Scene(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 900)) throw std::runtime_error("no track scene");
  game.Frames(1);
  return RaceManager::instance.Get();
}

/// A race started directly skips the start-up that draws the popups' captions: draw them as it would.
void DrawCaptions(test::GameHarness& game) {
  ScreenTerms::RegisterSources();
  if (!TextToTexture::Regernerate(game.GetWorld())) throw std::runtime_error("no atlas template");
  if (!game.WaitFor([] { return TextToTexture::IsCompleted(); }, 10)) throw std::runtime_error("the atlas never came");
}

/// A solo run on Dockside past the countdown, with the key driver at the wheel.
struct SoloRun {
  RaceManager* manager = nullptr;
  SoloRace* race = nullptr;
  std::unique_ptr<test::KeyDriver> driver;

  DriftCarV4& Car() const { return race->car.Get(); }
  DriftRaceScorer& Scorer() const { return *race->scorer; }
  /// The zone's live form, or null.
  const SegmentScoreForm* Zone(int zoneIndex) const {
    if (!race->scorer || !race->scorer->segments) return nullptr;
    for (const auto& zone : race->scorer->segments->segments)
      if (zone && zone->zoneIndex == zoneIndex) return static_cast<const PathSegment&>(*zone).score.get();
    return nullptr;
  }
  /// The zone the car is in by the course path, 0 between zones.
  int ZoneHere() const { return driver->Nearest().zoneIndex; }
};

SoloRun StartSolo(test::GameHarness& game) {
  SoloRun run;
  run.manager = &Scene(game);
  run.race = dynamic_cast<SoloRace*>(run.manager->currentRace.TryGet());
  if (!run.race || !run.race->car || !run.race->scorer) throw std::runtime_error("no solo race");
  DrawCaptions(game);
  run.manager->Intro->Begin();
  game.Seconds(3.1f);
  auto path = run.manager->scorerPath();
  if (!path) throw std::runtime_error("no course path");
  run.driver = std::make_unique<test::KeyDriver>(game, run.Car(), *path->points, 0.2f);
  return run;
}

/// Drives on until `done`, the cameras resting; throws `what` when it never comes.
void DriveUntil(test::GameHarness& game, SoloRun& run, const std::function<bool()>& done, const char* what,
                int maxFrames = kLongestRun) {
  RestingCameras resting(game.GetWorld());
  if (!run.driver->DriveUntil([&] { return done() || run.race->finished; }, maxFrames) || !done())
    throw std::runtime_error(what);
}

std::string Figures(const SegmentScoreForm& z) {
  char line[200];
  std::snprintf(line, sizeof line,
                "S%d type %d: speed %.1f (%.1f km/h) angle %.1f fluency %.1f flick %.1f boxes %.1f point %.1f wall "
                "%.1f wheels %.1f fail %d total %.1f",
                z.zoneIndex, static_cast<int>(z.zoneType), z.speed, z._avgSpeed, z.angle, z.fluency,
                z.perfectTransition, z.clippingZone, z.clippingPoint, z.touchAndGo, z.wheelsOut(),
                static_cast<int>(z.failType), z.Total());
  return line;
}

/// Prints the run's zone rows and whether they add up to its final score.
void PrintRun(const SoloRun& run, const char* name) {
  const CircuitScoreForm& form = *run.Scorer().leadScore;
  float sum = 0;
  for (const auto& zone : form.segments) {
    Say("%s: %s\n", name, Figures(*zone).c_str());
    sum += MathUtils::RoundHalfEven(zone->Total() * 10) / 10.0f;
  }
  Say("%s: %zu zones, rows add up to %.1f, final %.1f, big fail %d\n", name, form.segments.size(), sum, form.finalScore,
      static_cast<int>(form.bigFail));
}

/// A clean run to the finish: how many zone items the HUD made, then the result pane.
void CleanRunPane(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  DriveUntil(
      game, run, [&] { return run.race->finished; }, "the run never finished");
  std::vector<SessionScoreItem*> items;
  game.GetWorld().FindAll(items);
  Say("clean run: %zu zone items on the HUD for %zu zones\n", items.size(), run.Scorer().segments->segments.size());
  PrintRun(run, "clean run");
  if (!game.WaitFor([&] { return game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>() != nullptr; }, 900))
    throw std::runtime_error("no result pane");
  game.Seconds(3.5f);
}

/// Mid-run, the item of the zone being driven: the fourth zone, a left-hander.
void CleanRunItem(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  DriveUntil(
      game, run, [&] { return run.ZoneHere() == 4; }, "zone 4 never came");
  run.driver->DriveUntil([] { return false; }, 90);
  const SegmentScoreForm* zone = run.Zone(4);
  if (zone) Say("clean run, in zone 4: %s\n", Figures(*zone).c_str());
}

/// The first zone, the launch straight: the game is paused for three seconds halfway along it, then resumed, and
/// its item shows the speed it was driven at once it is left.
void PauseInsideAZone(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  DriveUntil(
      game, run, [&] { return run.ZoneHere() == 1 && run.driver->Nearest().mainDist > 55; }, "zone 1 never came");
  const SegmentScoreForm* zone = run.Zone(1);
  if (!zone) throw std::runtime_error("no zone 1");
  Say("pause: before, %s\n", Figures(*zone).c_str());
  run.driver->ReleaseAll();
  run.manager->Pause();
  game.Seconds(3);
  // The pause pane's resume, as its button does: the countdown, then the run goes on.
  std::vector<PausePane*> panes;
  game.GetWorld().FindAll(panes);
  if (panes.empty()) throw std::runtime_error("no pause pane");
  panes.front()->Resume();
  game.WaitFor([] { return !RaceManager::Paused && !RaceManager::PauseCountdowning; }, 10 * 60);
  Say("pause: after the pause, %s\n", Figures(*zone).c_str());
  DriveUntil(
      game, run, [&] { return zone->past; }, "zone 1 never ended");
  run.driver->DriveUntil([] { return false; }, 20);
  Say("pause: at its end, %s\n", Figures(*zone).c_str());
}

/// In the first right-hander, a second into the slide, the player steers out of it and the car grips: the zone
/// fails "Straighten", its boxes turn red and the tip shows.
void StraightenAndLeave(test::GameHarness& game, SoloRun& run) {
  DriveUntil(
      game, run, [&] { return run.ZoneHere() == 2 && run.Car().toggleDrift; }, "the first turn never came");
  run.driver->DriveUntil([] { return false; }, 60);
  run.driver->ReleaseAll();
  const SegmentScoreForm* zone = run.Zone(2);
  if (!zone) throw std::runtime_error("no zone 2");
  DriftCarV4& car = run.Car();
  // Off the throttle and onto the brake, the wheel turned into the bend only if the tail swings back too far,
  // until the car grips again.
  const bool failed = game.WaitFor(
      [&] {
        game.Hold(Key::Down);
        car.angleDrift < 8 ? game.Hold(Key::Right) : game.Release(Key::Right);
        return zone->failed();
      },
      4 * 60);
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) game.Release(k);
  Say("straighten: zone 2 %s after the slide ended at %.1f°\n", Figures(*zone).c_str(), car.angleDrift);
  if (!failed || zone->failType != SegmentFailType::Straighten) throw std::runtime_error("the turn did not fail");
}

void StraightenMidTurn(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  StraightenAndLeave(game, run);
  game.Hold(Key::Up);
  game.Frames(8);
  game.Release(Key::Up);
}

void StraightenThenFinish(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  StraightenAndLeave(game, run);
  DriveUntil(
      game, run, [&] { return run.race->finished; }, "the run never finished");
  PrintRun(run, "straightened run");
  if (!game.WaitFor([&] { return game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>() != nullptr; }, 900))
    throw std::runtime_error("no result pane");
  game.Seconds(3.5f);
}

/// The first transition flicked through: the perfect-transition popup.
void TransitionFlick(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  Popup::PopupBase& popup = run.manager->popups->perfectTransitionScore.Get();
  DriveUntil(
      game, run, [&] { return popup.GetNode().ActiveInHierarchy() && popup.duration > 0; },
      "no transition paid its flick");
  for (int zone : {3, 5, 7})
    if (const SegmentScoreForm* form = run.Zone(zone)) Say("flick: %s\n", Figures(*form).c_str());
  game.Seconds(0.25f);
}

/// The course point nearest `p` on the ground plane.
std::size_t NearestCoursePoint(Vec3 p) {
  const PathPoints& points = *RaceManager::instance->scorerPath()->points;
  std::size_t best = 0;
  float bestDist = 1e9f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = MathUtils::DistanceZX(points[i].position, p);
    if (d < bestDist) bestDist = d, best = i;
  }
  return best;
}

/// How far `p` stands to the right of the course line (negative: to its left), at the course point nearest it.
float LateralOffset(Vec3 p) {
  const PathPoints& points = *RaceManager::instance->scorerPath()->points;
  const std::size_t best = NearestCoursePoint(p);
  const Vec3 a = points[best].position, b = points[(best + 1) % points.size()].position;
  Vec3 along = b - a;
  along.y = 0;
  const Vec3 right = glm::normalize(glm::cross(kUp, along));
  Vec3 off = p - a;
  off.y = 0;
  return glm::dot(off, right);
}

/// The first turn driven on its inside, where its row of ten boxes stands: each box brushed turns green with
/// "+1!", and all ten add "Bonus+5!".
void ClippingRow(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  const Ref<ClippingZone> row =
      run.Scorer().clippingZones.empty() ? Ref<ClippingZone>{} : run.Scorer().clippingZones[0];
  if (!row) throw std::runtime_error("no clipping row");
  PoppedTexts popped;
  auto hits = [&] {
    int n = 0;
    for (const auto& box : row->boxes) n += box && box->hitted;
    return n;
  };
  const SegmentScoreForm* zone = run.Zone(row->zoneIndex);
  const float inside = 4.0f;  // m right of the course line: the body brushes the boxes
  std::vector<float> nearest(row->boxes.size(), 1e9f);
  if (row->boxes.empty() || !row->boxes.front()) throw std::runtime_error("the row has no boxes");
  const float firstBox =
      (*run.manager->scorerPath()->points)[NearestCoursePoint(row->boxes.front()->originPos)].mainDist;
  {
    std::optional<RestingCameras> resting(std::in_place, game.GetWorld());
    bool halfTaken = false;
    run.driver->DriveUntil(
        [&] {
          popped.Look(game.GetWorld());
          // Onto the inside line 30 m before the first box, back to the middle once the zone is over.
          const PathPoint& here = run.driver->Nearest();
          const bool near = here.mainDist > firstBox - 30 && !(zone && zone->past);
          run.driver->SetLineOffset(near ? inside : 0);
          if (near) resting.reset();  // the cameras draw along the row
          if (!halfTaken && hits() >= 5) {
            halfTaken = true;
            Picture(game, "half");
          }
          for (std::size_t i = 0; i < row->boxes.size(); ++i)
            if (const ClippingPointStripBox* box = row->boxes[i].TryGet())
              nearest[i] = std::min(nearest[i], MathUtils::DistanceZX(run.Car().GetNode().Position(), box->originPos));
          return popped.Count("Bonus+5!") > 0 || (zone && zone->past);
        },
        kLongestRun);
  }
  std::string all;
  for (const std::string& t : popped.texts) all += t + " ";
  for (std::size_t i = 0; i < row->boxes.size(); ++i) {
    const ClippingPointStripBox* box = row->boxes[i].TryGet();
    if (!box) continue;
    Say("clipping row: box %zu %s, %.1f m right of the course line, the car's middle came within %.1f m\n", i,
        box->hitted ? "hit" : "missed", LateralOffset(box->originPos), nearest[i]);
  }
  Say("clipping row: %d of %zu boxes hit, zone pays %.1f; popped %s\n", hits(), row->boxes.size(),
      zone ? zone->clippingZone : -1.0f, all.c_str());
  game.Frames(6);
}

/// The wall zone driven at its wall: the line and the live label, then the gold popup as the car leaves it.
void WallZone(test::GameHarness& game, bool popup) {
  SoloRun run = StartSolo(game);
  const Ref<TouchAndGo> wall = run.Scorer().touchAndGos.empty() ? Ref<TouchAndGo>{} : run.Scorer().touchAndGos[0];
  if (!wall) throw std::runtime_error("no wall zone");
  Popup::PopupBase& score = run.manager->popups->wallZoneScore.Get();
  const SegmentScoreForm* zone = run.Zone(wall->zoneIndex);
  const float offset = 4.3f;  // m left of the course line: the tail swings within half a metre of the wall
  // Up to the wall zone with the cameras resting, then along the wall with them drawing, as the label follows
  // the car on the screen.
  DriveUntil(
      game, run, [&] { return run.ZoneHere() == wall->zoneIndex - 1; }, "the wall zone never came");
  run.driver->DriveUntil(
      [&] {
        const PathPoint& here = run.driver->Nearest();
        run.driver->SetLineOffset(here.zoneIndex == wall->zoneIndex ? -offset : 0);
        if (popup) return (score.GetNode().ActiveInHierarchy() && score.duration > 0) || wall->past || zone->past;
        return wall->minDist < 0.5f && wall->wallZoneText && wall->wallZoneText->GetNode().ActiveInHierarchy() &&
               wall->line && wall->line->Enabled();
      },
      kLongestRun);
  Say("wall zone: nearest %.0f cm; zone %s\n", wall->minDist * 100, zone ? Figures(*zone).c_str() : "-");
  if (wall->wallZoneText) {
    const WallZoneText& label = wall->wallZoneText.Get();
    const Vec3 at = label.GetNode().Position();
    Say("wall zone: label %s cm, %s°, %s km/h at (%.0f, %.0f), drawn at (%.0f, %.0f); line %d\n",
        label.distanceText.c_str(), label.angleText.c_str(), label.speedText.c_str(), label.screenPosition.x,
        label.screenPosition.y, at.x, at.y, wall->line && wall->line->Enabled());
  }
  game.Frames(popup ? 20 : 1);
}

/// The wall zone drifted close seen through a follow view: the view would stand beyond the wall as the tail swings
/// toward it, and is pulled in onto the wall's face instead, so the wall never hides the car. Counts the frames the
/// view stood on the wall, and any frame whose sight line from the car crossed it.
void WallFollow(test::GameHarness& game, CAMERA_TYPE view) {
  SoloRun run = StartSolo(game);
  const Ref<TouchAndGo> wall = run.Scorer().touchAndGos.empty() ? Ref<TouchAndGo>{} : run.Scorer().touchAndGos[0];
  if (!wall) throw std::runtime_error("no wall zone");
  DriveUntil(
      game, run, [&] { return run.ZoneHere() == wall->zoneIndex - 1; }, "the wall zone never came");
  const SegmentScoreForm* zone = run.Zone(wall->zoneIndex);
  DriftCamera& rig = DriftCamera::instance.Get();
  rig.type = view;
  rig.SetCamera();
  const PhysicsWorld& physics = PhysicsSystem::Of(game.GetWorld())->Physics();
  const LayerMask walls = PhysicsLayers::Bit(PhysicsLayers::Index("Wall"));
  std::vector<RayHit> hits;
  int onWall = 0, hidden = 0, frames = 0;
  const float offset = 4.3f;  // m left of the course line, as for the label
  run.driver->DriveUntil(
      [&] {
        const PathPoint& here = run.driver->Nearest();
        run.driver->SetLineOffset(here.zoneIndex == wall->zoneIndex ? -offset : 0);
        if (here.zoneIndex == wall->zoneIndex) {
          ++frames;
          const Vec3 from = run.Car().GetNode().Position(), to = rig.camWraper().Position();
          const float length = glm::distance(from, to);
          if (length > 0.01f) {
            const Vec3 direction = (to - from) / length;
            physics.RaycastAll(from, direction, length + 1, walls, hits);
            for (const RayHit& hit : hits) {
              if (hit.distance <= 0.3f) continue;
              if (hit.distance < length - 0.05f) ++hidden;
              if (std::abs(hit.distance - length) <= 0.05f) ++onWall;
              break;
            }
          }
        }
        return (onWall >= 20 && wall->minDist < 0.6f) || wall->past || (zone && zone->past);
      },
      kLongestRun);
  Say("wall follow: %d frames in the wall zone, the view on the wall's face in %d, the car hidden in %d; nearest "
      "%.0f cm\n",
      frames, onWall, hidden, wall->minDist * 100);
  if (hidden > 0) throw std::runtime_error("the wall hid the car");
  game.Frames(1);
}

/// Up the launch straight and two wheels off its right-hand edge: the costs pop at the wheels.
void TwoWheelsOff(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  run.driver->DriveUntil([] { return false; }, 90);
  run.driver->ReleaseAll();
  const Ref<RoadwayChecker> checker = run.Scorer().leaderRoadwayChecker;
  if (!checker) throw std::runtime_error("no road check");
  PoppedTexts popped;
  game.Hold(Key::Up);
  game.Hold(Key::Right);
  game.WaitFor([&] { return checker->lastOutCount >= 2; }, 3 * 60);
  game.Release(Key::Right);
  game.Hold(Key::Left);
  game.WaitFor([&] { return checker->lastOutCount <= 2; }, 60);
  game.Release(Key::Left);
  // Straight on, two wheels over the edge, for a second.
  int frames = 0;
  const float before = checker->outOfRoadTimes[1];
  for (; frames < 60; ++frames) {
    game.Frames(1);
    popped.Look(game.GetWorld());
  }
  const float twoOut = checker->outOfRoadTimes[1] - before;
  const SegmentScoreForm* zone = run.Zone(1);
  std::string all;
  for (const std::string& t : popped.texts) all += t + " ";
  Say("two wheels off: %.2f s with two out in 1 s, zone 1 costs %.2f (%.2f a second); popped %s\n", twoOut,
      zone ? zone->twoWheelOut : 0,
      zone && checker->outOfRoadTimes[1] > 0 ? zone->twoWheelOut / checker->outOfRoadTimes[1] : 0, all.c_str());
  game.Release(Key::Up);
}

/// Off the road with all four wheels for over a second: the run ends off track, scoring nothing.
void OffTrack(test::GameHarness& game) {
  SoloRun run = StartSolo(game);
  run.driver->DriveUntil([] { return false; }, 90);
  run.driver->ReleaseAll();
  game.Hold(Key::Up);
  game.Hold(Key::Right);
  game.Frames(50);
  game.Release(Key::Right);
  const bool ended = game.WaitFor([&] { return run.race->finished; }, 6 * 60);
  game.Release(Key::Up);
  const CircuitScoreForm& form = *run.Scorer().leadScore;
  Say("off track: ended %d, big fail %d, final %.1f\n", ended, static_cast<int>(form.bigFail), form.finalScore);
  if (!ended || form.bigFail != BigFailType::OffTrack) throw std::runtime_error("the run did not end off track");
  game.Seconds(0.6f);
}

/// Green, and the car stays where it stands: after four seconds the run fails too slow.
void IdleAtTheGo(test::GameHarness& game) {
  RaceManager& manager = Scene(game);
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->scorer) throw std::runtime_error("no solo race");
  manager.Intro->Begin();
  game.Seconds(3.1f);
  int frames = 0;
  const bool ended = game.WaitFor([&] { return ++frames, race->finished; }, 10 * 60);
  Say("idle at the go: failed %d after %.2f s, big fail %d\n", ended, frames / 60.0f,
      static_cast<int>(race->scorer->leadScore->bigFail));
  if (!ended || race->scorer->leadScore->bigFail != BigFailType::TooSlow) throw std::runtime_error("no too-slow fail");
  game.Seconds(0.6f);
}

/// A battle where the player chases first: the key driver follows the leading AI (for the card it drives at it),
/// the dot and the distance label show; `moment` says when the picture is taken.
enum class ChaseMoment { Close, Card, Flip };

void Chase(test::GameHarness& game, ChaseMoment moment) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 900)) throw std::runtime_error("no track scene");
  // Loaded again as a player who chose to chase first, so that the race is set up that way from the start.
  RaceManager::raceData->firstHead = false;
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(RaceManager::raceData);
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance != previous; }, 900))
    throw std::runtime_error("the chase did not load");
  RaceManager& manager = Scene(game);
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  if (!race || !race->heroCar || !race->scorer) throw std::runtime_error("no battle");
  DrawCaptions(game);
  // The throttle is held through the countdown, so that the car sets off with the stronger leader. Then, but for
  // the card, where the driver makes for the leader's bumper, the leader is followed closely, swinging over as it
  // does.
  game.Hold(Key::Up);
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->state == BattleAIRace::State::InTrack; }, 10 * 60))
    throw std::runtime_error("no go");
  if (race->heroIsHeadCar) throw std::runtime_error("the player leads");
  auto path = manager.scorerPath();
  test::KeyDriver driver(game, race->heroCar.Get(), *path->points, 0.2f);
  if (moment != ChaseMoment::Card) driver.Follow(&race->aiCar.Get(), 5);
  DriftRaceScorer& scorer = *race->scorer;
  const Ref<ChaseLine> line = scorer.chaseLine;
  if (!line) throw std::runtime_error("no chase line");
  Popup::PopupBase& mimic = manager.popups->mimickingScore.Get();
  float lastScore = 0;
  int paidFar = 0, paidNear = 0;
  float nearGain = 0, farGain = 0;
  float nearestInTurns = std::numeric_limits<float>::infinity();
  float lastSync = 0, leaderFlip = 0, chaserFlip = 0;
  if (moment == ChaseMoment::Card) {
    // Out to bump the leader where it slows for the first bend: the throttle held, eased to close in gently.
    RestingCameras resting(game.GetWorld());
    DriftCarV4& car = race->heroCar.Get();
    const DriftCarV4& leader = race->aiCar.Get();
    float approach = 0;  // km/h over the leader's speed just before the touch
    bool nudged = false;
    for (int f = 0; f < 20 * 60 && !nudged; ++f) {
      approach = (car.speed - leader.speed) * 3.6f;
      driver.StepAt(leader, 8);
      nudged = scorer.chaserYellow.IsYellow();
    }
    driver.ReleaseAll();
    if (!nudged) throw std::runtime_error("the chaser never touched the leader");
    Say("chase: nudged the leader at %.1f km/h over its speed, chaser card %d (shown %d), ramming cost %.1f, "
        "chaser fail %d\n",
        approach, scorer.chaserYellow.IsYellow(), scorer.chaserYellow.CardShown(), scorer.chasScore->hitcar,
        static_cast<int>(scorer.chasScore->bigFail));
  } else {
    RestingCameras resting(game.GetWorld());  // the cameras draw again for the picture
    const bool seen = driver.DriveUntil(
        [&] {
          const float score = scorer.chasScore ? scorer.chasScore->chaseScore : 0;
          const float gain = score - lastScore;
          lastScore = score;
          if (gain > 0 && line->distance > 20) ++paidFar;
          if (gain > 0 && line->distance < 8) ++paidNear, nearGain += gain;
          if (gain > 0 && line->distance >= 8 && line->distance <= 20) farGain += gain;
          switch (moment) {
            case ChaseMoment::Close:
              if (driver.Nearest().zoneIndex >= 2) nearestInTurns = std::min(nearestInTurns, line->distance);
              return line->distance < 15 && line->textShown && driver.Nearest().zoneIndex >= 2;
            case ChaseMoment::Flip: {
              // The bonus of a flip in step with the leader's, not of a drift started with it.
              const float sync = scorer.chasScore ? scorer.chasScore->flipSyncScore : 0;
              const bool flipped = scorer.leaderFlippingTime != leaderFlip || scorer.chaserFlippingTime != chaserFlip;
              const bool flipBonus = sync > lastSync && flipped;
              lastSync = sync;
              leaderFlip = scorer.leaderFlippingTime;
              chaserFlip = scorer.chaserFlippingTime;
              if (flipped)
                Say("flips: leader at %.2f s, chaser at %.2f s, %.1f m\n", leaderFlip, chaserFlip, line->distance);
              return flipBonus && mimic.GetNode().ActiveInHierarchy() && mimic.duration > 0;
            }
            case ChaseMoment::Card:
              break;
          }
          return false;
        },
        kLongestRun);
    if (!seen && moment == ChaseMoment::Flip) throw std::runtime_error("no flip in step with the leader's");
    if (moment == ChaseMoment::Flip) driver.DriveUntil([] { return false; }, 15);  // the popup springs to size
  }
  if (moment == ChaseMoment::Card) game.Seconds(0.5f);  // the card floats over the player's car
  if (moment == ChaseMoment::Close)
    Say("chase: nearest %.1f m behind the leader from the first turn on\n", nearestInTurns);
  Say("chase: distance %.1f m, label \"%s\" shown %d, chase %.1f (paid beyond 20 m %d times; %.1f paid "
      "under 8 m in %d points, %.1f from 8 to 20 m), flip sync %.1f, leader card %d\n",
      line->distance, line->text.c_str(), line->textShown, scorer.chasScore->chaseScore, paidFar, nearGain, paidNear,
      farGain, scorer.chasScore->flipSyncScore, scorer.leaderYellow.IsYellow());
  if (moment != ChaseMoment::Card) game.Frames(2);
}

}  // namespace

void AddJudgingShots(std::vector<Shot>& shots) {
  const test::HarnessOptions solo{.width = 853, .height = 480, .race = "Solo", .track = "1"};
  const test::HarnessOptions battle{.width = 853, .height = 480, .race = "Battle", .track = "1"};
  shots.push_back({"judging", "clean-item", solo, CleanRunItem});
  shots.push_back({"judging", "clean-pane", solo, CleanRunPane});
  shots.push_back({"judging", "pause-speed", solo, PauseInsideAZone});
  shots.push_back({"judging", "straighten", solo, StraightenMidTurn});
  shots.push_back({"judging", "straighten-pane", solo, StraightenThenFinish});
  shots.push_back({"judging", "transition-flick", solo, TransitionFlick});
  shots.push_back({"judging", "clipping-row", solo, ClippingRow});
  shots.push_back({"judging", "wall-label", solo, [](test::GameHarness& g) { WallZone(g, false); }});
  shots.push_back({"judging", "wall-popup", solo, [](test::GameHarness& g) { WallZone(g, true); }});
  shots.push_back(
      {"judging", "wall-follow-far", solo, [](test::GameHarness& g) { WallFollow(g, CAMERA_TYPE::FOLLOW_FAR); }});
  shots.push_back({"judging", "two-wheels-off", solo, TwoWheelsOff});
  shots.push_back({"judging", "off-track", solo, OffTrack});
  shots.push_back({"judging", "idle-too-slow", solo, IdleAtTheGo});
  shots.push_back({"judging", "chase-close", battle, [](test::GameHarness& g) { Chase(g, ChaseMoment::Close); }});
  // The leader pulls away from the starter car at the go. On Club Circuit it brakes hard enough for the first bend
  // to be caught there; on Dockside the car closes up again through the long first bend, before the transition.
  test::HarnessOptions clubBattle = battle;
  clubBattle.track = "2";
  shots.push_back({"judging", "chase-card", clubBattle, [](test::GameHarness& g) { Chase(g, ChaseMoment::Card); }});
  shots.push_back({"judging", "chase-flip", battle, [](test::GameHarness& g) { Chase(g, ChaseMoment::Flip); }});
}

}  // namespace cs::tour
