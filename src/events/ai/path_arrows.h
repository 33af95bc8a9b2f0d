#pragma once
// The chevron arrows painted along a course, baked from its curve into one vertex-coloured mesh on the ground.
#include "engine/base/maths.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cs {

class Mesh;
class MeshRenderer;
class PathCurve;

/// On the course's arrow object. The authors bake the mesh; the track scene keeps it.
class PathArrows final : public Component {
 public:
  const PathCurve* path = nullptr;  // the course curve; borrowed while baking
  float L = 1.8f;                   // m, arrow width
  float TAngle = 60;                // degrees at the tip
  float GAP = 0.2f;                 // m between arrows
  float ColorSinXStep = 50;         // m over which the arrows fade in again
  float H = 0;                      // m, arrow length, from L and TAngle
  std::shared_ptr<Mesh> pmesh;
  Ref<MeshRenderer> mf;
  LayerMask groundMask = 0;
  std::vector<Vec3> vertices;
  std::vector<Vec4> colors;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> triangles;
  float pathDistance = 0;  // m of curve covered by the arrows so far
  Vec3 lastPos{0};

  void GenerateArrows();
  void AddArrow(Vec3 pos, Vec3 heading, Vec3 normal);
  /// One arrow at the curve's normalised time.
  void AddArrow(float time);
  void AddVN(Vec3 p, Vec3 normal);

 private:
  std::optional<std::pair<Vec3, Vec3>> Ground(Vec3 from, float length) const;
};

}  // namespace cs
