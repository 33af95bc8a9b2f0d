#pragma once
// The base of the modules a car controller installs and steps: the engine and the tires.

namespace cs {

class DriftCarV4;

class CarModule {
 public:
  virtual ~CarModule() = default;
  /// Binds the module to its car, then runs Init.
  void Install(DriftCarV4& owner) {
    car = &owner;
    Init();
  }
  virtual void Init() {}
  virtual void Tick(float dt) = 0;

  /// The owning car; the car owns the module.
  DriftCarV4* car = nullptr;
};

}  // namespace cs
