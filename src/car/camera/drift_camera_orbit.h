#pragma once
// The orbit of the drone camera around the followed car: heading, pitch and distance with eased speeds.

namespace cs {

/// A plain object owned by DriftCamera.
class DriftCameraOrbit {
 public:
  float xAngle = 0;                        // heading, degrees, −180 … 180
  float yAngle = 0;                        // pitch, degrees, −180 … 180
  float xAngleSpeed = 0, yAngleSpeed = 0;  // degrees per second
  float zoomSpeed = 0;                     // metres per second
  float distance = 5;                      // metres from the orbit centre
  float minDis = 1.2f, maxDis = 15;

  /// Stops the orbit and puts it 5 m out; the angles stay.
  void init();
  /// Eases the speeds toward the inputs (xs, ys: heading and pitch, zs: zoom) and moves by them.
  void update(float dt, float xs, float ys, float zs);
};

}  // namespace cs
