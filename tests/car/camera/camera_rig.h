/*
 * Sets up a tagged lens under a DriftCamera that targets the car, then advances input and
 * simulation together. Tests change the camera's fields, step, and read eye point, look direction
 * and field of view back from the lens.
 */
#pragma once
// A race camera framing the handling rig's car, with keys fed through a real input.
#include "car/camera/drift_camera.h"
#include "car/dynamics/handling_rig.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <cmath>

namespace cs::test {

struct CameraRig {
  CameraRig() {
    Node& rigNode = handling.world.Instantiate(
        [](Node& root) {
          Node& lens = root.AddChild("Main Camera");
          lens.SetTag("MainCamera");
          lens.Add<Camera>();
          auto& rig = root.Add<DriftCamera>();
          rig.mainCamera = lens;
        },
        nullptr, "Race Camera");
    camera = rigNode.Get<DriftCamera>();
    camera->addTarget(handling.car->GetNode());
    camera->SetCamera();
  }

  void Step() {
    // The input frame opens before the simulation step, so a key change made just before Step is
    // seen in that step.
    input.NewFrame(HandlingRig::kStep);
    handling.Step();
  }
  // Rounds to whole steps at 60 a second: 0.5 s runs 30 and 1.1 s runs 66.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) Step();
  }
  // Holds the key for one step and releases it in the next, so each tap is a fresh press.
  void TapC() {
    input.OnKey(Key::C, true, false);
    Step();
    input.OnKey(Key::C, false, false);
    Step();
  }
  Vec3 Eye() const { return camera->mainCamera->Position(); }
  Vec3 Look() const { return camera->mainCamera->Rotation() * kForward; }
  float Fov() const { return camera->mainCamera->Get<Camera>()->fieldOfView; }

  Input input;
  HandlingRig handling;
  DriftCamera* camera = nullptr;
};

}  // namespace cs::test
