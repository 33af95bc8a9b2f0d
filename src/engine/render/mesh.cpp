#include "engine/render/mesh.h"

#include "engine/render/shader.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <cstring>

namespace cs {

void Mesh::SetCoarser(std::shared_ptr<Mesh> coarser, float belowScreenHeight) {
  coarser_ = coarser.get() == this ? nullptr : std::move(coarser);
  coarserBelow_ = belowScreenHeight;
}

Mesh& Mesh::ForScreenHeight(float screenHeight) {
  Mesh* mesh = this;
  while (mesh->coarser_ && screenHeight < mesh->coarserBelow_) mesh = mesh->coarser_.get();
  return *mesh;
}

Mesh& Mesh::Coarsest() {
  Mesh* mesh = this;
  while (mesh->coarser_) mesh = mesh->coarser_.get();
  return *mesh;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
  // The new mesh starts with both dirty flags set and no GPU buffers, so its first Bind uploads
  // everything copied here.
  auto copy = Create();
  copy->positions_ = positions_;
  copy->normals_ = normals_;
  copy->uvs_ = uvs_;
  copy->colours_ = colours_;
  copy->subMeshes_ = subMeshes_;
  copy->topology_ = topology_;
  copy->fixedBounds_ = fixedBounds_;
  copy->bounds_ = bounds_;
  copy->boundsDirty_ = boundsDirty_;
  if (coarser_) copy->SetCoarser(coarser_->Clone(), coarserBelow_);
  return copy;
}

void Mesh::SetPositions(std::vector<Vec3> positions) {
  positions_ = std::move(positions);
  // Positions go through MarkChanged because they also affect the bounds; the other channels do
  // not.
  MarkChanged();
}
void Mesh::SetNormals(std::vector<Vec3> normals) {
  normals_ = std::move(normals);
  verticesDirty_ = true;
  ++version_;
}
void Mesh::SetUvs(std::vector<Vec2> uvs) {
  uvs_ = std::move(uvs);
  verticesDirty_ = true;
  ++version_;
}
void Mesh::SetColours(std::vector<Rgba8> colours) {
  colours_ = std::move(colours);
  verticesDirty_ = true;
  ++version_;
}

std::vector<std::uint32_t>& Mesh::EditIndices(int subMesh) {
  if (subMesh >= static_cast<int>(subMeshes_.size())) subMeshes_.resize(subMesh + 1);
  // Flagged before the caller writes, since MarkChanged flags only vertices. Call this again for
  // edits made after a Bind rather than keeping the reference.
  indicesDirty_ = true;
  ++version_;
  return subMeshes_[subMesh];
}

void Mesh::MarkChanged() {
  verticesDirty_ = true;
  ++version_;
  if (!fixedBounds_) boundsDirty_ = true;
}

void Mesh::SetIndices(int subMesh, std::vector<std::uint32_t> indices) {
  if (subMesh >= static_cast<int>(subMeshes_.size())) subMeshes_.resize(subMesh + 1);
  subMeshes_[subMesh] = std::move(indices);
  indicesDirty_ = true;
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals_.assign(positions_.size(), Vec3(0));
  for (const auto& indices : subMeshes_) {
    // Indices left over after the last full triple are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size()) continue;
      // Left-handed: clockwise triangles seen from outside face the viewer.
      const Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // faces weigh more in the shared normal.
      normals_[a] += face, normals_[b] += face, normals_[c] += face;
    }
  }
  for (auto& normal : normals_) {
    const float length = glm::length(normal);
    // Vertices used by no triangle, or only by ones without area, have no direction to normalise
    // and get up instead.
    normal = length > 1e-12f ? normal / length : kUp;
  }
  verticesDirty_ = true;
  ++version_;
}

const Bounds& Mesh::LocalBounds() const {
  // Computed at the first request after an edit; the cached members are mutable so that this can
  // happen in a const method.
  if (boundsDirty_ && !fixedBounds_) {
    bounds_ = Bounds::None();
    for (const auto& position : positions_) bounds_.Encapsulate(position);
    boundsDirty_ = false;
  }
  return bounds_;
}

void Mesh::SetFixedBounds(const Bounds& bounds) {
  bounds_ = bounds;
  // From here on, edits no longer mark the bounds dirty, so the caller must give bounds that cover
  // whatever the vertices will do.
  fixedBounds_ = true;
  boundsDirty_ = false;
}

int Mesh::TriangleCount(int subMesh) const {
  const auto count = static_cast<int>(subMeshes_[subMesh].size());
  return topology_ == MeshTopology::Triangles ? count / 3 : 0;
}

int Mesh::TriangleCount() const {
  int total = 0;
  for (int i = 0; i < SubMeshCount(); ++i) total += TriangleCount(i);
  return total;
}

template <class ForEachVertex>
void Mesh::AppendVertices(const Mesh& other, const Mat4& matrix, ForEachVertex&& forEachVertex) {
  const std::size_t base = positions_.size();
  // The inverse transpose keeps normals perpendicular to their surfaces when the matrix scales
  // axes unequally. The matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  // Keep the optional channels aligned: fill what this mesh or the other lacks.
  normals_.resize(base, kUp);
  uvs_.resize(base, Vec2(0));
  // When neither mesh has colours the channel stays empty, which already means white.
  const bool coloured = !colours_.empty() || !other.colours_.empty();
  if (coloured) colours_.resize(base, Rgba8{});
  forEachVertex([&](std::size_t i) {
    positions_.push_back(Vec3(matrix * Vec4(other.positions_[i], 1)));
    normals_.push_back(i < other.normals_.size() ? glm::normalize(normalMatrix * other.normals_[i]) : kUp);
    uvs_.push_back(i < other.uvs_.size() ? other.uvs_[i] : Vec2(0));
    if (coloured) colours_.push_back(i < other.colours_.size() ? other.colours_[i] : Rgba8{});
  });
}

void Mesh::Append(const Mesh& other, int subMesh, const Mat4& matrix) {
  // Taken before the vertices are added, since it is the shift for the new indices: with 100
  // vertices here, index 3 of `other` becomes 103.
  const auto base = static_cast<std::uint32_t>(positions_.size());
  AppendVertices(other, matrix, [&](auto&& add) {
    // `other` must be a different mesh, because its size is read while this one grows.
    for (std::size_t i = 0; i < other.positions_.size(); ++i) add(i);
  });
  if (subMeshes_.empty()) subMeshes_.resize(1);
  for (std::uint32_t index : other.subMeshes_[subMesh]) subMeshes_[0].push_back(base + index);
  indicesDirty_ = true;
  MarkChanged();
}

void Mesh::AppendTriangles(const Mesh& other, int subMesh, const Mat4& matrix, std::span<const std::uint32_t> triangles,
                           int into) {
  const std::vector<std::uint32_t>& source = other.subMeshes_[subMesh];
  constexpr std::uint32_t kUnused = ~0u;
  // Maps each old vertex index to its new one, so a vertex shared by several listed triangles is
  // copied once.
  std::vector<std::uint32_t> renumbered(other.positions_.size(), kUnused);
  auto next = static_cast<std::uint32_t>(positions_.size());
  std::vector<std::size_t> used;
  for (std::uint32_t t : triangles)
    for (int corner = 0; corner < 3; ++corner) {
      const std::uint32_t index = source[t * 3 + corner];
      if (renumbered[index] == kUnused) {
        // Numbers are given in order of first use. With 10 vertices here, a first triangle with
        // corners 8, 2, 6 becomes 10, 11, 12.
        renumbered[index] = next++;
        used.push_back(index);
      }
    }
  AppendVertices(other, matrix, [&](auto&& add) {
    // Must add in the order of `used`, or the vertices would not land at the numbers given above.
    for (std::size_t index : used) add(index);
  });
  if (static_cast<int>(subMeshes_.size()) <= into) subMeshes_.resize(into + 1);
  for (std::uint32_t t : triangles)
    for (int corner = 0; corner < 3; ++corner) subMeshes_[into].push_back(renumbered[source[t * 3 + corner]]);
  indicesDirty_ = true;
  MarkChanged();
}

void Mesh::Bind() {
  if (!hasGpuBuffers_) {
    vertexArray_ = GlObject(GlKind::VertexArray);
    vertexBuffer_ = GlObject(GlKind::Buffer);
    indexBuffer_ = GlObject(GlKind::Buffer);
    hasGpuBuffers_ = true;
  }
  // Bound first because the vertex array records the attribute pointers and the index buffer set
  // below.
  glBindVertexArray(vertexArray_.Id());
  if (verticesDirty_) {
    const std::size_t n = positions_.size();
    const std::size_t positionBytes = n * sizeof(Vec3), uvBytes = n * sizeof(Vec2), colourBytes = n * sizeof(Rgba8);
    const std::size_t total = positionBytes * 2 + uvBytes + colourBytes;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Id());
    // Storage is remade only when the vertex count changes, as the layout depends on nothing else.
    // Channels lie one after another, with room kept for absent ones: 100 vertices with 12-byte
    // positions put normals at 1200, uvs at 2400 and colours at 3200, 3600 bytes in all.
    if (n != uploadedVertices_) glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
    uploadedVertices_ = n;
    auto upload = [](std::size_t offset, std::size_t bytes, const void* data) {
      if (bytes && data)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    };
    upload(0, positionBytes, positions_.data());
    // A channel counts only when it has one entry per vertex; otherwise it is treated as absent,
    // so GL never reads past its data.
    const bool hasNormals = normals_.size() == n, hasUvs = uvs_.size() == n, hasColours = colours_.size() == n;
    if (hasNormals) upload(positionBytes, positionBytes, normals_.data());
    if (hasUvs) upload(positionBytes * 2, uvBytes, uvs_.data());
    if (hasColours) upload(positionBytes * 2 + uvBytes, colourBytes, colours_.data());
    auto attribute = [](unsigned slot, bool present, int size, GLenum type, bool normalised, std::size_t offset) {
      if (present) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, type, normalised, 0, reinterpret_cast<const void*>(offset));
      } else {
        glDisableVertexAttribArray(slot);
      }
    };
    attribute(kAttribPosition, n > 0, 3, GL_FLOAT, false, 0);
    attribute(kAttribNormal, hasNormals, 3, GL_FLOAT, false, positionBytes);
    attribute(kAttribUv, hasUvs, 2, GL_FLOAT, false, positionBytes * 2);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    attribute(kAttribColour, hasColours, 4, GL_UNSIGNED_BYTE, true, positionBytes * 2 + uvBytes);
    // Remembered between uploads, because the constants below must be set again at each Bind.
    missingChannels_ = (hasNormals ? 0 : 1) | (hasUvs ? 0 : 2) | (hasColours ? 0 : 4);
    verticesDirty_ = false;
  }
  // Absent channels read these constants, which are context state rather than the vertex array's:
  // an up normal, uv 0, white.
  if (missingChannels_ & 1) glVertexAttrib4f(kAttribNormal, 0, 1, 0, 0);
  if (missingChannels_ & 2) glVertexAttrib4f(kAttribUv, 0, 0, 0, 0);
  if (missingChannels_ & 4) glVertexAttrib4f(kAttribColour, 1, 1, 1, 1);
  if (indicesDirty_) {
    offsets_.clear();
    std::size_t total = 0;
    for (const auto& indices : subMeshes_) {
      // Sub-meshes lie back to back in one buffer: sizes 6 and 3 start at 0 and 6. Offsets count
      // indices and become bytes only for the upload.
      offsets_.push_back(total);
      total += indices.size();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(std::uint32_t)), nullptr,
                 GL_DYNAMIC_DRAW);
    for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
      if (subMeshes_[i].empty()) continue;
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offsets_[i] * sizeof(std::uint32_t)),
                      static_cast<GLsizeiptr>(subMeshes_[i].size() * sizeof(std::uint32_t)), subMeshes_[i].data());
    }
    indicesDirty_ = false;
  }
}

}  // namespace cs
