#pragma once
// A graphics test component of the developer scene "Scenes/Dev/ScratchTest".
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

#include <vector>

namespace cs::Online {

/// Puts into each vertex's outline direction the normalised sum of the normals of every vertex at exactly the
/// same place, so that an outline pushed out along it does not split at hard edges; shows the directions as
/// short lines.
class SoftOutlineTest : public Component {
 public:
  /// The outline direction of every vertex of each mesh below the object, w = 0, in the meshes' order.
  std::vector<std::vector<Vec4>> tangents;
  Ref<MeshRenderer> directions;

  void DoSoftOutline();
  void RestoreOutline();

 private:
  std::vector<MeshRenderer*> Meshes() const;
  void ShowDirections();
};

}  // namespace cs::Online
