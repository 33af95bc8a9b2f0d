/*
 * Developer helpers that each act on their own nodes and share no state. One prints two hub
 * headings, the servo heading and a derived angle, one pins a knot to an anchor, one turns its
 * node from the keyboard, and one holds a camera at a world-space offset. Apart from the keyboard
 * one, they do nothing while a reference they need is unset.
 */
#include "car/presentation/steering_test_rig.h"

#include "car/camera/drift_camera.h"
#include "core/math_utils.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

#include <fmt/format.h>

#include <cmath>

namespace cs {

namespace {
constexpr float kFineRate = 1;     // degrees per second with Shift
constexpr float kCoarseRate = 25;  // degrees per second
constexpr float kOffset = 20;      // m right and up of the target
}  // namespace

float TESTACKMANANGLE::getNumber(float value) {
  // The cast drops the remaining decimals instead of rounding: 12.37 becomes 123 and then about
  // 12.3, and -12.37 becomes about -12.3.
  return static_cast<float>(static_cast<int>(value * 10)) * 0.1f;
}

std::string TESTACKMANANGLE::Describe(float s, float l, float r) {
  const float a = l > 0 ? r - l : l - r;
  return fmt::format("SERVO ANGLE: {}\nL ANGLE: {}\nR ANGLE: {}\nACKMAN ANGLE: {}", getNumber(s), getNumber(l),
                     getNumber(r), getNumber(a));
}

void TESTACKMANANGLE::Update() {
  if (!text || !leftHub || !rightHub || !servo) return;
  text->SetText(Describe(servo->EulerAngles().y, leftHub->EulerAngles().y, rightHub->EulerAngles().y));
}

void TESTACKMANHUB::OnStart() {
  // Places the knot at start, without waiting for the first frame update.
  Update();
}

void TESTACKMANHUB::Update() {
  if (knot) knot->SetLocalPosition(hingeAnchor);
}

void TESTACKMANROTA::Update() {
  const InputState& input = Input::Current().State();
  const float rate = input.KeyDown(Key::LeftShift) ? kFineRate : kCoarseRate;
  const float dt = GetWorld().Time().delta;
  Node& self = GetNode();
  // Multiplying on the right turns the node about its own up axis, however it is tilted. At 25
  // degrees per second a 0.02 s frame adds 0.5 degrees; with A and D both held the turns cancel.
  if (input.KeyDown(Key::A)) self.SetRotation(self.Rotation() * AngleAxis(rate * dt, kUp));
  if (input.KeyDown(Key::D)) self.SetRotation(self.Rotation() * AngleAxis(-rate * dt, kUp));
}

void TEST_CMO2D_CAMERA::OnStart() {
  if (!mainCamera || !target) return;
  Node& ghost = GetWorld().SceneRoot().AddChild("ghostCamera");
  ghost.SetPosition(mainCamera->Position());
  ghostCamera = ghost;
  ghost.SetPosition(target->Position() + kOffset * kRight + kOffset * kUp);
  mainCamera->SetPosition(ghost.Position());
  const Vec3 look = target->Position() - GetNode().Position();
  // A zero-length vector cannot be normalized, so the rotation stays as it is when this node sits
  // on the target.
  if (glm::length(look) > 1e-6f) GetNode().SetRotation(LookRotation(glm::normalize(look), kUp));
}

void TEST_CMO2D_CAMERA::LateUpdate() {
  if (!mainCamera || !target) return;
  ghostPosition = target->Position() + kOffset * kRight + kOffset * kUp;
  mainCamera->SetPosition(
      DriftCamera::positionLerp(mainCamera->Position(), ghostPosition, 10, MathUtils::DtSmoothClamped()));
}

}  // namespace cs
