/*
 * Paints the menu's mode and track pictures in memory and checks their pixels: none may be blank,
 * no two modes may look alike, and a track with a course must show its road. The track test
 * registers its own course, so it needs no files.
 */
#include "ui/screens/menu_pictures.h"
#include "engine/render/image.h"
#include "engine/scene/resources.h"
#include "events/course/path_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace cs::test {
namespace {

// Looks at every seventh pixel in both directions, so true means that the samples agree, not that
// the whole image is one colour.
bool Blank(const Image& image) {
  const Rgba8 first = image.At(0, 0);
  for (int y = 0; y < image.height; y += 7) {
    for (int x = 0; x < image.width; x += 7) {
      if (!(image.At(x, y) == first)) return false;
    }
  }
  return true;
}

TEST(MenuPictures, EveryModeHasAPictureOfItsOwn) {
  std::set<std::vector<std::uint8_t>> seen;
  for (const char* mode :
       {"solo", "battle", "touge", "gymkhana", "practice", "championship", "multiplayer", "tutorial"}) {
    const Image picture = PaintModePicture(mode);
    EXPECT_FALSE(Blank(picture)) << mode;
    // The insert fails when the same bytes are already in the set, which compares each picture
    // with all those before it.
    EXPECT_TRUE(seen.insert(picture.rgba).second) << mode << " looks like another mode";
  }
}

TEST(MenuPictures, ATrackIsMappedFromItsCourseAndOneWithoutACourseStillGetsAPicture) {
  Resources resources;
  resources.AddAsset<PathTrainningData>("PathTrainning/Ring", [] {
    auto course = std::make_shared<PathTrainningData>();
    // Ninety points, four degrees apart, on a circle of radius 100 in the ground plane.
    for (int i = 0; i < 90; ++i) {
      PathPoint point;
      const float a = 6.2831853f * i / 90;
      point.position = {std::cos(a) * 100, 0, std::sin(a) * 100};
      course->points->push_back(point);
    }
    return course;
  });
  const Image ring = PaintTrackPicture(resources, "Ring");
  const Image elsewhere = PaintTrackPicture(resources, "Nowhere");
  EXPECT_FALSE(Blank(elsewhere));
  EXPECT_NE(ring.rgba, elsewhere.rgba);
  // The ring fills the picture: its road passes left of the middle, and the middle stays open ground.
  auto brightness = [&](int x, int y) {
    const Rgba8 c = ring.At(x, y);
    return c.r + c.g + c.b;
  };
  const int midY = ring.height / 2;
  int brightest = 0;
  // Taking the brightest pixel in the left third spares the test from knowing exactly where the
  // road edge falls.
  for (int x = 0; x < ring.width / 3; ++x) brightest = std::max(brightest, brightness(x, midY));
  EXPECT_GT(brightest, brightness(ring.width / 2, midY) + 200) << "no painted road edge crosses the left of the map";
}

}  // namespace
}  // namespace cs::test
