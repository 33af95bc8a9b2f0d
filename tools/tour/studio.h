#pragma once
// The bare stage that car pictures are taken on: an empty scene of the tour's own, a camera and a grey floor.
#include "engine/base/maths.h"
#include "support/game_harness.h"

#include <string>

namespace cs::tour {

/// Where the studio camera stands and looks.
struct View {
  Vec3 eye;
  Vec3 target;
  float fieldOfView = 36;
};

/// Replaces the current scene with an empty one registered under `path`, once it has loaded, and puts the
/// player's car away.
void OpenEmptyStage(test::GameHarness& game, const std::string& path);

/// The studio's light: a warm sun from the front left, a clear sky and a little far haze.
void LightStudio(World& world);

/// The main camera at `view`, and a matte floor when anything is drawn.
void AddCameraAndFloor(World& world, const View& view);

}  // namespace cs::tour
