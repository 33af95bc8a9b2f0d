#pragma once
// What the drone controller pane feeds the drone camera: it writes these, the camera reads them every frame.

namespace cs {

struct DroneSticks {
  /// 0 hovers, 1 flies, 2 orbits the followed car.
  static inline int droneType = 0;
  static inline float throttle = 0, yaw = 0, pitch = 0, roll = 0;  // stick values, −1 … 1
  static inline float leftTilt = 0, rightTilt = 0;                 // camera tilt values
  static inline float zoom = 0;                                    // 0 wide … 1 close
  static inline bool operatingZoom = false;                        // the zoom control is being dragged
};

}  // namespace cs
