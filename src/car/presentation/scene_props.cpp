/*
 * Runs independent scene props from their own per-frame callbacks. The pit stop opens and closes a
 * pane by the main car's distance, the spectator turns its head to the car the drift camera
 * follows, and the dog is a small state machine whose changes all go through Enter. The
 * decorations poll one static switch, so a flip reaches them at their next Update.
 */
#include "car/presentation/scene_props.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/base/clock.h"
#include "engine/render/animation.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace cs {

void PITStop::OnStart() {
  car = MainCar::mainCar;
}

void PITStop::LateUpdate() {
  const double now = GetWorld().Time().time;
  const bool near = car && glm::length(car->GetNode().Position() - GetNode().Position()) < kRadius;
  if (near) {
    // A closed pane stays shut for kHold: closed at 7 s, it can open again only after 9 s.
    if (!stopUI && now - hideTime > kHold && ShowPane) {
      if (Node* pane = ShowPane()) {
        stopUI = *pane;
        showTime = now;
      }
    }
    // While the car is near, the pane is not closed, however long ago it opened.
    return;
  }
  // The hold counts from opening, not from leaving: opened at 3 s and left at 4 s, the pane fades
  // after 5 s.
  if (stopUI && now - showTime > kHold) {
    if (FadeOutPane) FadeOutPane(*stopUI);
    stopUI.Reset();
    hideTime = now;
  }
}

void Audience::OnStart() {
  head = Ref<Node>(GetNode().Find(kHeadPath));
  if (auto* animation = GetNode().GetInChildren<Animation>()) {
    ani = *animation;
    ani->Play(animationName);
  }
}

void Audience::LateUpdate() {
  DriftCamera* rig = DriftCamera::instance.TryGet();
  DriftCarV4* car = rig ? rig->TargetCar() : nullptr;
  if (!car) return;
  // A car step of 1/60 s plays the clip at speed 1, and a step of 0 holds it still.
  if (ani) ani->SetSpeed(animationName, car->dt * 60);
  if (!head) return;
  Node& bone = *head;
  const Vec3 look = car->GetNode().Position() - bone.Position();
  if (glm::length(look) > 1e-6f) bone.SetRotation(LookRotation(glm::normalize(look), kUp));
  bone.SetRotation(bone.Rotation() * AngleAxis(-90, kForward));
  float pitch = bone.LocalEulerAngles().x;
  // Angles past 180 stand for negative ones: 350 becomes −10, which the clamp would otherwise turn
  // into 75.
  if (pitch > 180) pitch -= 360;
  bone.SetLocalEulerAngles({std::clamp(pitch, -75.0f, 75.0f), 0, 0});
}

void DOG::Enter(std::int32_t next, const std::vector<std::string>& clips) {
  state = next;
  timeElapsed = 0;
  // With no clips the state and its timer have still changed, and currentAnim keeps its old name.
  if (clips.empty()) return;
  const auto pick = Clock::Current().Rng().Range(0, static_cast<std::int32_t>(clips.size()));
  currentAnim = clips[static_cast<std::size_t>(pick)];
  if (auto* animation = GetNode().GetInChildren<Animation>()) animation->CrossFade(currentAnim, 0.1f);
}

void DOG::toSleep() {
  Enter(0, sleepAnim);
}
void DOG::toIdleAction() {
  Enter(2, toIdleAnim);
}
void DOG::toStand() {
  Enter(3, idleAnim);
}
void DOG::toSit() {
  Enter(1, sitAnim);
}

void DOG::OnStart() {
  toSleep();
}

void DOG::Update() {
  timeElapsed += GetWorld().Time().delta;
  Random& random = Clock::Current().Rng();
  switch (state) {
    case 0:
      if (timeElapsed > sleepTime) toIdleAction();
      break;
    case 1:
      if (timeElapsed > sleepTime) random.Value() < 0.5f ? toStand() : toSleep();
      break;
    case 2: {
      auto* animation = GetNode().GetInChildren<Animation>();
      // Waking ends with its clip, not with the timer.
      if (animation && animation->NormalizedTime(currentAnim) >= 1) random.Value() < 0.5f ? toSit() : toStand();
      break;
    }
    case 3:
      if (timeElapsed > sleepTime / 2) random.Value() < 0.5f ? toSit() : toSleep();
      break;
    default:
      break;
  }
}

void ChristmasTree::Apply() {
  auto* renderer = GetNode().Get<MeshRenderer>();
  // myOn is what was last applied, so the renderer is touched only when the switch differs from
  // it.
  if (isON && !myOn) {
    myOn = true;
    if (renderer) renderer->SetEnabled(true);
  } else if (!isON && myOn) {
    myOn = false;
    if (renderer) renderer->SetEnabled(false);
  }
}

void ChristmasTree::OnStart() {
  Apply();
}
void ChristmasTree::Update() {
  Apply();
}

void RepairIcon::Update() {
  Node& self = GetNode();
  self.RotateAround(self.Position(), kUp, GetWorld().Time().delta * 60);
}

void YAxisRotator::Update() {
  Node& self = GetNode();
  self.RotateAround(self.Position(), kUp, speed);
}

void SelfDestroy::Update() {
  life -= GetWorld().Time().delta;
  if (life < 0) GetNode().Destroy();
}

}  // namespace cs
