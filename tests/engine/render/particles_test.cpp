#include "engine/render/particles.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>

namespace cs {
namespace {

// A full system that goes on emitting must still let its puffs age and die: the trail follows the emitter.
TEST(ParticleSystem, AFullSystemStillAgesItsParticlesAndOneWithNoRoomEmitsNothing) {
  for (int room : {0, 1, 3}) {
    ParticleSettings settings;
    settings.ratePerSecond = 120;
    settings.lifetime = {0.5f, 0.5f};
    settings.startSpeed = {0, 0};
    settings.shapeRadius = 0;
    settings.maxParticles = room;
    ParticleSystem system(settings);
    float x = 0;
    for (int frame = 0; frame < 180; ++frame) {  // three seconds at 10 m/s
      x += 10.0f / 60;
      system.Simulate(1.0f / 60, glm::translate(Mat4(1), Vec3(x, 0, 0)));
      ASSERT_LE(system.Count(), room);
    }
    if (room == 0) continue;
    const Bounds bounds = system.WorldBounds();
    EXPECT_GT(bounds.min.x, x - 10 * 0.5f - 2) << room << " places: no puff outlives its life where it was born";
  }
}

}  // namespace
}  // namespace cs
