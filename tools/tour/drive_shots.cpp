// Tour shots of the car as a player drives it with the keys: the dial at each upshift and in reverse, the rear
// breaking loose, a drift held round a whole circle from above, a slide on the grass, a burnout, the dented nose
// after a wall, worn-out tires, and the lamps. Each shot checks what it shows and prints what it measured.
// The long runs (up to 160 km/h, the circle, the wall) use a flat tarmac proving pad laid over the gymkhana lot,
// because no course has a straight long enough for the last upshift.
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/impact_sounds.h"
#include "content/geometry/mesh_builder.h"
#include "core/race_flags.h"
#include "data/part_data.h"
#include "driving.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/path_point.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/hud/ui_light_control.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs::tour {
namespace {

constexpr float kKmh = 3.6f;

float Kmh(const DriftCarV4& car) {
  return car.speed * kKmh;
}

float Pitch(const DriftCarV4& car) {
  return Suspension::StandardDegree(car.GetNode().EulerAngles().x);
}

float Roll(const DriftCarV4& car) {
  return Suspension::StandardDegree(car.GetNode().EulerAngles().z);
}

/// The car's heading on the ground, degrees, growing clockwise from above.
float Heading(const DriftCarV4& car) {
  const Vec3 f = car.GetNode().TransformDirection({0, 0, 1});
  return glm::degrees(std::atan2(f.x, f.z));
}

/// The free run's car once the scene has set it up and the start countdown has run out.
DriftCarV4& Green(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 900)) throw std::runtime_error("no track scene");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRun*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no free run");
  manager.Intro->Begin();
  game.Seconds(3.1f);
  return race->car.Get();
}

/// A flat tarmac pad, 300 m wide and 1400 m long, from just behind the car straight ahead, a hand's breadth
/// above the lot so that the wheels find it first; the lot's props are put away. `wallAhead` > 0 stands a
/// concrete wall across the pad that far ahead of the car.
void LayProvingPad(test::GameHarness& game, DriftCarV4& car, float wallAhead = 0) {
  World& world = game.GetWorld();
  Node& scene = world.SceneRoot();
  if (Node* props = scene.Find("Trackside")) props->SetActive(false);
  const Vec3 start = car.GetNode().Position();
  const Vec3 forward = glm::normalize(Vec3(car.moveDirection.x, 0, car.moveDirection.z));
  const Quat turn = LookRotation(forward);
  constexpr float kTop = 0.005f, kLength = 1400, kWidth = 300;
  Node& pad = scene.AddChild("ProvingPad");
  pad.SetLayer(PhysicsLayers::Index("Ground"));
  pad.SetPosition(Vec3(start.x, kTop, start.z) + forward * (kLength / 2 - 60));
  pad.SetRotation(turn);
  auto& surface = pad.Add<Collider>(BoxShape{{kWidth / 2, 0.5f, kLength / 2}});
  surface.SetCenter({0, -0.5f, 0});
  surface.SetMaterial({.friction = 1});
  SceneRenderer* renderer = SceneRenderer::For(world);
  if (renderer) {
    auto& look = pad.Add<MeshRenderer>();
    look.mesh = MakeGround({kWidth, kLength}, 40, 40);
    look.materials = {MakeMatte(renderer->GetRenderer().Device(), {0.25f, 0.25f, 0.27f})};
  }
  if (wallAhead <= 0) return;
  const Vec3 wallSize{200, 1.2f, 1.5f};
  Node& wall = scene.AddChild("ProvingWall");
  wall.SetPosition(Vec3(start.x, kTop + wallSize.y / 2, start.z) + forward * (wallAhead + wallSize.z / 2));
  wall.SetRotation(turn);
  wall.Add<Collider>(BoxShape{wallSize / 2.0f});
  if (renderer) {
    auto& look = wall.Add<MeshRenderer>();
    look.mesh = MakeBox(wallSize);
    look.materials = {MakeMatte(renderer->GetRenderer().Device(), {0.78f, 0.76f, 0.7f})};
  }
}

/// Stops the race camera and puts its camera at `eye`, looking at `target`.
void LookFrom(Vec3 eye, Vec3 target, Vec3 up = kUp) {
  DriftCamera* rig = DriftCamera::instance.TryGet();
  Node* camera = rig ? rig->currentCamera() : nullptr;
  if (!camera) throw std::runtime_error("no race camera");
  rig->SetEnabled(false);
  const Mat4 pose = glm::inverse(glm::lookAtLH(eye, target, up));
  camera->SetPosition(Vec3(pose[3]));
  camera->SetRotation(glm::quat_cast(glm::mat3(pose)));
}

/// A point `side` m to the car's right, `up` m up and `ahead` m ahead of it.
Vec3 AroundCar(const DriftCarV4& car, float side, float up, float ahead) {
  const Vec3 f = glm::normalize(
      Vec3(car.GetNode().TransformDirection({0, 0, 1}).x, 0, car.GetNode().TransformDirection({0, 0, 1}).z));
  const Vec3 r(f.z, 0, -f.x);
  return car.GetNode().Position() + r * side + kUp * up + f * ahead;
}

void Keys(test::GameHarness& game, std::initializer_list<Key> down) {
  for (Key key : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space}) {
    bool held = false;
    for (Key d : down) held = held || d == key;
    held ? game.Hold(key) : game.Release(key);
  }
}

/// Throttle until `kmh`, then the keys given; false when the speed never came.
bool RunUpTo(test::GameHarness& game, DriftCarV4& car, float kmh, int maxFrames = 40 * 60) {
  Keys(game, {Key::Up});
  return game.WaitFor([&] { return Kmh(car) >= kmh; }, maxFrames);
}

/// Counts the one-shot knocks and impacts the car sends to the sound, passing them on.
class HeardImpacts final : public ImpactSounds {
 public:
  HeardImpacts() : next_(ImpactSounds::Player()) { ImpactSounds::SetPlayer(this); }
  ~HeardImpacts() override { ImpactSounds::SetPlayer(next_); }
  HeardImpacts(const HeardImpacts&) = delete;
  HeardImpacts& operator=(const HeardImpacts&) = delete;
  void PlayOnceAtPoint2(std::string_view clip, Vec3 point, float volume) override {
    clips.emplace_back(clip);
    if (next_) next_->PlayOnceAtPoint2(clip, point, volume);
  }
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& c : clips) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> clips;

 private:
  ImpactSounds* next_;
};

// --- Gears ---

/// Full throttle from rest on the pad; the picture is taken 0.1 s into the `shift`-th upshift's neutral, where
/// the dial reads "N". Prints every shift's speed and neutral time seen up to then.
void Upshift(test::GameHarness& game, int shift) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  game.Frames(2);
  int seen = 0, neutralFrames = 0;
  bool inNeutral = false;
  float shiftKmh = 0;
  {
    RestingCameras resting(game.GetWorld());
    Keys(game, {Key::Up});
    for (int frame = 0; frame < 60 * 60 && seen < shift; ++frame) {
      game.Frames(1);
      const bool neutral = car.engine.gear() == 0;
      if (neutral && !inNeutral) {
        shiftKmh = Kmh(car);
        neutralFrames = 0;
      }
      if (neutral) ++neutralFrames;
      if (!neutral && inNeutral) {
        ++seen;
        std::printf("drive: upshift %d at %.1f km/h, %.3f s in neutral, into gear %d\n", seen, shiftKmh,
                    neutralFrames / 60.0f, car.engine.gear());
      }
      inNeutral = neutral;
      if (seen == shift - 1 && neutral && neutralFrames == 5) break;
    }
  }
  if (!inNeutral) throw std::runtime_error("the upshift never came");
  std::printf("drive: pictured upshift %d at %.1f km/h, dial %d km/h in gear %d\n", shift, shiftKmh,
              static_cast<int>(Kmh(car)), car.engine.gear());
  game.Frames(1);
}

/// From 50 km/h the brake to rest, let go, then Down held: the car reverses and levels out near 45 km/h.
void Reverse(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  RestingCameras resting(game.GetWorld());
  if (!RunUpTo(game, car, 50)) throw std::runtime_error("never reached 50");
  Keys(game, {Key::Down});
  if (!game.WaitFor([&] { return std::abs(car.speed) < 0.05f; }, 20 * 60)) throw std::runtime_error("never stopped");
  game.Frames(30);
  const int gearHeld = car.hero_movement.gear;
  Keys(game, {});
  game.Seconds(0.5f);
  Keys(game, {Key::Down});
  float lowest = 0;
  for (int frame = 0; frame < 15 * 60; ++frame) {
    game.Frames(1);
    lowest = std::min(lowest, Kmh(car));
  }
  std::printf(
      "drive: gear while the brake held through the stop %d; reversing %.1f km/h after 15 s (fastest %.1f), "
      "gear %d\n",
      gearHeld, Kmh(car), lowest, car.engine.gear());
  if (Kmh(car) > -40 || Kmh(car) < -50) throw std::runtime_error("the reverse did not level near 45");
}

// --- Drifting ---

/// At 72 km/h a steering key held with the throttle: the rear breaks loose by itself.
void BreakAway(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  {
    RestingCameras resting(game.GetWorld());
    if (!RunUpTo(game, car, 72)) throw std::runtime_error("never reached 72");
  }
  Keys(game, {Key::Up, Key::Right});
  int frames = 0;
  while (!car.toggleDrift && frames < 5 * 60) {
    game.Frames(1);
    ++frames;
  }
  if (!car.toggleDrift) throw std::runtime_error("the rear never broke loose");
  std::printf("drive: at 72 km/h, Right held: drifting after %.2f s\n", frames / 60.0f);
  game.WaitFor([&] { return std::abs(car.angleDrift) > 20; }, 120);
  std::printf("drive: drift angle %.1f° at %.1f km/h\n", car.angleDrift, Kmh(car));
}

/// At 72 km/h straight on, Space with Right for 0.3 s starts the drift.
void HandBrakeEntry(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  {
    RestingCameras resting(game.GetWorld());
    if (!RunUpTo(game, car, 72)) throw std::runtime_error("never reached 72");
  }
  Keys(game, {Key::Space, Key::Right});
  int frames = 0;
  while (!car.toggleDrift && frames < 18) {
    game.Frames(1);
    ++frames;
  }
  if (!car.toggleDrift) throw std::runtime_error("the hand brake started no drift");
  std::printf("drive: Space and Right at 72 km/h: drifting after %.2f s\n", frames / 60.0f);
  Keys(game, {Key::Up, Key::Right});
  game.Seconds(0.3f);
  Keys(game, {Key::Up});
  game.Seconds(0.3f);
}

/// Enters a right-hand drift at 80 km/h with the hand brake, then holds it on throttle, tapping Right for 0.2 s
/// whenever the angle falls below `tapBelow`; runs `seconds` of game time, calling `watch` each frame.
void HoldCircle(test::GameHarness& game, DriftCarV4& car, float seconds, float tapBelow,
                const std::function<void()>& watch) {
  if (!RunUpTo(game, car, 80)) throw std::runtime_error("never reached 80");
  Keys(game, {Key::Space, Key::Right});
  game.Seconds(0.3f);
  Keys(game, {Key::Up, Key::Right});
  game.Seconds(0.4f);
  Keys(game, {Key::Up});
  const int frames = static_cast<int>(seconds * 60);
  int tapLeft = 0, sinceTap = 0;
  for (int frame = 0; frame < frames; ++frame) {
    ++sinceTap;
    if (tapLeft == 0 && sinceTap >= 30 && std::abs(car.angleDrift) < tapBelow) {
      tapLeft = 12;
      sinceTap = 0;
    }
    Keys(game, tapLeft > 0 ? std::initializer_list<Key>{Key::Up, Key::Right} : std::initializer_list<Key>{Key::Up});
    if (tapLeft > 0) --tapLeft;
    game.Frames(1);
    watch();
  }
}

/// A right-hand drift held on throttle and taps for a minute: the angle over the last full circle, how far the
/// front wheels counter-steer, and what the minute cost the tires; then the picture from above, and the brake
/// straightening the car.
void Circle(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  float wear0 = 0, turned = 0, lastHeading = 0, lowest = 1e9f, highest = 0, widestWheel = 0;
  float radiusSum = 0;
  int samples = 0, counterSteered = 0, drifting = 0, frame = 0;
  {
    RestingCameras resting(game.GetWorld());
    HoldCircle(game, car, 62, 38, [&] {
      ++frame;
      if (frame == 120) {
        wear0 = car.tire.wear;
        lastHeading = Heading(car);
      }
      if (frame <= 120) return;
      drifting += car.toggleDrift ? 1 : 0;
      // The last full circle, measured by the car's heading.
      float step = Heading(car) - lastHeading;
      if (step > 180) step -= 360;
      if (step < -180) step += 360;
      lastHeading = Heading(car);
      if (frame > 60 * 50) {
        if (turned < 360) {
          turned += step;
          lowest = std::min(lowest, std::abs(car.angleDrift));
          highest = std::max(highest, std::abs(car.angleDrift));
          // Travel bend: speed over yaw rate of the direction of travel is the circle's radius.
          if (std::abs(step) > 0.01f) radiusSum += std::abs(car.speed / 60 / glm::radians(step));
          ++samples;
        }
      }
      widestWheel = std::max(widestWheel, std::abs(car.frontWheelAngle));
      if (car.toggleDrift && car.frontWheelAngle * car.angleDrift < 0) ++counterSteered;  // wheels against the slide
    });
  }
  const int measured = frame - 120;
  std::printf("drive: a minute's drift: drifting %.0f%% of it, tire wear %.2f → %.2f (%.2f points)\n",
              100.0f * drifting / measured, wear0, car.tire.wear, wear0 - car.tire.wear);
  std::printf(
      "drive: last full circle (%.0f°): angle %.1f…%.1f°, radius %.1f m, %.0f km/h; widest wheel %.1f°, "
      "counter-steered %.0f%% of the drift\n",
      turned, lowest, highest, samples ? radiusSum / samples : 0, Kmh(car), widestWheel,
      100.0f * counterSteered / std::max(drifting, 1));
  if (turned < 360) throw std::runtime_error("no full circle in the last ten seconds");
  if (lowest < 25 || highest > 55) throw std::runtime_error("the drift did not hold its angle");
  // From above, the nose pointing up the picture.
  const Vec3 f = glm::normalize(
      Vec3(car.GetNode().TransformDirection({0, 0, 1}).x, 0, car.GetNode().TransformDirection({0, 0, 1}).z));
  RaceFlags::Paused = true;
  LookFrom(car.GetNode().Position() + kUp * 22.0f, car.GetNode().Position(), f);
  game.Frames(1);
  RaceFlags::Paused = false;
}

/// Five seconds into the same drift, the front wheels seen from ahead of the car: they point against the slide.
void CircleWheels(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  {
    RestingCameras resting(game.GetWorld());
    HoldCircle(game, car, 5, 38, [] {});
  }
  std::printf("drive: in the drift at %.1f°: front wheels at %.1f°\n", car.angleDrift, car.frontWheelAngle);
  if (!(car.frontWheelAngle * car.angleDrift < 0)) throw std::runtime_error("the wheels do not counter-steer");
  RaceFlags::Paused = true;
  LookFrom(AroundCar(car, 1.2f, 3.2f, 5.5f), AroundCar(car, -0.3f, 0.2f, 1.2f));
  game.Frames(1);
  RaceFlags::Paused = false;
}

/// The same drift, then the brake: the car straightens.
void BrakeStraightens(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  {
    RestingCameras resting(game.GetWorld());
    HoldCircle(game, car, 6, 38, [] {});
  }
  const float angle = car.angleDrift;
  Keys(game, {Key::Down});
  int frames = 0;
  while ((car.toggleDrift || std::abs(car.angleDrift) > 5) && frames < 5 * 60) {
    game.Frames(1);
    ++frames;
  }
  std::printf("drive: braking from a %.1f° drift at %.0f km/h: straight (below 5°, no drift) after %.2f s\n", angle,
              Kmh(car), frames / 60.0f);
  if (car.toggleDrift) throw std::runtime_error("braking never straightened it");
  game.Frames(6);
}

// --- Surfaces, burnout, worn tires ---

/// On the lot itself: slowly off the tarmac onto the right-hand verge, then full throttle with both rear wheels
/// on the grass.
void GrassSlide(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  const auto onGrass = [&] {
    return Damper::GetGroundType(car.suspSim->dRL.groundFric) == GroundType::Grass &&
           Damper::GetGroundType(car.suspSim->dRR.groundFric) == GroundType::Grass;
  };
  {
    RestingCameras resting(game.GetWorld());
    // Crawl across the lot to a point on its right-hand verge, steering at it.
    const Vec3 forward = glm::normalize(Vec3(car.moveDirection.x, 0, car.moveDirection.z));
    const Vec3 right(forward.z, 0, -forward.x);
    const Vec3 target = car.GetNode().Position() + right * 19.0f + forward * 30.0f;
    for (int frame = 0; !onGrass() && frame < 60 * 60; ++frame) {
      const Vec3 to = target - car.GetNode().Position();
      const Vec3 f = car.GetNode().TransformDirection({0, 0, 1});
      const float cross = f.z * to.x - f.x * to.z;
      const float bearing = glm::degrees(std::atan2(cross, f.x * to.x + f.z * to.z));
      const Key steer = bearing > 4 ? Key::Right : bearing < -4 ? Key::Left : Key::None;
      Keys(game, {car.speed < 3 ? Key::Up : Key::None, steer});
      game.Frames(1);
    }
    if (!onGrass()) throw std::runtime_error("never reached the grass");
    // Straighten and roll to walking pace on it.
    Keys(game, {});
    game.WaitFor([&] { return car.speed < 1.5f; }, 120);
  }
  if (!onGrass()) throw std::runtime_error("rolled off the grass");
  std::printf("drive: on the grass at %.1f km/h, not drifting %d\n", Kmh(car), car.toggleDrift ? 0 : 1);
  Keys(game, {Key::Up});
  int frames = 0;
  while (!car.toggleDrift && frames < 60) {
    game.Frames(1);
    ++frames;
  }
  if (!car.toggleDrift) throw std::runtime_error("no slide on the grass");
  std::printf("drive: throttle on the grass: sliding after %d frames (%.2f s), ground %d\n", frames, frames / 60.0f,
              static_cast<int>(car.groundType));
  game.Seconds(0.6f);
  LookFrom(AroundCar(car, -7, 2.5f, 3), car.GetNode().Position());
  game.Frames(1);
}

/// At rest in first gear, brake and throttle together: the burnout, the revs bouncing on the limiter and the
/// body shaking.
void Burnout(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  Keys(game, {Key::Up, Key::Down});
  game.Seconds(1);
  float low = 1e9f, high = 0;
  Vec2 shake0{1e9f}, shake1{-1e9f};
  int burning = 0;
  for (int frame = 0; frame < 120; ++frame) {
    game.Frames(1);
    low = std::min(low, car.engine.rpm);
    high = std::max(high, car.engine.rpm);
    shake0 = glm::min(shake0, car.engine.extraViberationForce);
    shake1 = glm::max(shake1, car.engine.extraViberationForce);
    burning += car.engine.isBurnOut ? 1 : 0;
  }
  std::printf(
      "drive: burnout %d of 120 frames at %.1f km/h in gear %d; rpm %.0f…%.0f of %.0f; shake x %.3f…%.3f, "
      "y %.3f…%.3f\n",
      burning, Kmh(car), car.engine.gear(), low, high, car.engine.rpmMax, shake0.x, shake1.x, shake0.y, shake1.y);
  if (burning < 100) throw std::runtime_error("no burnout");
  LookFrom(AroundCar(car, -4.5f, 1.6f, -4.5f), AroundCar(car, 0, 0.5f, 0));
  game.Frames(1);
}

/// Tires worn to nothing by earlier runs: any throttle slides.
void WornTires(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  auto worn = std::make_shared<TireData>();
  if (car.tire.data) *worn = *car.tire.data;
  worn->health = 0;
  car.tire.SetData(worn);
  Keys(game, {Key::Up});
  int frames = 0;
  while (!car.toggleDrift && frames < 120) {
    game.Frames(1);
    ++frames;
  }
  std::printf("drive: worn-out tires (broken %d): sliding after %.2f s at %.1f km/h\n", car.tire.tireBroken() ? 1 : 0,
              frames / 60.0f, Kmh(car));
  if (!car.toggleDrift) throw std::runtime_error("worn tires gripped");
  game.Seconds(0.8f);
}

// --- Suspension ---

/// Dropped from 0.6 m at rest; then the dive under braking and the lean in a bend, measured.
void DropAndDive(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  game.Seconds(1);
  HeardImpacts heard;
  const float ground = car.GetNode().Position().y;
  car.GetNode().SetPosition(car.GetNode().Position() + kUp * 0.6f);
  float lowest = 1e9f;
  for (int frame = 0; frame < 120; ++frame) {
    game.Frames(1);
    lowest = std::min(lowest, car.GetNode().Position().y);
  }
  std::printf(
      "drive: dropped from 0.6 m: after 2 s height %+.3f m (lowest %+.3f), pitch %.2f°, roll %.2f°, "
      "knocks %d\n",
      car.GetNode().Position().y - ground, lowest - ground, Pitch(car), Roll(car), heard.Count("Sound/METAL"));
  if (std::abs(Pitch(car)) > 0.5f || std::abs(Roll(car)) > 0.5f) throw std::runtime_error("did not settle level");
  float dive = 0, lean = 0;
  {
    RestingCameras resting(game.GetWorld());
    if (!RunUpTo(game, car, 100)) throw std::runtime_error("never reached 100");
    Keys(game, {Key::Down});
    for (int frame = 0; frame < 40; ++frame) {
      game.Frames(1);
      dive = std::max(dive, Pitch(car));
    }
    if (!RunUpTo(game, car, 50)) throw std::runtime_error("never reached 50");
    Keys(game, {Key::Right});
    for (int frame = 0; frame < 50; ++frame) {
      game.Frames(1);
      lean = std::max(std::abs(lean), std::abs(Roll(car))) == std::abs(Roll(car)) ? Roll(car) : lean;
    }
  }
  std::printf("drive: braking from 100: nose down %.2f°; turning right at 50: roll %.2f° (positive leans left)\n", dive,
              lean);
  Keys(game, {Key::Down});
  game.WaitFor([&] { return std::abs(car.speed) < 0.5f; }, 600);
  Keys(game, {});
  game.Seconds(0.5f);
}

/// The key driver up the mountain pass for half a minute: the body's pitch follows the road's slope; over the
/// crests the car leaves the ground, and hard landings knock. The picture is from the side on the steepest climb.
void Slopes(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  RaceManager& manager = RaceManager::instance.Get();
  auto path = manager.scorerPath();
  if (!path || path->points->empty()) throw std::runtime_error("no course path");
  PathPoint::LinkPoints(*path->points);
  HeardImpacts heard;
  float steepest = 0, pitchThere = 0, worstFollow = 0, slope = 0;
  int airborne = 0, longestFlight = 0, flight = 0, grounded = 0;
  Vec3 last = car.GetNode().Position();
  {
    RestingCameras resting(game.GetWorld());
    test::KeyDriver driver(game, car, *path->points, 0.2f);
    int frame = 0;
    driver.DriveUntil(
        [&] {
          const Vec3 at = car.GetNode().Position();
          const Vec3 step = at - last;
          last = at;
          const float run = glm::length(Vec3(step.x, 0, step.z));
          const bool both = car.suspSim->IsFrontOnground() && car.suspSim->IsRearOnground();
          const bool none = !car.suspSim->IsFrontOnground() && !car.suspSim->IsRearOnground();
          flight = none ? flight + 1 : 0;
          airborne += none ? 1 : 0;
          longestFlight = std::max(longestFlight, flight);
          if (run > 0.05f && both) {
            // Positive pitch looks down, so a climb pitches negative.
            slope += (glm::degrees(std::atan2(-step.y, run)) - slope) * 0.1f;
            ++grounded;
            if (grounded > 30) worstFollow = std::max(worstFollow, std::abs(Pitch(car) - slope));
            if (std::abs(slope) > std::abs(steepest)) {
              steepest = slope;
              pitchThere = Pitch(car);
            }
          }
          return ++frame > 30 * 60;
        },
        31 * 60);
    driver.ReleaseAll();
  }
  std::printf(
      "drive: mountain pass, 30 s: steepest slope %.1f° with the body at %.1f°; the body within %.1f° of "
      "the slope throughout; %d frames airborne (longest %.2f s); %d knocks\n",
      steepest, pitchThere, worstFollow, airborne, longestFlight / 60.0f, heard.Count("Sound/METAL"));
  LookFrom(AroundCar(car, -7, 1.5f, 0), AroundCar(car, 0, 0.6f, 0));
  game.Frames(1);
}

/// Over a crest on the proving pad at about 90 km/h: a ramp rising 1.2 m over 9 m, then falling away over 3 m. The
/// car leaves the ground off its top and knocks when it lands; the picture is from the side in mid-air.
void Crest(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  World& world = game.GetWorld();
  const Vec3 start = car.GetNode().Position();
  const Vec3 forward = glm::normalize(Vec3(car.moveDirection.x, 0, car.moveDirection.z));
  const Vec3 right(forward.z, 0, -forward.x);
  constexpr float kAt = 200, kUpRun = 9, kDownRun = 3, kHeight = 1.2f, kHalfWidth = 6, kPad = 0.005f;
  const Vec3 foot = Vec3(start.x, kPad, start.z) + forward * kAt;
  const Vec3 top = foot + forward * kUpRun + kUp * kHeight;
  const Vec3 end = top + forward * kDownRun - kUp * kHeight;
  MeshBuilder ramp;
  const Rgba8 tarmac{70, 70, 76, 255};
  const Vec3 l = -right * kHalfWidth, r = right * kHalfWidth;
  ramp.AddQuad(foot + l, top + l, top + r, foot + r, tarmac);  // the climb
  ramp.AddQuad(top + l, end + l, end + r, top + r, tarmac);    // the drop
  const Vec3 under = top - kUp * kHeight;
  ramp.AddQuad(foot + r, top + r, end + r, under + r, tarmac);  // the sides, so it reads as a solid hump
  ramp.AddQuad(under + l, end + l, top + l, foot + l, tarmac);
  Node& node = world.SceneRoot().AddChild("ProvingCrest");
  node.SetLayer(PhysicsLayers::Index("Ground"));
  node.Add<Collider>(MeshShape{ramp.Positions(), ramp.Indices()}).SetMaterial({.friction = 1});
  if (SceneRenderer* renderer = SceneRenderer::For(world)) {
    auto& look = node.Add<MeshRenderer>();
    look.mesh = ramp.Build();
    look.materials = {MakeMatte(renderer->GetRenderer().Device(), {0.55f, 0.5f, 0.42f})};
  }
  HeardImpacts heard;
  int airborne = 0, flight = 0, longest = 0;
  float highest = 0, landingKmh = 0;
  bool pictured = false;
  {
    std::optional<RestingCameras> resting(std::in_place, world);
    if (!RunUpTo(game, car, 90)) throw std::runtime_error("never reached 90");
    Keys(game, {});
    for (int frame = 0; frame < 20 * 60; ++frame) {
      game.Frames(1);
      const bool none = !car.suspSim->IsFrontOnground() && !car.suspSim->IsRearOnground();
      const float along = glm::dot(car.GetNode().Position() - start, forward);
      if (none && along > kAt) {
        ++airborne;
        ++flight;
        longest = std::max(longest, flight);
        highest = std::max(highest, car.GetNode().Position().y - kPad);
        landingKmh = Kmh(car);
        if (flight == 14 && !pictured) {
          resting.reset();
          LookFrom(AroundCar(car, -9, 1.2f, 0), AroundCar(car, 0, 0.2f, 0));
          game.Frames(1);
          Picture(game, "airborne");
          pictured = true;
        }
      } else {
        flight = 0;
      }
      if (along > kAt + 60 && !none) break;
    }
    Keys(game, {Key::Down});
    game.WaitFor([&] { return std::abs(car.speed) < 0.5f; }, 600);
    Keys(game, {});
  }
  std::printf(
      "drive: over the crest: %d frames airborne (longest %.2f s), %.2f m up at most, landing at %.0f km/h; "
      "%d knocks\n",
      airborne, longest / 60.0f, highest, landingKmh, heard.Count("Sound/METAL"));
  if (longest == 0) throw std::runtime_error("never left the ground");
  LookFrom(AroundCar(car, -5, 1.5f, 2), AroundCar(car, 0, 0.5f, 0));
  game.Frames(1);
}

// --- Walls ---

/// Straight at a wall across the pad at 72 km/h: the car rebounds without passing through, sparks fly, the
/// impact sounds, and the nose is dented; the picture is from in front, once it has come to rest.
void WallHit(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  if (!car.carCollider) throw std::runtime_error("the car has no collision body");
  constexpr float kWallAt = 60;
  LayProvingPad(game, car, kWallAt);
  const Vec3 start = car.GetNode().Position();
  const Vec3 forward = glm::normalize(Vec3(car.moveDirection.x, 0, car.moveDirection.z));
  HeardImpacts heard;
  float hitKmh = 0, furthest = 0, after = 0, rebound = 0;
  int sparks = 0;
  bool hit = false;
  {
    RestingCameras resting(game.GetWorld());
    Keys(game, {Key::Up});
    for (int frame = 0; frame < 30 * 60; ++frame) {
      if (Kmh(car) >= 72) Keys(game, {});
      const float kmh = Kmh(car);
      game.Frames(1);
      furthest = std::max(furthest, glm::dot(car.GetNode().Position() - start, forward));
      if (car.justHitWall && !hit) {
        hit = true;
        hitKmh = kmh;
      }
      for (Node& child : game.GetWorld().SceneRoot().Children()) sparks += child.Name() == "hitSpark" ? 1 : 0;
      if (hit) {
        after += 1;
        rebound = std::min(rebound, glm::dot(car.veloctyIncludeExtra(), forward) * kKmh);
      }
      if (hit && after > 90) break;
    }
  }
  if (!hit) throw std::runtime_error("never hit the wall; went " + std::to_string(furthest) + " m");
  std::printf(
      "drive: wall hit at %.1f km/h: nose came to %.2f m of the wall's face (the car's centre %.2f m "
      "short), fastest away from it %.1f km/h, %d spark frames, impact sounds %d\n",
      hitKmh, kWallAt - furthest - 2.2f, kWallAt - furthest, -rebound, sparks, heard.Count("Sound/carimpact"));
  if (furthest > kWallAt) throw std::runtime_error("passed through the wall");
  Keys(game, {Key::Down});
  game.WaitFor([&] { return std::abs(car.speed) < 0.2f; }, 300);
  Keys(game, {});
  game.Frames(10);
  LookFrom(AroundCar(car, 1.8f, 1.3f, 4.2f), AroundCar(car, 0, 0.5f, 1.5f));
  game.Frames(1);
}

/// At 72 km/h into the wall at a shallow angle: the glancing hit spins the car.
void GlancingHit(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  if (!car.carCollider) throw std::runtime_error("the car has no collision body");
  LayProvingPad(game, car, 90);
  float yawRate = 0;
  bool hit = false;
  {
    RestingCameras resting(game.GetWorld());
    if (!RunUpTo(game, car, 72)) throw std::runtime_error("never reached 72");
    // Turn 25° to the right, then run at the wall.
    const float heading = Heading(car);
    Keys(game, {Key::Up, Key::Right});
    game.WaitFor([&] { return std::abs(Heading(car) - heading) > 25; }, 300);
    Keys(game, {Key::Up});
    float last = Heading(car);
    for (int frame = 0; frame < 15 * 60; ++frame) {
      if (Kmh(car) >= 72) Keys(game, {});
      game.Frames(1);
      float step = Heading(car) - last;
      if (step > 180) step -= 360;
      if (step < -180) step += 360;
      last = Heading(car);
      if (car.justHitWall) hit = true;
      if (hit) yawRate = std::max(yawRate, std::abs(step) * 60);
      if (hit && yawRate > 0 && !car.justHitWall && frame % 30 == 0) break;
    }
  }
  std::printf("drive: glancing hit: fastest spin after it %.0f°/s, drifting %d, rotate %.0f\n", yawRate,
              car.toggleDrift ? 1 : 0, car.hero_movement.rotateSpeed);
  if (!hit) throw std::runtime_error("missed the wall");
  game.Frames(10);
}

/// The body parts of the car, as "type:state" words: dented (its mesh moved), dropped, or both.
std::string DamageReport(DriftCarV4& car, std::vector<PartType>& dropped) {
  std::vector<DamagePart*> parts;
  if (auto* structure = car.GetNode().Get<CarStructure>()) parts = structure->GetAllDamageParts();
  std::string out;
  for (DamagePart* part : parts) {
    if (!part || !part->data) continue;
    const bool dented = part->verticesReplaced && part->deformedVertices != part->originVertices;
    if (!dented && !part->IsDroped()) continue;
    const PartType type = part->data->type();
    if (part->IsDroped()) dropped.push_back(type);
    out += (out.empty() ? "" : ", ") + NameOf(type) + (part->IsSubPart() ? " (piece)" : "") +
           (dented ? " dented" : "") + (part->IsDroped() ? " dropped" : "");
  }
  return out.empty() ? "nothing" : out;
}

/// At 72 km/h into the wall with the front left corner first: only that corner's parts dent and scratch, the
/// bumper is knocked off and tumbles, the bonnet stays on. After a restart of the run the dents are still there.
void WallCorner(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  if (!car.carCollider) throw std::runtime_error("the car has no collision body");
  LayProvingPad(game, car, 90);
  bool hit = false;
  CollideZone zone = CollideZone::NA;
  float hitKmh = 0;
  {
    RestingCameras resting(game.GetWorld());
    if (!RunUpTo(game, car, 84)) throw std::runtime_error("never reached 84");
    // A short tap to the right, so that the nose turns a little and its left corner leads; the throttle keeps
    // the speed at 72 or more.
    const float heading = Heading(car);
    Keys(game, {Key::Up, Key::Right});
    game.WaitFor([&] { return std::abs(Heading(car) - heading) > 6; }, 120);
    for (int frame = 0; frame < 15 * 60 && !hit; ++frame) {
      Keys(game, Kmh(car) < 76 ? std::initializer_list<Key>{Key::Up} : std::initializer_list<Key>{});
      const float kmh = Kmh(car);
      game.Frames(1);
      if (car.justHitWall) {
        hit = true;
        hitKmh = kmh;
        zone = car.carCollider->GetCollideZone(car.pointHitWall);
      }
    }
    Keys(game, {Key::Down});
    game.WaitFor([&] { return std::abs(car.speed) < 0.2f; }, 600);
    Keys(game, {});
    game.Seconds(1.5f);  // the loose pieces settle
  }
  if (!hit) throw std::runtime_error("missed the wall");
  std::vector<PartType> dropped;
  const std::string report = DamageReport(car, dropped);
  std::printf("drive: corner hit at %.1f km/h in zone %d: %s\n", hitKmh, static_cast<int>(zone), report.c_str());
  const auto fell = [&](PartType t) { return std::find(dropped.begin(), dropped.end(), t) != dropped.end(); };
  if (fell(PartType::Hood)) throw std::runtime_error("the bonnet fell off");
  LookFrom(AroundCar(car, -3.2f, 1.4f, 4.2f), AroundCar(car, -0.5f, 0.4f, 1.2f));
  game.Frames(1);
  Picture(game, "crashed");
  // Restart the run from the pause pane's choice: the same car comes back, dented as it was.
  const Ref<RaceManager> before = RaceManager::instance;
  RaceManager::instance->Retry();
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance != before; }, 900))
    throw std::runtime_error("the run did not restart");
  DriftCarV4& again = Green(game);
  std::vector<PartType> droppedAgain;
  std::printf("drive: after the restart: %s\n", DamageReport(again, droppedAgain).c_str());
  LookFrom(AroundCar(again, -2.4f, 1.2f, 3.4f), AroundCar(again, -0.5f, 0.4f, 1.4f));
  game.Frames(1);
}

/// A free run with one AI car, parked on the road ahead (its driver let go): the player's car rolls into it at
/// 20 km/h and the two push each other; in a run with car collisions off it rolls through it instead.
void CarsMeet(test::GameHarness& game, bool collide) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 900)) throw std::runtime_error("no track scene");
  // As the track screen's AI count and the request's collision switch ask: set before the race sets itself up in
  // the scene's first frame.
  RaceManager::raceData->aiNumbers = 1;
  RaceManager::raceData->carCollision(collide);
  RaceFlags::carCollision = collide;  // the race keeps its request's switch when it is loaded, before this
  RaceManager::raceData->LoadCompetitor();
  DriftCarV4& car = Green(game);
  auto& race = dynamic_cast<FreeRun&>(RaceManager::instance->currentRace.Get());
  if (race.aiPlayers.empty() || !race.aiPlayers[0] || !race.aiPlayers[0]->car) throw std::runtime_error("no AI car");
  DriftCarV4& other = race.aiPlayers[0]->car.Get();
  if (DriftCarAI* ai = race.aiPlayers[0]->ai.TryGet()) ai->SetEnabled(false);
  other.InitNoneDriverInput();
  // It waits at its own spot a fifth of the lap away, behind the guard rails: it is parked on the road 25 m
  // ahead instead.
  other.GetNode().SetPosition(AroundCar(car, 0, 0.4f, 25));
  other.GetNode().SetRotation(car.GetNode().Rotation());
  other.Reset();
  game.Frames(30);
  const auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
  // Into it, and on for three seconds after they touch.
  auto rollInto = [&](int frames, bool& touched, float& closest) {
    const Vec3 parked = other.GetNode().Position();
    // With collisions off, it stops where the two cars stand one inside the other.
    for (int frame = 0, after = 0; frame < frames && after < (collide ? 3 * 60 : 1);
         ++frame, after += touched || closest < 1 ? 1 : 0) {
      const Vec3 to = flat(other.GetNode().Position() - car.GetNode().Position());
      const Vec3 forward = flat(car.GetNode().TransformDirection({0, 0, 1}));
      const float cross = forward.z * to.x - forward.x * to.z;
      const bool fast = Kmh(car) > 20;
      Keys(game, {fast ? Key::Down : Key::Up, cross > 0.3f ? Key::Right : cross < -0.3f ? Key::Left : Key::None});
      game.Frames(1);
      touched = touched || car.justHitCar || other.justHitCar;
      closest = std::min(closest, glm::length(to));
    }
    Keys(game, {});
    return glm::length(flat(other.GetNode().Position() - parked));
  };
  bool touched = false;
  float closest = 1e9f;
  float pushed = 0;
  {
    RestingCameras resting(game.GetWorld());
    pushed = rollInto(12 * 60, touched, closest);
  }
  std::printf(
      "drive: rolled into the parked car, collisions %s: contact %d, centres came to %.2f m, it was pushed "
      "%.2f m\n",
      collide ? "on" : "off", touched ? 1 : 0, closest, pushed);
  if (collide && (!touched || pushed < 0.3f)) throw std::runtime_error("the cars did not push each other");
  if (!collide && (touched || pushed > 0.05f || closest > 1)) throw std::runtime_error("the cars did not pass");
  const Vec3 between = 0.5f * (car.GetNode().Position() + other.GetNode().Position());
  const Vec3 across = glm::normalize(flat(other.GetNode().Position() - car.GetNode().Position()));
  LookFrom(between + Vec3(across.z, 0, -across.x) * 8.0f + kUp * 3.5f, between + kUp * 0.5f);
  game.Frames(1);
}

// --- Lamps ---

/// The HUD's lamp buttons: a tap cycles the light mode and a 1.6 s hold switches the hazards; on a car with
/// pop-up headlamps their button raises them in 0.4 s. Taps go through the interface; the holds press the button
/// as its pointer handler does.
void Lamps(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  test::UiDriver ui(game);
  std::vector<UILightControl*> controls;
  game.GetWorld().FindAll(controls);
  UILightControlButton* buttons[2] = {nullptr, nullptr};
  for (UILightControl* control : controls)
    if (control->index >= 0 && control->index < 2 && control->button.Live() &&
        control->button->GetNode().ActiveInHierarchy())
      buttons[control->index] = &control->button.Get();
  std::printf("drive: lamp buttons %s, %s\n", buttons[0] ? "shown" : "missing", buttons[1] ? "shown" : "missing");
  if (!buttons[0]) throw std::runtime_error("no lamp button on the HUD");
  LightStates& lights = car.lightStates;
  const int type0 = lights.LightType;
  std::vector<int> types;
  for (int tap = 0; tap < 3; ++tap) {
    if (!ui.Tap("LightControl")) throw std::runtime_error("lamp button: " + ui.LastError());
    game.Frames(2);
    types.push_back(lights.LightType);
  }
  std::printf("drive: light mode %d, then taps: %d, %d, %d\n", type0, types[0], types[1], types[2]);
  const int hazards0 = lights.HazardMode;
  buttons[0]->SetValue(true);
  int held = 0;
  while (lights.HazardMode == hazards0 && held < 120) {
    game.Frames(1);
    ++held;
  }
  game.Frames(6);
  buttons[0]->SetValue(false);
  game.Frames(1);
  std::printf("drive: hazards %d → %d after holding %.2f s; light mode after letting go %d\n", hazards0,
              lights.HazardMode, held / 60.0f, lights.LightType);
  if (buttons[1]) {
    buttons[1]->SetValue(true);
    int frames = 0;
    while (lights.UpRatio < 1 && frames < 120) {
      game.Frames(1);
      ++frames;
    }
    std::printf("drive: pop-ups up in %.2f s\n", frames / 60.0f);
    buttons[1]->SetValue(false);
  }
  game.Frames(30);
  LookFrom(AroundCar(car, 2.5f, 1.4f, 6), AroundCar(car, 0, 0.6f, 0));
  game.Frames(1);
}

// --- Pause and replay ---

/// Mid-drift the HUD's pause button: for two seconds nothing moves, neither the car nor its engine nor the
/// wheels; the picture shows the pause pane over the frozen slide.
void PauseFreezes(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  {
    RestingCameras resting(game.GetWorld());
    HoldCircle(game, car, 3, 38, [] {});
  }
  test::UiDriver ui(game);
  if (!ui.Tap("pause")) throw std::runtime_error("pause: " + ui.LastError());
  struct Still {
    Vec3 position;
    Quat rotation;
    float speed, rpm, wheel, damper, time;
  };
  auto now = [&] {
    return Still{car.GetNode().Position(),
                 car.GetNode().Rotation(),
                 car.speed,
                 car.engine.rpm,
                 car.frontWheelAngle,
                 car.suspSim->dFL.damperL,
                 static_cast<float>(game.GetWorld().Time().time)};
  };
  const Still paused = now();
  game.Seconds(2);
  const Still later = now();
  const bool frozen = paused.position == later.position && paused.rotation == later.rotation &&
                      paused.speed == later.speed && paused.rpm == later.rpm && paused.wheel == later.wheel &&
                      paused.damper == later.damper;
  std::printf(
      "drive: paused %d; over 2 s: moved %.4f m, speed %.2f → %.2f, rpm %.0f → %.0f, wheel %.2f → %.2f, "
      "damper %.4f → %.4f: %s\n",
      RaceFlags::Paused ? 1 : 0, glm::distance(paused.position, later.position), paused.speed, later.speed, paused.rpm,
      later.rpm, paused.wheel, later.wheel, paused.damper, later.damper, frozen ? "frozen" : "MOVED");
  if (!RaceFlags::Paused || !frozen) throw std::runtime_error("the pause did not freeze the car");
  Keys(game, {});
}

/// Six seconds of drift recorded as the race records it, then replayed frame by frame through the car's own
/// replay: the path, the wheel angle, the suspension and the revs come back as they were; the picture is the
/// replayed car at the widest angle, its front wheels against the slide.
void ReplayReproduces(test::GameHarness& game) {
  DriftCarV4& car = Green(game);
  LayProvingPad(game, car);
  if (!car.playback) throw std::runtime_error("the car records nothing");
  struct Live {
    float time;
    Vec3 position;
    float wheel, rpm, angle;
    std::array<Vec3, 4> dampers;
  };
  std::vector<Live> live;
  // The suspension as it shows: each hub where its arm holds it, in the car's own frame.
  const auto dampers = [&] {
    const CarLayout& l = car.layout;
    std::array<Vec3, 4> hubs{};
    const WheelNodes* corners[] = {&l.FL, &l.FR, &l.RL, &l.RR};
    for (int w = 0; w < 4; ++w)
      if (corners[w]->hub.Live()) hubs[w] = car.GetNode().InverseTransformPoint(corners[w]->hub->Position());
    return hubs;
  };
  car.playback->OnRecord = [&](const FrameData& frame) {
    live.push_back({frame.time, car.GetNode().Position(), car.frontWheelAngle, car.engine.rpm, std::abs(car.angleDrift),
                    dampers()});
  };
  {
    RestingCameras resting(game.GetWorld());
    HoldCircle(game, car, 6, 38, [] {});
  }
  car.playback->OnRecord = nullptr;
  car.SetTogglePlayback(true);  // as a replay starts: the car's own step stops, the replay moves it
  Keys(game, {});
  float path = 0, wheel = 0, rpm = 0, damper = 0;
  std::size_t widest = 0, compared = 0;
  auto replaying = std::make_unique<RestingCameras>(game.GetWorld());
  for (std::size_t i = live.size() / 4; i < live.size(); ++i) {
    const Live& was = live[i];
    if (!car.playback->IsInTimeRange(was.time)) continue;
    // As a replay plays: the frame shown, a frame run so the wheels' own presentation follows it, then read.
    CarPlayback::Replay(car, was.time, 1.0f / 30);
    game.Frames(1);
    CarPlayback::Replay(car, was.time, 1.0f / 30);
    ++compared;
    path = std::max(path, glm::distance(car.GetNode().Position(), was.position));
    wheel = std::max(wheel, std::abs(car.frontWheelAngle - was.wheel));
    rpm = std::max(rpm, std::abs(car.engine.rpm - was.rpm));
    const std::array<Vec3, 4> now = dampers();
    for (int w = 0; w < 4; ++w) damper = std::max(damper, glm::distance(now[w], was.dampers[w]));
    if (was.angle > live[widest].angle) widest = i;
  }
  replaying.reset();
  std::printf(
      "drive: replayed %zu of %zu recorded frames: largest differences path %.3f m, wheel %.2f°, rpm %.0f, "
      "hubs %.4f m\n",
      compared, live.size(), path, wheel, rpm, damper);
  if (compared < 60 || path > 0.05f || wheel > 0.5f || rpm > 50 || damper > 0.01f)
    throw std::runtime_error("the replay strayed from the run");
  CarPlayback::Replay(car, live[widest].time, 1.0f / 30);
  game.Frames(1);
  CarPlayback::Replay(car, live[widest].time, 1.0f / 30);
  LookFrom(AroundCar(car, 1.2f, 3.2f, 5.5f), AroundCar(car, -0.3f, 0.2f, 1.2f));
  game.Frames(1);
  car.SetTogglePlayback(false);
}

}  // namespace

void AddDriveShots(std::vector<Shot>& shots) {
  const test::HarnessOptions lot{.width = 853, .height = 480, .race = "FreeRun", .track = "5"};
  const test::HarnessOptions pass{.width = 853, .height = 480, .race = "FreeRun", .track = "4"};
  shots.push_back({"drive", "shift-60", lot, [](test::GameHarness& g) { Upshift(g, 1); }});
  shots.push_back({"drive", "shift-120", lot, [](test::GameHarness& g) { Upshift(g, 2); }});
  shots.push_back({"drive", "shift-160", lot, [](test::GameHarness& g) { Upshift(g, 3); }});
  shots.push_back({"drive", "reverse", lot, Reverse});
  shots.push_back({"drive", "breakaway", lot, BreakAway});
  shots.push_back({"drive", "handbrake", lot, HandBrakeEntry});
  shots.push_back({"drive", "circle-above", lot, Circle});
  shots.push_back({"drive", "circle-wheels", lot, CircleWheels});
  shots.push_back({"drive", "brake-straightens", lot, BrakeStraightens});
  shots.push_back({"drive", "grass", lot, GrassSlide});
  shots.push_back({"drive", "burnout", lot, Burnout});
  shots.push_back({"drive", "drop-dive", lot, DropAndDive});
  shots.push_back({"drive", "slopes", pass, Slopes});
  shots.push_back({"drive", "crest", lot, Crest});
  shots.push_back({"drive", "wall-nose", lot, WallHit});
  shots.push_back({"drive", "wall-glancing", lot, GlancingHit});
  shots.push_back({"drive", "wall-corner", lot, WallCorner});
  shots.push_back({"drive", "cars-push", lot, [](test::GameHarness& g) { CarsMeet(g, true); }});
  shots.push_back({"drive", "cars-pass", lot, [](test::GameHarness& g) { CarsMeet(g, false); }});
  shots.push_back({"drive", "worn-tires", lot, WornTires});
  shots.push_back({"drive", "lamps", lot, Lamps});
  shots.push_back({"drive", "pause", lot, PauseFreezes});
  shots.push_back({"drive", "replay", lot, ReplayReproduces});
}

}  // namespace cs::tour
