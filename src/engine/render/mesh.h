#pragma once
// Triangle and line meshes with positions, normals, texture coordinates and byte colours. Editable:
// rewrite vertices (a dent) and the GPU copy follows at the next draw.
#include "engine/render/bounds.h"
#include "engine/render/gl_object.h"
#include "engine/render/image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace cs {

enum class MeshTopology { Triangles, Lines };

/// Shared by renderers (`std::shared_ptr<Mesh>`); a per-car copy is made with `Clone` before editing.
class Mesh {
 public:
  static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
  /// A copy of the vertices and every sub-mesh, with its own GPU buffers (and a copy of its coarser stand-in).
  std::shared_ptr<Mesh> Clone() const;

  const std::vector<Vec3>& Positions() const { return positions_; }
  const std::vector<Vec3>& Normals() const { return normals_; }
  const std::vector<Vec2>& Uvs() const { return uvs_; }
  /// Empty means every vertex is white.
  const std::vector<Rgba8>& Colours() const { return colours_; }
  void SetPositions(std::vector<Vec3> positions);
  void SetNormals(std::vector<Vec3> normals);
  void SetUvs(std::vector<Vec2> uvs);
  void SetColours(std::vector<Rgba8> colours);
  /// Writable views; call MarkChanged after writing.
  std::vector<Vec3>& EditPositions() { return positions_; }
  std::vector<Vec3>& EditNormals() { return normals_; }
  std::vector<Vec2>& EditUvs() { return uvs_; }
  std::vector<Rgba8>& EditColours() { return colours_; }
  /// The indices of a sub-mesh, made if missing.
  std::vector<std::uint32_t>& EditIndices(int subMesh);
  /// Vertices (and indices) were edited in place: upload them at the next draw.
  void MarkChanged();
  /// Counts the edits of the vertices and indices, so that a copy made of them knows when it is out of date.
  std::uint32_t Version() const { return version_; }

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  const std::vector<std::uint32_t>& Indices(int subMesh) const { return subMeshes_[subMesh]; }
  void SetIndices(int subMesh, std::vector<std::uint32_t> indices);
  void SetTopology(MeshTopology topology) { topology_ = topology; }
  MeshTopology Topology() const { return topology_; }

  /// Smooth normals from the triangles (vertices that are not shared keep hard edges).
  void RecalculateNormals();
  const Bounds& LocalBounds() const;
  /// Bounds kept as given whatever the vertices do (a streamed smoke or skid mesh).
  void SetFixedBounds(const Bounds& bounds);
  int TriangleCount(int subMesh) const;
  int TriangleCount() const;

  /// A cheaper mesh with the same sub-meshes, drawn in this one's place wherever it stands less than
  /// `belowScreenHeight` of the view tall (the renderer's measure: half its bounds' diagonal over its distance, times
  /// the view's focal length). A clone clones it too; edits to this mesh's vertices do not reach it. Null removes it.
  void SetCoarser(std::shared_ptr<Mesh> coarser, float belowScreenHeight);
  Mesh* Coarser() const { return coarser_.get(); }
  /// This mesh, or the coarsest of its stand-ins that an object `screenHeight` of the view tall takes.
  Mesh& ForScreenHeight(float screenHeight);
  /// The last of the stand-ins, or this mesh.
  Mesh& Coarsest();

  /// Appends another mesh's vertices and its sub-mesh `subMesh`, moved by `matrix`, to this mesh's sub-mesh 0.
  void Append(const Mesh& other, int subMesh, const Mat4& matrix);
  /// The same for only the listed triangles of that sub-mesh (by number, in order), with only the vertices they use,
  /// to this mesh's sub-mesh `into`.
  void AppendTriangles(const Mesh& other, int subMesh, const Mat4& matrix, std::span<const std::uint32_t> triangles,
                       int into = 0);

  /// Uploads what changed and binds the vertex array. Called by the device.
  void Bind();
  /// Where sub-mesh `subMesh` starts in the index buffer, in indices.
  std::size_t IndexOffset(int subMesh) const { return offsets_[subMesh]; }

 private:
  /// Appends the vertices `forEachVertex` names (it calls its argument with each index of `other`), moved by `matrix`.
  template <class ForEachVertex>
  void AppendVertices(const Mesh& other, const Mat4& matrix, ForEachVertex&& forEachVertex);

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Rgba8> colours_;
  std::vector<std::vector<std::uint32_t>> subMeshes_;
  std::vector<std::size_t> offsets_;
  MeshTopology topology_ = MeshTopology::Triangles;
  std::shared_ptr<Mesh> coarser_;
  float coarserBelow_ = 0;
  std::uint32_t version_ = 0;
  mutable Bounds bounds_ = Bounds::None();
  mutable bool boundsDirty_ = true;
  bool fixedBounds_ = false;
  bool verticesDirty_ = true;
  bool indicesDirty_ = true;
  bool hasGpuBuffers_ = false;
  std::size_t uploadedVertices_ = 0;
  int missingChannels_ = 0;
  GlObject vertexArray_;
  GlObject vertexBuffer_;
  GlObject indexBuffer_;
};

}  // namespace cs
