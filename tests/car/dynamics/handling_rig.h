#pragma once
// A car on flat ground, driven by scripted keys: the measuring rig of the handling tests and the benchmark.
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/saved_engine.h"
#include "data/part_data.h"
#include "engine/base/clock.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace cs::test {

/// Pedals and steering keys over time: each key is held over its spans (seconds since the script began).
/// Steering keys ramp like the keyboard driver; a fixed stick position stands for a tilt or wheel input.
struct DriveScript {
  struct Span {
    float from = 0;
    float to = 1e9f;
  };
  std::vector<Span> throttle, brake, handBrake, left, right;
  float stick = 0;  // progressive steering position, used when non-zero

  static bool Held(const std::vector<Span>& spans, float t) {
    return std::any_of(spans.begin(), spans.end(), [t](const Span& s) { return t >= s.from && t < s.to; });
  }
};

/// Plays a DriveScript as a driver.
class ScriptedInput final : public IDriverInput {
 public:
  explicit ScriptedInput(DriveScript script) : script_(std::move(script)) {}

  bool Progressively() const override { return script_.stick != 0; }
  void Tick(float dt) override {
    const float t = time_;
    time_ += dt;
    if (!running_) {
      data_ = DriveData{};
      return;
    }
    data_.throttle = DriveScript::Held(script_.throttle, t) ? 1.0f : 0.0f;
    data_.brake = DriveScript::Held(script_.brake, t) ? 1.0f : 0.0f;
    data_.handBrake = DriveScript::Held(script_.handBrake, t) ? 1.0f : 0.0f;
    if (script_.stick != 0) {
      data_.steer = script_.stick;
    } else if (DriveScript::Held(script_.left, t)) {
      data_.steer = std::max(std::min(data_.steer, 0.0f) - dt, -1.0f);
    } else if (DriveScript::Held(script_.right, t)) {
      data_.steer = std::min(std::max(data_.steer, 0.0f) + dt, 1.0f);
    } else {
      data_.steer = 0;
    }
  }
  DriveData Data() const override { return data_; }
  MovementType movementType() const override { return MovementType::Player; }

  /// Starts the script's clock at 0.
  void Begin() {
    running_ = true;
    time_ = 0;
  }

 private:
  DriveScript script_;
  DriveData data_;
  float time_ = 0;
  bool running_ = false;
};

/// The car of the handling table: power 200, mass 1250, stock tires (grip 100), wheelbase 2.55.
struct CarSpec {
  float power = 200;
  float mass = 1250;
  float grip = 100;
  float wheelbase = 2.55f;
  float tread = 1.5f;
  float groundFriction = 1;
  bool collider = false;  // give the car its collision body
};

class HandlingRig {
 public:
  static constexpr float kStep = 1.0f / 60;
  static constexpr float kWheelRadius = 0.316f;
  static constexpr float kTireTopHeight = 0.668f;  // with the root at ground level
  static constexpr float kArmPivotHeight = 0.32f;

  explicit HandlingRig(CarSpec spec = {})
      : spec_(spec), previousClock_(Clock::Install(std::make_unique<FixedClock>(kStep))) {
    Node& root = world.SceneRoot();
    Node& ground = root.AddChild("Road");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    // A mesh, not a box: rays against a large box come back centimetres off.
    constexpr float kHalf = 5000;
    ground
        .Add<Collider>(MeshShape{{{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}},
                                 {0, 2, 1, 0, 3, 2}})
        .SetMaterial(PhysicsMaterial{spec.groundFriction, 0});

    Node& carNode = root.AddChild("Car");
    CarLayout layout;
    layout.axleDistance = spec.wheelbase;
    layout.wheelTread = spec.tread;
    layout.wheelRadius = kWheelRadius;
    layout.rollCenter = carNode.AddChild("Body");
    layout.FL = Corner(carNode, "FL", -1, 1);
    layout.FR = Corner(carNode, "FR", 1, 1);
    layout.RL = Corner(carNode, "RL", -1, -1);
    layout.RR = Corner(carNode, "RR", 1, -1);
    car = &carNode.Add<DriftCarV4>(layout);
    if (spec.collider) {
      Node& body = carNode.AddChild("Collider");
      body.SetLayer(PhysicsLayers::Index("CarCollider"));
      body.SetLocalPosition({0, 0.7f, 0});
      body.Add<Rigidbody>().SetKinematic(true);
      body.Add<Collider>(BoxShape{{0.85f, 0.45f, 2.2f}});
      car->carCollider = body.Add<CarCollider>();
    }
    Tick();  // the car starts, and attaches the keyboard
    car->suspSim->SetData(-0.4f, spec.tread, false);
    LoadCar();
    car->Reset();
  }

  /// The engine and a fresh saved tire, without definitions: the tire's grip is put in as its definition
  /// would give it.
  void LoadCar() {
    const SavedEngine engine{
        1000, 7500, spec_.power, {{0, 0.5f}, {0.5f, 0.9f}, {0.8f, 1.0f}, {1.0f, 0.85f}, {1.3f, 0.5f}}};
    tire = std::make_shared<TireData>();
    car->ReloadData(&engine, spec_.mass, tire);
    car->tire.tireGrip = ((spec_.grip - 100) * 0.6f + 100) / 100;
    car->hero_movement.SetTireGrip(car->tire.tireGrip);
  }

  /// Idles 2.5 s, then sets the speed (km/h) in first gear and starts the script.
  void Launch(float kmh, DriveScript script) {
    input_ = std::make_unique<ScriptedInput>(std::move(script));
    car->SetDriverInput(*input_);
    Run(2.5f);
    car->hero_movement.speed = kmh / 3.6f;
    car->hero_movement.gear = 1;
    input_->Begin();
    time = 0;
  }

  ~HandlingRig() { Clock::Install(std::move(previousClock_)); }
  HandlingRig(const HandlingRig&) = delete;
  HandlingRig& operator=(const HandlingRig&) = delete;

  void Step() {
    Tick();
    time += kStep;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) Step();
  }

  float Kmh() const { return car->speed * 3.6f; }
  Vec3 Position() const { return car->GetNode().Position(); }
  float DriftAngle() const { return car->hero_movement.driftAngle; }
  bool Drifting() const { return car->hero_movement.isDrifting(); }

  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  std::shared_ptr<TireData> tire;
  DriftCarV4* car = nullptr;
  float time = 0;

 private:
  WheelNodes Corner(Node& carNode, const char* name, float side, float end) {
    const float x = side * spec_.tread / 2;
    const float z = end * spec_.wheelbase / 2;
    WheelNodes corner;
    Node& tire = carNode.AddChild(std::string("tire") + name);
    tire.SetLocalPosition({x, kWheelRadius, z});
    corner.tire = tire;
    Node& top = carNode.AddChild(std::string("tireTop") + name);
    top.SetLocalPosition({x, kTireTopHeight, z});
    corner.tireTop = top;
    Node& arm = carNode.AddChild(std::string("suspension") + name);
    arm.SetLocalPosition({side * 0.35f, kArmPivotHeight, z});
    corner.suspension = arm;
    Node& hub = arm.AddChild(std::string("hub") + name);
    hub.SetLocalPosition({side * 0.4f, 0, 0});
    corner.hub = hub;
    Node& wheel = tire.AddChild(std::string("wheel") + name);
    wheel.SetLocalEulerAngles({0, 270, 0});
    corner.wheel = wheel;
    return corner;
  }

  void Tick() {
    Clock::Current().BeginFrame();
    world.Step(kStep);
  }

  CarSpec spec_;
  std::unique_ptr<Clock> previousClock_;
  std::unique_ptr<ScriptedInput> input_;
};

}  // namespace cs::test
