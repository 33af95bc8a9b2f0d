#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "tour.h"

#include <cmath>

namespace cs::tour {

namespace {

/// The dockside venue with a car swinging round an arc at the start, both rear tyres smoking as a drift would
/// make them, seen from a chase camera.
void DriftInSmoke(test::GameHarness& game) {
  World& world = game.GetWorld();
  game.Frames(2);
  world.LoadScene("Scenes/Map/Dockside");
  game.Frames(2);
  Node& scene = world.SceneRoot();
  Node* head = scene.Find("headCarLocator");
  const Vec3 base = head ? head->Position() : Vec3(0);
  const Quat start = head ? head->Rotation() : glm::identity<Quat>();
  Node& car = world.Instantiate("Car/S13", &scene);
  Node& left = world.Instantiate("FX/TyreSmoke", &scene);
  Node& right = world.Instantiate("FX/TyreSmoke", &scene);
  for (Node* smoke : {&left, &right}) {
    auto& emitter = *smoke->Get<ParticleEmitter>();
    emitter.system->settings.ratePerSecond = 300;
    emitter.system->settings.startSize = {0.9f, 1.2f};
    emitter.Play();
  }
  Node& eye = scene.AddChild("TourCamera");
  eye.SetTag("MainCamera");
  auto& camera = eye.Add<Camera>();
  camera.fieldOfView = 50;
  camera.farPlane = 1500;
  // Round a 60 m left-hand arc at 14 m/s, the body 30 degrees across its path.
  constexpr float kRadius = 60, kSpeed = 14, kDrift = -30;
  // Turning left from the start spot.
  const Vec3 centre = base + start * Vec3(-kRadius, 0, 0);
  for (int frame = 0; frame < 110; ++frame) {
    const float angle = static_cast<float>(frame) / 60 * kSpeed / kRadius;  // radians travelled
    const Vec3 at = centre + start * Vec3(std::cos(angle), 0, std::sin(angle)) * kRadius;
    const Vec3 travel = start * Vec3(-std::sin(angle), 0, std::cos(angle));
    const Quat heading = LookRotation(travel) * AngleAxis(kDrift, kUp);
    car.SetPosition(at);
    car.SetRotation(heading);
    const Vec3 right3 = heading * kRight, forward = heading * kForward;
    left.SetPosition(at - 1.25f * forward - 0.75f * right3 + Vec3(0, 0.25f, 0));
    right.SetPosition(at - 1.25f * forward + 0.75f * right3 + Vec3(0, 0.25f, 0));
    left.SetRotation(LookRotation(travel));
    right.SetRotation(LookRotation(travel));
    eye.SetPosition(at - 7.5f * travel + Vec3(0, 2.6f, 0) - 1.5f * (heading * kRight));
    eye.SetRotation(LookRotation(glm::normalize(at + Vec3(0, 0.8f, 0) - eye.Position())));
    game.Frames(1);
  }
}

}  // namespace

void AddPresentationShots(std::vector<Shot>& shots) {
  shots.push_back({"presentation", "drift-in-smoke", {}, DriftInSmoke});
}

}  // namespace cs::tour
