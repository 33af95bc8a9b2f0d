/*
 * Both key drivers work as a loop: read the car's position and speed, set the keys from them, step
 * the game one frame, and read again. RestingCameras puts cameras on demand for as long as it
 * lives, and PoppedTexts finds new score texts by comparing what shows now with what showed at the
 * previous Look.
 */
#include "driving.h"

#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/pop_out_text.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "support/game_harness.h"

#include <algorithm>
#include <cmath>

namespace cs::tour {

RestingCameras::RestingCameras(World& world) {
  std::vector<Camera*> cameras;
  world.SceneRoot().GetAllInChildren(cameras);
  for (Camera* camera : cameras) {
    // A camera already on demand stays off the list, so the destructor does not switch it back to
    // drawing.
    if (camera->onDemand) continue;
    camera->onDemand = true;
    resting_.emplace_back(*camera);
  }
}

RestingCameras::~RestingCameras() {
  for (Ref<Camera>& camera : resting_)
    if (camera.Live()) camera->onDemand = false;
}

bool PoppedTexts::Look(World& world) {
  std::vector<PopOutText*> shown;
  world.FindAll(shown);
  std::set<const PopOutText*> now;
  bool fresh = false;
  for (PopOutText* pop : shown) {
    if (!pop->GetNode().ActiveInHierarchy() || !pop->text()) continue;
    now.insert(pop);
    if (!showing_.contains(pop)) {
      texts.push_back(pop->text()->GetText());
      fresh = true;
    }
  }
  // Replacing the set, not adding to it, forgets texts that have hidden, so one that pops again is
  // recorded again.
  showing_ = std::move(now);
  return fresh;
}

int PoppedTexts::Count(const std::string& text) const {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

std::string PoppedTexts::Joined() const {
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : " ") + t;
  return all;
}

bool DriveTo(test::GameHarness& game, DriftCarV4& car, Vec3 target, float cruise, int maxFrames) {
  const auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
  const auto key = [&](Key k, bool down) { down ? game.Hold(k) : game.Release(k); };
  bool arrived = false;
  for (int frame = 0; frame < maxFrames && !arrived; ++frame) {
    const Vec3 to = flat(target - car.GetNode().Position());
    const float distance = glm::length(to);
    const Vec3 forward = flat(car.GetNode().TransformDirection({0, 0, 1}));
    // Positive when the target lies to the right: facing +z with the target towards +x gives a
    // bearing of +90 degrees.
    const float cross = forward.z * to.x - forward.x * to.z;
    const float bearing = glm::degrees(std::atan2(cross, glm::dot(forward, to)));
    const float speed = car.speed;
    // Without a cruise speed the car slows with distance: 10 m away wants 6 m/s, 2 m wants the 2
    // m/s floor, and under 1.2 m wants 0.
    const float wanted = cruise > 0 ? cruise : distance < 1.2f ? 0 : std::clamp(distance * 0.6f, 2.0f, 12.0f);
    key(Key::Left, distance > 2 && bearing < -4);
    key(Key::Right, distance > 2 && bearing > 4);
    key(Key::Up, speed < wanted - 0.5f);
    key(Key::Down, speed > wanted + 1 && speed > 0.3f);
    game.Frames(1);
    arrived = cruise > 0 ? distance < 3 : distance < 1.5f && speed < 0.3f;
  }
  for (Key k : {Key::Left, Key::Right, Key::Down}) game.Release(k);
  // With a cruise speed, Up keeps its last state, so the car can carry its speed into the next
  // stretch.
  if (cruise <= 0) game.Release(Key::Up);
  return arrived;
}

bool Donut(test::GameHarness& game, DriftCarV4& car, Vec3 centre, float radius, const std::function<bool()>& done,
           int maxFrames) {
  constexpr float kLead = 0.8f;  // radians round the ring to the point aimed at
  const auto key = [&](Key k, bool down) { down ? game.Hold(k) : game.Release(k); };
  const auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
  const auto signedAngle = [&](Vec3 from, Vec3 to) {  // radians, positive to the right
    from = flat(from);
    to = flat(to);
    return std::atan2(from.z * to.x - from.x * to.z, glm::dot(from, to));
  };
  int flick = 0;
  float bend = 0;  // the travel's bend, 1/m, positive right, smoothed
  Vec3 lastMove = car.moveDirection;
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    const Vec3 at = car.GetNode().Position();
    const float around = std::atan2(at.x - centre.x, at.z - centre.z) - kLead;  // decreasing angles turn left
    const Vec3 aim = centre + radius * Vec3(std::sin(around), 0, std::cos(around));
    const Vec3 to = flat(aim - at);
    // The bend of the arc that leaves along the present travel and passes through the aim point;
    // the 1 m floor keeps a close aim point from blowing it up.
    const float wantedBend = 2 * std::sin(signedAngle(car.moveDirection, to)) / std::max(glm::length(to), 1.0f);
    // Radians turned per frame over metres moved per frame, at 60 frames a second. At 1 m/s or
    // less the old bend is kept, as the divisor nears zero.
    if (car.speed > 1) bend += (signedAngle(lastMove, car.moveDirection) / (car.speed / 60) - bend) * 0.2f;
    lastMove = car.moveDirection;
    const float tighten = bend - wantedBend;  // > 0: the slide must turn further left
    const float angle = std::abs(car.angleDrift);
    const bool sliding = car.toggleDrift && angle > 5;
    if (!sliding && flick == 0 && car.speed > 7) flick = 18;
    // For example, tighten 0.05 asks for 60 degrees and 7 m/s, while -0.05 asks for 30 degrees and
    // 10 m/s.
    const float wantedAngle = std::clamp(45 + tighten * 300, 30.0f, 60.0f);
    const float wantedSpeed = std::clamp(8.5f - tighten * 30, 6.0f, 11.0f);
    if (flick > 0) {
      --flick;
      key(Key::Left, true);
      key(Key::Space, true);
      key(Key::Up, true);
    } else {
      key(Key::Space, false);
      key(Key::Left, !sliding || angle < wantedAngle);
      key(Key::Right, sliding && angle > wantedAngle + 20);
      key(Key::Up, car.speed < wantedSpeed);
    }
    game.Frames(1);
  }
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Space}) game.Release(k);
  // The last frame ran after the loop's own check, so the condition is asked once more.
  return done();
}

}  // namespace cs::tour
