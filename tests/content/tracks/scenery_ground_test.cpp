// The ground round a track: every material the venue lists shows in patches, and the ground by the road is worn.
#include "content/tracks/scenery_ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace cs {
namespace {

TEST(SceneryGround, EveryMaterialOfTheVenueCoversPartOfTheLandAndTheRoadSideIsWorn) {
  TrackFile file;
  file.seed = 7;
  file.palette.ground = "#808080";
  file.palette.patches = {"#ff0000", "#00ff00", "#0000ff"};
  const GroundMaterials ground = ReadGroundMaterials(file);
  ASSERT_EQ(ground.patches.size(), 3u);

  // Which material is strongest at each point of a square kilometre, far from any road.
  std::map<char, int> strongest;
  for (float x = -500; x < 500; x += 9) {
    for (float z = -500; z < 500; z += 9) {
      const Rgba8 c = GroundColour(ground, {x, 0, z}, 100);
      const bool grey = std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20;
      const char key = grey ? 'g' : c.r >= c.g && c.r >= c.b ? 'r' : c.g >= c.b ? 'G' : 'b';
      ++strongest[key];
    }
  }
  const int cells = 112 * 112;
  for (const char key : {'g', 'r', 'G', 'b'}) {
    EXPECT_GT(strongest[key], cells / 25) << key << ": each material has its patches";
    EXPECT_LT(strongest[key], cells * 3 / 4) << key << ": and none covers the land alone";
  }

  // At the road's edge the same ground is darker and shaded than well away from it.
  const Rgba8 edge = GroundColour(ground, {3, 0, 4}, 0), away = GroundColour(ground, {3, 0, 4}, 50);
  EXPECT_LT(edge.r + edge.g + edge.b, away.r + away.g + away.b);
  EXPECT_LT(edge.a, away.a);
}

TEST(SceneryGround, TheVergeIsMostlyItsGrassYetVariesAlongTheRoad) {
  TrackFile file;
  file.seed = 7;
  file.palette.ground = "#808080";
  file.palette.patches = {"#804020", "#c0a060"};
  const GroundMaterials ground = ReadGroundMaterials(file);
  const Rgba8 grass{40, 200, 40, 255};
  int greenest = 0, dimmest = 255 * 3, brightest = 0;
  const int steps = 200;
  for (int i = 0; i < steps; ++i) {
    const Rgba8 c = VergeColour(ground, grass, {static_cast<float>(i) * 2.5f, 0, 6}, 1);
    greenest += c.g > c.r && c.g > c.b;
    dimmest = std::min(dimmest, c.r + c.g + c.b);
    brightest = std::max(brightest, c.r + c.g + c.b);
  }
  EXPECT_GT(greenest, steps * 3 / 4) << "the grass shows along most of the verge";
  EXPECT_GT(brightest - dimmest, 40) << "a flat band of one colour";
}

}  // namespace
}  // namespace cs
