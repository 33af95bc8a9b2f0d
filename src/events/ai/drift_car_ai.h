#pragma once
// The AI driver of a car: once a race mode restarts it with a path, the car asks it for its controls every frame.
#include "car/dynamics/drive_data.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/path_traversal.h"

#include <memory>

namespace cs {

class DriftCarV4;
struct PathTrainningData;

/// On a car's object. Follows `circuit` at its points' speed limits; a leader that `waitTarget` follows holds
/// back while the follower is far behind.
class DriftCarAI : public Component, public IDriverInput {
 public:
  std::shared_ptr<PathTrainningData> circuit;
  Ref<DriftCarV4> chaseTarget;
  Ref<DriftCarV4> waitTarget;
  float waitingRatio = 0.9f;
  float throttleCD = 0;  // s
  float steerCD = 0;     // s
  Ref<DriftCarV4> car;
  std::unique_ptr<PathTraversal> travers;
  DriveData dv;

  bool driving() const { return driving_; }
  void driving(bool value) { driving_ = value; }

  bool Progressively() const override { return false; }
  void Tick(float dt) override;
  DriveData Data() const override { return dv; }
  MovementType movementType() const override { return MovementType::AI; }

  /// A new traversal of `circuit`; with `startDriving` the driver takes the car over at once.
  void Restart(bool startDriving);
  /// Lets go of the car, holding both brakes when `stop`.
  void PauseDriving(bool stop);
  void ResumeDriving();
  PathTraversal* GetTraversal() const { return travers.get(); }

 protected:
  void OnCreate() override;

 private:
  bool driving_ = false;
};

}  // namespace cs
