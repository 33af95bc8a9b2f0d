#pragma once
// Merges fixed scenery that shares a material and a ground cell into one mesh each, to save draw calls.
namespace cs {

class Node;

/// Merges the enabled, static MeshRenderers under `root` (with one sub-mesh and no levels of detail) by material and by
/// square cell of `cellSize` metres, into new children of `root` named "Static batch"; the originals are disabled.
/// Returns the number of merged meshes made.
int BatchStaticScenery(Node& root, float cellSize = 50);

}  // namespace cs
