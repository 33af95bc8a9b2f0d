#include "engine/render/static_batching.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace cs {

namespace {

/// Where the triangles wider than a cell go: no cell's own.
constexpr std::pair<int, int> kWideCell{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};

}  // namespace

int BatchStaticScenery(Node& root, float cellSize) {
  std::vector<MeshRenderer*> renderers;
  root.GetAllInChildren(renderers);
  struct Part {
    MeshRenderer* renderer;
    std::vector<std::uint32_t> triangles;  // the ones in this cell; empty: the whole mesh
  };
  using Key = std::tuple<const Material*, int, int, bool>;
  std::map<Key, std::vector<Part>> groups;
  const auto cellOf = [cellSize](Vec3 at) {
    return std::pair{static_cast<int>(std::floor(at.x / cellSize)), static_cast<int>(std::floor(at.z / cellSize))};
  };
  for (MeshRenderer* renderer : renderers) {
    // Only single-material meshes: the renderer is switched off whole once merged. A scene being built is not in
    // the world yet, so what counts is whether the renderer and its node are switched on.
    if (!renderer->isStatic || !renderer->Enabled() || !renderer->GetNode().ActiveInHierarchy() || !renderer->mesh ||
        !renderer->lods.empty() || renderer->mesh->SubMeshCount() != 1 || renderer->materials.empty())
      continue;
    const Mesh& mesh = *renderer->mesh;
    const Material* material = renderer->materials.front().get();
    const bool shadows = renderer->castShadows;
    const Bounds box = renderer->WorldBounds();
    const Vec3 size = box.max - box.min;
    if (mesh.Topology() != MeshTopology::Triangles || (size.x <= cellSize && size.z <= cellSize)) {
      const auto [x, z] = cellOf(box.Centre());
      groups[{material, x, z, shadows}].push_back({renderer, {}});
      continue;
    }
    // A mesh over many cells (the road, the terrain) is cut along them, so that the view leaves out the cells it
    // does not see; each triangle goes to the cell its middle stands in. Triangles wider than a cell (the ground's
    // skirt out to the horizon) would each make a draw of a cell of their own, so they stay together in one piece.
    const Mat4 toWorld = renderer->GetNode().LocalToWorld();
    const std::vector<Vec3>& positions = mesh.Positions();
    const std::vector<std::uint32_t>& indices = mesh.Indices(0);
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> pieces;
    for (std::size_t t = 0; t * 3 + 2 < indices.size(); ++t) {
      Bounds triangle = Bounds::None();
      Vec3 middle{0};
      for (std::size_t corner = 0; corner < 3; ++corner) {
        const Vec3 at = Vec3(toWorld * Vec4(positions[indices[t * 3 + corner]], 1));
        triangle.Encapsulate(at);
        middle += at / 3.0f;
      }
      const Vec3 extent = triangle.max - triangle.min;
      const bool wide = extent.x > cellSize || extent.z > cellSize;
      pieces[wide ? kWideCell : cellOf(middle)].push_back(static_cast<std::uint32_t>(t));
    }
    for (auto& [cell, triangles] : pieces)
      groups[{material, cell.first, cell.second, shadows}].push_back({renderer, std::move(triangles)});
  }
  int made = 0;
  std::vector<MeshRenderer*> merged;
  const Mat4 toRoot = root.WorldToLocal();
  for (auto& [key, parts] : groups) {
    if (parts.size() < 2 && parts.front().triangles.empty()) continue;  // alone in its cell: drawn as it is
    auto mesh = Mesh::Create();
    for (const Part& part : parts) {
      const Mat4 matrix = toRoot * part.renderer->GetNode().LocalToWorld();
      if (part.triangles.empty())
        mesh->Append(*part.renderer->mesh, 0, matrix);
      else
        mesh->AppendTriangles(*part.renderer->mesh, 0, matrix, part.triangles);
      merged.push_back(part.renderer);
    }
    Node& batch = root.AddChild("Static batch");
    auto& renderer = batch.Add<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials = {parts.front().renderer->materials.front()};
    renderer.castShadows = std::get<3>(key);
    renderer.isStatic = true;
    ++made;
  }
  for (MeshRenderer* renderer : merged) renderer->SetEnabled(false);
  return made;
}

}  // namespace cs
