#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/render_showcase.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "events/race/race_manager.h"
#include "tour.h"

#include <glm/ext/matrix_transform.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace cs::tour {

namespace {

/// Loads a venue into the running game, with a stand-in car on the leader's spot, and points a camera.
void ShowVenue(test::GameHarness& game, Vec3 eye, Vec3 target, const char* venue = "Dockside") {
  World& world = game.GetWorld();
  game.Frames(2);  // the first scene finishes loading
  // No race: the venue's race manager says so, once, whatever an earlier shot left behind.
  RaceManager::raceData.reset();
  world.LoadScene(std::string("Scenes/Map/") + venue);
  game.Frames(2);
  Node& scene = world.SceneRoot();
  // The venue alone: no race runs, so its controls and dials would only hide the ground.
  std::vector<ui::Canvas*> canvases;
  world.FindAll(canvases);
  for (ui::Canvas* canvas : canvases) canvas->SetEnabled(false);
  Node& head = *scene.Find("headCarLocator");
  Node& eyeNode = scene.AddChild("TourCamera");
  eyeNode.SetTag("MainCamera");
  auto& camera = eyeNode.Add<Camera>();
  camera.fieldOfView = 50;
  camera.farPlane = 1500;
  const Vec3 base = head.Position();
  eyeNode.SetPosition(base + eye);
  eyeNode.SetRotation(LookRotation(base + target - (base + eye)));
  if (SceneRenderer* renderer = SceneRenderer::For(world)) {
    const Mat4 pose = glm::translate(Mat4(1), head.Position()) * glm::mat4_cast(head.Rotation());
    AddShowcaseCar(renderer->GetRenderer(), pose, {0.85f, 0.12f, 0.08f});
  }
  game.Frames(3);
  if (SceneRenderer* renderer = SceneRenderer::For(world)) {
    const RenderStats& stats = renderer->GetRenderer().Stats();
    std::printf("%s: %d triangles in %d draw calls\n", venue, stats.triangles, stats.drawCalls);
  }
}

}  // namespace

void AddTrackShots(std::vector<Shot>& shots) {
  // Every venue logs that it has no race to run.
  constexpr int kNoRaceData = 1;
  // From behind the start spot, looking down the first straight.
  shots.push_back({"tracks",
                   "dockside-start",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {1.5f, 2.2f, -8}, {0, 1, 20});
                   },
                   kNoRaceData});
  // From the outside of the first bend, looking back across its apex.
  shots.push_back({"tracks",
                   "dockside-turn",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {-14, 4, 120}, {30, 0, 115});
                   },
                   kNoRaceData});
  // From above the whole course.
  shots.push_back({"tracks",
                   "dockside-above",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {-70, 85, 10}, {35, 0, 95});
                   },
                   kNoRaceData});
  // The mountain pass: up the first straight towards the hairpins, and over the switchbacks from the valley.
  shots.push_back({"tracks",
                   "mountain-start",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {1.5f, 2.2f, -8}, {0, 3, 30}, "MountainPass");
                   },
                   kNoRaceData});
  shots.push_back({"tracks",
                   "mountain-above",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {-60, 70, -40}, {60, 10, 90}, "MountainPass");
                   },
                   kNoRaceData});
  // The gymkhana lot: the first donut ahead of the start, and the whole lot from above.
  shots.push_back({"tracks",
                   "gymkhana-start",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {-3, 3, -8}, {0, 0, 50}, "GymkhanaLot");
                   },
                   kNoRaceData});
  shots.push_back({"tracks",
                   "gymkhana-above",
                   {},
                   [](test::GameHarness& game) {
                     ShowVenue(game, {-50, 90, 20}, {30, 0, 70}, "GymkhanaLot");
                   },
                   kNoRaceData});
  // The gymkhana ground, the club circuit and the city at night, each from behind the start and from above.
  struct Venue {
    const char* name;
    const char* scene;
  };
  for (const Venue venue :
       {Venue{"ground", "GymkhanaGround"}, Venue{"club", "ClubCircuit"}, Venue{"city", "MidnightWard"}}) {
    shots.push_back({"tracks",
                     std::string(venue.name) + "-start",
                     {},
                     [venue](test::GameHarness& game) {
                       ShowVenue(game, {1.5f, 2.2f, -8}, {0, 1, 20}, venue.scene);
                     },
                     kNoRaceData});
    shots.push_back({"tracks",
                     std::string(venue.name) + "-above",
                     {},
                     [venue](test::GameHarness& game) {
                       ShowVenue(game, {-70, 90, -20}, {40, 0, 90}, venue.scene);
                     },
                     kNoRaceData});
  }
}

}  // namespace cs::tour
