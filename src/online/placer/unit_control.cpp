/*
 * Turns touches into movement or rotation of a placed node. On each Update the rectangle is
 * refreshed while no finger holds the control, and each touch then goes to the subclass's
 * DoTouchPoint. Track decides whether that touch is the holding finger, and Capture records the
 * target's starting pose when the finger lands. Later drags are measured from that start rather
 * than from the previous frame, so rounding does not build up.
 */
#include "online/placer/unit_control.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "ui/controls/ui_race_watcher.h"

namespace cs::Online {

namespace {
// With a reach of 10 m from 5 m up, ground is found from 5 m above the point to 5 m below it.
constexpr float kDropFrom = 5;    // m above the point a move or drop looks for the ground from
constexpr float kDropReach = 10;  // m
}  // namespace

std::optional<Vec3> GroundBelow(World& world, Vec3 point, float above, float reach) {
  PhysicsSystem* physics = PhysicsSystem::Of(world);
  if (!physics) return std::nullopt;
  const auto hit =
      physics->Physics().Raycast(point + Vec3(0, above, 0), Vec3(0, -1, 0), reach, PhysicsLayers::Mask({"Ground"}));
  if (!hit) return std::nullopt;
  return hit->point;
}

void UnitControl::SetTarget(Node* t) {
  if (target.TryGet() == t) return;
  target = t ? Ref<Node>(*t) : Ref<Node>();
}

void UnitControl::OnEnable() {
  TakeRect();
}

void UnitControl::Update() {
  // The overlay may be laid out after the control was enabled (its first frame, a turned screen): follow it
  // while no finger holds the control.
  if (controlID == kFree) TakeRect();
  HandleTouches(Input::Current().State().Touches());
}

void UnitControl::TakeRect() {
  if (auto* element = GetNode().Get<ui::Element>())
    rect = MathUtils::RectTransformToScreenSpace(element->WorldCorners());
}

void UnitControl::HandleTouches(std::span<const Touch> touches) {
  justModified = false;
  for (const Touch& touch : touches) DoTouchPoint(touch);
}

// The frame that takes the finger returns false, so the target first changes on a later touch. A
// finger that went down outside and slides in is ignored, because capture needs the Began phase.
bool UnitControl::Track(const Touch& touch) {
  if (controlID == kFree) {
    const Vec2 p = touch.position;
    if (touch.phase == TouchPhase::Began && p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y &&
        p.y < rect.y + rect.height) {
      controlID = touch.fingerId;
      startTPos = p;
      Capture();
    }
    return false;
  }
  if (touch.fingerId != controlID) return false;
  if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    controlID = kFree;
    return false;
  }
  return touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary;
}

float UnitControl::ScreenHeight() const {
  // The fallback of 1 keeps the drag divisions from dividing by zero.
  const float height = ScreenPixels(GetNode()).y;
  return height > 0 ? height : 1;
}

void UnitPosControl::Capture() {
  if (Node* t = target.TryGet()) startUPos = t->Position();
}

void UnitPosControl::DoTouchPoint(const Touch& touch) {
  if (!Track(touch)) return;
  // Both axes are divided by the height, so equal pixel distances give equal metres: 216 px on a
  // 1080 px high screen is 0.2 * 10 = 2 m at modifier 1.
  const Vec2 d = (touch.position - startTPos) / ScreenHeight() * (moveSpeedModifier * kMetresPerScreen);
  Move(d.x, d.y);
}

void UnitPosControl::Move(float dx, float dy) {
  Node* t = target.TryGet();
  if (!t) return;
  Camera* camera = Camera::Main(GetWorld());
  if (!camera) {
    Log::Error("no main camera");
    return;
  }
  const Node& eye = camera->GetNode();
  const Vec3 offset = eye.Rotation() * (eye.LossyScale() * Vec3(dx, 0, dy));
  Vec3 position = startUPos + offset;
  // A tilted camera also gives the offset a vertical part; a ground hit replaces it, while a miss
  // keeps it.
  if (const auto ground = GroundBelow(GetWorld(), position, kDropFrom, kDropReach)) position = *ground;
  t->SetPosition(position);
  justModified = true;
}

void UnitRotControl::Capture() {
  if (Node* t = target.TryGet()) startUPos = Vec3(0, t->EulerAngles().y, 0);
}

void UnitRotControl::DoTouchPoint(const Touch& touch) {
  if (!Track(touch)) return;
  Node* t = target.TryGet();
  if (!t) return;
  Vec3 angles = t->EulerAngles();
  // Dragging up 270 px of 1080 adds 0.25 * -360 = -90 degrees to the captured yaw.
  angles.y = startUPos.y + (touch.position.y - startTPos.y) / ScreenHeight() * kDegreesPerScreen;
  t->SetEulerAngles(angles);
  justModified = true;
}

}  // namespace cs::Online
