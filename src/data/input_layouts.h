#pragma once
// The stored layouts of the three touch control schemes, kept inside the settings. A rectangle is the area's
// anchored position and size in canvas units; one whose width is not positive keeps the designed placement.
#include "engine/base/fields.h"

namespace cs {

struct ConfigRect {
  static constexpr bool kValueType = true;
  float x = 0, y = 0, width = 0, height = 0;
  void Fields(FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
  bool operator==(const ConfigRect&) const = default;
};

/// Tilt steering.
struct InputGravityData {
  bool valid = false;
  float sensitive = 1;
  /// Tilt for full lock, in degrees.
  float rotatory = 75;
  ConfigRect throttleRect, brakeRect, handbrakeRect, reverseCam;
  /// Always zeros; never applied.
  ConfigRect upheadlight;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("sensitive", sensitive);
    v("rotatory", rotatory);
    v("throttleRect", throttleRect);
    v("brakeRect", brakeRect);
    v("handbrakeRect", handbrakeRect);
    v("reverseCam", reverseCam);
    v("upheadlight", upheadlight);
  }
};

/// Steering wheel.
struct InputSteerWheelData {
  bool valid = false;
  ConfigRect throttleRect, brakeRect, handbrakeRect, wheelRect, reverseCam;
  ConfigRect upheadlight;
  float sensitive = 1;
  /// Fixed stick (true) or follow mode (false).
  bool fixedStick = true;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("throttleRect", throttleRect);
    v("brakeRect", brakeRect);
    v("handbrakeRect", handbrakeRect);
    v("wheelRect", wheelRect);
    v("reverseCam", reverseCam);
    v("upheadlight", upheadlight);
    v("sensitive", sensitive);
    v("fixedStick", fixedStick);
  }
};

/// Arrow buttons.
struct InputVirtualArrowData {
  bool valid = false;
  ConfigRect throttleRect, brakeRect, handbrakeRect, leftRect, rightRect, reverseCam;
  ConfigRect upheadlight;
  float sensitive = 1;

  void Fields(FieldVisitor& v) {
    v("valid", valid);
    v("throttleRect", throttleRect);
    v("brakeRect", brakeRect);
    v("handbrakeRect", handbrakeRect);
    v("leftRect", leftRect);
    v("rightRect", rightRect);
    v("reverseCam", reverseCam);
    v("upheadlight", upheadlight);
    v("sensitive", sensitive);
  }
};

}  // namespace cs
