/*
 * Swings two cabin ornaments, each on a rope simulation anchored at its own node. Each frame the
 * rope is stepped by the car's own dt, then the visible parts are placed and turned from the new
 * particle positions. Without a car above them, or while its dt is zero, both leave everything as
 * it was.
 */
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/from_to_rotation.h"
#include "car/presentation/omamori.h"
#include "car/presentation/tsurikawa.h"
#include "engine/physics/physics_system.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/node.h"

#include <cmath>

namespace cs {

namespace {

/// Straight down against "Ground", for ropes that must not sink into it.
RopeSimulationV3::GroundProbe GroundBelow(World& world) {
  // The probe holds the world by reference, so the rope that keeps it must not outlive that world.
  return [&world](Vec3 from, float length) -> std::optional<Vec3> {
    auto* physics = PhysicsSystem::Of(world);
    if (!physics) return std::nullopt;
    const LayerMask ground = PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
    if (auto hit = physics->Physics().Raycast(from, -kUp, length, ground)) return hit->point;
    return std::nullopt;
  };
}

/// Stands `node` at `at` with its up axis along `up`, then turns it about that axis by the anchor's yaw.
void Hang(Node& node, Vec3 at, Vec3 up, float yaw) {
  node.SetPosition(at);
  if (glm::length(up) > 1e-6f) {
    const Vec3 u = glm::normalize(up);
    // Tilt first, then yaw about the tilted axis. In the other order the node's up axis would no
    // longer end up along `u`.
    node.SetRotation(AngleAxis(yaw, u) * FromTo(kUp, u));
  }
}

}  // namespace

void Omamori::OnStart() {
  Node& self = GetNode();
  rope = std::make_unique<RopeSimulationV3>(self.Position(), self.Rotation() * kForward,
                                            std::vector<float>{0, 0.03f, 0.03f, 0.05f}, 0.9f, 5.0f);
  count = rope->numOfParticles;
  if (auto* driven = self.GetInParent<DriftCarV4>()) car = *driven;
  if (auto* renderer = self.Get<LineRenderer>()) {
    line = *renderer;
    // One point fewer than the particles, because the last segment is the charm and not string.
    // With a count of 4, points 0 to 2 are drawn; the charm is placed at particle 2 with its up
    // axis running from 3 to 2.
    renderer->points.assign(static_cast<std::size_t>(count - 1), self.Position());
  }
}

void Omamori::LateUpdate() {
  if (!car || car->dt == 0 || !rope) return;
  Node& self = GetNode();
  rope->update(self.Position(), car->dt);
  if (line) {
    for (int i = 0; i + 1 < count; ++i) line->points[static_cast<std::size_t>(i)] = rope->p[i].pos;
    line->MarkChanged();
  }
  if (omamori) {
    const Vec3 hangFrom = rope->p[count - 2].pos;
    Hang(*omamori, hangFrom, hangFrom - rope->p[count - 1].pos, self.EulerAngles().y);
  }
}

void Tsurikawa::OnStart() {
  Node& self = GetNode();
  rope = std::make_unique<RopeSimulationV3>(self.Position(), self.Rotation() * kForward,
                                            std::vector<float>{0, 0.12f, 0.15f}, 0.55f, 3.5f);
  rope->checkGround = checkGround;
  rope->ground = GroundBelow(GetWorld());
  if (auto* driven = self.GetInParent<DriftCarV4>()) car = *driven;
}

void Tsurikawa::Update() {
  if (!car || car->dt == 0 || !rope) return;
  Node& self = GetNode();
  rope->update(self.Position(), car->dt);
  const float yaw = self.EulerAngles().y;
  const Vec3 p0 = rope->p[0].pos, p1 = rope->p[1].pos, p2 = rope->p[2].pos;
  // Both parts are placed at the middle particle: the first lies along the upper segment, the
  // second along the lower one.
  if (nodes[0]) Hang(*nodes[0], p1, p0 - p1, yaw);
  if (nodes[1]) Hang(*nodes[1], p1, p1 - p2, yaw);
}

}  // namespace cs
