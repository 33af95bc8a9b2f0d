/*
 * Runs the intro from first placement to hand-over. OnCreate registers it with the race manager,
 * OnStart puts the camera at its start marker and fills in the titles, and Update drifts the
 * camera while counting life down. A tap and an expired life both go through Begin, which disposes
 * of the intro and starts the manager. Disposed keeps that from happening twice.
 */
#include "events/race/game_intro.h"

#include "car/camera/drift_camera.h"
#include "car/presentation/music_player.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"

namespace cs {
namespace {

/// The rig's wrapper, or the main camera itself on a scene without a rig.
Node* CameraWrapper(const World& world, const Ref<RaceManager>& rm) {
  if (const RaceManager* manager = rm.TryGet(); manager && manager->driftCamera) {
    return &manager->driftCamera->camWraper();
  }
  Camera* camera = Camera::Main(world);
  return camera ? &camera->GetNode() : nullptr;
}

}  // namespace

void GameIntro::OnCreate() {
  Disposed = false;
  if (RaceManager* manager = rm.TryGet()) manager->Intro = *this;
}

void GameIntro::OnStart() {
  Node* wrapper = CameraWrapper(GetWorld(), rm);
  if (wrapper && cameraStartPosition) {
    wrapper->SetPosition(cameraStartPosition->Position());
    wrapper->SetRotation(cameraStartPosition->Rotation());
  }
  RaceManager* manager = rm.TryGet();
  Race* race = manager ? manager->currentRace.TryGet() : nullptr;
  if (ui::Text* text = modeText.TryGet(); text && race) text->SetText(race->GetRaceTypeString());
  if (ui::Text* text = trackText.TryGet(); text && RaceManager::raceData)
    text->SetText(RaceManager::raceData->track.name);
  MusicPlayer::instance(GetWorld()).stopPlaying();
}

void GameIntro::Update() {
  if (Disposed) return;
  const float dt = GetWorld().Time().delta;
  if (Camera* camera = Camera::Main(GetWorld())) camera->fieldOfView = kFieldOfView;
  // The drift has its own timer, so the camera may stand still before life ends. At moveSpeed 2
  // and a 0.02 s frame it moves 0.04 m along the marker's forward axis.
  if (moveTime > 0) {
    moveTime -= dt;
    Node* wrapper = CameraWrapper(GetWorld(), rm);
    if (wrapper && cameraMoveDirection) {
      wrapper->SetPosition(wrapper->Position() +
                           cameraMoveDirection->TransformDirection(Vec3(0, 0, 1)) * moveSpeed * dt);
    }
  }
  if (life > 0) life -= dt;
  // While userClickBegin is false, Begin returns at once, so an expired life asks again each
  // update and the race starts on the first one after it is enabled.
  if (life <= 0) Begin();
}

void GameIntro::Begin() {
  if (!userClickBegin || Disposed) return;
  Dispose();
  if (RaceManager* manager = rm.TryGet()) manager->Begin();
}

void GameIntro::Dispose() {
  if (Disposed) return;
  // Set before anything is destroyed, so a later Begin, Update or Dispose returns early.
  Disposed = true;
  if (Node* marker = cameraStartPosition.TryGet()) marker->Destroy();
  if (Node* marker = cameraMoveDirection.TryGet()) marker->Destroy();
  GetNode().Destroy();
}

}  // namespace cs
