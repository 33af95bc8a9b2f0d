#pragma once
// The desktop driver: arrow keys steer and work the pedals, Space is the hand brake.
#include "car/dynamics/drive_data.h"
#include "engine/platform/platform_events.h"

namespace cs {

class Input;
class InputState;

/// Which key does what. Key::None never reports a key.
struct KeyboardControlMap {
  Key throttle = Key::Up;
  Key brake = Key::Down;
  Key handBrake = Key::Space;
  Key steerLeft = Key::Left;
  Key steerRight = Key::Right;
  Key gearUp = Key::None;
  Key gearDown = Key::None;
};

/// A keyboard driver. Steering moves one full unit per second toward the held side and centres at once.
class KeyboardInput final : public IDriverInput {
 public:
  /// Reads the frame's input snapshot of `input` (the game's current input when null).
  explicit KeyboardInput(KeyboardControlMap map, const Input* input = nullptr);

  bool Progressively() const override { return false; }
  void Tick(float deltaTime) override;
  DriveData Data() const override { return data; }
  MovementType movementType() const override { return MovementType::Player; }

  KeyboardControlMap map;
  DriveData data;

 private:
  const InputState& Keys() const;
  const Input* input_;
};

}  // namespace cs
