#pragma once
// The garage camera: orbits a focus point under drags, pinches and the wheel, and glides to framed views
// when a pane asks for one.
#include "engine/base/event.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <vector>

namespace cs {

struct Touch;
class Collider;
class UI_GarageCCNode;

enum class OrbitSide { Left = 0, Front = 1, Right = 2, Back = 3 };

/// Decides which fingers drive the orbit camera.
class MouseOrbitFilter {
 public:
  virtual ~MouseOrbitFilter() = default;
  virtual bool IncludePointer(int id) = 0;
};

class NoMouseOrbitFilter final : public MouseOrbitFilter {
 public:
  bool IncludePointer(int) override { return true; }
};

class UIMouseOrbit : public Component {
 public:
  struct OrbitData {
    float xAngle = 0;  // yaw, degrees
    float yAngle = 0;  // pitch, degrees
    float distance = 0;
    Vec3 focus{0};
  };

  bool on = true;
  float xSpeed = 15, ySpeed = 10;
  float yMinLimit = 5, yMaxLimit = 50;
  float zoomSpeed = 0.5f;
  float zoomMinLimit = 2.6f, zoomMaxLimit = 6;
  float panOffset = 0;
  float tiltOffset = 0;
  /// Props hidden (through their HideChilren) while they stand between the camera and the focus.
  std::vector<Ref<Collider>> autoHiddens;
  /// Use fingers rather than the mouse (a phone build).
  bool touchInput = false;
  Event<OrbitSide> onSideChanged;
  OrbitData data;
  MouseOrbitFilter* filter = nullptr;
  bool RollEnabled = false;
  bool ZoomEnabled = false;
  float originZoomMin = 2.6f;
  OrbitData originData;
  float xRollSpeed = 0, yRollSpeed = 0;
  float lastPinchDist = 0;
  float pinchSpeed = 0;
  float lerpDuration = -1;
  float lerpSpeed = 0;
  OrbitData lerpData;
  float limitXMin = 360, limitXMax = 360, limitXBase = 0;

  OrbitSide side() const { return side_; }
  float OrbitDistance() const { return data.distance; }
  float XAngle() const { return data.xAngle; }
  bool Gliding() const { return lerpDuration > 0; }

  /// Aims the camera at `target` and takes the view it has as the current and the original one.
  void Init(Vec3 target, MouseOrbitFilter* filter = nullptr);
  void LerpTo(const OrbitData& view, float duration);
  /// How a framed node is approached: on its own, or from the car's home view with its twin or whole kit.
  enum class Method { Single = 0, Pair = 1, Suit = 2 };
  void LerpTargetTo(const UI_GarageCCNode& node, Method method, float duration);
  void FinishLerp();
  void ApplyOrbit(const OrbitData& view);

  /// One frame of finger input.
  void TouchStep(float dt, const std::vector<Touch>& touches, float dpi);
  /// One frame of mouse input: the axes are 0.1 per pixel, the wheel 0.1 per notch.
  void MouseStep(float dt, bool leftHeld, Vec2 axes, float wheel, bool pointerInWindow);

  /// An angle kept in -180..180.
  static float Wrap180(float a);
  static OrbitSide SideOf(float yaw);

 protected:
  void LateUpdate() override;

 private:
  void Roll(float dt, Vec2 c, float rate);
  void Zoom(float amount);
  void Glide(float dt);

  NoMouseOrbitFilter noFilter_;
  OrbitSide side_ = OrbitSide::Back;
};

}  // namespace cs
