#pragma once
// The tyre marks of a track scene: one ring of mark sections drawn as one dynamic mesh. The track scene owns
// it; every car wheel appends to it through its WheelSkid.
#include "engine/base/maths.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cs {

class Material;
class Mesh;
class MeshRenderer;

class Skidmarks final : public Component {
 public:
  static constexpr float MARK_WIDTH = 0.3f;            // m
  static constexpr float GROUND_OFFSET = 0.02f;        // m above the road
  static constexpr float MIN_DISTANCE = 2;             // m between sections of a chain
  static constexpr float MIN_SQR_DISTANCE = 4;         // m²
  static constexpr float MAX_SQR_LINK_DISTANCE = 100;  // m²: farther starts a new chain

  struct MarkSection {
    Vec3 Pos{0};
    Vec3 Normal{0};
    Vec4 Tangent{0};
    Vec3 Posl{0}, Posr{0};
    std::uint8_t Intensity = 0;
    int LastIndex = 0;
  };

  std::shared_ptr<Material> skidmarksMaterial;
  int MAX_MARKS = 700;
  int markIndex = 0;
  std::vector<MarkSection> skidmarks;
  std::shared_ptr<Mesh> marksMesh;
  std::vector<Vec3> vertices, normals;
  std::vector<Rgba8> colors;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> triangles;
  bool meshUpdated = false;
  bool haveSetBounds = false;
  bool meshInited = false;

  /// Appends a section chained to `lastIndex` (−1: a new chain) and returns the index to pass next time; −1 when
  /// nothing may be drawn or the chain breaks.
  int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);
  void Clear();

 protected:
  void LateUpdate() override;

 private:
  void InitMesh(int quality);
  void AllocateArrays();
  void UpdateSkidmarksMesh();
};

}  // namespace cs
