/*
 * Checks how a car's detail level follows from its present level and distance, and how the field
 * of view alters the distance that counts.
 */
#include "car/presentation/car_lod.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(CarLod, EachLevelTakesOverPastItsDistanceAndIsLeftOnlyPastTheMargin) {
  using L = CarLod::Level;
  struct Case {
    L from;
    float distance;
    L expected;
  };
  // Distances are built from the class's own thresholds, so the cases follow when those are tuned.
  const float chase = CarLod::kChaseFrom, rival = CarLod::kRivalFrom, far = CarLod::kFarFrom;
  // Half the margin past a threshold must keep the level, and twice the margin must change it, in
  // both directions.
  const float h = CarLod::kHysteresis;
  const Case cases[] = {
      {L::kFull, chase * 0.5f, L::kFull},
      {L::kFull, chase * (1 + h / 2), L::kFull},  // inside the margin: stays
      {L::kFull, chase * (1 + 2 * h), L::kChase},
      {L::kChase, chase * (1 - h / 2), L::kChase},
      {L::kChase, chase * (1 - 2 * h), L::kFull},
      {L::kFull, far * 3, L::kFar},  // a jump passes every level at once
      {L::kFar, far * (1 - h / 2), L::kFar},
      {L::kFar, (rival + far) / 2, L::kRival},
      {L::kFar, 0.5f, L::kFull},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CarLod::Choose(c.from, c.distance), c.expected) << c.from << " at " << c.distance;
}

TEST(CarLod, ANarrowViewBringsTheCarCloser) {
  // A 60 degree view is the reference that leaves the distance unchanged.
  EXPECT_FLOAT_EQ(CarLod::Apparent(20, 60), 20);
  EXPECT_LT(CarLod::Apparent(20, 20), 8);
  EXPECT_GT(CarLod::Apparent(20, 90), 20);
}

}  // namespace
}  // namespace cs
