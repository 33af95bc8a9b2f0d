// Every track of the game as a player sees it: the car's own AI drifting it, once from the race camera behind the
// car and once from the track-side camera of the turn it is in; and every track loaded from the one before, each
// frame of the first load and the first frame of each track.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/render/camera.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "events/course/path_point.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "tour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs::tour {

namespace {

constexpr float kDriftAngle = 18;  // degrees of slide that read as a drift in a picture

/// Stops the cameras drawing while the car drives to its spot, which the picture does not need; the returned
/// cameras draw again when handed to `Unblind`.
std::vector<Camera*> Blind(World& world) {
  std::vector<Camera*> cameras, blinded;
  world.FindAll(cameras);
  for (Camera* camera : cameras) {
    if (camera->onDemand) continue;
    camera->onDemand = true;
    blinded.push_back(camera);
  }
  return blinded;
}
void Unblind(const std::vector<Camera*>& cameras) {
  for (Camera* camera : cameras) camera->onDemand = false;
}

/// Lets the car's AI drive the track until it is sliding through the `turn`-th turn zone (counting from 1), and
/// returns the race camera.
DriftCamera& DriveIntoDrift(test::GameHarness& game, int turn) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car || !manager.Intro) throw std::runtime_error("no AI solo run");
  manager.Intro->Begin();
  DriftCarV4& car = race->car.Get();
  auto path = manager.scorerPath();
  if (!path || path->points->empty()) throw std::runtime_error("no course");
  const PathPoints& points = *path->points;
  // A course with fewer turns is shot in its last.
  int turns = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool turning = IsTurnZone(points[i].zoneType) || IsTransitionZone(points[i].zoneType);
    if (turning && (i == 0 || points[i - 1].zoneIndex != points[i].zoneIndex)) ++turns;
  }
  turn = std::clamp(turn, 1, std::max(turns, 1));
  int turnsSeen = 0;
  int lastZone = 0;
  const std::vector<Camera*> blinded = Blind(game.GetWorld());
  const bool drifting = game.WaitFor(
      [&] {
        // The course point nearest the car tells the zone it is in.
        const Vec3 at = car.GetNode().Position();
        const PathPoint* nearest = &points.front();
        for (const PathPoint& p : points)
          if (glm::distance(p.position, at) < glm::distance(nearest->position, at)) nearest = &p;
        const bool turning = IsTurnZone(nearest->zoneType) || IsTransitionZone(nearest->zoneType);
        if (turning && nearest->zoneIndex != lastZone) ++turnsSeen, lastZone = nearest->zoneIndex;
        return turning && turnsSeen >= turn && std::abs(car.angleDrift) > kDriftAngle && car.speed * 3.6f > 35;
      },
      60 * 90);
  Unblind(blinded);
  if (!drifting) throw std::runtime_error("the car never drifted there");
  if (!manager.driftCamera) throw std::runtime_error("no race camera");
  std::printf("%s: %.0f km/h at %.0f° of drift\n", RaceManager::raceData->track.name.c_str(), car.speed * 3.6f,
              car.angleDrift);
  return manager.driftCamera.Get();
}

void Report(test::GameHarness& game) {
  if (SceneRenderer* renderer = SceneRenderer::For(game.GetWorld())) {
    const RenderStats& stats = renderer->GetRenderer().Stats();
    std::printf("  %d triangles in %d draw calls\n", stats.triangles, stats.drawCalls);
  }
}

/// The track files' ids, as the game's data lists them; read before any game runs.
std::vector<int> TrackIds() {
  std::vector<int> ids;
  const std::filesystem::path folder = std::filesystem::path(CS_SOURCE_DIR) / "assets" / "tracks";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".json") continue;
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    if (!f) continue;
    char head[256] = {};
    std::fread(head, 1, sizeof head - 1, f);
    std::fclose(f);
    const std::string text = head;
    const auto key = text.find("\"id\":");
    if (key != std::string::npos) ids.push_back(std::stoi(text.substr(key + 5)));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

/// A race type the track is offered for, a free run where it can be.
RaceType TypeFor(const TXDatabase& database, std::int32_t id) {
  for (RaceType type : {RaceType::FreeRun, RaceType::Solo, RaceType::Gymkhana, RaceType::Touge}) {
    for (const TrackDefine* track : database.dBTracks.GetTracks(type))
      if (track && track->id == id) return type;
  }
  return RaceType::FreeRun;
}

/// Every track loaded from the one before, as Retry or the next race loads it: a picture of each frame from the
/// request to the new track's first, for the first load, and of each track's first frame.
void LoadEveryTrack(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no first track");
  game.Frames(30);
  Picture(game, "from");
  const TXDatabase* database = DataManager::Database();
  if (!database) throw std::runtime_error("no database");
  bool first = true;
  for (const TrackDefine& track : database->dBTracks.tracks) {
    auto request = std::make_shared<RaceData>();
    request->type = TypeFor(*database, track.id);
    request->track = track;
    request->LoadCompetitor();
    const Ref<RaceManager> previous = RaceManager::instance;
    RaceManager::LoadRace(request);
    int frame = 0;
    const auto loaded = [&] {
      return RaceManager::instance.Live() && !previous.Live() && RaceManager::instance->currentRace.Live();
    };
    while (!loaded()) {
      if (++frame > 600) throw std::runtime_error("track " + std::to_string(track.id) + " never loaded");
      game.Frames(1);
      if (first) Picture(game, std::to_string(track.id) + "-loading-" + std::to_string(frame));
    }
    game.Frames(1);
    Picture(game, std::to_string(track.id) + "-first");
    first = false;
  }
}

}  // namespace

void AddContentTrackShots(std::vector<Shot>& shots) {
  // At the default setting on a 1280x720 screen, as a player's load.
  shots.push_back({"content-tracks", "load", {.draw = true, .race = "FreeRun", .track = "2"}, LoadEveryTrack});
  for (int id : TrackIds()) {
    // Drawn small: twenty pictures of whole tracks in software are slow, and the look reads at this size.
    const test::HarnessOptions run{.width = 853, .height = 480, .race = "AI_Solo", .track = std::to_string(id)};
    // Behind the car in the second turn, where the course has opened up.
    shots.push_back({"content-tracks", std::to_string(id) + "-drift", run, [](test::GameHarness& game) {
                       DriveIntoDrift(game, 2);
                       game.Frames(2);
                       Report(game);
                     }});
    // The first turn's track-side camera as the car slides past it.
    shots.push_back({"content-tracks", std::to_string(id) + "-camera", run, [](test::GameHarness& game) {
                       DriftCamera& rig = DriveIntoDrift(game, 1);
                       rig.type = CAMERA_TYPE::CCTV;
                       rig.SetCamera();
                       game.Frames(20);
                       Report(game);
                     }});
  }
}

}  // namespace cs::tour
