/*
 * Turns held keys into one frame of driver input. Tick rebuilds pedals, hand brake and gear from
 * the snapshot, while steering builds on its own value from the tick before.
 */
#include "car/dynamics/keyboard_input.h"

#include "engine/input/input.h"

#include <algorithm>

namespace cs {

KeyboardInput::KeyboardInput(KeyboardControlMap map, const Input* input) : map(map), input_(input) {}

const InputState& KeyboardInput::Keys() const {
  // A null input is looked up at each call, so a change of current input is followed.
  return (input_ ? *input_ : Input::Current()).State();
}

void KeyboardInput::Tick(float deltaTime) {
  const InputState& keys = Keys();
  auto held = [&](Key key) { return key != Key::None && keys.KeyDown(key); };
  auto wentDown = [&](Key key) { return key != Key::None && keys.KeyPressed(key); };

  data.throttle = held(map.throttle) ? 1.0f : 0.0f;
  // The keypad overrides the throttle key with a fixed pedal position; the lowest number wins.
  if (keys.KeyDown(Key::Keypad1)) {
    data.throttle = 0.1f;
  } else if (keys.KeyDown(Key::Keypad2)) {
    data.throttle = 0.5f;
  } else if (keys.KeyDown(Key::Keypad3)) {
    data.throttle = 1;
  }
  data.brake = held(map.brake) ? 1.0f : 0.0f;

  const float s = data.steer;
  if (held(map.steerLeft)) {
    // Steering to the other side is dropped first: from 0.6 right, a 0.02 s tick gives −0.02. Left
    // wins when both are held.
    data.steer = std::max(std::min(s, 0.0f) - deltaTime, -1.0f);
  } else if (held(map.steerRight)) {
    data.steer = std::min(std::max(s, 0.0f) + deltaTime, 1.0f);
  } else {
    data.steer = 0;
  }

  data.handBrake = held(map.handBrake) ? 1.0f : 0.0f;
  data.gear = wentDown(map.gearUp) ? 1 : wentDown(map.gearDown) ? -1 : 0;
  data.light0 = GlobalPlayerInput::light0;
  data.light1 = GlobalPlayerInput::light1;
}

}  // namespace cs
