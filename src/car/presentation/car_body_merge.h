#pragma once
// The pieces fixed to a car's body drawn as one mesh with a sub-mesh per material, to save draws where the car is
// too far off for its many small parts to be told apart.
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cs {

class Node;
class Mesh;
class Material;

/// Owned by CarLod. Copies the plain meshes under the roll centre that `Takes` accepts into merged meshes on a child
/// of the roll centre, a sub-mesh for each look (materials that are copies of each other draw as one); the pieces
/// copied stay enabled but are not drawn themselves. A piece seen moving on the body
/// (a wheel, the driver, a swinging charm) is left out from then on; a held piece that changes (a dent, another mesh
/// or paint, a material retinted, switched off) makes the merge build again.
class CarBodyMerge {
 public:
  using Filter = std::function<bool(const MeshRenderer&)>;

  /// Merges what `takes` accepts of the meshes under `rollCenter`, unless that is what is merged already.
  void Build(Node& rollCenter, const Filter& takes);
  /// Builds again if a held piece moved or changed; once a frame while the merge is shown.
  void Update(Node& rollCenter, const Filter& takes);
  /// Every held piece draws itself again, and the merged meshes go.
  void Release();
  /// Pieces drawn by the merged meshes now.
  int HeldCount() const { return static_cast<int>(held_.size()); }
  /// The node the merged meshes hang on, once made.
  const Node* Holder() const;

 private:
  struct Held {
    Ref<MeshRenderer> renderer;
    std::shared_ptr<Mesh> mesh;
    std::uint32_t version = 0;
    std::vector<std::shared_ptr<Material>> materials;
    Mat4 pose{1};  // on the body: the product of the local poses up to the roll centre
    bool enabled = true;
  };
  void Gather(Node& rollCenter, const Filter& takes);
  bool Changed(const Node& rollCenter);
  void Merge(Node& rollCenter);

  std::vector<Held> held_;
  std::vector<std::pair<std::shared_ptr<Material>, Material>> looks_;  // each held material as it was merged
  std::vector<Held> found_;                // the pieces a build would take, kept to reuse its memory
  std::vector<Ref<MeshRenderer>> moving_;  // seen moving on the body: never merged
  std::vector<MeshRenderer*> scratch_;
  Ref<Node> node_;
};

}  // namespace cs
