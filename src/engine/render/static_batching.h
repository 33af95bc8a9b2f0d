#pragma once
// Merges fixed scenery that shares a material and a ground cell into one mesh each, to save draw calls, and cuts a
// mesh that spans many cells along them, so that the view's frustum leaves out what it does not see.
namespace cs {

class Node;

/// Merges the enabled, static MeshRenderers under `root` (with one sub-mesh and no levels of detail) by material and by
/// square cell of `cellSize` metres, into new children of `root` named "Static batch"; the originals are disabled. A
/// mesh wider than a cell gives each cell its triangles whose middles stand in it; its triangles wider than a cell
/// make one piece of their own.
/// Returns the number of merged meshes made.
int BatchStaticScenery(Node& root, float cellSize = 50);

}  // namespace cs
