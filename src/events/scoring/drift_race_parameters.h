#pragma once
// The scoring constants of one track.
#include "engine/base/fields.h"

#include <optional>
#include <vector>

namespace cs {

/// Stored on the track scene's race controller. Turn angles are signed: left turns ask for a negative drift.
struct DriftRaceParameters {
  std::optional<std::vector<float>> turnScores;     // points per turn zone, in course order
  std::optional<std::vector<float>> turnAngles;     // degrees per turn zone
  std::optional<std::vector<float>> fluencyScores;  // points per turn or transition zone
  float PerfectTransitionScore = 5;
  float StraightenCost = -50;     // per straightening of the chaser
  float OppositeDriftCost = -50;  // per chaser zone driven the wrong way
  float BrakeCost = -5;           // per braking of the leader
  float HitWallCost = -5;         // unit of wall and car hits
  float OutOfRoadCost = -20;      // per second with four wheels off
  float ChaseScorePerMeter = 0.5f;
  float Mimicking = 10;  // bonus for a drift start or flip in step with the leader

  void Fields(FieldVisitor& v) {
    v("turnScores", turnScores);
    v("turnAngles", turnAngles);
    v("fluencyScores", fluencyScores);
    v("PerfectTransitionScore", PerfectTransitionScore);
    v("StraightenCost", StraightenCost);
    v("OppositeDriftCost", OppositeDriftCost);
    v("BrakeCost", BrakeCost);
    v("HitWallCost", HitWallCost);
    v("OutOfRoadCost", OutOfRoadCost);
    v("ChaseScorePerMeter", ChaseScorePerMeter);
    v("Mimicking", Mimicking);
  }
};

}  // namespace cs
