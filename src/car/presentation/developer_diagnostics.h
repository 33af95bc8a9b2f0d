#pragma once
// Developer tools the game never calls: a self-test of the replay ring, a vertex-normal viewer for meshes, and
// an acceleration timer for a straight test track.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class DriftCarV4;
class Mesh;
class Node;

/// Fills a ring of ten with 0 … 19 in three steps and logs it after each.
class TestCircleList {
 public:
  /// Returns the three logged lines.
  static std::vector<std::string> Test();
};

/// One debug line to draw.
struct NormalLine {
  Vec3 from, to;
  Vec4 colour;
};

/// Draws a mesh's vertex normals, and the summed distinct normals per position, as debug lines.
class ShowMeshFilterNormals : public Component {
 public:
  std::shared_ptr<Mesh> smr;  // none: the object's own mesh
  float normalLength = 0.05f;
  std::int32_t stride = 1;  // below 2: every vertex
  Vec4 normalColor{0, 1, 0, 1};
  Vec4 tangentColor{0, 0, 1, 1};

  /// Back to the defaults, taking the object's own mesh.
  void Reset();
  /// The lines to draw, in world space; none without a mesh or normals.
  std::vector<NormalLine> Lines() const;

  static Vec3 SumDistinctNormals(const std::vector<Vec3>& normals, float toleranceDegrees);
  static bool AreNormalsClose(Vec3 a, Vec3 b, float toleranceDegrees);

 protected:
  void OnCreate() override;
};

/// Logs a car's 0-to-speed and distance split times through the zone 0 < x < 1010 m.
class TEST_TIME_COUNTER : public Component {
 public:
  Ref<DriftCarV4> car;
  float timer = 0;    // s
  float preCarX = 0;  // m
  std::int32_t speedIndex = 0, distanceIndex = 0;
  std::string result1, result2;

  /// One frame with the car at `x` after a step of `step` seconds.
  void Tick(float x, float step);

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
