#include "engine/render/particles.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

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

// The low levels draw a share of the puffs, smaller: always the same ones, so none flickers in and out.
TEST(ParticleSystem, ADetailShareDrawsTheSameSmallerPuffsEveryTime) {
  ParticleSettings settings;
  settings.startSize = {1, 1};
  settings.maxParticles = 400;
  ParticleSystem system(settings, 7);
  system.Emit(400, Mat4(1));
  Mesh all, some, again;
  system.BuildQuads(all, Vec3(0, 0, -10), kRight, kUp);
  system.BuildQuads(some, Vec3(0, 0, -10), kRight, kUp, {.share = 0.5f, .size = 0.8f});
  system.BuildQuads(again, Vec3(0, 0, -10), kRight, kUp, {.share = 0.5f, .size = 0.8f});
  ASSERT_EQ(all.Positions().size(), 400u * 4);
  EXPECT_NEAR(static_cast<double>(some.Positions().size()) / 4, 200, 40);
  EXPECT_EQ(some.Positions(), again.Positions());
  const auto edge = [](const Mesh& mesh) { return glm::length(mesh.Positions()[1] - mesh.Positions()[0]); };
  EXPECT_NEAR(edge(all), 1.0f, 1e-4f);
  EXPECT_NEAR(edge(some), 0.8f, 1e-4f);
}

}  // namespace
}  // namespace cs
