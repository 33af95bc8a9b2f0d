/*
 * Moves a camera node around a focus point from drags, pinches and the wheel, or along a timed
 * glide to a requested view. Init has to run first, because the glide requests fall back on the
 * starting view and zoom limit it records. Each late update turns input into a change of the
 * current view, advances any glide, and then places the node from that view. Input that takes hold
 * during a glide first jumps to the glide's end, so the two don't pull against each other.
 */
#include "garage/ui_mouse_orbit.h"

#include "core/math_utils.h"
#include "data/data_services.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/ui_garage_point_looker.h"

#include <cmath>

namespace cs {

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90 and -190
// becomes 170.
float UIMouseOrbit::Wrap180(float a) {
  a = a - std::floor(a / 360.0f) * 360.0f;
  if (a > 180) a -= 360;
  return a;
}

// Each quarter includes its lower bound and leaves out its upper one, so 45 is Left and -45 is
// Back. Front takes the rest, across the seam at 180.
OrbitSide UIMouseOrbit::SideOf(float yaw) {
  yaw = Wrap180(yaw);
  if (yaw >= -45 && yaw < 45) return OrbitSide::Back;
  if (yaw >= 45 && yaw < 135) return OrbitSide::Left;
  if (yaw >= -135 && yaw < -45) return OrbitSide::Right;
  return OrbitSide::Front;
}

void UIMouseOrbit::Init(Vec3 target, MouseOrbitFilter* f) {
  filter = f ? f : &noFilter_;
  Node& node = GetNode();
  Vec3 toTarget = target - node.Position();
  // A target at the camera's own position gives no direction to normalize, so the forward axis
  // stands in.
  if (glm::length(toTarget) < 1e-5f) toTarget = kForward;
  node.SetRotation(LookRotation(glm::normalize(toTarget)));
  const Vec3 euler = node.EulerAngles();
  // The names cross over: xAngle is the yaw, a turn about the y axis, and yAngle is the pitch
  // about the x axis.
  data.xAngle = Wrap180(euler.y);
  data.yAngle = Wrap180(euler.x);
  data.distance = glm::length(target - node.Position());
  data.focus = target;
  originData = data;
  originZoomMin = zoomMinLimit;
  ZoomEnabled = true;
}

void UIMouseOrbit::LerpTo(const OrbitData& view, float duration) {
  lerpData = view;
  lerpDuration = duration;
  lerpSpeed = 10 / duration;
  // Roll wraps the yaw offset to within 180 either way, so a limit of 360 never clamps and the
  // camera can circle freely.
  limitXMin = limitXMax = 360;
  limitXBase = 0;
  zoomMinLimit = originZoomMin;
}

void UIMouseOrbit::LerpTargetTo(const UI_GarageCCNode& node, Method method, float duration) {
  Vec3 euler = ToEuler(node.lookRotation());
  float a = Wrap180(euler.y), b = Wrap180(euler.x);
  float d = node.lookDistance();
  Vec3 f = node.focusPosition();
  limitXBase = a;
  limitXMin = node.angleLimit.y;
  limitXMax = node.angleLimit.x;
  if (node.justFocusOrigin) {
    f = originData.focus;
    const Vec3 from = node.cameraTransform.Live() ? node.cameraTransform->Position() : node.GetNode().Position();
    Vec3 dir = f - from;
    if (glm::length(dir) < 1e-5f) dir = kForward;
    euler = ToEuler(LookRotation(glm::normalize(dir)));
    a = Wrap180(euler.y);
    b = Wrap180(euler.x);
    limitXBase = a;
    // The distance is measured from the same point as the direction, so the glide ends where that
    // camera point stands.
    d = glm::length(dir);
  } else if (method == Method::Pair || method == Method::Suit) {
    f = originData.focus;
    // Slightly closer than the starting view but not under 2.8: a start of 4 gives 3.4, a start of
    // 3 gives 2.8.
    d = std::max(originData.distance - 0.6f, 2.8f);
    limitXMin = limitXMax = 360;
  }
  lerpData = {a, b, d, f};
  lerpDuration = duration;
  lerpSpeed = 10 / duration;
  // Zoom clamps to this limit, so a closer view would spring outward at the first zoom. The
  // lowered limit stays until LerpTo restores it.
  if (d < zoomMinLimit) zoomMinLimit = d;
}

void UIMouseOrbit::FinishLerp() {
  if (lerpDuration <= 0) return;
  data = lerpData;
  lerpDuration = -1;
}

void UIMouseOrbit::ApplyOrbit(const OrbitData& view) {
  Node& node = GetNode();
  const Vec3 offset = FromEuler({view.yAngle, view.xAngle, 0}) * Vec3(0, 0, -view.distance);
  // The pan offset turns the camera but doesn't move it, so the focus shifts sideways in the
  // picture.
  node.SetRotation(FromEuler({view.yAngle, view.xAngle + panOffset, 0}));
  const Vec3 wanted = view.focus + offset;
  node.SetPosition(wanted);
  PhysicsSystem* physics = PhysicsSystem::Of(GetWorld());
  if (physics) {
    // Never under the floor: stand just above it and keep looking at the focus.
    if (auto hit = physics->Physics().Raycast(wanted + Vec3(0, 5, 0), -kUp, 5.1f, PhysicsLayers::Mask({"Ground"}))) {
      node.SetPosition(hit->point + Vec3(0, 0.1f, 0));
      Vec3 dir = view.focus - node.Position();
      if (glm::length(dir) > 1e-5f) {
        const Vec3 e = ToEuler(LookRotation(glm::normalize(dir)));
        node.SetRotation(FromEuler({e.x, e.y + panOffset, 0}));
      }
    }
  }
  // Stores the requested view, not the position lifted off the floor, so the orbit angles stay as
  // the player left them.
  data = view;
  if (!autoHiddens.empty()) {
    const Vec3 eye = node.Position();
    Vec3 toFocus = view.focus - eye;
    const float length = glm::length(toFocus);
    if (length > 1e-5f) toFocus /= length;
    for (const auto& collider : autoHiddens) {
      if (!collider.Live()) continue;
      auto* hider = collider->GetNode().Get<HideChilren>();
      if (!hider) continue;
      // The ray starts 5 units behind the eye and ends at the focus, so a collider just behind the
      // camera hides its children too.
      const bool hit = collider->Raycast(eye - toFocus * 5.0f, toFocus, length + 5).has_value();
      hider->SetChildrenHidden(hit);
    }
  }
  const OrbitSide now = SideOf(view.xAngle);
  if (now != side_) {
    // Stored before the event goes out, so a handler that leads back here doesn't raise it again
    // for the same side.
    side_ = now;
    onSideChanged.Invoke(side_);
  }
}

void UIMouseOrbit::Roll(float dt, Vec2 c, float rate) {
  // The speed closes a share of its gap to the input each frame. With no input it fades, so the
  // view coasts after a drag, until the cut-off below stops it.
  const float k = Clamp01(rate * dt);
  xRollSpeed += (c.x - xRollSpeed) * k;
  yRollSpeed += (c.y - yRollSpeed) * k;
  if (std::abs(xRollSpeed) < 0.01f) xRollSpeed = 0;
  if (std::abs(yRollSpeed) < 0.01f) yRollSpeed = 0;
  // The limits apply to the offset from the base yaw. With base 170 and limits of 30, a yaw of
  // -170 wraps to an offset of 20 and is allowed, and is stored as 190.
  const float v = Wrap180(data.xAngle + dt * xRollSpeed - limitXBase);
  data.xAngle = limitXBase + std::clamp(v, -limitXMin, limitXMax);
  data.yAngle = std::clamp(Wrap180(data.yAngle - dt * yRollSpeed), yMinLimit, yMaxLimit);
}

void UIMouseOrbit::Zoom(float amount) {
  const float span = zoomMaxLimit - zoomMinLimit;
  // Works on the position between the limits, 0 nearest and 1 farthest, so a positive amount moves
  // closer. Equal limits would divide by zero.
  float u = span == 0 ? 0 : (data.distance - zoomMinLimit) / span;
  u = Clamp01(u - amount * zoomSpeed);
  data.distance = zoomMinLimit + span * u;
}

void UIMouseOrbit::Glide(float dt) {
  if (lerpDuration <= 0) return;
  lerpDuration -= dt;
  const float t = Clamp01(dt * lerpSpeed);
  // Wrapping the difference takes the short way round: from 170 to -170 is a turn of 20, not of
  // -340. Each frame covers a share of what remains, so the glide slows toward its target.
  data.xAngle += Wrap180(lerpData.xAngle - data.xAngle) * t;
  data.yAngle += Wrap180(lerpData.yAngle - data.yAngle) * t;
  data.distance += (lerpData.distance - data.distance) * t;
  data.focus += (lerpData.focus - data.focus) * t;
}

void UIMouseOrbit::TouchStep(float dt, const std::vector<Touch>& touches, float dpi) {
  std::vector<const Touch*> tlist;
  MouseOrbitFilter* f = filter ? filter : &noFilter_;
  for (const Touch& touch : touches) {
    if (touch.Live() && f->IncludePointer(touch.fingerId)) tlist.push_back(&touch);
  }
  // Scales pixels by screen density, so the same finger travel turns the view alike on different
  // screens; 96 stands in when no density is known.
  const float s = 200 / (dpi > 0 ? dpi : 96);
  Vec2 c{0};
  if (tlist.size() == 1 && RollEnabled) {
    // A new drag ends a glide at its target.
    if (lerpDuration > 0) FinishLerp();
    const Touch& t = *tlist[0];
    if (t.deltaTime > 0.0001f) c = Vec2(xSpeed, ySpeed) * (t.deltaPosition / t.deltaTime * s) * 0.1f;
  }
  // A glide that ends on exactly zero is over, not a freeze of the player's input.
  if (lerpDuration <= 0) Roll(dt, c, 5);
  float z = 0;
  if (ZoomEnabled && tlist.size() == 2) {
    if (lerpDuration > 0) FinishLerp();
    const float p = glm::length(tlist[0]->position - tlist[1]->position);
    // Zero marks a pinch with no earlier distance, so its first frame only records one and doesn't
    // zoom.
    if (lastPinchDist > 0) z = s * ((p - lastPinchDist) / dt * 0.01f);
    lastPinchDist = p;
  } else {
    lastPinchDist = 0;
  }
  if (lerpDuration <= 0) {
    // Runs without a pinch too, where z is 0, so the zoom eases out after the fingers lift.
    pinchSpeed += (z - pinchSpeed) * Clamp01(3 * dt);
    if (std::abs(pinchSpeed) > 0.000001f) Zoom(std::clamp(dt * pinchSpeed, -0.1f, 0.1f));
  }
  Glide(dt);
  ApplyOrbit(data);
}

void UIMouseOrbit::MouseStep(float dt, bool leftHeld, Vec2 axes, float wheel, bool pointerInWindow) {
  Vec2 c{0};
  if (leftHeld && RollEnabled) {
    FinishLerp();
    c = axes * 200.0f;
  }
  // Three times the touch rate, so the view follows the mouse more tightly and coasts for less
  // time.
  Roll(dt, c, 15);
  if (ZoomEnabled && std::abs(wheel) > 0.000001f && pointerInWindow) {
    FinishLerp();
    Zoom(std::clamp(wheel, -0.1f, 0.1f));
  }
  Glide(dt);
  ApplyOrbit(data);
}

void UIMouseOrbit::LateUpdate() {
  if (!on) return;
  const float dt = MathUtils::DtSmoothClamped();
  const InputState& input = Input::Current().State();
  if (touchInput) {
    TouchStep(dt, input.Touches(), input.Dpi());
    return;
  }
  // Drags come through the mouse axes; the wheel only counts over the window.
  const Vec2 pointer = input.MousePosition();
  const Vec2 window{static_cast<float>(Services().ScreenWidth()), static_cast<float>(Services().ScreenHeight())};
  const bool inside = pointer.x >= 0 && pointer.x < window.x && pointer.y >= 0 && pointer.y < window.y;
  // The frame a press begins carries the pointer's jump to where it went down (a finger on a phone lands
  // anywhere), not a drag.
  const Vec2 axes =
      input.MousePressed(MouseButton::Left) ? Vec2(0) : Vec2{input.Axis("Mouse X"), input.Axis("Mouse Y")};
  MouseStep(dt, input.MouseDown(MouseButton::Left), axes, input.Axis("Mouse ScrollWheel"), inside);
}

}  // namespace cs
