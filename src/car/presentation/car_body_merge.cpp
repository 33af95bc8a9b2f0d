/*
 * Copies the fixed meshes under a roll centre into at most two merged meshes and marks the
 * originals as drawn by the merge. Build gathers the candidates into `found_`, compares them with
 * `held_` and, if they differ, releases the old merge and makes a new one. Update first asks
 * Changed whether a held piece or a material look differs from what was merged. That check also
 * fills `moving_`, which Gather consults, so a piece that has moved stays out of later merges.
 */
#include "car/presentation/car_body_merge.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <numeric>
#include <optional>

namespace cs {

namespace {

/// The pose of `node` on `root` made from the local poses alone, so that it stays the same to the bit while they do
/// (the world matrices round differently as the car moves). None when `node` is not under `root`.
std::optional<Mat4> PoseOn(const Node& node, const Node& root) {
  Mat4 pose(1);
  // Climbs from the node to the root, putting each parent's pose in front. The root's own pose is
  // left out, and the root itself gives the identity.
  for (const Node* n = &node; n != &root; n = n->Parent()) {
    if (!n) return std::nullopt;
    Mat4 local = glm::mat4_cast(n->LocalRotation());
    const Vec3 scale = n->LocalScale();
    // Scaling the columns of the rotation gives rotation times scale, so the scale applies first,
    // along the node's own axes.
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = Vec4(n->LocalPosition(), 1);
    pose = local * pose;
  }
  return pose;
}

bool IsUnder(const Node& node, const Node& ancestor) {
  for (const Node* n = &node; n; n = n->Parent())
    if (n == &ancestor) return true;
  return false;
}

}  // namespace

void CarBodyMerge::Gather(Node& rollCenter, const Filter& takes) {
  std::size_t count = 0;
  scratch_.clear();
  rollCenter.GetAllInChildren(scratch_);
  const Node* own = node_.TryGet();
  for (MeshRenderer* renderer : scratch_) {
    const Node& node = renderer->GetNode();
    // The merged meshes hang under the same roll centre, so they are skipped here or the merge
    // would swallow its own output.
    if (!renderer->mesh || !renderer->Enabled() || !node.ActiveInHierarchy() || (own && IsUnder(node, *own))) continue;
    if (std::any_of(moving_.begin(), moving_.end(), [&](const Ref<MeshRenderer>& m) { return m.TryGet() == renderer; }))
      continue;
    if (!takes(*renderer)) continue;
    const std::optional<Mat4> pose = PoseOn(node, rollCenter);
    if (!pose) continue;
    // The slots of the last gather are reused, so that a rescan that finds nothing new allocates nothing.
    if (count == found_.size()) found_.emplace_back();
    Held& piece = found_[count++];
    piece.renderer = *renderer;
    piece.mesh = renderer->mesh;
    piece.version = renderer->mesh->Version();
    piece.materials.assign(renderer->materials.begin(), renderer->materials.end());
    piece.pose = *pose;
  }
  // Drops slots left from a longer gather, since Build compares and swaps the whole vector.
  found_.resize(count);
}

void CarBodyMerge::Build(Node& rollCenter, const Filter& takes) {
  Gather(rollCenter, takes);
  // Poses are compared exactly, with no tolerance, which works because PoseOn does not depend on
  // where the car is.
  const auto same = [](const Held& a, const Held& b) {
    return a.renderer.TryGet() == b.renderer.TryGet() && a.mesh == b.mesh && a.version == b.version &&
           a.materials == b.materials && a.pose == b.pose;
  };
  if (found_.size() == held_.size() && std::equal(found_.begin(), found_.end(), held_.begin(), same)) return;
  // Must run before the swap: it walks the old `held_` to hand those pieces back to their own
  // drawing, and a piece missing from the new set would otherwise stay hidden.
  Release();
  std::swap(held_, found_);
  Merge(rollCenter);
}

void CarBodyMerge::Update(Node& rollCenter, const Filter& takes) {
  if (!Changed(rollCenter)) return;
  Release();  // so that the build below does not find the same pieces merged already
  Build(rollCenter, takes);
}

// Does not stop at the first difference: every piece that moved this frame has to reach `moving_`,
// or each would cost a rebuild of its own in a later frame.
bool CarBodyMerge::Changed(const Node& rollCenter) {
  bool changed = false;
  for (const auto& [material, look] : looks_) changed |= !material->SameLook(look);
  for (const Held& piece : held_) {
    const MeshRenderer* renderer = piece.renderer.TryGet();
    if (!renderer || !renderer->Enabled() || !renderer->GetNode().ActiveInHierarchy() || renderer->mesh != piece.mesh ||
        !piece.mesh || piece.mesh->Version() != piece.version || renderer->materials != piece.materials) {
      changed = true;
      continue;
    }
    const std::optional<Mat4> pose = PoseOn(renderer->GetNode(), rollCenter);
    if (!pose) {
      changed = true;
    } else if (*pose != piece.pose) {
      // The rebuild that follows leaves this piece out, and nothing here takes it off the list
      // again.
      moving_.push_back(piece.renderer);
      changed = true;
    }
  }
  return changed;
}

void CarBodyMerge::Merge(Node& rollCenter) {
  // One mesh for the pieces that cast shadows and one for those that do not; a sub-mesh per material in each.
  struct Group {
    Material* material;
    std::shared_ptr<Material> shared;
  };
  std::vector<Group> groups[2];
  std::shared_ptr<Mesh> meshes[2];
  std::vector<std::uint32_t> all;
  for (Held& piece : held_) {
    MeshRenderer& renderer = piece.renderer.Get();
    const Mesh& mesh = *piece.mesh;
    const int kind = renderer.castShadows ? 0 : 1;
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      if (piece.materials.empty()) break;
      // Sub-meshes beyond the material list use its last entry: with three sub-meshes and two
      // materials, sub-meshes 1 and 2 both take material 1.
      const auto& material = piece.materials[std::min<std::size_t>(sub, piece.materials.size() - 1)];
      if (!material || mesh.TriangleCount(sub) == 0) continue;
      auto& list = groups[kind];
      // The second half of the pair is a copy by value, so a later retint of the live material
      // shows up in Changed as a different look.
      if (std::none_of(looks_.begin(), looks_.end(), [&](const auto& seen) { return seen.first == material; }))
        looks_.emplace_back(material, *material);
      auto at = std::find_if(list.begin(), list.end(), [&](const Group& g) { return g.material->SameLook(*material); });
      if (at == list.end()) at = list.insert(list.end(), {material.get(), material});
      // Made only when there is a triangle to add, so a kind without pieces keeps a null mesh and
      // its renderer is switched off below.
      if (!meshes[kind]) meshes[kind] = Mesh::Create();
      all.resize(static_cast<std::size_t>(mesh.TriangleCount(sub)));
      std::iota(all.begin(), all.end(), 0u);
      // Takes all triangles of the sub-mesh. The group's index becomes the sub-mesh index, so the
      // materials must be listed below in the same group order.
      meshes[kind]->AppendTriangles(mesh, sub, piece.pose, all, static_cast<int>(at - list.begin()));
    }
    renderer.drawnByMerge = true;
  }
  // The holder and its two children are made once and reused, since Release only empties their
  // renderers.
  if (!node_) node_ = rollCenter.AddChild("merged body");
  Node& holder = node_.Get();
  for (int kind = 0; kind < 2; ++kind) {
    Node* child = holder.Find(kind == 0 ? "casting" : "not casting");
    if (!child) child = &holder.AddChild(kind == 0 ? "casting" : "not casting");
    MeshRenderer* renderer = child->Get<MeshRenderer>();
    if (!renderer) renderer = &child->Add<MeshRenderer>();
    renderer->mesh = meshes[kind];
    renderer->materials.clear();
    for (const Group& group : groups[kind]) renderer->materials.push_back(group.shared);
    renderer->castShadows = kind == 0;
    renderer->SetEnabled(meshes[kind] != nullptr);
  }
}

const Node* CarBodyMerge::Holder() const {
  return node_.TryGet();
}

void CarBodyMerge::Release() {
  for (const Held& piece : held_)
    if (MeshRenderer* renderer = piece.renderer.TryGet()) renderer->drawnByMerge = false;
  held_.clear();
  looks_.clear();
  if (Node* holder = node_.TryGet())
    for (Node& child : holder->Children())
      if (MeshRenderer* renderer = child.Get<MeshRenderer>()) {
        renderer->SetEnabled(false);
        renderer->mesh = nullptr;
      }
}

}  // namespace cs
