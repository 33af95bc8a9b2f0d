#include "engine/render/static_batching.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace cs {

int BatchStaticScenery(Node& root, float cellSize) {
  std::vector<MeshRenderer*> renderers;
  root.GetAllInChildren(renderers);
  struct Part {
    MeshRenderer* renderer;
    int subMesh;
  };
  using Key = std::tuple<const Material*, int, int, bool>;
  std::map<Key, std::vector<Part>> groups;
  for (MeshRenderer* renderer : renderers) {
    // Only single-material meshes: the renderer is switched off whole once merged.
    if (!renderer->isStatic || !renderer->ActiveAndEnabled() || !renderer->mesh || !renderer->lods.empty() ||
        renderer->mesh->SubMeshCount() != 1)
      continue;
    const Bounds box = renderer->WorldBounds();
    const int cellX = static_cast<int>(std::floor(box.Centre().x / cellSize));
    const int cellZ = static_cast<int>(std::floor(box.Centre().z / cellSize));
    for (int sub = 0; sub < renderer->mesh->SubMeshCount(); ++sub) {
      if (renderer->materials.empty()) continue;
      const auto& material = renderer->materials[std::min<std::size_t>(sub, renderer->materials.size() - 1)];
      groups[{material.get(), cellX, cellZ, renderer->castShadows}].push_back({renderer, sub});
    }
  }
  int made = 0;
  std::vector<MeshRenderer*> merged;
  const Mat4 toRoot = root.WorldToLocal();
  for (auto& [key, parts] : groups) {
    if (parts.size() < 2) continue;
    auto mesh = Mesh::Create();
    for (const Part& part : parts) {
      mesh->Append(*part.renderer->mesh, part.subMesh, toRoot * part.renderer->GetNode().LocalToWorld());
      merged.push_back(part.renderer);
    }
    Node& batch = root.AddChild("Static batch");
    auto& renderer = batch.Add<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    const auto& first = parts.front();
    renderer.materials = {
        first.renderer->materials[std::min<std::size_t>(first.subMesh, first.renderer->materials.size() - 1)]};
    renderer.castShadows = std::get<3>(key);
    renderer.isStatic = true;
    ++made;
  }
  for (MeshRenderer* renderer : merged) renderer->SetEnabled(false);
  return made;
}

}  // namespace cs
